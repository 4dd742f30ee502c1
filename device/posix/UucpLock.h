// UUCP lock files, the convention by which serial programs on one machine
// (minicom, cu, Qt SerialPort and others) keep out of each other's ports:
// before a program opens /dev/ttyXXX it creates LCK..ttyXXX in the system
// lock directory, holding its PID in the HDB format (ten ASCII digits,
// right-aligned, and a newline), and removes it when done.
//
// The lock names the real device: the canonical path's base name, as the
// FHS has it, so a pseudo-terminal /dev/pts/5 is LCK..5 and a port reached
// through a port link or a /dev/serial/by-id link is locked by the device
// behind it.
//
// A lock whose process has ended is stale and removed; so is one left empty
// for seconds by a program that died between creating and writing it. A
// lock that holds anything else is left alone and the port refused.
//
// A lock file holding this process's own PID is accepted as already held
// by us and left in place, so that a caller may hold a port's lock across
// several exchanges (each of which locks the port again) and the inner
// ones do not remove it.
#pragma once

#include <string>

class UucpLock {
public:
    enum class Result {
        Taken,        // created; removed when this object goes
        AlreadyOurs,  // held by this process already; left in place
        NoLocking,    // no usable lock directory (missing, not writable): go on without
        Held,         // held by another live process, or unreadable
    };

    UucpLock() = default;
    ~UucpLock();
    UucpLock(UucpLock&& other) noexcept;
    UucpLock& operator=(UucpLock&& other) noexcept;
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // Locks the device at canonicalPath in lockDirectory (empty: no locking).
    // A stale lock is removed first.
    Result Acquire(const std::string& lockDirectory, const std::string& canonicalPath);

    // Held: the lock file and the PID it names (0 when it names none that
    // can be read).
    const std::string& Path() const { return m_path; }
    long HolderPid() const { return m_holderPid; }

    // "LCK.." and the base name of the path.
    static std::string FileName(const std::string& canonicalPath);

private:
    void Remove();

    std::string m_path;
    long m_holderPid = 0;
    bool m_owned = false;
    long m_ownerPid = 0;  // the process that took it
};

// /run/lock where it exists, else /var/lock, else empty (no locking).
std::string DefaultUucpLockDirectory();

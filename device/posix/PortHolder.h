// Which holder kept the POSIX serial backend from opening a port. The open
// fails with EACCES whichever it was, as on Windows; this tells which, for
// a message to the operator.
#pragma once

#include <string>

struct SPortHolder {
    enum class Kind {
        None,           // the open was not refused as held
        UucpLock,       // a lock file of a live process (lockFile, pid)
        ExclusiveFlag,  // the tty was set exclusive (TIOCEXCL) by its holder
        Flock,          // another descriptor holds flock on the device
    };
    Kind kind = Kind::None;
    long pid = 0;          // UucpLock: the PID in the lock, 0 when it holds none that can be read
    std::string lockFile;  // UucpLock: the lock file's path

    bool operator==(const SPortHolder&) const = default;
};

// What refused the most recent OpenPort of a POSIX serial backend on this
// thread; Kind::None when that open did not fail as held.
SPortHolder LastPortHolder();

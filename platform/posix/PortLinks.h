// Whether a COMn link in the port-link directory names a live port. A link
// counts only while the process that made it lives. Beside each link lies
// its lock file COMn.lock, two bytes of which carry open-file-description
// locks (fcntl F_OFD_SETLK):
//   byte 0, the owner: the simulator that made the link holds it for its
//     whole life. The kernel lets go of it when that process ends, however
//     it ends (SIGKILL included), so a link whose owner byte is free is
//     dead: its pseudo-terminal is gone and the kernel may have given the
//     number to another terminal.
//   byte 1, changes: whoever makes, removes or reads the link holds it for
//     a moment, so that taking a number and replacing its dead link, taking
//     a link away, or reading a link and opening what it names, each
//     happens as one step to everyone else.
// Readers remove a dead link they meet. Lock files stay: removing one would
// let two processes hold locks on two different files of the same name.
// Every name is taken relative to the directory's open descriptor.
#pragma once

#include <string>

#include "platform/posix/UniqueFd.h"

namespace portlinks {

// COMn as a reader finds it. While the object lives nobody can make,
// replace or remove that link, so what it names can be opened safely.
class LinkView {
public:
    enum class State {
        Absent,   // no link (a dead one has just been removed)
        Live,     // its owner lives; Target() names its device
        Unknown,  // the lock file cannot be used, or a change took too long
    };

    LinkView() = default;
    LinkView(int directoryFd, unsigned comNumber);

    State GetState() const { return m_state; }
    // The live link's target, an absolute path.
    const std::string& Target() const { return m_target; }
    // Unknown: the errno value that made it so.
    int Error() const { return m_error; }

    // Whether the owner still lives now; false once it has ended.
    bool OwnerAlive() const;

private:
    State m_state = State::Absent;
    std::string m_target;
    int m_error = 0;
    UniqueFd m_lockFile;  // holds the change byte
};

// A COM number held for a process's life, and its link. Made by the
// terminal simulator; tests make live links with it too.
class PortLinkLease {
public:
    PortLinkLease() = default;
    ~PortLinkLease();
    PortLinkLease(PortLinkLease&&) noexcept = default;
    PortLinkLease& operator=(PortLinkLease&&) noexcept;

    // Takes the number, removing a dead link it may have. 0; EBUSY while a
    // live owner holds it; another errno value when its lock file cannot be
    // used.
    int Claim(int directoryFd, unsigned comNumber);

    bool Held() const { return static_cast<bool>(m_lockFile); }
    unsigned ComNumber() const { return m_comNumber; }

    // Makes COMn point at target, an absolute path, replacing any link
    // there. 0 or an errno value.
    int Link(const std::string& target);
    // Removes the link Link made, unless someone has replaced it meanwhile.
    void Unlink();

private:
    void Release();

    UniqueFd m_directory;
    UniqueFd m_lockFile;  // holds the owner byte
    unsigned m_comNumber = 0;
    std::string m_target;  // empty while no link is made
};

}  // namespace portlinks

// Registers the simulator's port as COMn: the number is held for the
// simulator's whole life (the lock beside the link, PortLinks.h), and a
// symbolic link named COMn points at its current pseudo-terminal. Tools
// that resolve "\\.\COMn" find the simulator through the link; once the
// simulator has ended, however it ended, they take the link for dead.
#pragma once

#include <optional>
#include <string>

#include "platform/posix/PortLinks.h"

class PortLinkClaim {
public:
    // directoryFd: the checked port-link directory (LinkDirectory.h), whose
    // path is directory. wanted: that number, or fail while a live
    // simulator holds it. Nothing: the lowest number that no live simulator
    // holds and no present device of the fixed table uses. A dead link of
    // the number taken is replaced. Throws SimError.
    PortLinkClaim(int directoryFd, std::string directory, std::optional<unsigned> wanted,
                  std::string devRoot = "/dev");

    unsigned ComNumber() const { return m_lease.ComNumber(); }
    std::string LinkPath() const;
    // Non-empty when the claimed number hides a device of the fixed table.
    const std::string& Note() const { return m_note; }

    // Points COMn at target, the pseudo-terminal's slave. Throws SimError.
    void Link(const std::string& target);
    // Removes the link; the number stays held.
    void Unlink() { m_lease.Unlink(); }

private:
    bool FixedTableDevicePresent(unsigned comNumber) const;

    std::string m_directory;
    std::string m_devRoot;
    portlinks::PortLinkLease m_lease;
    std::string m_note;
};

// The link for one pseudo-terminal: made now, removed when this goes, so
// that nobody opens the device any more before it is closed.
class LinkedPort {
public:
    LinkedPort(PortLinkClaim& claim, const std::string& target) : m_claim(claim)
    {
        m_claim.Link(target);
    }
    ~LinkedPort() { m_claim.Unlink(); }
    LinkedPort(const LinkedPort&) = delete;
    LinkedPort& operator=(const LinkedPort&) = delete;

private:
    PortLinkClaim& m_claim;
};

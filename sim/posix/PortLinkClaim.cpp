/*
 * Takes a COM number for the simulator: a wanted one is claimed or the constructor throws,
 * otherwise the numbers from 1 up are tried in order. Link and Unlink then change only the link,
 * and LinkedPort ties it to one pseudo-terminal's lifetime.
 */
#include "sim/posix/PortLinkClaim.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/ComPortNames.h"
#include "sim/SimOptions.h"
#include "sim/posix/SystemError.h"

PortLinkClaim::PortLinkClaim(int directoryFd, std::string directory, std::optional<unsigned> wanted,
                             std::string devRoot)
    : m_directory(std::move(directory)), m_devRoot(std::move(devRoot))
{
    if (wanted) {
        const int error = m_lease.Claim(directoryFd, *wanted);
        // EBUSY alone means a live simulator holds the number; any other error is reported as a
        // system error.
        if (error == EBUSY)
            throw SimError("COM" + std::to_string(*wanted) + " is taken: another simulator holds " +
                           comnames::PortLinkPath(m_directory, *wanted));
        if (error != 0)
            throw SystemError("cannot claim COM" + std::to_string(*wanted) + " in " + m_directory,
                              error);
        // A wanted number is taken even over a present fixed-table device; the note only tells of
        // it.
        if (FixedTableDevicePresent(*wanted))
            m_note = "COM" + std::to_string(*wanted) + " hides " + m_devRoot + "/" +
                     comnames::FixedTableTtyName(*wanted) + " while the simulator runs";
        return;
    }

    // Simulators starting together each take a number under its lock, so
    // no two get the same one.
    for (unsigned n = 1; n <= kMaxComNumber; ++n) {
        // Numbers with a present fixed-table device are skipped, and any failed claim moves on to
        // the next.
        if (!FixedTableDevicePresent(n) && m_lease.Claim(directoryFd, n) == 0)
            return;
    }
    throw SimError("no free COM number from 1 to " + std::to_string(kMaxComNumber) + " in " +
                   m_directory);
}

std::string PortLinkClaim::LinkPath() const
{
    return comnames::PortLinkPath(m_directory, m_lease.ComNumber());
}

void PortLinkClaim::Link(const std::string& target)
{
    if (const int error = m_lease.Link(target); error != 0)
        throw SystemError("cannot create " + LinkPath(), error);
}

bool PortLinkClaim::FixedTableDevicePresent(unsigned comNumber) const
{
    const std::string tty = comnames::FixedTableTtyName(comNumber);
    struct stat st {};
    // lstat makes a dangling symlink count as present; a number with no fixed-table name never
    // does.
    return !tty.empty() && ::lstat((m_devRoot + "/" + tty).c_str(), &st) == 0;
}

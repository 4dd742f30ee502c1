#include "platform/posix/PortLinks.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <utility>

#include "platform/posix/ComPortNames.h"

namespace portlinks {
namespace {

constexpr off_t kOwnerByte = 0;
constexpr off_t kChangeByte = 1;
// Nobody holds the change byte for more than a few system calls; a holder
// stopped in a debugger must not hang everyone else.
constexpr auto kChangeWait = std::chrono::seconds(2);

// The lock file of COMn, created where asked to. 0 or an errno value
// (ENOENT: no simulator has held the number here).
int OpenLockFile(int directoryFd, unsigned comNumber, bool create, UniqueFd& out)
{
    const std::string name = comnames::PortLinkLockName(comNumber);
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    UniqueFd fd(::openat(directoryFd, name.c_str(), flags, 0600));
    if (!fd)
        return errno;
    out = std::move(fd);
    return 0;
}

struct flock ByteRange(short type, off_t byte)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

// 0 when taken; EBUSY while someone else holds it (after waiting a moment
// when asked to); another errno value when the lock cannot be used.
int TakeByte(int fd, off_t byte, bool wait)
{
    const auto deadline = std::chrono::steady_clock::now() + kChangeWait;
    for (;;) {
        struct flock range = ByteRange(F_WRLCK, byte);
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
            return 0;
        if (errno != EAGAIN && errno != EACCES)
            return errno;
        if (!wait || std::chrono::steady_clock::now() >= deadline)
            return EBUSY;
        const timespec pause{0, 100'000};
        ::nanosleep(&pause, nullptr);
    }
}

void LetGo(int fd, off_t byte)
{
    struct flock range = ByteRange(F_UNLCK, byte);
    ::fcntl(fd, F_OFD_SETLK, &range);
}

// 0 with held set, or the errno value of a lock that cannot be asked.
int OwnerHeld(int fd, bool& held)
{
    struct flock range = ByteRange(F_WRLCK, kOwnerByte);
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0)
        return errno;
    held = range.l_type != F_UNLCK;
    return 0;
}

// 0 with the link's target; ENOENT without an entry, EINVAL when the entry
// is no symbolic link.
int ReadLink(int directoryFd, const std::string& name, std::string& target)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(directoryFd, name.c_str(), buffer, sizeof buffer);
    if (n < 0)
        return errno;
    if (static_cast<std::size_t>(n) >= sizeof buffer)
        return ENAMETOOLONG;
    target.assign(buffer, static_cast<std::size_t>(n));
    return 0;
}

void RemoveLink(int directoryFd, const std::string& name)
{
    std::string target;
    if (ReadLink(directoryFd, name, target) == 0)
        ::unlinkat(directoryFd, name.c_str(), 0);
}

}  // namespace

LinkView::LinkView(int directoryFd, unsigned comNumber)
{
    const std::string name = comnames::PortLinkName(comNumber);
    std::string target;
    UniqueFd lockFile;
    m_error = OpenLockFile(directoryFd, comNumber, false, lockFile);
    if (m_error == ENOENT) {
        // No simulator has held the number here: no link, or a dead one
        // (made by hand), which is removed like any other.
        if (ReadLink(directoryFd, name, target) != 0) {
            m_error = 0;
            return;
        }
        m_error = OpenLockFile(directoryFd, comNumber, true, lockFile);
    }
    if (m_error == 0)
        m_error = TakeByte(lockFile.Get(), kChangeByte, true);
    if (m_error != 0) {
        m_state = State::Unknown;
        return;
    }
    // Nobody can change the link now.
    if (ReadLink(directoryFd, name, target) != 0)
        return;
    bool held = false;
    if ((m_error = OwnerHeld(lockFile.Get(), held)) != 0) {
        m_state = State::Unknown;
        return;
    }
    if (!held) {
        ::unlinkat(directoryFd, name.c_str(), 0);
        return;
    }
    if (target.empty() || target.front() != '/') {
        // Live links are made with absolute targets only.
        m_state = State::Unknown;
        m_error = EINVAL;
        return;
    }
    m_state = State::Live;
    m_target = std::move(target);
    m_lockFile = std::move(lockFile);
}

bool LinkView::OwnerAlive() const
{
    bool held = false;
    return m_state == State::Live && OwnerHeld(m_lockFile.Get(), held) == 0 && held;
}

PortLinkLease::~PortLinkLease() { Release(); }

PortLinkLease& PortLinkLease::operator=(PortLinkLease&& other) noexcept
{
    if (this != &other) {
        Release();
        m_directory = std::move(other.m_directory);
        m_lockFile = std::move(other.m_lockFile);
        m_comNumber = std::exchange(other.m_comNumber, 0u);
        m_target = std::exchange(other.m_target, std::string());
    }
    return *this;
}

int PortLinkLease::Claim(int directoryFd, unsigned comNumber)
{
    Release();
    UniqueFd directory(::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0));
    if (!directory)
        return errno;
    UniqueFd lockFile;
    if (const int error = OpenLockFile(directory.Get(), comNumber, true, lockFile); error != 0)
        return error;
    if (const int error = TakeByte(lockFile.Get(), kChangeByte, true); error != 0)
        return error;
    if (const int error = TakeByte(lockFile.Get(), kOwnerByte, false); error != 0)
        return error;  // closing the file lets go of the change byte
    // The number is ours: a link still there belongs to an owner that ended.
    RemoveLink(directory.Get(), comnames::PortLinkName(comNumber));
    LetGo(lockFile.Get(), kChangeByte);

    m_directory = std::move(directory);
    m_lockFile = std::move(lockFile);
    m_comNumber = comNumber;
    return 0;
}

int PortLinkLease::Link(const std::string& target)
{
    if (!Held())
        return EBADF;
    if (target.empty() || target.front() != '/')
        return EINVAL;
    if (const int error = TakeByte(m_lockFile.Get(), kChangeByte, true); error != 0)
        return error;
    const std::string name = comnames::PortLinkName(m_comNumber);
    RemoveLink(m_directory.Get(), name);
    const int error = ::symlinkat(target.c_str(), m_directory.Get(), name.c_str()) == 0 ? 0 : errno;
    LetGo(m_lockFile.Get(), kChangeByte);
    if (error == 0)
        m_target = target;
    return error;
}

void PortLinkLease::Unlink()
{
    if (!Held() || m_target.empty())
        return;
    // Without the change byte after the wait, go on anyway: the link is
    // ours as long as we hold the number.
    const bool changeTaken = TakeByte(m_lockFile.Get(), kChangeByte, true) == 0;
    const std::string name = comnames::PortLinkName(m_comNumber);
    std::string now;
    if (ReadLink(m_directory.Get(), name, now) == 0 && now == m_target)
        ::unlinkat(m_directory.Get(), name.c_str(), 0);
    if (changeTaken)
        LetGo(m_lockFile.Get(), kChangeByte);
    m_target.clear();
}

void PortLinkLease::Release()
{
    Unlink();
    m_lockFile.Reset();
    m_directory.Reset();
    m_comNumber = 0;
}

}  // namespace portlinks

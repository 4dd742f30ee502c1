#include "device/posix/PosixPortOpen.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/posix/PortTarget.h"

namespace {

// The descriptor until it is handed over: closed on every other way out,
// the exclusive flag cleared first where this open set it. Not a UniqueFd:
// both calls go through the PosixCalls seam, where the tests fail them.
class OpenedFd {
public:
    OpenedFd(PosixCalls& sys, int fd) : m_sys(sys), m_fd(fd) {}
    ~OpenedFd()
    {
        if (m_fd < 0)
            return;
        if (exclusiveSetHere)
            m_sys.ioctl(m_fd, TIOCNXCL, nullptr);
        m_sys.close(m_fd);
    }
    OpenedFd(const OpenedFd&) = delete;
    OpenedFd& operator=(const OpenedFd&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

    bool exclusiveSetHere = false;

private:
    PosixCalls& m_sys;
    int m_fd;
};

// The path with every symbolic link followed: the device the lock must name.
int CanonicalPath(const std::string& path, std::string& canonical)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return errno;
    canonical = resolved.get();
    return 0;
}

// The target (its port link held as it is while target lives) and the real
// device behind it.
int ResolveTarget(const char* path, SPortTarget& target, std::string& device)
{
    if (const int error = ResolvePortTarget(path, target); error != 0)
        return error;
    return CanonicalPath(target.devicePath, device);
}

bool IsCharacterDevice(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

int ResolveDevicePath(const char* path, std::string& device)
{
    SPortTarget target;
    return ResolveTarget(path, target, device);
}

int OpenPortExclusively(PosixCalls& sys, const char* path, const std::string& lockDirectory,
                        SOpenedPort& port, SPortHolder& holder)
{
    holder = SPortHolder{};
    SPortTarget target;  // keeps a port link as it is until the device is open
    std::string device;
    if (const int error = ResolveTarget(path, target, device); error != 0)
        return error;

    UucpLock lock;
    if (IsCharacterDevice(device) &&
        lock.Acquire(lockDirectory, device) == UucpLock::Result::Held) {
        holder = {SPortHolder::Kind::UucpLock, lock.HolderPid(), lock.Path()};
        return EACCES;
    }

    const int fd = sys.open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != EBUSY)
            return errno;
        holder.kind = SPortHolder::Kind::ExclusiveFlag;
        return EACCES;
    }
    OpenedFd opened(sys, fd);

    // Had the link's owner ended meanwhile, the kernel may have handed its
    // pseudo-terminal to another terminal: nothing may reach that one.
    if (target.link && !target.link->OwnerAlive())
        return ENOENT;

    if (sys.flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return errno;
        holder.kind = SPortHolder::Kind::Flock;
        return EACCES;
    }
    // Root passes another holder's TIOCEXCL at open; ask before taking it,
    // so that root respects it too and never clears a flag it did not set.
    int exclusive = 0;
    if (sys.ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        holder.kind = SPortHolder::Kind::ExclusiveFlag;
        return EACCES;
    }
    if (sys.ioctl(fd, TIOCEXCL, nullptr) == 0)
        opened.exclusiveSetHere = true;
    else if (errno != ENOTTY)
        return errno;

    // A freshly opened port starts with an empty input queue, as on a real
    // line; a pty would otherwise keep what the last user left.
    sys.tcflush(fd, TCIFLUSH);

    port.exclusiveSetHere = opened.exclusiveSetHere;
    port.fd = opened.Release();
    port.lock = std::move(lock);
    return 0;
}

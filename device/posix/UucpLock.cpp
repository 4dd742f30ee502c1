#include "UucpLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "UniqueFd.h"

namespace {

// Stale locks removed and creation tried again at most this often, so two
// programs racing for one port cannot keep each other going round.
constexpr int kAttempts = 4;

std::string HdbText(long pid)
{
    char text[24];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

// Blanks, decimal digits, then blanks or line ends only; a PID from 1 up.
std::optional<long> ParsePid(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    long pid = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        pid = pid * 10 + (text[i] - '0');
        if (pid > 0x7FFFFFFF)
            return std::nullopt;
    }
    if (i == firstDigit || pid == 0)
        return std::nullopt;
    for (; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r')
            return std::nullopt;
    return pid;
}

// 0 with the start of the file; ENOENT when it has just gone.
int ReadLockText(const std::string& path, std::string& text)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return errno;
    char buffer[64];
    ssize_t n = 0;
    do
        n = ::read(fd.Get(), buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno;
    text.assign(buffer, static_cast<std::size_t>(n));
    return 0;
}

bool ProcessLives(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Fills a new lock file with this process's PID, readable by every program
// that checks it, whatever the umask. 0 or an errno value.
int WritePid(int fd)
{
    const std::string text = HdbText(::getpid());
    ::fchmod(fd, 0644);
    const ssize_t n = ::write(fd, text.data(), text.size());
    return n == static_cast<ssize_t>(text.size()) ? 0 : (n < 0 ? errno : EIO);
}

// The lock made under a temporary name of this thread, then linked into
// place: for a file system without unnamed temporary files.
int CreateThroughTemporaryName(const std::string& directory, const std::string& path)
{
    const std::string temporary = directory + "/LTMP." + std::to_string(::gettid());
    ::unlink(temporary.c_str());  // left behind by a thread of that id that died
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd)
        return errno;
    int error = WritePid(fd.Get());
    fd.Reset();
    if (error == 0 && ::link(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    ::unlink(temporary.c_str());
    return error;
}

// Creates the lock with its PID in one step, so that nobody ever reads an
// empty lock: written as an unnamed file in the directory, then linked in.
// 0, EEXIST when a lock is there, or another errno value.
int CreateLock(const std::string& directory, const std::string& path)
{
    UniqueFd fd(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (!fd) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return CreateThroughTemporaryName(directory, path);
        return errno;
    }
    if (const int error = WritePid(fd.Get()); error != 0)
        return error;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno == ENOENT ? CreateThroughTemporaryName(directory, path) : errno;  // ENOENT: no /proc
}

}  // namespace

UucpLock::~UucpLock()
{
    Remove();
}

UucpLock::UucpLock(UucpLock&& other) noexcept
    : m_path(std::move(other.m_path)), m_holderPid(other.m_holderPid),
      m_owned(std::exchange(other.m_owned, false)), m_ownerPid(other.m_ownerPid)
{
}

UucpLock& UucpLock::operator=(UucpLock&& other) noexcept
{
    if (this != &other) {
        Remove();
        m_path = std::move(other.m_path);
        m_holderPid = other.m_holderPid;
        m_owned = std::exchange(other.m_owned, false);
        m_ownerPid = other.m_ownerPid;
    }
    return *this;
}

std::string UucpLock::FileName(const std::string& canonicalPath)
{
    const std::string::size_type slash = canonicalPath.find_last_of('/');
    return "LCK.." + (slash == std::string::npos ? canonicalPath : canonicalPath.substr(slash + 1));
}

UucpLock::Result UucpLock::Acquire(const std::string& lockDirectory, const std::string& canonicalPath)
{
    Remove();
    m_holderPid = 0;
    if (lockDirectory.empty())
        return Result::NoLocking;
    m_path = lockDirectory + "/" + FileName(canonicalPath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int error = CreateLock(lockDirectory, m_path);
        if (error == 0) {
            m_owned = true;
            m_ownerPid = ::getpid();
            return Result::Taken;
        }
        if (error != EEXIST)
            return Result::NoLocking;  // the directory is missing or not ours to write

        std::string text;
        const int readError = ReadLockText(m_path, text);
        if (readError == ENOENT)
            continue;  // its holder has just removed it
        const std::optional<long> pid = readError == 0 ? ParsePid(text) : std::nullopt;
        if (!pid)
            return Result::Held;  // nothing proves it stale: leave it alone
        if (*pid == ::getpid())
            return Result::AlreadyOurs;
        if (ProcessLives(*pid)) {
            m_holderPid = *pid;
            return Result::Held;
        }
        // Stale: its process has ended. Where it cannot be removed (another
        // user's lock in a sticky directory) nobody can lock the port.
        if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
            return Result::NoLocking;
    }
    return Result::Held;
}

void UucpLock::Remove()
{
    // Nobody takes a lock for stale while this process lives, so the file
    // is still ours; a child forked meanwhile owns nothing.
    if (m_owned && m_ownerPid == ::getpid())
        ::unlink(m_path.c_str());
    m_owned = false;
    m_path.clear();
}

std::string DefaultUucpLockDirectory()
{
    for (const char* directory : {"/run/lock", "/var/lock"}) {
        struct stat st {};
        if (::stat(directory, &st) == 0 && S_ISDIR(st.st_mode))
            return directory;
    }
    return {};
}

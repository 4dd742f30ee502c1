#include "device/posix/UucpLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/posix/UniqueFd.h"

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

// What a lock file holds, and whether it was last written long enough ago
// that a writer would have finished.
struct LockContent {
    std::string text;
    bool settled = false;
};

// A program writes its lock right after creating it; one still empty after
// this long belongs to a program that died in between.
constexpr time_t kWriteGraceSeconds = 10;

// 0 with the start of the file; ENOENT when it has just gone.
int ReadLock(const std::string& path, LockContent& content)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return errno;
    char buffer[64];
    ssize_t n = 0;
    do
        n = ::read(fd.Get(), buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    struct stat st {};
    if (n < 0 || ::fstat(fd.Get(), &st) != 0)
        return errno;
    content.text.assign(buffer, static_cast<std::size_t>(n));
    content.settled = st.st_mtime + kWriteGraceSeconds < ::time(nullptr);
    return 0;
}

bool ProcessLives(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Creates the lock and writes this process's PID into it. 0, EEXIST when a
// lock is there, or another errno value.
int CreateLock(const std::string& path)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd)
        return errno;
    const std::string text = HdbText(::getpid());
    const ssize_t n = ::write(fd.Get(), text.data(), text.size());
    if (n == static_cast<ssize_t>(text.size()))
        return 0;
    const int error = n < 0 ? errno : EIO;
    ::unlink(path.c_str());
    return error;
}

}  // namespace

UucpLock::~UucpLock() { Remove(); }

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

UucpLock::Result UucpLock::Acquire(const std::string& lockDirectory,
                                   const std::string& canonicalPath)
{
    Remove();
    m_holderPid = 0;
    if (lockDirectory.empty())
        return Result::NoLocking;
    m_path = lockDirectory + "/" + FileName(canonicalPath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int error = CreateLock(m_path);
        if (error == 0) {
            m_owned = true;
            m_ownerPid = ::getpid();
            return Result::Taken;
        }
        if (error != EEXIST)
            return Result::NoLocking;  // the directory is missing or not ours to write

        LockContent content;
        const int readError = ReadLock(m_path, content);
        if (readError == ENOENT)
            continue;  // its holder has just removed it
        const std::optional<long> pid = readError == 0 ? ParsePid(content.text) : std::nullopt;
        const bool abandoned = readError == 0 && content.text.empty() && content.settled;
        if (pid && *pid == ::getpid())
            return Result::AlreadyOurs;
        if (pid && ProcessLives(*pid)) {
            m_holderPid = *pid;
            return Result::Held;
        }
        // Nothing proves it stale (being written, or not a PID at all):
        // leave it alone.
        if (!pid && !abandoned)
            return Result::Held;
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

/*
 * Forks a child that runs the setup, reports its result over a pipe and then pauses until killed;
 * the parent waits for that report and throws if the child failed or died first.
 */
#include "tests/support/HolderProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

HolderProcess::HolderProcess(const std::function<int()>& setup)
{
    int report[2];
    // Close-on-exec, so neither end of the pipe leaks into a program the setup may exec.
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        ::close(report[0]);
        const int error = setup();
        (void)!::write(report[1], &error, sizeof error);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    int error = -1;
    // Fewer bytes than an int means the child ended before writing its report.
    const ssize_t n = ::read(report[0], &error, sizeof error);
    ::close(report[0]);
    if (n != static_cast<ssize_t>(sizeof error) || error != 0) {
        // Killed and reaped before throwing, since a constructor that throws never runs the
        // destructor.
        Kill();
        throw std::runtime_error("the holder could not set up: " +
                                 std::string(n == sizeof error ? std::strerror(error) : "it died"));
    }
}

void HolderProcess::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

int BecomeNobody()
{
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr)
        return ENOENT;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nogroup->gr_gid;
    // Groups are dropped before the user ID, because once it is no longer root the process can no
    // longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
        return errno;
    return 0;
}

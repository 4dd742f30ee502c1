#include "sim/posix/StopSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "sim/posix/SystemError.h"

StopSignals::StopSignals()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (int signal : Taken())
        ::sigaddset(&set, signal);
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
        throw SystemError("cannot block stop signals", errno);
    m_fd.Reset(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!m_fd)
        throw SystemError("cannot receive stop signals", errno);
}

std::vector<int> StopSignals::Taken()
{
    // Those that stop the process or are ignored by default are not here.
    // A fault signal the kernel raises on a real fault still ends the
    // process at once, blocked or not.
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                             SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                             SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                             SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

bool StopSignals::Arrived()
{
    signalfd_siginfo info{};
    while (m_signal == 0) {
        const ssize_t n = ::read(m_fd.Get(), &info, sizeof info);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != static_cast<ssize_t>(sizeof info))
            break;
        // The kernel names the writer itself as the sender of SIGPIPE.
        const bool ownBrokenPipe =
            info.ssi_signo == SIGPIPE && info.ssi_pid == static_cast<uint32_t>(::getpid());
        if (!ownBrokenPipe)
            m_signal = static_cast<int>(info.ssi_signo);
    }
    return m_signal != 0;
}

int StopSignals::ExitStatus() const
{
    if (m_signal == SIGINT || m_signal == SIGTERM || m_signal == SIGHUP)
        return 0;
    return 128 + m_signal;
}

/*
 * Starts vadire-cli as a child process and collects what it writes. The constructor makes a stdout
 * pipe, a stderr pipe and, when asked, a pseudo-terminal, then forks and wires them in as the
 * child's standard streams. Drain polls both output descriptors and appends what it reads into
 * m_result. ErrSoFar and Wait call Drain repeatedly. Wait reaps the child, marks it done and fills
 * in the exit status. The destructor kills and reaps the child when Wait never finished, so no
 * process outlives its object.
 */
#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/support/HolderProcess.h"

namespace {

// Both ends of a new pipe, closed on exec.
void OpenPipe(UniqueFd& readEnd, UniqueFd& writeEnd)
{
    int ends[2];
    // O_CLOEXEC keeps these ends out of the exec'ed program; dup2 onto 0, 1 or 2 clears the flag,
    // so only the standard streams survive exec.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
}

}  // namespace

CliProcess::CliProcess(const SCliLaunch& launch)
{
    UniqueFd outWrite;
    UniqueFd errRead;
    UniqueFd errWrite;
    OpenPipe(m_out, outWrite);
    OpenPipe(errRead, errWrite);
    UniqueFd slave;
    // A single pty serves both options; with only stderrTerminal it is never made the child's
    // controlling terminal.
    if (launch.stdinTerminal || launch.stderrTerminal) {
        int master = -1;
        int slaveFd = -1;
        if (::openpty(&master, &slaveFd, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        m_ptyMaster.Reset(master);
        slave.Reset(slaveFd);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slaveFd, F_SETFD, FD_CLOEXEC);
    }

    // argv points into args, so args must stay alive until execv; both live until the constructor
    // returns.
    std::vector<std::string> args{VADIRE_CLI_PATH};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // setsid gives the child a new session with no controlling terminal, which TIOCSCTTY
        // requires before it can adopt the slave.
        if (launch.stdinTerminal) {
            ::setsid();
            ::ioctl(slave.Get(), TIOCSCTTY, 0);
            ::dup2(slave.Get(), STDIN_FILENO);
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
        }
        ::dup2(outWrite.Get(), STDOUT_FILENO);
        ::dup2(launch.stderrTerminal ? slave.Get() : errWrite.Get(), STDERR_FILENO);
        for (const std::string& setting : launch.env)
            ::putenv(const_cast<char*>(setting.c_str()));
        // Exit codes 126 and 127 come back through Wait as exitCode when dropping privileges or
        // exec fails.
        if (launch.asNobody && BecomeNobody() != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The child's ends close as this returns; stderr read back from the
    // terminal comes through a second descriptor of its master.
    m_err = launch.stderrTerminal ? UniqueFd(::dup(m_ptyMaster.Get())) : std::move(errRead);
    // Bytes written to the master arrive as input on the slave, so typed is waiting before the
    // program reads.
    if (launch.stdinTerminal && !launch.typed.empty())
        (void)!::write(m_ptyMaster.Get(), launch.typed.data(), launch.typed.size());
}

CliProcess::~CliProcess()
{
    // Runs only when Wait never completed, so a finished child is not signalled again.
    if (!m_done && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void CliProcess::Signal(int signal) { ::kill(m_pid, signal); }

void CliProcess::Drain(int timeoutMs)
{
    pollfd fds[2] = {{m_out.Get(), POLLIN, 0}, {m_err.Get(), POLLIN, 0}};
    // A timeout or a poll error returns without reading.
    if (::poll(fds, 2, timeoutMs) <= 0)
        return;
    std::string* sinks[2] = {&m_result.out, &m_result.err};
    for (int i = 0; i < 2; ++i) {
        // POLLHUP and POLLERR are included so a closed pipe is still read once and returns zero
        // rather than blocking.
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buffer[4096];
        // At most 4096 bytes per descriptor per call; more output needs further calls.
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0)
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
        else
            fds[i].fd = -1;
    }
}

std::string CliProcess::ErrSoFar(int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // do-while drains at least once, so the default waitMs of 0 still picks up what is already
    // queued.
    do
        Drain(10);
    while (std::chrono::steady_clock::now() < deadline);
    return m_result.err;
}

void CliProcess::Type(const std::string& text)
{
    // Throws without a pty or on a short write.
    if (!m_ptyMaster ||
        ::write(m_ptyMaster.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot type at the program's terminal");
}

SCliResult CliProcess::Wait(int timeoutMs)
{
    // A second call returns the stored result without waiting again.
    if (m_done)
        return m_result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        Drain(10);
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            // status now holds the SIGKILL termination, so signal becomes 9 and exitCode stays -1.
            break;
        }
    }
    // What the pipes still hold (a pty reads EIO once the child is gone).
    for (int i = 0; i < 50; ++i) {
        const std::size_t before = m_result.out.size() + m_result.err.size();
        Drain(5);
        if (m_result.out.size() + m_result.err.size() == before)
            break;
    }
    m_done = true;
    if (WIFEXITED(status))
        m_result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_result.signal = WTERMSIG(status);
    return m_result;
}

SCliResult RunCliProcess(const SCliLaunch& launch)
{
    CliProcess process(launch);
    // Default 20000 ms; the destructor then finds m_done set.
    return process.Wait();
}

SCliResult RunCliProcess(std::vector<std::string> args)
{
    SCliLaunch launch;
    launch.args = std::move(args);
    return RunCliProcess(launch);
}

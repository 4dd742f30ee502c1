#include "tests/support/SimulatorProcess.h"

#include "platform/posix/UniqueFd.h"
#include "sim/ReadyLine.h"
#include "tests/support/WireLogLines.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>

SimulatorProcess::SimulatorProcess(std::vector<std::string> extraArgs,
                                   const std::function<int()>& setup)
    : m_logPath(m_logDir.Path() + "/wire.jsonl")
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    // Real-time scheduling: a terminal answers from a processor of its own,
    // and the device link reads once, 150 ms after each line. Left to the
    // machine's ordinary scheduling, a simulator that shares two busy cores
    // with builds and other tests can be kept from a CPU for a good part of
    // that.
    std::vector<std::string> args{VADIRE_SIM_PATH, "--realtime", "--log", m_logPath};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        ::dup2(writeEnd.Get(), STDOUT_FILENO);
        if (setup && setup() != 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    writeEnd.Reset();

    // Read the ready line, at most a few seconds.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{readEnd.Get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buf[256];
        const ssize_t n = ::read(readEnd.Get(), buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    readEnd.Reset();

    const std::optional<SReadyLine> ready = ParseReadyLine(line);
    if (!ready) {
        Stop();
        throw std::runtime_error("simulator did not start: '" + line + "'");
    }
    m_comNumber = ready->comNumber;
    m_ptyPath = ready->ptyPath;
}

SimulatorProcess::~SimulatorProcess() { Stop(); }

int SimulatorProcess::Kill(int signal)
{
    if (m_pid > 0) {
        ::kill(m_pid, signal);
        ::waitpid(m_pid, &m_status, 0);
        m_pid = -1;
    }
    return m_status;
}

std::vector<std::string> SimulatorProcess::WireLines() const
{
    std::ifstream log(m_logPath, std::ios::binary);
    return WireLogLines(log);
}

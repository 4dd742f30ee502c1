// vadire-cli run as a whole process, as a script runs it: arguments, an
// environment, stdin from /dev/null (no terminal) or from a pseudo-terminal
// (a person at the keyboard), stdout and stderr captured apart.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/posix/UniqueFd.h"

struct SCliResult {
    int exitCode = -1;  // -1: ended by a signal (see signal)
    int signal = 0;
    std::string out;
    std::string err;
};

struct SCliLaunch {
    std::vector<std::string> args;
    // Typed at a terminal that is the program's stdin (and stays its
    // controlling terminal's input); without it stdin is /dev/null.
    bool stdinTerminal = false;
    std::string typed;
    bool stderrTerminal = false;  // stderr a terminal too (read back into err)
    // Run as nobody/nogroup without supplementary groups.
    bool asNobody = false;
    std::vector<std::string> env;  // NAME=VALUE set for the program
};

class CliProcess {
public:
    explicit CliProcess(const SCliLaunch& launch);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    void Signal(int signal);
    // Waits for the end (at most timeoutMs; then SIGKILL) and collects output.
    SCliResult Wait(int timeoutMs = 20000);
    // What stderr said so far (for a question or a progress line).
    std::string ErrSoFar(int waitMs = 0);
    // Types text at the terminal that is stdin (stdinTerminal), later on.
    void Type(const std::string& text);

private:
    void Drain(int timeoutMs);

    pid_t m_pid = -1;
    UniqueFd m_out;
    UniqueFd m_err;
    UniqueFd m_ptyMaster;
    SCliResult m_result;
    bool m_done = false;
};

SCliResult RunCliProcess(const SCliLaunch& launch);
SCliResult RunCliProcess(std::vector<std::string> args);

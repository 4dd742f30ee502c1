// Another program holding something, as a child process: it runs a setup
// (open a port and set it exclusive, say), reports how that went, then
// waits until it is killed. Its PID names a live process meanwhile.
#pragma once

#include <sys/types.h>

#include <functional>

class HolderProcess {
public:
    // setup runs in the child and returns 0 or an errno value; the
    // constructor throws std::runtime_error with it when it fails.
    explicit HolderProcess(const std::function<int()>& setup = [] { return 0; });
    ~HolderProcess() { Kill(); }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // SIGKILL, then reaped: the PID names no process afterwards.
    void Kill();

private:
    pid_t m_pid = -1;
};

// For a setup as another user: drops this process to nobody/nogroup
// without supplementary groups. 0 or an errno value.
int BecomeNobody();

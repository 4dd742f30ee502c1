// Every signal that would end the simulator by default, taken as a readable
// descriptor instead of ending it, so that it always stops in order and
// removes its port link. (SIGKILL cannot be taken; the lock beside the link
// tells others that a simulator killed so has gone.) Construct it before
// anything else: the signals are blocked from then on, and one arriving
// during start-up waits for the loop.
#pragma once

#include <vector>

#include "platform/posix/UniqueFd.h"

class StopSignals {
public:
    StopSignals();  // throws SimError
    int Fd() const { return m_fd.Get(); }

    // Takes in the signals that have arrived; true once a stop signal has.
    // A SIGPIPE the simulator raised itself, by writing to a pipe whose
    // reader has gone (the reader of its ready line, say), is none.
    bool Arrived();

    // The exit status after a stop: 0 for SIGINT, SIGTERM and SIGHUP, the
    // ways to stop it; 128 plus the signal's number for any other.
    int ExitStatus() const;

    // The signals taken: each one whose default action ends the process.
    static std::vector<int> Taken();

private:
    UniqueFd m_fd;
    int m_signal = 0;
};

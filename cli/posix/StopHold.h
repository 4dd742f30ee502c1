// Holds back the stop signals (SIGINT, SIGTERM, SIGHUP) for a scope: while
// provisioning has an address reserved and not yet recorded, a Ctrl+C must
// neither end the process nor cut the steps short. They stay pending and
// are taken when the scope ends, where the handlers of Console.h note them.
#pragma once

#include <signal.h>

class CStopHold {
public:
    CStopHold();
    ~CStopHold();
    CStopHold(const CStopHold&) = delete;
    CStopHold& operator=(const CStopHold&) = delete;

private:
    sigset_t m_previous;
};

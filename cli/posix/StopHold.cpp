#include "cli/posix/StopHold.h"

#include <initializer_list>

CStopHold::CStopHold()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

CStopHold::~CStopHold()
{
    // A signal that came meanwhile is delivered before this returns.
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

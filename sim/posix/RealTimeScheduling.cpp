/*
 * Moves the process to the lowest SCHED_FIFO priority, with reset-on-fork set so that children
 * start under normal scheduling.
 */
#include "sim/posix/RealTimeScheduling.h"

#include <sched.h>

#include <cerrno>

#include "sim/posix/SystemError.h"

std::string TakeRealTimeScheduling()
{
    sched_param param{};
    param.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
    if (::sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return {};
    const int err = errno;
    return SystemError("cannot take real-time scheduling (SCHED_FIFO)", err).what();
}

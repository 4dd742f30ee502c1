// Real-time scheduling for the simulator. A terminal answers from a
// processor of its own; the simulator shares the host's, and on a busy
// machine an ordinary process can be kept from a CPU for a good part of the
// time the device link waits for an answer (it reads once, 150 ms after
// writing a line). Under SCHED_FIFO the simulator runs as soon as a line
// arrives or an answer falls due, whatever else the machine is doing. It
// sleeps between those events, so it never keeps a CPU from anyone for long.
#pragma once

#include <string>

// Moves the simulator to SCHED_FIFO at the lowest real-time priority; a
// child it started would not inherit it. Empty on success; otherwise why
// not, with the system's text (a user without CAP_SYS_NICE and without an
// RLIMIT_RTPRIO allowance is refused).
std::string TakeRealTimeScheduling();

// The POSIX side of gathering failure facts, for a caller that met a holder
// of its own (vadire-cli taking a port's UUCP lock before any exchange).
#pragma once

#include "device/posix/PortHolder.h"
#include "frontend/FailureReason.h"

// The facts of failure, with holder as what refused the open.
SFailureFacts GatherFailureFacts(const SLinkFailure& failure, const SPortHolder& holder);

// The program a process runs (/proc/PID/comm), or empty.
std::string ProgramOfProcess(long pid);

// Where the last run of the device link failed, for a message that tells
// the operator why: the step of the operation, the part of that step's
// exchange, the path handed to the system, and the system's error code.
#pragma once

#include <string>

#include "platform/PlatformTypes.h"

// The parts of one exchange, in the order they run.
enum class ExchangeStage {
    Open,      // opening the port
    Settings,  // line settings and time-outs
    Write,     // sending the line
    Read,      // reading the reply
};

struct SLinkFailure {
    DWORD code = 0;  // 0: no exchange failed
    ExchangeStage stage = ExchangeStage::Open;
    unsigned step = 0;       // 1-based step of the operation that failed
    unsigned stepCount = 0;  // the operation's steps
    std::string portPath;    // as handed to the system, such as "\\.\COM5"

    bool operator==(const SLinkFailure&) const = default;
};

// What came of one operation: the exit code, what the terminal said, and
// why it failed or was refused. Printed by Report.h as text or JSON.
#pragma once

#include <optional>
#include <string>

#include "cli/ExitCode.h"
#include "cli/Request.h"
#include "frontend/FailureReason.h"

struct SReply {
    std::string bytes;               // exactly what the last step's read delivered
    std::string text;                // decoded (GBK) up to the first NUL, as the dialog shows it
    std::optional<std::string> mac;  // MAC reads: the value behind the reply key
};

struct SOutcome {
    enum class Status { Ok, Failure, Refused, Declined, Mismatch, NoAnswer };

    SRequest request;
    unsigned row = 0;  // batch: the plan line the row starts on
    Status status = Status::Ok;
    ExitCode code = ExitCode::Success;
    std::string message;  // refusal, declined or no-answer text for stderr

    std::optional<SReply> reply;     // an exchange got through
    std::optional<SReply> readBack;  // --verify: the address read back
    bool readNotSupported = false;   // the dialog shows "通讯结果：" and an empty line
    std::optional<SFailureFacts> failure;
};

const char* StatusName(SOutcome::Status status);

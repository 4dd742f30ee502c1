// The pieces of --json output that more than one subcommand prints.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "frontend/FailureReason.h"

// One line: the object and a line end; text that is not UTF-8 replaced.
std::string Dump(const nlohmann::ordered_json& object);

// A failed exchange: step, stage, port path, device, the system's code and
// text, and the reason as stderr gives it.
nlohmann::ordered_json FailureJson(const SFailureFacts& facts);

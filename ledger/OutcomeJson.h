// An outcome as one JSON object: the journal's entries, and what a front
// end prints when the outcome could not be recorded. Replies as hex.
//
//   {"mac":"02:5A:C1:00:00:01","state":"verified","old_mac":"...",
//    "product_type":"...","ip":"...","utc":"...",
//    "replies":[{"step":"mac-read","hex":"5850..."}]}
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "ledger/LedgerTypes.h"

nlohmann::json OutcomeToJson(const Outcome& outcome);

// Nothing when json is not an outcome of that form.
std::optional<Outcome> OutcomeFromJson(const nlohmann::json& json);

// Replies as [{"step":..., "hex":...}], the form every export shares.
nlohmann::json RepliesToJson(const std::vector<Reply>& replies);

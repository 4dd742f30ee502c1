/*
 * Maps outcome states to their stored names and back; parsing tries each state's name in turn, so
 * both directions share one table.
 */
#include "ledger/LedgerTypes.h"

const char* OutcomeStateName(OutcomeState state)
{
    switch (state) {
    case OutcomeState::Verified: return "verified";
    case OutcomeState::Mismatch: return "mismatch";
    case OutcomeState::Failed: return "failed";
    }
    // Reached only by a value outside the three enumerators.
    return "failed";
}

std::optional<OutcomeState> ParseOutcomeState(std::string_view name)
{
    for (const OutcomeState state :
         {OutcomeState::Verified, OutcomeState::Mismatch, OutcomeState::Failed})
        if (name == OutcomeStateName(state))
            return state;
    return std::nullopt;
}

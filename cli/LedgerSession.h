// Opening the ledger a command works on, the same way for every command:
// the location from --ledger, else VADIRE_LEDGER, else the default file;
// a ledger that does not exist refused (only `ledger init` creates one);
// what the journal's replay wrote or kept said on stderr.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ledger/Ledger.h"

// Reports error on stderr; its exit code.
int ReportLedgerError(const LedgerError& error);

// The location option names; nothing (reported, exitCode set) when it is
// refused.
std::optional<LedgerLocation> ChooseLocation(const std::optional<std::string>& option,
                                             int& exitCode);

struct SLedgerSession {
    std::unique_ptr<Ledger> ledger;  // nothing: refused, reported
    int exitCode = 0;
};
SLedgerSession OpenLedgerSession(const std::optional<std::string>& option);

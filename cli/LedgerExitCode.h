// The exit code of a ledger's failure: 8 for an exhausted pool, 3 for a
// value the ledger refuses (a bad or overlapping range, a bad list line, a
// password on the command line), 7 for the rest (no ledger, not a ledger,
// unreachable, a pool it does not have, an outcome it could not take).
#pragma once

#include "cli/ExitCode.h"
#include "ledger/LedgerError.h"

ExitCode ExitCodeOf(const LedgerError& error);

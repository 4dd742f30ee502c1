/*
 * Maps a ledger error's kind to exit 8 or 3, and any other kind to 7.
 */
#include "cli/LedgerExitCode.h"

ExitCode ExitCodeOf(const LedgerError& error)
{
    switch (error.kind) {
    case LedgerErrorKind::PoolExhausted: return ExitCode::PoolExhausted;
    case LedgerErrorKind::BadInput:
    case LedgerErrorKind::Overlap: return ExitCode::Refused;
    default: return ExitCode::Ledger;
    }
}

/*
 * Resolves and opens the ledger a command uses, reporting each failure on stderr once and handing
 * back its exit code, so callers only have to return it.
 */
#include "cli/LedgerSession.h"

#include "cli/Diagnostic.h"
#include "cli/LedgerExitCode.h"

int ReportLedgerError(const LedgerError& error)
{
    ReportDiagnostic(error.message);
    return ToInt(ExitCodeOf(error));
}

// On failure exitCode receives the code of the reported error; on success it is left untouched.
std::optional<LedgerLocation> ChooseLocation(const std::optional<std::string>& option,
                                             int& exitCode)
{
    auto location = ChooseLedgerLocation(option);
    if (!location) {
        exitCode = ReportLedgerError(location.Error());
        return std::nullopt;
    }
    return std::move(*location);
}

SLedgerSession OpenLedgerSession(const std::optional<std::string>& option)
{
    SLedgerSession session;
    const std::optional<LedgerLocation> location = ChooseLocation(option, session.exitCode);
    if (!location)
        return session;
    auto opened = Ledger::Open(*location);
    if (!opened) {
        session.exitCode = ReportLedgerError(opened.Error());
        return session;
    }
    // Replay results are only reported on stderr; kept entries do not stop the session.
    const JournalReplay& replay = (*opened)->Replay();
    if (replay.written > 0)
        ReportDiagnostic("wrote " + std::to_string(replay.written) +
                         " outcome(s) from this machine's journal into the ledger " +
                         location->Display());
    for (const std::string& kept : replay.kept)
        ReportDiagnostic("kept in the journal, not written into the ledger: " + kept);
    session.ledger = std::move(*opened);
    return session;
}

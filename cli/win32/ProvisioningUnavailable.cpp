// Windows: no provisioning. The ledger needs SQLite and a PostgreSQL
// client, which the cross build does not have; the subcommands exist (their
// --help too) and refuse to run.
#include "cli/Diagnostic.h"
#include "cli/ExitCode.h"
#include "cli/Provisioning.h"

namespace {

int Unavailable(const char* command)
{
    ReportDiagnostic(std::string(command) +
                     " runs on Linux only: the MAC provisioning ledger (SQLite, "
                     "PostgreSQL) is not part of the Windows build. Nothing was done.");
    return ToInt(ExitCode::Ledger);
}

}  // namespace

int RunProvisionCommand(const SProvisionRequest&, bool) { return Unavailable("provision"); }

int RunLedgerCommand(const SLedgerRequest& request, bool)
{
    using Command = SLedgerRequest::Command;
    const bool pool = request.command == Command::PoolAdd || request.command == Command::PoolList;
    return Unavailable(pool ? "pool" : "ledger");
}

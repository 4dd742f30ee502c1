// ledger init|import|export: the ledger itself.
#include "cli/Provisioning.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "cli/Console.h"
#include "cli/Diagnostic.h"
#include "cli/ExitCode.h"
#include "cli/LedgerSession.h"
#include "cli/PoolCommands.h"
#include "ledger/ImportList.h"
#include "ledger/LedgerExport.h"

namespace {

using json = nlohmann::ordered_json;

// One JSON object per line; invalid UTF-8 in strings is replaced instead of throwing, so printing
// never fails on odd text.
std::string Line(const json& object)
{
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Needs only the location, not an open ledger, because it creates the ledger; created is false
// when a ledger was there already and was left as it is.
int Init(const std::optional<std::string>& option, bool asJson)
{
    int exitCode = 0;
    const std::optional<LedgerLocation> location = ChooseLocation(option, exitCode);
    if (!location)
        return exitCode;
    const auto created = Ledger::Init(*location);
    if (!created)
        return ReportLedgerError(created.Error());
    if (asJson)
        WriteOut(Line({{"ledger", location->Display()}, {"created", *created}}));
    else
        WriteOut(*created ? "created the ledger " + location->Display() + "\n"
                          : location->Display() + " is a ledger already; nothing changed\n");
    return ToInt(ExitCode::Success);
}

int Import(Ledger& ledger, const std::string& file, bool asJson)
{
    const auto addresses = ReadImportList(file);
    if (!addresses) {
        ReportDiagnostic(addresses.Error().message + "; nothing imported");
        // A file that cannot be read is a bad argument, as a plan file is.
        const LedgerErrorKind kind = addresses.Error().kind;
        // A BadInput error gives exit 3 (refused); every other kind gives 2.
        return ToInt(kind == LedgerErrorKind::BadInput ? ExitCode::Refused : ExitCode::Usage);
    }
    const auto summary = ledger.Import(*addresses);
    if (!summary)
        return ReportLedgerError(summary.Error());
    if (asJson)
        WriteOut(
            Line({{"imported", summary->added}, {"already_recorded", summary->alreadyRecorded}}));
    else
        WriteOut("imported " + std::to_string(summary->added) + " address(es); " +
                 std::to_string(summary->alreadyRecorded) + " recorded already\n");
    return ToInt(ExitCode::Success);
}

int Export(Ledger& ledger, const std::string& formatName)
{
    // With no --format the export is csv; any name ParseExportFormat does not take is a usage
    // error, raised before the ledger's records are read.
    const std::optional<ExportFormat> format =
        ParseExportFormat(formatName.empty() ? "csv" : formatName);
    if (!format) {
        ReportDiagnostic("--format must be csv or jsonl");
        return ToInt(ExitCode::Usage);
    }
    const auto records = ledger.Records();
    if (!records)
        return ReportLedgerError(records.Error());
    std::ostringstream text;
    // The whole export is built in memory and written in one call.
    WriteExport(*records, *format, text);
    WriteOut(text.str());
    return ToInt(ExitCode::Success);
}

}  // namespace

// init runs before any open, since opening refuses a ledger that does not exist. Every other
// command opens the session first, which also reports the journal replay.
int RunLedgerCommand(const SLedgerRequest& request, bool json)
{
    using Command = SLedgerRequest::Command;
    if (request.command == Command::Init)
        return Init(request.ledger, json);
    SLedgerSession session = OpenLedgerSession(request.ledger);
    if (!session.ledger)
        return session.exitCode;
    switch (request.command) {
    case Command::Import: return Import(*session.ledger, request.file, json);
    case Command::Export: return Export(*session.ledger, request.format);
    case Command::PoolAdd: return AddPool(*session.ledger, request, json);
    case Command::PoolList: return ListPools(*session.ledger, json);
    // Init is handled above; this case keeps the switch covering every command and falls through
    // to a usage exit.
    case Command::Init: break;
    }
    return ToInt(ExitCode::Usage);
}

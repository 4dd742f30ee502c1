// provision: one terminal, or with --repeat terminal after terminal on the
// same port, the technician pressing Enter between them.
#include "cli/Provisioning.h"

#include "cli/AddressBook.h"
#include "cli/Console.h"
#include "cli/Diagnostic.h"
#include "cli/ProvisionReport.h"
#include "cli/ProvisionTerminal.h"

namespace {

using Status = ProvisionStatus;

// The values every terminal gets, checked and encoded as `write` checks
// them before the ledger is even opened: a refused value never costs an
// address. The refusal, when there is one.
std::optional<STerminalResult> MakePlan(const SProvisionRequest& request, const ICodePage& codePage,
                                        STerminalPlan& plan)
{
    plan.port = request.port;
    plan.pool = request.pool;
    plan.force = request.force;
    const std::pair<const std::optional<std::string>&, CliOperation> values[] = {
        {request.productType, CliOperation::ProductType}, {request.ip, CliOperation::Ip}};
    for (const auto& [value, operation] : values) {
        if (!value)
            continue;
        SRequest write;
        write.port = request.port;
        write.operation = operation;
        write.read = false;
        write.value = *value;
        SPreparation preparation = Prepare(write, codePage);
        if (!preparation.prepared) {
            STerminalResult refused;
            refused.port = request.port;
            refused.status = Status::Refused;
            refused.code = preparation.refusal.code;
            refused.messages.push_back(preparation.refusal.message);
            return refused;
        }
        (operation == CliOperation::ProductType ? plan.productType : plan.ip) =
            std::move(*preparation.prepared);
    }
    return std::nullopt;
}

// A stop request ends with its own code, unless the ledger could not take
// an outcome: a script must learn that first.
int ExitWith(ExitCode code)
{
    const int stop = StopRequested();
    return stop != 0 && code != ExitCode::Ledger ? stop : ToInt(code);
}

std::optional<std::uint64_t> AddressesLeft(IAddressBook& book)
{
    const auto left = book.AddressesLeft();
    return left ? std::optional<std::uint64_t>(*left) : std::nullopt;
}

// Waits for Enter: true for the next terminal; false for q, the end of
// input, or a stop request.
bool NextTerminal(unsigned port)
{
    ReportDiagnostic("next terminal on COM" + std::to_string(port) +
                     ": connect it and press Enter (q and Enter, or the end of input, to finish)");
    const std::optional<std::string> line = ReadAnswerLine();
    return line && *line != "q" && *line != "Q" && StopRequested() == 0;
}

int RunRepeat(const STerminalPlan& plan, IAddressBook& book, bool json, const ICodePage& codePage)
{
    CProvisionRun run(plan.pool);
    for (;;) {
        const STerminalResult result = ProvisionTerminal(plan, book, codePage);
        ReportTerminal(result, plan.pool, json);
        run.Add(result);
        const std::optional<std::uint64_t> left = AddressesLeft(book);
        run.ReportProgress(left);
        // A ledger in trouble (an outcome it could not take included) or an
        // empty pool ends the run; a terminal that failed does not.
        const bool goesOn = result.code != ExitCode::Ledger &&
                            result.code != ExitCode::PoolExhausted &&
                            result.status != Status::Interrupted && StopRequested() == 0;
        if (goesOn && left == std::uint64_t{0})
            ReportDiagnostic("pool \"" + plan.pool + "\" has no address left");
        if (!goesOn || left == std::uint64_t{0} || !NextTerminal(plan.port))
            break;
    }
    run.ReportSummary(AddressesLeft(book), json);
    return ExitWith(run.FirstFailure());
}

}  // namespace

int RunProvisionCommand(const SProvisionRequest& request, bool json)
{
    const ICodePage& codePage = SystemCodePage936();
    STerminalPlan plan;
    if (const std::optional<STerminalResult> refused = MakePlan(request, codePage, plan)) {
        ReportTerminal(*refused, request.pool, json);
        return ToInt(refused->code);
    }
    const SOpenedBook opened = OpenAddressBook(request.ledger, request.pool, request.port);
    if (!opened.book)
        return opened.exitCode;
    if (request.repeat)
        return RunRepeat(plan, *opened.book, json, codePage);
    const STerminalResult result = ProvisionTerminal(plan, *opened.book, codePage);
    ReportTerminal(result, request.pool, json);
    return ExitWith(result.code);
}

/*
 * Runs one read, write or clear, and lists ports. An operation passes through preparation, then
 * the risky question unless --yes, then the port lease and the exchange. Every result except usage
 * errors and interruptions is printed through ReportOutcome.
 */
#include "cli/Operate.h"

#include "cli/Confirm.h"
#include "cli/Console.h"
#include "cli/HeldRun.h"
#include "cli/Report.h"
#include "cli/RunRequest.h"
#include "device/DeviceLink.h"
#include "ports/SerialPortInfo.h"

namespace {

SOutcome Declined(const SRequest& request, std::string message)
{
    return RefusedOutcome(request, {ExitCode::Declined, std::move(message), false});
}

}  // namespace

int RunOperationCommand(const SRequest& request, const SOptions& options)
{
    const ICodePage& codePage = SystemCodePage936();
    const SPreparation preparation = Prepare(request, codePage);
    if (!preparation.prepared) {
        // Usage refusals are plain diagnostics, not outcomes, so --json prints no record for them.
        if (preparation.refusal.code == ExitCode::Usage) {
            ReportDiagnostic(preparation.refusal.message);
            return ToInt(ExitCode::Usage);
        }
        ReportOutcome(RefusedOutcome(request, preparation.refusal), options.json);
        return ToInt(preparation.refusal.code);
    }
    const SPrepared& prepared = *preparation.prepared;

    if (prepared.risky && !options.yes) {
        switch (ConfirmRisky()) {
        case Confirmation::Yes: break;
        case Confirmation::No:
            ReportOutcome(Declined(request, "未确认，未发送。"), options.json);
            return ToInt(ExitCode::Declined);
        case Confirmation::NoTerminal:
            ReportOutcome(
                Declined(request,
                         "这个指令风险较大：没有终端可以确认，未发送；确认要执行请加 --yes。"),
                options.json);
            return ToInt(ExitCode::Declined);
        // A stop request at the question sends nothing and exits with the stop's code, 130 for
        // Ctrl+C, with no outcome printed.
        case Confirmation::Interrupted: return StopRequested();
        }
    }

    CPortLease lease(request.port);
    CDeviceLink link;
    const SOutcome outcome = RunHeld(lease, link, prepared, codePage);
    ReportOutcome(outcome, options.json);
    // Checked after the report so that the outcome is still printed; the stop's code then takes
    // the place of the outcome's.
    if (const int stop = StopRequested())
        return stop;
    return ToInt(outcome.code);
}

int RunPortsCommand(const SOptions& options)
{
    SerInfoArray ports;
    try {
        CollectSerialPorts(ports);
    } catch (const std::string& message) {
        ReportDiagnostic("找串口失败：" + SystemCodePage936().Decode(message));
        return ToInt(ExitCode::Failure);
    }
    for (const SSerInfo& port : ports)
        ReportPort(port, options.json);
    return ToInt(ExitCode::Success);
}

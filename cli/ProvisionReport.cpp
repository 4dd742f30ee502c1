/*
 * Turns one terminal's result into a text line or an ordered JSON object, and keeps the results of
 * a --repeat run to print progress, a summary and one exit code. ReportTerminal writes the result
 * to stdout and everything explanatory to stderr. CProvisionRun stores copies of results in the
 * order Add receives them and recounts them on every report, its clock starting when it is
 * constructed.
 */
#include "cli/ProvisionReport.h"

#include <cstdio>

#include "cli/Console.h"
#include "cli/Diagnostic.h"
#include "cli/ReplyText.h"
#include "cli/ReportJson.h"
#include "platform/HexText.h"

namespace {

using json = nlohmann::ordered_json;
using Status = ProvisionStatus;

// Empty device text, where no address was read, prints as "?", so an arrow or table column is
// never blank.
std::string Shown(const std::string& deviceText)
{
    return deviceText.empty() ? "?" : ShowControls(deviceText, true);
}

// There are three shapes: an address taken (old -> new and the status, plus the read-back on a
// mismatch and a note when the ledger lacks it), a terminal provisioned already, or no address
// taken with the status name.
std::string TerminalLine(const STerminalResult& result)
{
    std::string line = "COM" + std::to_string(result.port) + ": ";
    if (result.AddressTaken()) {
        line += Shown(result.record.oldMac) + " -> " + result.record.mac + " " +
                ProvisionStatusName(result.status);
        if (result.status == Status::Mismatch)
            line += " (read back " + Shown(result.readBack) + ")";
        if (!result.recorded)
            line += " (not recorded in the ledger)";
    } else if (result.status == Status::AlreadyProvisioned) {
        line += Shown(result.record.oldMac) + " provisioned already; no address taken";
    } else {
        line += std::string("no address taken (") + ProvisionStatusName(result.status) + ")";
    }
    return line + "\n";
}

// ordered_json keeps insertion order, so port, pool, status and exit_code always lead. Optional
// keys appear only when they hold something, except replies, which is an empty array when no step
// answered.
json TerminalJson(const STerminalResult& result, const std::string& pool)
{
    const SProvisionRecord& record = result.record;
    json object;
    object["port"] = result.port;
    object["pool"] = pool;
    object["status"] = ProvisionStatusName(result.status);
    object["exit_code"] = ToInt(result.code);
    if (!record.oldMac.empty())
        object["old_mac"] = record.oldMac;
    // mac and recorded appear together and only with a taken address, so a missing mac means no
    // address was taken.
    if (result.AddressTaken()) {
        object["mac"] = record.mac;
        object["recorded"] = result.recorded;
    }
    if (!result.readBack.empty())
        object["read_back"] = result.readBack;
    if (!record.productType.empty())
        object["product_type"] = record.productType;
    if (!record.ip.empty())
        object["ip"] = record.ip;
    json replies = json::array();
    for (const SStepReply& reply : record.replies)
        replies.push_back({{"step", reply.step}, {"hex", HexOf(reply.bytes)}});
    object["replies"] = replies;
    // All messages join into one newline-separated string; with none, the key is left out.
    std::string message;
    for (const std::string& line : result.messages)
        message += (message.empty() ? "" : "\n") + line;
    if (!message.empty())
        object["message"] = message;
    if (result.failure)
        object["failure"] = FailureJson(*result.failure);
    return object;
}

}  // namespace

const char* ProvisionStatusName(ProvisionStatus status)
{
    switch (status) {
    case Status::Verified: return "verified";
    case Status::Mismatch: return "mismatch";
    case Status::Failed: return "failed";
    case Status::AlreadyProvisioned: return "already-provisioned";
    case Status::Refused: return "refused";
    case Status::Failure: return "failure";
    case Status::NoAnswer: return "no-answer";
    case Status::PoolExhausted: return "pool-exhausted";
    case Status::LedgerError: return "ledger-error";
    case Status::Interrupted: return "interrupted";
    }
    // Only a value outside the listed enumerators reaches this, and it reads as a plain failure.
    return "failure";
}

void ReportTerminal(const STerminalResult& result, const std::string& pool, bool asJson)
{
    WriteOut(asJson ? Dump(TerminalJson(result, pool)) : TerminalLine(result));
    for (const std::string& message : result.messages)
        ReportDiagnostic(message);
    if (result.failure)
        ReportDiagnostic(DescribeFailure(*result.failure));
    // Even in text mode, an outcome missing from the ledger is also dumped as JSON on stderr, so
    // the taken address and its replies survive in the log.
    if (result.AddressTaken() && !result.recorded)
        ReportDiagnostic("the outcome, not in the ledger: " + Dump(TerminalJson(result, pool)));
}

// m_start is set by its member initializer, so elapsed time counts from construction, before the
// first terminal.
CProvisionRun::CProvisionRun(std::string pool) : m_pool(std::move(pool)) {}

void CProvisionRun::Add(const STerminalResult& result) { m_results.push_back(result); }

double CProvisionRun::ElapsedSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

std::size_t CProvisionRun::Count(ProvisionStatus status) const
{
    std::size_t count = 0;
    for (const STerminalResult& result : m_results)
        count += result.status == status ? 1 : 0;
    return count;
}

void CProvisionRun::ReportProgress(std::optional<std::uint64_t> left) const
{
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f s", ElapsedSeconds());
    // Only Verified counts here: a mismatch or failed terminal took an address but is not in this
    // figure. An unknown number left prints as "?".
    ReportDiagnostic("provisioned this run: " + std::to_string(Count(Status::Verified)) +
                     ", left in pool \"" + m_pool + "\": " +
                     (left ? std::to_string(*left) : std::string("?")) + ", elapsed " + elapsed);
}

void CProvisionRun::ReportSummary(std::optional<std::uint64_t> left, bool asJson) const
{
    const double elapsed = ElapsedSeconds();
    if (asJson) {
        json summary;
        summary["pool"] = m_pool;
        summary["terminals"] = m_results.size();
        // The JSON summary counts just these four statuses, and left is omitted when the ledger
        // could not say.
        for (const Status status :
             {Status::Verified, Status::Mismatch, Status::Failed, Status::AlreadyProvisioned})
            summary[ProvisionStatusName(status)] = Count(status);
        if (left)
            summary["left"] = *left;
        summary["elapsed_s"] = elapsed;
        WriteOut(Dump(json{{"summary", summary}}));
        return;
    }
    std::string table;
    char line[256];
    std::snprintf(line, sizeof line, "%-4s %-7s %-18s %-18s %s\n", "#", "port", "old MAC",
                  "new MAC", "result");
    table += line;
    std::size_t without = 0;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const STerminalResult& r = m_results[i];
        without += r.AddressTaken() ? 0 : 1;
        // The old MAC is cut to 64 characters before formatting, which bounds that column; a row
        // with no address taken shows "-" as its new MAC.
        std::snprintf(line, sizeof line, "%-4zu %-7s %-18s %-18s %s%s\n", i + 1,
                      ("COM" + std::to_string(r.port)).c_str(),
                      Shown(r.record.oldMac).substr(0, 64).c_str(),
                      r.AddressTaken() ? r.record.mac.c_str() : "-", ProvisionStatusName(r.status),
                      r.AddressTaken() && !r.recorded ? " (not recorded)" : "");
        table += line;
    }
    const std::size_t provisioned =
        Count(Status::Verified) + Count(Status::Mismatch) + Count(Status::Failed);
    // For example, 5 terminals with 2 verified, 1 failed, 1 already provisioned and 1 no-answer
    // give 3 with a new address. without is 2, and 2 − 1 = 1 is printed as without an address,
    // because the already-provisioned terminal also took none.
    std::snprintf(
        line, sizeof line,
        "%zu terminal(s): %zu with a new address (%zu verified, %zu mismatch, %zu failed), %zu "
        "provisioned already, %zu without an address; ",
        m_results.size(), provisioned, Count(Status::Verified), Count(Status::Mismatch),
        Count(Status::Failed), Count(Status::AlreadyProvisioned),
        without - Count(Status::AlreadyProvisioned));
    table += line;
    // line is reused for the elapsed time only after the totals were appended to table.
    std::snprintf(line, sizeof line, "%.1f s\n", elapsed);
    table += (left ? std::to_string(*left) : std::string("?")) + " left in pool \"" +
             ShowControls(m_pool, true) + "\"; " + line;
    WriteOut(table);
}

// Terminals provisioned already carry Success and are skipped. For example, results no-answer then
// mismatch return the no-answer code.
ExitCode CProvisionRun::FirstFailure() const
{
    for (const STerminalResult& result : m_results)
        if (result.code != ExitCode::Success)
            return result.code;
    return ExitCode::Success;
}

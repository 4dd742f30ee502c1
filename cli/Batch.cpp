// batch PLAN: every row checked first, then run in order with each port
// held (and pinned to its device) from its first row to the end of the plan.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "cli/BatchPlan.h"
#include "cli/Console.h"
#include "cli/HeldRun.h"
#include "cli/Operate.h"
#include "cli/Report.h"
#include "cli/RunRequest.h"
#include "device/DeviceLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// The UTF-8 bytes go through u8string, so the path is read as UTF-8 whatever the locale's narrow
// encoding is. Returns nothing when the file cannot be opened or a read fails; an empty file gives
// an empty string.
std::optional<std::string> ReadFile(const std::string& utf8Path)
{
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

// "第 3/100 行，已用 1.2 秒，剩余约 30 秒" on the terminal's stderr line.
class Progress {
public:
    // The line is drawn only when stderr is a terminal. The steps of every row are summed up
    // front, so the remaining-time estimate covers the whole plan from the start.
    explicit Progress(const std::vector<SPlanRow>& rows) : m_shown(StderrIsTerminal())
    {
        for (const SPlanRow& row : rows)
            m_stepsLeft += StepCount(row.prepared);
    }

    void Before(std::size_t index, std::size_t count)
    {
        if (!m_shown)
            return;
        const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
        // Before any step has finished, each step is assumed to cost one exchange pause; after
        // that, the average so far is used. Example: 12 steps done in 2.4 s gives 0.2 s a step,
        // and with 30 steps left it shows about 6 s.
        const double perStep = m_stepsDone == 0 ? CSerialPort::kExchangePauseMs / 1000.0
                                                : elapsed / static_cast<double>(m_stepsDone);
        char text[160];
        // The carriage return and erase-line sequence make each update overwrite the last one in
        // place; index + 1 makes the row count start at 1.
        std::snprintf(text, sizeof text, "\r\x1b[K第 %zu/%zu 行，已用 %.1f 秒，剩余约 %.0f 秒",
                      index + 1, count, elapsed, perStep * static_cast<double>(m_stepsLeft));
        WriteErr(text);
    }

    // Moves the row's steps from left to done, then wipes the line so the outcome that follows is
    // not printed after the progress text.
    void After(const SPlanRow& row)
    {
        m_stepsDone += StepCount(row.prepared);
        m_stepsLeft -= StepCount(row.prepared);
        Clear();
    }

    void Clear()
    {
        if (m_shown)
            WriteErr("\r\x1b[K");
    }

private:
    bool m_shown;
    Clock::time_point m_start = Clock::now();
    unsigned long m_stepsDone = 0;
    unsigned long m_stepsLeft = 0;
};

// An outcome for a row that was never sent: it fails with the general failure code and says that
// the plan stopped before it.
SOutcome DeviceChangedOutcome(const SPlanRow& row, const std::string& why)
{
    SOutcome outcome;
    outcome.request = row.prepared.request;
    outcome.row = row.line;
    outcome.status = SOutcome::Status::Failure;
    outcome.code = ExitCode::Failure;
    outcome.message = why + "计划在这一行之前停止，未发送。";
    return outcome;
}

}  // namespace

int RunBatchCommand(const std::string& planPath, const SOptions& options)
{
    const std::optional<std::string> text = ReadFile(planPath);
    if (!text) {
        ReportDiagnostic("无法读取计划文件 " + planPath);
        return ToInt(ExitCode::Usage);
    }
    const ICodePage& codePage = SystemCodePage936();
    const SPlan plan = CheckPlan(*text, options.yes, codePage);
    // All problems are reported, nothing is sent, and the exit code is that of the first problem
    // in file order.
    if (!plan.problems.empty()) {
        for (const SPlanProblem& problem : plan.problems)
            ReportDiagnostic(
                planPath + (problem.line ? "：第" + std::to_string(problem.line) + "行：" : "：") +
                problem.message);
        ReportDiagnostic("计划未执行，没有发送任何内容。");
        return ToInt(plan.problems.front().code);
    }

    // Each port pinned to the device its number names now.
    std::map<unsigned, std::unique_ptr<CPortLease>> leases;
    // Each distinct port gets one lease, pinned before the first row runs. The map keeps every
    // lease until the function returns, so a port stays held from its first row to the end of the
    // plan.
    for (const SPlanRow& row : plan.rows) {
        auto& lease = leases[row.prepared.request.port];
        if (!lease) {
            lease = std::make_unique<CPortLease>(row.prepared.request.port);
            lease->Pin();
        }
    }

    CDeviceLink link;
    Progress progress(plan.rows);
    ExitCode first = ExitCode::Success;
    // A stop request is checked before each row, so an interrupt ends the plan between rows and
    // never in the middle of one.
    for (std::size_t i = 0; i < plan.rows.size() && StopRequested() == 0; ++i) {
        const SPlanRow& row = plan.rows[i];
        CPortLease& lease = *leases[row.prepared.request.port];
        // A changed device ends the plan even with --keep-going, because the rows after it were
        // checked against a different device.
        if (const std::optional<std::string> changed = lease.DeviceChanged()) {
            progress.Clear();
            ReportOutcome(DeviceChangedOutcome(row, *changed), options.json);
            if (first == ExitCode::Success)
                first = ExitCode::Failure;
            break;
        }
        progress.Before(i, plan.rows.size());
        SOutcome outcome = RunHeld(lease, link, row.prepared, codePage);
        // The row number of the outcome is set to the plan's line, so reports point into the CSV
        // file.
        outcome.row = row.line;
        progress.After(row);
        ReportOutcome(outcome, options.json);
        // The exit code keeps the first failure; later failures do not overwrite it.
        if (outcome.code != ExitCode::Success && first == ExitCode::Success)
            first = outcome.code;
        if (outcome.code != ExitCode::Success && !options.keepGoing)
            break;
    }
    progress.Clear();
    // An interrupt's code wins over any row's result.
    if (const int stop = StopRequested()) {
        ReportDiagnostic("已中断。");
        return stop;
    }
    return ToInt(first);
}

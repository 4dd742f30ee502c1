// What `provision` prints: one result per terminal on stdout (a line, or one
// JSON object), its messages and failure reason on stderr; with --repeat a
// progress line after each terminal and a summary table at the end.
//
//   COM5: 02:5A:C1:00:00:01 -> 02:5A:C1:10:00:00 verified
//   COM5: 02:5A:C1:10:00:00 provisioned already; no address taken
//   COM5: no address taken (no-answer)
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/ProvisionTerminal.h"

// An outcome the ledger could not take is printed on stderr in full too
// (besides the journal the ledger keeps it in).
void ReportTerminal(const STerminalResult& result, const std::string& pool, bool json);

// The terminals of one --repeat run.
class CProvisionRun {
public:
    explicit CProvisionRun(std::string pool);

    void Add(const STerminalResult& result);

    // "provisioned this run: 2, left in pool "shop": 98, elapsed 12.3 s" on
    // stderr; left: nothing when the ledger could not say.
    void ReportProgress(std::optional<std::uint64_t> left) const;

    // The table of every terminal and the totals, on stdout.
    void ReportSummary(std::optional<std::uint64_t> left, bool json) const;

    // The first terminal's exit code that was not success, else success.
    ExitCode FirstFailure() const;

private:
    double ElapsedSeconds() const;
    std::size_t Count(ProvisionStatus status) const;

    std::string m_pool;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::vector<STerminalResult> m_results;
};

// vadire-cli as a whole process against the terminal simulator on a
// pseudo-terminal: a read of the product type (start, exchange, exit) beside
// the same exchange through CDeviceLink inside one process, and a 100-row
// batch plan beside the pauses its exchanges must make.
// Usage: vadire-cli-bench [RUNS [ROWS]]   (default 30 runs, 100 rows)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "device/DeviceLink.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

// Passed to posix_spawn so that each timed child runs with this process's current environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The pause each exchange must make; both budgets below are measured against it.
constexpr double kPauseMs = CSerialPort::kExchangePauseMs;
// The whole process may take at most 3 % more than one pause; with a 150 ms pause the limit would
// be 154.50 ms.
constexpr double kBudget = 1.03;

// Takes the samples by value, so sorting leaves the caller's vector as it was. For an even count
// it returns the upper middle, e.g. index 15 of 30. It needs at least one value, which main
// guarantees by clamping runs to 1 or more.
double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Milliseconds from spawning the program to reaping it; its output to /dev/null.
double TimeProcess(const std::vector<std::string>& args)
{
    // posix_spawn wants a null-terminated array of char pointers; they point into args, which
    // outlives the spawn.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's descriptors 1 and 2 are reopened on /dev/null, so its output neither costs
    // terminal writes nor mixes with the report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the figure covers process creation, start-up, the
    // exchange and exit.
    const auto start = Clock::now();
    pid_t pid = -1;
    int status = 0;
    // A failed spawn or wait, an abnormal end or a non-zero exit status all end the bench; args[1]
    // names the subcommand in the message.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[1].c_str());
        std::exit(1);
    }
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double TimeExchange(const std::string& port)
{
    // The link is set up before the clock starts, so only Execute is timed.
    CDeviceLink link;
    link.SetPort(port);
    link.m_bRead = true;
    // Read mode with an empty product type, matching the "read product-type" arguments the process
    // is given.
    link.SetProductType("");
    char* reply = nullptr;
    const auto start = Clock::now();
    const BOOL ok = link.Execute(ProductType, &reply);
    const auto end = Clock::now();
    // reply starts null and is freed whether or not Execute succeeded; freeing a null pointer does
    // nothing.
    std::free(reply);
    if (!ok) {
        std::fprintf(stderr, "exchange failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi turns non-numeric text into 0, which the clamp raises to 1; e.g. "abc" gives one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    // The runtime directory and simulator live until main returns, so every run, the process runs
    // and the in-process ones alike, talks to the same port.
    ScopedRuntimeDir runtime;
    SimulatorProcess sim;
    const std::string port = sim.PortText();

    // Interleaved, so that both see the same machine load.
    std::vector<double> process;
    std::vector<double> exchange;
    for (int i = 0; i < runs; ++i) {
        process.push_back(TimeProcess({VADIRE_CLI_PATH, "read", "product-type", "--port", port}));
        exchange.push_back(TimeExchange(port));
    }
    const double processMs = Median(process);
    const double exchangeMs = Median(exchange);
    std::printf("vadire-cli read product-type, whole process (median of %d): %.2f ms\n", runs,
                processMs);
    std::printf("the same exchange through CDeviceLink alone (median of %d):  %.2f ms\n", runs,
                exchangeMs);
    // The verdict tests the whole process against the budget, not the difference printed beside
    // it.
    std::printf("process above the exchange: %.2f ms; budget %.2f x %.0f ms = %.2f ms: %s\n",
                processMs - exchangeMs, kBudget, kPauseMs, kBudget * kPauseMs,
                processMs <= kBudget * kPauseMs ? "within" : "OVER");

    TempDir dir;
    const std::string plan = dir.Path() + "/plan.csv";
    {
        std::ofstream out(plan);
        for (int i = 0; i < rows; ++i)
            out << port << ",product-type,read,\n";
    }
    const double batchMs = TimeProcess({VADIRE_CLI_PATH, "batch", plan});
    // Each row is one exchange, so the pauses add up to rows times the pause; e.g. 100 rows at 150
    // ms give 15000 ms.
    const double pausesMs = rows * kPauseMs;
    const double aboveMs = batchMs - pausesMs;
    // The verdict asks that the time above the pauses stay below 1 % of them, e.g. under 150 ms
    // for 15000 ms of pauses.
    std::printf("batch of %d rows: %.1f ms, mandated pauses %.1f ms, software above them %.1f ms "
                "(%.3f %% of the pauses; target < 1 %%): %s\n",
                rows, batchMs, pausesMs, aboveMs, 100.0 * aboveMs / pausesMs,
                aboveMs < 0.01 * pausesMs ? "within" : "OVER");
    return 0;
}

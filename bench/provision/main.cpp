// MAC provisioning as a workshop runs it: `vadire-cli provision --repeat`
// against terminal simulators on pseudo-terminals, with a real ledger. For
// an SQLite ledger and for PostgreSQL over its Unix socket (a private
// cluster with fsync on): TERMINALS terminals from one station, and the
// same number from four stations at once on one ledger. Prints the wall
// time beside the pauses the exchanges must make (six steps of 150 ms per
// terminal: MAC read, MAC write, read-back), and the software time above
// them, whose target is < 1 % of the total.
//
// First the ledger's reservation latency (bench/ledger, run as a child) and
// this disk's fdatasync time: each terminal commits durably twice (the
// reservation, the outcome), so that time is part of its software time.
//
//   provision-bench [TERMINALS] [sqlite|postgresql]   (default 100, both)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/SerialPort.h"
#include "ledger/Ledger.h"
#include "tests/ledger/support/PostgresCluster.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kStepsPerTerminal = 6;
constexpr double kPauseMs = CSerialPort::kExchangePauseMs;

// Ends the benchmark: thrown up to main, so that the simulators, the
// cluster and the temporary directory are cleaned up on the way.
struct BenchFailure {
    std::string why;
};

[[noreturn]] void Die(const std::string& why) { throw BenchFailure{why}; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs argv to its end, its output to outPath and outPath.err (empty: this
// program's output, and no error output); its exit status.
int RunChild(std::vector<std::string> args, int stdinFd, const std::string& outPath)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    const std::string errPath = outPath.empty() ? "/dev/null" : outPath + ".err";
    if (!outPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        Die("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A station: `provision --repeat --force` on one simulator, Enter pressed
// ahead for every terminal after the first (--force: the simulator is the
// same terminal each time, provisioned anew).
class Station {
public:
    Station(const LedgerLocation& ledger, unsigned terminals, const std::string& outPath)
        : m_ledger(ledger.target), m_terminals(terminals), m_outPath(outPath)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            Die("pipe failed");
        const std::string enters(terminals - 1, '\n');
        if (::write(fds[1], enters.data(), enters.size()) != static_cast<ssize_t>(enters.size()))
            Die("cannot fill the pipe");
        ::close(fds[1]);
        m_stdin = fds[0];
    }
    ~Station() { ::close(m_stdin); }

    void Run()
    {
        const int status =
            RunChild({VADIRE_CLI_PATH, "provision", "--port", m_sim.PortText(), "--pool", "bench",
                      "--repeat", "--force", "--ledger", m_ledger},
                     m_stdin, m_outPath);
        if (status != 0)
            Die("vadire-cli provision ended with " + std::to_string(status) +
                "; what it said:" + WhatWentWrong());
    }

private:
    // The run's messages but its progress lines and prompts.
    std::string WhatWentWrong() const
    {
        std::ifstream err(m_outPath + ".err");
        std::string said;
        for (std::string line; std::getline(err, line);)
            if (line.find("provisioned this run:") == std::string::npos &&
                line.find("next terminal on") == std::string::npos)
                said += "\n  " + line;
        return said;
    }

    SimulatorProcess m_sim;
    std::string m_ledger;
    unsigned m_terminals;
    std::string m_outPath;
    int m_stdin = -1;
};

// syncMs: this disk's fdatasync time; each terminal commits durably twice.
void Report(const std::string& what, unsigned terminals, unsigned perStation, double wallMs,
            double syncMs)
{
    const double pausesMs = perStation * kStepsPerTerminal * kPauseMs;
    const double aboveMs = wallMs - pausesMs;
    std::printf(
        "%s, %u terminals: %.1f ms, mandated pauses %.1f ms, software above them %.1f ms\n"
        "    %.2f ms a terminal, %.3f %% of the total (target < 1 %%): %s; less two fdatasyncs a "
        "terminal: %.2f ms, %.3f %%\n",
        what.c_str(), terminals, wallMs, pausesMs, aboveMs, aboveMs / perStation,
        100.0 * aboveMs / wallMs, aboveMs < 0.01 * wallMs ? "within" : "OVER",
        aboveMs / perStation - 2 * syncMs, 100.0 * (aboveMs - 2 * syncMs * perStation) / wallMs);
}

void Check(const LedgerLocation& location, unsigned expected)
{
    auto ledger = Ledger::Open(location);
    if (!ledger)
        Die(ledger.Error().message);
    const auto pools = (*ledger)->Pools();
    if (!pools || pools->size() != 1 || pools->front().verified != expected)
        Die("the ledger does not hold " + std::to_string(expected) + " verified addresses");
}

void Provision(const std::string& backend, const LedgerLocation& location, unsigned terminals,
               const TempDir& dir, double syncMs)
{
    if (!Ledger::Init(location) ||
        !(*Ledger::Open(location))->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:0F:FF:FF"))
        Die("cannot make the " + backend + " ledger");

    Station one(location, terminals, dir.Path() + "/one.out");
    auto start = Clock::now();
    one.Run();
    Report(backend + ", one station", terminals, terminals, Ms(Clock::now() - start), syncMs);

    constexpr unsigned kStations = 4;
    const unsigned each = std::max(1u, terminals / kStations);
    std::vector<std::unique_ptr<Station>> stations;
    for (unsigned i = 0; i < kStations; ++i)
        stations.push_back(std::make_unique<Station>(
            location, each, dir.Path() + "/four" + std::to_string(i) + ".out"));
    std::vector<pid_t> pids;
    start = Clock::now();
    for (auto& station : stations) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The parent's objects are the parent's to clean up.
            try {
                station->Run();
            } catch (const BenchFailure& failure) {
                std::fprintf(stderr, "provision-bench: %s\n", failure.why.c_str());
                std::_Exit(1);
            }
            std::_Exit(0);
        }
        pids.push_back(pid);
    }
    for (const pid_t pid : pids) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Die("a station failed");
    }
    Report(backend + ", four stations on one ledger", each * kStations, each,
           Ms(Clock::now() - start), syncMs);
    Check(location, terminals + each * kStations);
}

// The median, printed with the 99th percentile.
double DiskSync(const TempDir& dir)
{
    const std::string path = dir.Path() + "/sync-probe";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    std::vector<double> ms;
    for (int i = 0; i < 100 && fd >= 0; ++i) {
        if (::write(fd, "x", 1) != 1)
            break;
        const auto start = Clock::now();
        ::fdatasync(fd);
        ms.push_back(Ms(Clock::now() - start));
    }
    if (fd >= 0)
        ::close(fd);
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    std::printf(
        "this disk's fdatasync: median %.3f ms, p99 %.3f ms (two durable commits a terminal)\n",
        ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
    return ms[ms.size() / 2];
}

int Bench(int argc, char** argv)
{
    const unsigned terminals =
        argc > 1 ? static_cast<unsigned>(std::max(4, std::atoi(argv[1]))) : 100;
    const std::string only = argc > 2 ? argv[2] : "";
    TempDir dir;
    ScopedRuntimeDir runtime;
    // The runs' journals and default ledger stay in the temporary directory.
    ::setenv("XDG_STATE_HOME", (dir.Path() + "/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir.Path() + "/data").c_str(), 1);
    ::unsetenv("VADIRE_LEDGER");

    std::fflush(stdout);
    if (RunChild({VADIRE_LEDGER_BENCH_PATH, "1000"}, -1, "") != 0)
        Die("the reservation benchmark failed");
    const double syncMs = DiskSync(dir);

    if (only.empty() || only == "sqlite")
        Provision("SQLite", {LedgerBackend::Sqlite, dir.Path() + "/ledger.sqlite3"}, terminals, dir,
                  syncMs);
    if (only.empty() || only == "postgresql") {
        PostgresCluster cluster(/*durable=*/true);
        Provision("PostgreSQL (Unix socket)",
                  {LedgerBackend::Postgres, cluster.CreateDatabase("bench")}, terminals, dir,
                  syncMs);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Bench(argc, argv);
    } catch (const BenchFailure& failure) {
        std::fprintf(stderr, "provision-bench: %s\n", failure.why.c_str());
        return 1;
    }
}

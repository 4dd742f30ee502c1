// Reservation latency: the time for Ledger::Reserve to hand out the next
// address and commit it durably, for an SQLite file (WAL,
// synchronous=FULL) and for PostgreSQL over its Unix socket (a private
// cluster with fsync on, as in production). Prints median and 99th
// percentile per backend.
//
//   ledger [N]     N reservations per backend (default 1000)
#include "Ledger.h"
#include "PostgresCluster.h"
#include "Station.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

bool Measure(const char* name, const LedgerLocation& location, const LedgerOptions& options, int count)
{
    const auto fail = [&](const LedgerError& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.message.c_str());
        return false;
    };
    if (const auto created = Ledger::Init(location, options); !created)
        return fail(created.Error());
    auto ledger = Ledger::Open(location, options);
    if (!ledger)
        return fail(ledger.Error());
    // A pool larger than the run, in one prefix.
    if (const auto added = (*ledger)->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:FF:FF:FF"); !added)
        return fail(added.Error());
    const Station station = ThisStation("5");
    std::vector<double> millis;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const auto reservation = (*ledger)->Reserve("bench", station);
        const auto end = Clock::now();
        if (!reservation)
            return fail(reservation.Error());
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::printf("%-28s %6d reservations   median %7.3f ms   p99 %7.3f ms\n", name, count,
                Percentile(millis, 0.5), Percentile(millis, 0.99));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    TempDir dir;
    LedgerOptions options;
    options.stateDirectory = dir.Path() + "/state";

    const LedgerLocation sqlite{LedgerBackend::Sqlite, dir.Path() + "/ledger.sqlite3"};
    bool ok = Measure("SQLite (WAL, FULL)", sqlite, options, count);

    PostgresCluster cluster(/*durable=*/true);
    const LedgerLocation postgres{LedgerBackend::Postgres, cluster.CreateDatabase("bench")};
    ok = Measure("PostgreSQL (Unix socket)", postgres, options, count) && ok;
    return ok ? 0 : 1;
}

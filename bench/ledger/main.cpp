// Reservation latency: the time for Ledger::Reserve to hand out the next
// address and commit it durably, for an SQLite file (WAL,
// synchronous=FULL) and for PostgreSQL over its Unix socket (a private
// cluster with fsync on, as in production); and the time to count the
// addresses a pool has left (Ledger::AddressesLeft, asked before every
// terminal and for every progress line). Prints median and 99th percentile
// per backend: on a fresh pool, and again once 100,000 more addresses of
// the pool have been handed out (neither time may grow with the ledger).
//
//   ledger [N]     N reservations per run (default 1000)
#include "ledger/Ledger.h"
#include "ledger/PostgresConnection.h"
#include "ledger/SqliteConnection.h"
#include "ledger/Station.h"
#include "tests/ledger/support/PostgresCluster.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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

constexpr std::int64_t kFirst = 0x025AC1000000;
constexpr std::int64_t kHandedOutBefore = 100'000;

// As if kHandedOutBefore more addresses had been handed out after the
// first count: rows written straight into the ledger, in one statement.
void HandOutMany(SqlConnection& connection, int count)
{
    connection.Run("WITH RECURSIVE n(x) AS (SELECT CAST($1 AS BIGINT) UNION ALL\n"
                   "  SELECT x + 1 FROM n WHERE x < CAST($2 AS BIGINT))\n"
                   "INSERT INTO address (mac, state, recorded_utc) SELECT x, 'verified', "
                   "'2025-01-01T00:00:00Z' FROM n",
                   {kFirst + count, kFirst + count + kHandedOutBefore - 1});
}

// Runs the call count times and prints its median and 99th percentile;
// false, with the error, on the first that fails.
template <typename Call>
bool Time(const std::string& name, const char* what, int count, const Call& call)
{
    std::vector<double> millis;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const auto result = call();
        const auto end = Clock::now();
        if (!result) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), result.Error().message.c_str());
            return false;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::printf("%-48s %6d %-13s median %7.3f ms   p99 %7.3f ms\n", name.c_str(), count, what,
                Percentile(millis, 0.5), Percentile(millis, 0.99));
    return true;
}

bool Run(const std::string& name, Ledger& ledger, int count)
{
    const Station station = ThisStation("5");
    return Time(name, "reservations", count, [&] { return ledger.Reserve("bench", station); }) &&
           Time(name, "counts left", count, [&] { return ledger.AddressesLeft("bench"); });
}

bool Measure(const std::string& name, const LedgerLocation& location, const LedgerOptions& options,
             int count, const std::function<std::unique_ptr<SqlConnection>()>& raw)
{
    const auto fail = [&](const LedgerError& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.message.c_str());
        return false;
    };
    if (const auto created = Ledger::Init(location, options); !created)
        return fail(created.Error());
    auto ledger = Ledger::Open(location, options);
    if (!ledger)
        return fail(ledger.Error());
    // A pool larger than the runs, in one prefix.
    if (const auto added = (*ledger)->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:FF:FF:FF");
        !added)
        return fail(added.Error());
    if (!Run(name + ", fresh pool", **ledger, count))
        return false;
    HandOutMany(*raw(), count);
    return Run(name + ", 100,000 handed out", **ledger, count);
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    TempDir dir;
    LedgerOptions options;
    options.stateDirectory = dir.Path() + "/state";

    const LedgerLocation sqlite{LedgerBackend::Sqlite, dir.Path() + "/ledger.sqlite3"};
    bool ok = Measure("SQLite (WAL, FULL)", sqlite, options, count, [&] {
        return SqliteConnection::Open(sqlite.target, std::chrono::seconds(10));
    });

    PostgresCluster cluster(/*durable=*/true);
    const LedgerLocation postgres{LedgerBackend::Postgres, cluster.CreateDatabase("bench")};
    ok = Measure("PostgreSQL (Unix socket)", postgres, options, count,
                 [&] { return PostgresConnection::Connect(postgres.target); }) &&
         ok;
    return ok ? 0 : 1;
}

// Four stations on one ledger at once, each a process with its own
// connection, reserving from one pool until it is empty: every address
// handed out once, and every one accounted for.
#include "ledger/Station.h"
#include "tests/ledger/support/LedgerFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace {

constexpr int kStations = 4;
constexpr std::uint64_t kPoolSize = 48;

// A station's whole life in a child process: reserve, record, until the
// pool is exhausted; each address goes to out as 8 bytes. The exit status
// says how it ended.
int RunStation(const LedgerLocation& location, const LedgerOptions& options, int go, int out)
{
    char start;
    if (::read(go, &start, 1) != 0)  // every station starts when the pipe closes
        return 10;
    auto ledger = Ledger::Open(location, options);
    if (!ledger)
        return 11;
    for (;;) {
        const auto reservation = (*ledger)->Reserve("bench", ThisStation("5"));
        if (!reservation)
            return reservation.Error().kind == LedgerErrorKind::PoolExhausted ? 0 : 12;
        Outcome outcome;
        outcome.mac = reservation->mac;
        outcome.state = OutcomeState::Verified;
        if (!(*ledger)->RecordOutcome(outcome))
            return 13;
        const std::uint64_t value = reservation->mac.Value();
        if (::write(out, &value, sizeof value) != sizeof value)
            return 14;
    }
}

class ConcurrentStations : public LedgerFixture {};

TEST_P(ConcurrentStations, EveryAddressIsHandedOutOnceAndAccountedFor)
{
    auto ledger = InitAndOpen();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->AddPool("bench", "02:5A:C1:00:01:00", "02:5A:C1:00:01:2F").Ok());
    ledger.reset();  // no connection of this process crosses the fork

    int go[2], out[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(out), 0);
    std::vector<pid_t> stations;
    for (int i = 0; i < kStations; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            ::close(out[0]);
            ::_exit(RunStation(m_location, Options(), go[0], out[1]));
        }
        stations.push_back(pid);
    }
    ::close(go[0]);
    ::close(out[1]);
    ::close(go[1]);  // go

    std::vector<std::uint64_t> handedOut;
    std::uint64_t value = 0;
    while (::read(out[0], &value, sizeof value) == sizeof value)
        handedOut.push_back(value);
    ::close(out[0]);
    for (const pid_t pid : stations) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "station ended with status " << status;
    }

    const std::set<std::uint64_t> distinct(handedOut.begin(), handedOut.end());
    EXPECT_EQ(handedOut.size(), kPoolSize);
    EXPECT_EQ(distinct.size(), kPoolSize);
    ledger = OpenOrFail();
    ASSERT_TRUE(ledger);
    const auto pools = ledger->Pools();
    ASSERT_TRUE(pools.Ok());
    EXPECT_EQ(pools->front().verified, kPoolSize);
    EXPECT_EQ(pools->front().reserved, 0u);
    EXPECT_EQ(pools->front().left, 0u);
}

}  // namespace

INSTANTIATE_FOR_BOTH_BACKENDS(ConcurrentStations);

// The README's SQL for a shared PostgreSQL ledger, run as written: a
// station's role does everything a station does, and cannot delete.
#include "ledger/PostgresConnection.h"
#include "ledger/Station.h"
#include "tests/ledger/support/LedgerFixture.h"

#include <fstream>
#include <sstream>

namespace {

// The statements of the sql block in the README's Ledger section, without
// comments.
std::vector<std::string> ReadmeStatements()
{
    // If the file cannot be read the loop yields no statements, and the size check in the test
    // then fails.
    std::ifstream in(VADIRE_README);
    std::string line, statement;
    std::vector<std::string> statements;
    bool inLedger = false, inBlock = false;
    while (std::getline(in, line)) {
        // Every "## " heading resets inLedger, so only an sql block opened after "## Ledger" and
        // before the next heading is read.
        if (line.starts_with("## "))
            inLedger = line == "## Ledger";
        else if (inLedger && line == "```sql")
            inBlock = true;
        else if (inBlock && line == "```")
            break;
        else if (inBlock) {
            // Everything from the first "--" on a line is dropped, and lines are joined with
            // newlines until a statement ends.
            statement += line.substr(0, line.find("--")) + "\n";
            // A statement ends when its last character other than a space or newline is ';'. The
            // stored text stops before that ';', so "GRANT ...;\n" is kept as "GRANT ...".
            if (const auto end = statement.find_last_not_of(" \n");
                end != std::string::npos && statement[end] == ';') {
                statements.push_back(statement.substr(0, end));
                statement.clear();
            }
        }
    }
    return statements;
}

TEST(SharedPostgresLedger, TheReadmeGrantsLetAStationWorkButNotDelete)
{
    const auto statements = ReadmeStatements();
    ASSERT_GE(statements.size(), 5u);
    PostgresCluster& cluster = SharedCluster();
    const auto owner = PostgresConnection::Connect(cluster.Uri("postgres"));
    std::size_t next = 0;
    // Leading statements without " ON " run as the superuser in the postgres database. From the
    // first " ON " statement on, they run inside the ledger database after Init, because grants on
    // tables need those tables to exist.
    for (; next < statements.size() && statements[next].find(" ON ") == std::string::npos; ++next)
        owner->Run(statements[next]);  // CREATE DATABASE, CREATE ROLE
    const LedgerLocation asOwner{LedgerBackend::Postgres, cluster.Uri("vadire_ledger")};
    ASSERT_TRUE(Ledger::Init(asOwner).Ok());
    const auto inLedger = PostgresConnection::Connect(asOwner.target);
    for (; next < statements.size(); ++next)
        inLedger->Run(statements[next]);

    TempDir state;
    LedgerOptions options;
    options.stateDirectory = state.Path();
    const LedgerLocation asStation{LedgerBackend::Postgres,
                                   cluster.Uri("vadire_ledger", "vadire_station")};
    // Init run as the station role on a ledger that already exists must also succeed under those
    // grants.
    const auto again = Ledger::Init(asStation, options);
    ASSERT_TRUE(again.Ok()) << again.Error().message;
    auto ledger = Ledger::Open(asStation, options);
    ASSERT_TRUE(ledger.Ok()) << ledger.Error().message;
    Ledger& l = **ledger;
    ASSERT_TRUE(l.AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:00:00:FF").Ok());
    // With :00 imported, the reservation takes :01. Each call up to Records() needs a grant the
    // station role was given.
    ASSERT_TRUE(l.Import({*MacAddress::Parse("02:5A:C1:00:00:00")}).Ok());
    const auto reservation = l.Reserve("bench", ThisStation("5"));
    ASSERT_TRUE(reservation.Ok()) << reservation.Error().message;
    Outcome outcome;
    outcome.mac = reservation->mac;
    outcome.state = OutcomeState::Verified;
    outcome.replies = {{"mac-read", "XP3301 A \"02:5A:C1:00:00:01\"\r\n"}};
    const auto recorded = l.RecordOutcome(outcome);
    ASSERT_TRUE(recorded.Ok()) << recorded.Error().message;
    ASSERT_TRUE(l.Records().Ok());

    const auto station = PostgresConnection::Connect(asStation.target);
    // Each refused statement must throw SqlException. The table name goes into the failure
    // message, so the report shows which DELETE got through.
    for (const char* table : {"address", "reply", "pool", "ledger_meta"})
        EXPECT_THROW(station->Run(std::string("DELETE FROM ") + table), SqlException) << table;
    EXPECT_THROW(station->Run("UPDATE ledger_meta SET value = '2' WHERE key = 'schema_version'"),
                 SqlException);
    EXPECT_THROW(station->Run("TRUNCATE address CASCADE"), SqlException);
}

}  // namespace

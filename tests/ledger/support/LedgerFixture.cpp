/*
 * Gives each ledger case its own location: an SQLite file under the case's temporary directory, or
 * a new database in the one shared cluster. The fixture opens it with Init then Open, using a
 * state directory in the same temporary directory. LoseLedger moves the file aside or stops the
 * server, and TearDown undoes that, so the next case finds its backend reachable. RawConnection
 * and JournalEntries let a case inspect the ledger and the state directory directly.
 */
#include "tests/ledger/support/LedgerFixture.h"

#include "ledger/PostgresConnection.h"
#include "ledger/SqliteConnection.h"

#include <filesystem>

PostgresCluster& SharedCluster()
{
    // The cluster is built by the first call and destroyed at program exit, so every PostgreSQL
    // case shares one server.
    static PostgresCluster cluster;
    return cluster;
}

const char* BackendName(LedgerBackend backend)
{
    return backend == LedgerBackend::Sqlite ? "Sqlite" : "Postgres";
}

void LedgerFixtureBase::SetUp()
{
    if (IsSqlite()) {
        m_location = {LedgerBackend::Sqlite, m_dir.Path() + "/data/vadire/ledger.sqlite3"};
    } else {
        // The counter gives each PostgreSQL case a fresh database name (ledger1, ledger2, …) that
        // is never reused within the program.
        static int counter = 0;
        m_location = {LedgerBackend::Postgres,
                      SharedCluster().CreateDatabase("ledger" + std::to_string(++counter))};
    }
}

void LedgerFixtureBase::TearDown()
{
    // On PostgreSQL this matters beyond one case: the cluster is shared, and a stopped server
    // would fail every case after it.
    if (m_lost)
        BringLedgerBack();
}

void LedgerFixtureBase::LoseLedger()
{
    if (IsSqlite())
        std::filesystem::rename(m_location.target, m_location.target + ".away");
    else
        SharedCluster().Stop();
    m_lost = true;
}

void LedgerFixtureBase::BringLedgerBack()
{
    if (IsSqlite())
        std::filesystem::rename(m_location.target + ".away", m_location.target);
    else
        SharedCluster().Start();
    m_lost = false;
}

LedgerOptions LedgerFixtureBase::Options() const
{
    LedgerOptions options;
    options.stateDirectory = m_dir.Path() + "/state";
    return options;
}

std::unique_ptr<Ledger> LedgerFixtureBase::OpenOrFail()
{
    auto opened = Ledger::Open(m_location, Options());
    if (!opened) {
        ADD_FAILURE() << opened.Error().message;
        return nullptr;
    }
    return std::move(*opened);
}

std::unique_ptr<Ledger> LedgerFixtureBase::InitAndOpen()
{
    const auto created = Ledger::Init(m_location, Options());
    // A failed Init only records a failure, so Open is still attempted and reports its own error.
    EXPECT_TRUE(created.Ok()) << (created ? "" : created.Error().message);
    return OpenOrFail();
}

std::unique_ptr<SqlConnection> LedgerFixtureBase::RawConnection() const
{
    if (IsSqlite())
        return SqliteConnection::Open(m_location.target, std::chrono::seconds(5));
    return PostgresConnection::Connect(m_location.target);
}

std::size_t LedgerFixtureBase::JournalEntries() const
{
    std::size_t count = 0;
    std::error_code error;
    // With the error_code overload, a missing state directory counts as zero entries instead of
    // throwing.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(m_dir.Path() + "/state", error))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

// The fixture every ledger case runs under, once per backend: a fresh
// SQLite file in a temporary directory, or a fresh database in the test
// program's one private PostgreSQL cluster (started on first use, ~1 s).
// Outcomes that cannot be recorded go to a journal in the temporary
// directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "ledger/Ledger.h"
#include "tests/ledger/support/PostgresCluster.h"
#include "tests/support/TempDir.h"

// The cluster of this test program.
PostgresCluster& SharedCluster();

class LedgerFixtureBase : public ::testing::Test {
protected:
    virtual LedgerBackend Backend() const = 0;
    void SetUp() override;
    // Brings a lost ledger back, also after a failed case.
    void TearDown() override;

    LedgerOptions Options() const;
    // Init, then Open; fails the test on an error.
    std::unique_ptr<Ledger> InitAndOpen();
    std::unique_ptr<Ledger> OpenOrFail();
    // The raw connection a test tampers with, as another program would.
    std::unique_ptr<SqlConnection> RawConnection() const;
    // Files in the journal directory.
    std::size_t JournalEntries() const;

    bool IsSqlite() const { return Backend() == LedgerBackend::Sqlite; }

    // The ledger out of reach of a connection that holds it open (the file
    // moved away, the server stopped), and back again.
    void LoseLedger();
    void BringLedgerBack();

    TempDir m_dir;
    LedgerLocation m_location;
    bool m_lost = false;
};

// One case, run once per backend.
class LedgerFixture : public LedgerFixtureBase,
                      public ::testing::WithParamInterface<LedgerBackend> {
protected:
    LedgerBackend Backend() const override { return GetParam(); }
};

// A table of cases (Row has a name), each run once per backend.
template <typename Row>
class LedgerTableFixture : public LedgerFixtureBase,
                           public ::testing::WithParamInterface<std::tuple<LedgerBackend, Row>> {
protected:
    LedgerBackend Backend() const override { return std::get<0>(this->GetParam()); }
    const Row& Case() const { return std::get<1>(this->GetParam()); }
};

const char* BackendName(LedgerBackend backend);

// The error of result; for a success an error no case expects.
template <typename T> LedgerError ErrorOf(const Result<T>& result)
{
    if (result.Ok())
        return {LedgerErrorKind::AlreadyRecorded, "<unexpected success>"};
    return result.Error();
}

inline std::string BackendTestName(const ::testing::TestParamInfo<LedgerBackend>& info)
{
    return BackendName(info.param);
}

template <typename Row>
std::string TableTestName(const ::testing::TestParamInfo<std::tuple<LedgerBackend, Row>>& info)
{
    return std::string(BackendName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

#define INSTANTIATE_FOR_BOTH_BACKENDS(Suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(LedgerBackend::Sqlite, LedgerBackend::Postgres),    \
                             BackendTestName)

#define INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(Suite, Row, rows)                                      \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Backends, Suite,                                                                           \
        ::testing::Combine(::testing::Values(LedgerBackend::Sqlite, LedgerBackend::Postgres),      \
                           ::testing::ValuesIn(rows)),                                             \
        TableTestName<Row>)

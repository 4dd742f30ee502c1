// Creating and opening a ledger: created on purpose, never by accident,
// and never over something that is not a ledger of this version.
#include "ledger/SqlConnection.h"
#include "ledger/Station.h"
#include "tests/ledger/support/LedgerFixture.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

using ::testing::HasSubstr;

namespace {

class LedgerLifecycle : public LedgerFixture {};

TEST_P(LedgerLifecycle, InitOnAnInitialisedLedgerChangesNothing)
{
    auto ledger = InitAndOpen();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:00:00:0F").Ok());
    ASSERT_TRUE(ledger->Reserve("bench", ThisStation("5")).Ok());
    const std::string id = ledger->Id();
    ledger.reset();

    const auto again = Ledger::Init(m_location, Options());
    ASSERT_TRUE(again.Ok()) << again.Error().message;
    EXPECT_FALSE(*again);

    ledger = OpenOrFail();
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->Id(), id);
    const auto pools = ledger->Pools();
    ASSERT_TRUE(pools.Ok());
    ASSERT_EQ(pools->size(), 1u);
    EXPECT_EQ(pools->front().reserved, 1u);
    EXPECT_EQ(pools->front().left, 15u);
}

TEST_P(LedgerLifecycle, AMissingLedgerIsRefusedAndNotCreated)
{
    const auto opened = Ledger::Open(m_location, Options());
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error().kind, LedgerErrorKind::NotFound);
    EXPECT_THAT(opened.Error().message, HasSubstr("no ledger at " + m_location.Display()));
    EXPECT_THAT(opened.Error().message, HasSubstr("create one with `vadire-cli ledger init`"));
    if (IsSqlite())
        EXPECT_FALSE(
            std::filesystem::exists(std::filesystem::path(m_location.target).parent_path()));
    else
        EXPECT_TRUE(RawConnection()->Tables().empty());
}

// A database that is not a ledger of this program's version: refused by
// Init and by Open, and left exactly as it was.
struct ForeignSchema {
    const char* name;
    bool initFirst;
    const char* change;
    LedgerErrorKind kind;
};

const ForeignSchema kForeignSchemas[] = {
    {"NewerVersion", true, "UPDATE ledger_meta SET value = '2' WHERE key = 'schema_version'",
     LedgerErrorKind::NewerSchema},
    {"UnknownVersion", true, "UPDATE ledger_meta SET value = 'one' WHERE key = 'schema_version'",
     LedgerErrorKind::UnknownSchema},
    {"OtherTables", false, "CREATE TABLE inventory (item TEXT)", LedgerErrorKind::UnknownSchema},
};

class ForeignSchemaRefused : public LedgerTableFixture<ForeignSchema> {};

void CreateEmptyFile(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path).close();
}

std::vector<SqlRow> Snapshot(SqlConnection& c)
{
    std::vector<SqlRow> rows;
    for (const std::string& table : c.Tables())
        for (SqlRow& row : c.Run("SELECT * FROM " + table))  // names from the catalogue
            rows.push_back(std::move(row));
    return rows;
}

TEST_P(ForeignSchemaRefused, ByInitAndOpenAndLeftAsItWas)
{
    if (Case().initFirst)
        ASSERT_TRUE(Ledger::Init(m_location, Options()).Ok());
    else if (IsSqlite())
        CreateEmptyFile(m_location.target);
    RawConnection()->Run(Case().change);
    const auto before = Snapshot(*RawConnection());

    const auto initialised = Ledger::Init(m_location, Options());
    ASSERT_FALSE(initialised.Ok());
    EXPECT_EQ(initialised.Error().kind, Case().kind) << initialised.Error().message;
    const auto opened = Ledger::Open(m_location, Options());
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error().kind, Case().kind) << opened.Error().message;
    EXPECT_THAT(opened.Error().message, HasSubstr(m_location.Display()));

    EXPECT_EQ(Snapshot(*RawConnection()), before);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SqliteLedgerFile, ANonDatabaseFileIsRefusedAndLeftUntouched)
{
    TempDir dir;
    const LedgerLocation location{LedgerBackend::Sqlite, dir.Path() + "/ledger.sqlite3"};
    std::string noise(4096, '\0');
    std::mt19937 random(15);
    for (char& c : noise)
        c = static_cast<char>(random());
    std::ofstream(location.target, std::ios::binary) << noise;

    for (const LedgerError& error :
         {ErrorOf(Ledger::Init(location)), ErrorOf(Ledger::Open(location))}) {
        EXPECT_EQ(error.kind, LedgerErrorKind::Corrupt) << error.message;
        EXPECT_THAT(error.message, HasSubstr("is not an SQLite database"));
    }
    EXPECT_EQ(FileBytes(location.target), noise);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SqliteLedgerFile, CreatedOwnerOnly)
{
    TempDir dir;
    const LedgerLocation location{LedgerBackend::Sqlite,
                                  dir.Path() + "/data/vadire/ledger.sqlite3"};
    const mode_t old = ::umask(0);
    const auto created = Ledger::Init(location);
    ::umask(old);
    ASSERT_TRUE(created.Ok()) << created.Error().message;
    const auto mode = [](const std::string& p) { return std::filesystem::status(p).permissions(); };
    using std::filesystem::perms;
    EXPECT_EQ(mode(location.target), perms::owner_read | perms::owner_write);
    EXPECT_EQ(mode(dir.Path() + "/data/vadire"), perms::owner_all);
    EXPECT_EQ(mode(dir.Path() + "/data"), perms::owner_all);
}

// The file system test goes through the probe; the real statfs answers for
// the local disk the other tests use.
TEST(SqliteLedgerFile, OnANetworkFileSystemIsRefusedWithAdviceToUsePostgres)
{
    TempDir dir;
    const LedgerLocation location{LedgerBackend::Sqlite, dir.Path() + "/ledger.sqlite3"};
    ASSERT_TRUE(Ledger::Init(location).Ok());
    for (const long magic : {0x6969L, 0x517BL, 0xFF534D42L, 0xFE534D42L}) {
        LedgerOptions options;
        options.fileSystemType = [&](const std::string&) { return magic; };
        const LedgerLocation other{LedgerBackend::Sqlite, dir.Path() + "/other.sqlite3"};
        for (const LedgerError& result :
             {ErrorOf(Ledger::Init(other, options)), ErrorOf(Ledger::Open(location, options))}) {
            EXPECT_EQ(result.kind, LedgerErrorKind::NetworkFs) << std::hex << magic;
            EXPECT_THAT(result.message, HasSubstr("PostgreSQL"));
        }
        EXPECT_FALSE(std::filesystem::exists(other.target));
    }
}

TEST(PostgresLedger, AnUnreachableServerIsRefusedWithoutItsPassword)
{
    TempDir noServer;  // a socket directory where nothing listens
    for (const std::string& uri :
         {"postgresql://station:s3cr%40t@/ledger?host=" + noServer.Path(),
          "postgres:///ledger?host=" + noServer.Path() + "&password=s3cr@t"}) {
        const auto location = ParseLedgerLocation(uri);
        ASSERT_TRUE(location.Ok());
        for (const LedgerError& error :
             {ErrorOf(Ledger::Init(*location)), ErrorOf(Ledger::Open(*location))}) {
            EXPECT_EQ(error.kind, LedgerErrorKind::Unreachable) << error.message;
            EXPECT_THAT(error.message, HasSubstr("cannot reach the ledger at"));
            EXPECT_THAT(error.message, ::testing::Not(HasSubstr("s3cr")));
        }
    }
}

}  // namespace

INSTANTIATE_FOR_BOTH_BACKENDS(LedgerLifecycle);
INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(ForeignSchemaRefused, ForeignSchema, kForeignSchemas);

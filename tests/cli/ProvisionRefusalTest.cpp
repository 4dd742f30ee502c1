// What vadire-cli refuses before a terminal is touched, once per backend: a
// ledger that is missing or unusable (by every command that needs one), an
// exhausted or unknown pool, a bad pool range, a value the dialog refuses.
// Nothing reaches the terminal, no address is taken, and the ledger stays
// as it was.
#include <fstream>

#include "tests/cli/ProvisionFixture.h"

namespace {

enum class Setup {
    NoLedger,        // not created: an SQLite path without a file, an empty database
    NotALedger,      // SQLite: a file of other bytes; PostgreSQL: a server that is not there
    PoolOfFour,      // pool "shop" of four addresses
    PoolOfOneInUse,  // pool "shop" of one address, recorded as imported
};

struct SRefusalCase {
    const char* name;
    Setup setup;
    std::vector<std::vector<std::string>> commands;  // "PORT": the simulator's number
    int exitCode;
    const char* errPart;
    const char* errPartPostgres = nullptr;  // when PostgreSQL says it otherwise
};

void PrintTo(const SRefusalCase& c, std::ostream* os) { *os << c.name; }

class ProvisionRefusal : public ProvisionTable<SRefusalCase> {
protected:
    std::string FileBytes() const
    {
        std::ifstream in(m_location.target, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Brings the ledger into the case's state; an import list for the
    // commands that read one.
    void Prepare()
    {
        m_list = m_dir.Path() + "/in-use.txt";
        std::ofstream(m_list) << "# in use elsewhere\n" << kFirstMac << "\n";
        switch (Case().setup) {
        case Setup::NoLedger: break;
        case Setup::NotALedger:
            if (IsSqlite()) {
                std::filesystem::create_directories(
                    std::filesystem::path(m_location.target).parent_path());
                std::ofstream(m_location.target, std::ios::binary) << std::string(2048, 'x');
            } else {
                m_location.target = "postgresql:///ledger?host=" + m_dir.Path() + "/no-server";
            }
            break;
        case Setup::PoolOfFour: InitWithPool(4); break;
        case Setup::PoolOfOneInUse:
            InitWithPool(1);
            ASSERT_EQ(Cli({"ledger", "import", m_list}).exitCode, 0);
            break;
        }
    }

    std::string m_list;
};

TEST_P(ProvisionRefusal, IsRefusedBeforeAnythingIsSentOrTaken)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    SimulatorProcess sim;
    const bool ledgerExists =
        Case().setup == Setup::PoolOfFour || Case().setup == Setup::PoolOfOneInUse;
    const std::size_t recordsBefore = ledgerExists ? Records().size() : 0;
    const std::string bytesBefore = IsSqlite() ? FileBytes() : "";
    const std::string errPart =
        !IsSqlite() && Case().errPartPostgres ? Case().errPartPostgres : Case().errPart;

    for (std::vector<std::string> args : Case().commands) {
        for (std::string& arg : args)
            arg = arg == "PORT" ? sim.PortText() : arg == "LIST" ? m_list : arg;
        SCOPED_TRACE(args[0] + " " + args[1]);
        const SCliResult result = Cli(args);
        EXPECT_EQ(result.exitCode, Case().exitCode) << result.out << result.err;
        EXPECT_NE(result.err.find(errPart), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("secret"), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find(" -> "), std::string::npos) << result.out;
    }

    EXPECT_EQ(sim.WireLines(), Lines{});
    if (ledgerExists) {
        EXPECT_EQ(Records().size(), recordsBefore);
    } else if (IsSqlite()) {
        EXPECT_EQ(FileBytes(), bytesBefore);  // never created, never touched
        EXPECT_EQ(std::filesystem::exists(m_location.target), Case().setup == Setup::NotALedger);
    }
}

const std::vector<std::string> kProvision{"provision", "--port", "PORT", "--pool", "shop"};

std::vector<std::string> ProvisionWith(std::vector<std::string> more)
{
    std::vector<std::string> args = kProvision;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<std::vector<std::string>> kEveryLedgerUse{
    kProvision,           {"pool", "add", "other", "02:5A:C2:00:00:00", "02:5A:C2:00:00:0F"},
    {"pool", "list"},     {"ledger", "import", "LIST"},
    {"ledger", "export"},
};

std::vector<std::vector<std::string>> WithInit(std::vector<std::vector<std::string>> commands)
{
    commands.push_back({"ledger", "init"});
    return commands;
}

INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(
    ProvisionRefusal, SRefusalCase,
    (std::vector<SRefusalCase>{
        {"NoLedger", Setup::NoLedger, kEveryLedgerUse, 7, "no ledger at", nullptr},
        {"NotALedger", Setup::NotALedger, WithInit(kEveryLedgerUse), 7, "is not an SQLite database",
         "cannot reach the ledger at"},
        {"PoolExhausted", Setup::PoolOfOneInUse, {kProvision}, 8, "has no address left"},
        {"UnknownPool",
         Setup::PoolOfFour,
         {{"provision", "--port", "PORT", "--pool", "shops"}},
         7,
         "no pool named \"shops\""},
        {"OverlappingPool",
         Setup::PoolOfFour,
         {{"pool", "add", "other", "02:5A:C1:01:02:05", "02:5A:C1:01:02:10"}},
         3,
         "overlaps pool \"shop\""},
        {"MulticastRange",
         Setup::PoolOfFour,
         {{"pool", "add", "other", "03:5A:C1:00:00:00", "03:5A:C1:00:00:10"}},
         3,
         "multicast"},
        {"RangeOverTwoPrefixes",
         Setup::PoolOfFour,
         {{"pool", "add", "other", "02:5A:C2:FF:FF:F0", "02:5A:C3:00:00:10"}},
         3,
         "one 24-bit prefix"},
        {"ProductTypeWithEscape",
         Setup::PoolOfFour,
         {ProvisionWith({"--product-type", "vEdge\x1b[2J"})},
         3,
         "控制字符"},
        {"ProductTypeWithoutGbk",
         Setup::PoolOfFour,
         {ProvisionWith({"--product-type", "vEdge \U0001F600"})},
         3,
         "产品类型"},
        {"BadIp",
         Setup::PoolOfFour,
         {ProvisionWith({"--ip", "192.168.1.256"})},
         3,
         "不是有效的IP地址"},
        {"IpWithRepeat",
         Setup::PoolOfFour,
         {ProvisionWith({"--ip", "192.168.1.20", "--repeat"})},
         2,
         "--ip excludes --repeat"},
        {"PasswordOnTheCommandLine",
         Setup::PoolOfFour,
         {ProvisionWith({"--ledger", "postgresql://station:secret@db/vadire_ledger"})},
         3,
         "a password on the command line"},
    }));

}  // namespace

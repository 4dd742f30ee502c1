// The README's worked example, once per backend: a ledger, a pool, a stack
// of terminals through --repeat with Enter typed between them, the pool's
// counts and the export; and an export that a spreadsheet cannot turn into
// a formula, with replies that keep every byte.
#include <nlohmann/json.hpp>

#include "ledger/StoredText.h"
#include "platform/HexText.h"
#include "tests/cli/ProvisionFixture.h"

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one byte past each match, so overlapping matches count: "aa" occurs twice
    // in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_P(Provision, RepeatProvisionsTerminalAfterTerminalWithEnterBetween)
{
    ASSERT_EQ(Cli({"ledger", "init"}).exitCode, 0);
    // A pool of 100 addresses, MacAt(0) to MacAt(99).
    ASSERT_EQ(Cli({"pool", "add", "shop", kFirstMac, MacAt(99)}).exitCode, 0);
    auto first =
        std::make_unique<SimulatorProcess>(std::vector<std::string>{"--mac", "02:00:00:00:00:01"});
    const std::string port = first->PortText();
    SCliLaunch launch = Launch({"provision", "--port", port, "--pool", "shop", "--repeat"});
    // The pty is needed for Type to send Enter and "q" later.
    launch.stdinTerminal = true;
    CliProcess run(launch);
    const std::string prompt = "next terminal on COM" + port;
    ASSERT_TRUE(WaitFor([&] { return Has(run.ErrSoFar(), prompt); })) << run.ErrSoFar();

    // The next terminal on the same port.
    first.reset();
    SimulatorProcess second({"--com", port, "--mac", "02:00:00:00:00:02"});
    run.Type("\n");
    // A second prompt shows the second terminal was handled.
    ASSERT_TRUE(WaitFor([&] { return Occurrences(run.ErrSoFar(), prompt) == 2; }))
        << run.ErrSoFar();
    run.Type("q\n");
    const SCliResult result = run.Wait();

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(
        Has(result.out, "COM" + port + ": 02:00:00:00:00:01 -> " + MacAt(0) + " verified\n"))
        << result.out;
    EXPECT_TRUE(
        Has(result.out, "COM" + port + ": 02:00:00:00:00:02 -> " + MacAt(1) + " verified\n"))
        << result.out;
    EXPECT_TRUE(
        Has(result.out, "2 terminal(s): 2 with a new address (2 verified, 0 mismatch, 0 failed)"))
        << result.out;
    // 100 minus 2 provisioned gives 98.
    EXPECT_TRUE(Has(result.out, "98 left in pool \"shop\"")) << result.out;
    EXPECT_TRUE(Has(result.err, "provisioned this run: 1, left in pool \"shop\": 99, elapsed"))
        << result.err;
    EXPECT_TRUE(Has(result.err, "provisioned this run: 2, left in pool \"shop\": 98, elapsed"))
        << result.err;
    // Only the second simulator's wire lines are compared; the first is already gone.
    EXPECT_EQ(second.WireLines(), ProvisionLines(MacAt(1)));

    const SCliResult list = Cli({"pool", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "shop  " + std::string(kFirstMac) + "  " + MacAt(99) +
                                  "         0         2         0       0         0        98\n"))
        << list.out;

    const SCliResult csv = Cli({"ledger", "export", "--format", "csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    // rfind at position 0 is a starts-with check on the header and first row.
    EXPECT_EQ(
        csv.out.rfind(
            "mac,pool,state,recorded_utc,station,user,port,outcome_utc,old_mac,product_type,ip,"
            "replies\r\n" +
                MacAt(0) + ",shop,verified,",
            0),
        0u)
        << csv.out;
    // Three CR LF: the header and one row per terminal.
    EXPECT_EQ(Occurrences(csv.out, "\r\n"), 3u);
}

TEST_P(Provision, ExportNeutralisesAFormulaAndKeepsEveryByteOfTheReplies)
{
    InitWithPool(4);
    // The answer to the product type holds NUL bytes and bytes that are no GBK.
    SimulatorProcess sim({"--fault", "nul-gbk", "--fault-on", "3"});
    const std::string formula = "=HYPERLINK(\"http://x\",\"y\")";
    const SCliResult provisioned = ProvisionOn(sim, {"--product-type", formula});
    ASSERT_EQ(provisioned.exitCode, 0) << provisioned.err;
    // '\0' is appended as a char because a literal would end at the NUL.
    const std::string garbled =
        std::string("QZ_DEVTYPE A \x81 \xD6\xD0\xB4") + '\0' + "\xD6\xD0 behind NUL\r\n";

    const SCliResult csv = Cli({"ledger", "export", "--format", "csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    // In CSV the formula gets a leading apostrophe and doubled quotes, so a spreadsheet reads it
    // as text.
    EXPECT_TRUE(Has(csv.out, ",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",")) << csv.out;
    EXPECT_TRUE(Has(csv.out, " product-type-write=" + HexOf(garbled) + " ")) << csv.out;

    const SCliResult jsonl = Cli({"ledger", "export", "--format", "jsonl"});
    EXPECT_EQ(jsonl.exitCode, 0) << jsonl.err;
    // Parsing the whole output as one value means exactly one record was exported.
    const auto record = nlohmann::json::parse(jsonl.out);
    EXPECT_EQ(record["product_type"], formula);  // JSON is no spreadsheet: as written
    ASSERT_EQ(record["replies"].size(), 4u);
    // Index 1: the product-type write is the second of four steps.
    EXPECT_EQ(record["replies"][1]["step"], "product-type-write");
    EXPECT_EQ(record["replies"][1]["hex"], HexOf(garbled));
}

}  // namespace

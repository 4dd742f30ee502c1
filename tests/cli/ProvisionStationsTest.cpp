// Provisioning beside other stations and through a lost ledger, once per
// backend: four stations at once never share an address and every outcome
// is recorded; an outcome the ledger cannot take is kept in the journal and
// written in by the next command.
#include <signal.h>

#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "tests/cli/ProvisionFixture.h"

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string OldMacOf(unsigned terminal)
{
    char text[24];
    std::snprintf(text, sizeof text, "02:00:00:00:01:%02X", terminal);
    return text;
}

TEST_P(Provision, FourStationsAtOnceNeverShareAnAddress)
{
    constexpr unsigned kStations = 4;
    constexpr unsigned kTerminalsEach = 3;
    constexpr unsigned kTerminals = kStations * kTerminalsEach;
    InitWithPool(kTerminals);  // exactly enough
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    for (unsigned i = 0; i < kTerminals; ++i)
        sims.push_back(
            std::make_unique<SimulatorProcess>(std::vector<std::string>{"--mac", OldMacOf(i)}));

    std::vector<SCliResult> results(kTerminals);
    std::vector<std::thread> stations;
    for (unsigned s = 0; s < kStations; ++s)
        stations.emplace_back([&, s] {
            for (unsigned k = 0; k < kTerminalsEach; ++k)
                results[s * kTerminalsEach + k] = ProvisionOn(*sims[s * kTerminalsEach + k]);
        });
    for (std::thread& station : stations)
        station.join();

    for (const SCliResult& result : results)
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    std::map<std::string, std::string> macOfOld;  // from the ledger
    for (const LedgerRecord& record : Records()) {
        EXPECT_EQ(record.state, "verified") << record.mac.Text();
        macOfOld[record.oldMac] = record.mac.Text();
    }
    ASSERT_EQ(macOfOld.size(), kTerminals);
    std::set<std::string> handedOut;
    for (unsigned i = 0; i < kTerminals; ++i) {
        SCOPED_TRACE(OldMacOf(i));
        const std::string mac = macOfOld[OldMacOf(i)];
        EXPECT_TRUE(Has(results[i].out, "-> " + mac + " verified")) << results[i].out;
        EXPECT_EQ(sims[i]->WireLines(), ProvisionLines(mac));
        handedOut.insert(mac);
    }
    std::set<std::string> pool;
    for (unsigned i = 0; i < kTerminals; ++i)
        pool.insert(MacAt(i));
    EXPECT_EQ(handedOut, pool);
    const PoolCounts shop = Shop();
    EXPECT_EQ(shop.verified, kTerminals);
    EXPECT_EQ(shop.left, 0u);
}

// The ledger goes away in the middle (LedgerFixture.h: moved away, stopped).
TEST_P(Provision, AnOutcomeTheLedgerCannotTakeIsJournalledAndWrittenInByTheNextCommand)
{
    InitWithPool(4);
    SimulatorProcess sim;
    CliProcess run(Launch({"provision", "--port", sim.PortText(), "--pool", "shop",
                           "--product-type", "Marlin 3200", "--ip", "192.168.1.20"}));
    // The product type goes out after the reservation; then the run is held
    // still while the ledger goes away (the writes and the read-back take
    // at least 750 ms of pauses, so the outcome is not recorded yet).
    ASSERT_TRUE(WaitFor([&] { return sim.WireLines().size() >= 3; }));
    run.Signal(SIGSTOP);
    ASSERT_EQ(StateOf(MacAt(0)), "reserved");
    LoseLedger();
    run.Signal(SIGCONT);
    const SCliResult result = run.Wait();

    EXPECT_EQ(result.exitCode, 7) << result.err;
    EXPECT_EQ(result.out, "COM" + sim.PortText() + ": 02:5A:C1:00:00:01 -> " + MacAt(0) +
                              " verified (not recorded in the ledger)\n");
    EXPECT_TRUE(Has(result.err, "cannot record the outcome of " + MacAt(0) + " (verified)"))
        << result.err;
    EXPECT_TRUE(Has(result.err, "kept in " + StateHome() + "/vadire/journal/")) << result.err;
    EXPECT_TRUE(Has(result.err, "the outcome, not in the ledger: {")) << result.err;
    EXPECT_EQ(sim.WireLines(), ProvisionLines(MacAt(0), true));
    EXPECT_EQ(CliJournalEntries(), 1u);

    BringLedgerBack();
    const SCliResult list = Cli({"pool", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(Has(list.err, "wrote 1 outcome(s) from this machine's journal")) << list.err;
    EXPECT_EQ(CliJournalEntries(), 0u);
    const std::vector<LedgerRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].state, "verified");
    EXPECT_EQ(records[0].productType, "Marlin 3200");
    EXPECT_EQ(records[0].replies.size(), 5u);
}

}  // namespace

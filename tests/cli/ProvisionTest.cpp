// vadire-cli provision against real terminals (simulators on pseudo-terminals)
// and a real ledger, each case once per backend: consecutive terminals get
// consecutive addresses with the dialog's lines; a terminal provisioned
// already takes none; and an address that may have reached a terminal is
// never handed out again, however the provisioning ended.
#include <nlohmann/json.hpp>

#include <signal.h>

#include "tests/cli/ProvisionFixture.h"

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Steps(const LedgerRecord& record)
{
    std::vector<std::string> steps;
    for (const Reply& reply : record.replies)
        steps.push_back(reply.step);
    return steps;
}

TEST_P(Provision, ConsecutiveTerminalsGetConsecutiveAddressesAndAProvisionedOneNone)
{
    InitWithPool(8);
    const std::vector<std::string> values{"--product-type", "Marlin 3200", "--ip", "192.168.1.20"};
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    for (unsigned i = 0; i < 3; ++i) {
        sims.push_back(std::make_unique<SimulatorProcess>(
            std::vector<std::string>{"--mac", "02:00:00:00:00:0" + std::to_string(i + 1)}));
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), values.begin(), values.end());
        const SCliResult result = ProvisionOn(*sims.back(), args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto object = nlohmann::json::parse(result.out);
        EXPECT_EQ(object["status"], "verified");
        EXPECT_EQ(object["mac"], MacAt(i));
        EXPECT_EQ(object["old_mac"], "02:00:00:00:00:0" + std::to_string(i + 1));
        EXPECT_EQ(object["recorded"], true);
        EXPECT_EQ(sims.back()->WireLines(), ProvisionLines(MacAt(i), true));
    }

    const std::vector<LedgerRecord> records = Records();
    ASSERT_EQ(records.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LedgerRecord& record = records[i];
        EXPECT_EQ(record.mac.Text(), MacAt(i));
        EXPECT_EQ(record.state, "verified");
        EXPECT_EQ(record.oldMac, "02:00:00:00:00:0" + std::to_string(i + 1));
        EXPECT_EQ(record.productType, "Marlin 3200");
        EXPECT_EQ(record.ip, "192.168.1.20");
        EXPECT_EQ(record.port, "COM" + sims[i]->PortText());
        EXPECT_FALSE(record.station.empty());
        EXPECT_FALSE(record.user.empty());
        EXPECT_TRUE(record.outcomeUtc.ends_with("Z")) << record.outcomeUtc;
        EXPECT_EQ(Steps(record),
                  (std::vector<std::string>{"mac-read", "product-type-write", "ip-write",
                                            "mac-write", "mac-read-back"}));
        ASSERT_EQ(record.replies.size(), 5u);
        EXPECT_EQ(record.replies[4].bytes, "XP3301 A \"" + MacAt(i) + "\"\r\n");
    }

    // The first terminal again: provisioned already, nothing written.
    const SCliResult again = ProvisionOn(*sims[0]);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "COM" + sims[0]->PortText() + ": " + MacAt(0) +
                             " provisioned already; no address taken\n");
    EXPECT_EQ(sims[0]->WireLines().size(), ProvisionLines(MacAt(0), true).size() + 2);
    EXPECT_EQ(Shop().left, 5u);

    // --force: the next address.
    const SCliResult forced = ProvisionOn(*sims[0], {"--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out,
              "COM" + sims[0]->PortText() + ": " + MacAt(0) + " -> " + MacAt(3) + " verified\n");
    EXPECT_EQ(StateOf(MacAt(3)), "verified");
    EXPECT_EQ(StateOf(MacAt(0)), "verified");
}

// Terminals whose answer holds no address: nothing is written, no address
// is taken.
struct SNoAddressCase {
    const char* name;
    std::vector<std::string> simArgs;
    int exitCode;
    const char* out;
};

void PrintTo(const SNoAddressCase& c, std::ostream* os) { *os << c.name; }

class ProvisionNoAddress : public ProvisionTable<SNoAddressCase> {};

TEST_P(ProvisionNoAddress, TakesNoAddressAndWritesNothing)
{
    InitWithPool(4);
    SimulatorProcess sim(Case().simArgs);

    const SCliResult result = ProvisionOn(sim);

    EXPECT_EQ(result.exitCode, Case().exitCode) << result.err;
    EXPECT_EQ(result.out, "COM" + sim.PortText() + ": " + Case().out + "\n");
    EXPECT_EQ(sim.WireLines(), (Lines{"XP0000 0958\r\n", "XP3301\r\n"}));
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Shop().left, 4u);
}

INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(
    ProvisionNoAddress, SNoAddressCase,
    (std::vector<SNoAddressCase>{
        {"SilentTerminal", {"--silent"}, 6, "no address taken (no-answer)"},
        {"ReplyWithoutAnAddress", {"--reply-bytes", "16"}, 6, "no address taken (no-answer)"},
        {"AnswerTooLate",
         {"--fault", "late", "--fault-on", "2"},
         6,
         "no address taken (no-answer)"},
    }));

// A provisioning that does not end verified: the address stays taken, and
// the next terminal gets the next one.
struct SNotVerifiedCase {
    const char* name;
    std::vector<std::string> simArgs;
    int exitCode;
    const char* state;
};

void PrintTo(const SNotVerifiedCase& c, std::ostream* os) { *os << c.name; }

class ProvisionNotVerified : public ProvisionTable<SNotVerifiedCase> {};

TEST_P(ProvisionNotVerified, KeepsTheAddressAndTheNextTerminalGetsTheNext)
{
    InitWithPool(4);
    SimulatorProcess first(Case().simArgs);
    SimulatorProcess next;

    const SCliResult result = ProvisionOn(first);
    const SCliResult nextResult = ProvisionOn(next);

    EXPECT_EQ(result.exitCode, Case().exitCode) << result.err;
    EXPECT_TRUE(Has(result.out, "-> " + MacAt(0) + " " + Case().state)) << result.out;
    EXPECT_EQ(StateOf(MacAt(0)), Case().state);
    EXPECT_EQ(nextResult.exitCode, 0) << nextResult.err;
    EXPECT_EQ(StateOf(MacAt(1)), "verified");
    EXPECT_EQ(next.WireLines(), ProvisionLines(MacAt(1)));
}

INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(ProvisionNotVerified, SNotVerifiedCase,
                                    (std::vector<SNotVerifiedCase>{
                                        // The cable pulled as the MAC line arrives.
                                        {"HangUpDuringTheMacWrite",
                                         {"--fault", "hangup", "--fault-on", "4", "--down-ms",
                                          "100"},
                                         1,
                                         "failed"},
                                        {"TerminalKeepsItsOldMac", {"--keep-mac"}, 5, "mismatch"},
                                    }));

TEST_P(Provision, AnAddressSentBeforeTheProcessWasKilledIsNeverHandedOutAgain)
{
    InitWithPool(4);
    SimulatorProcess sim;
    CliProcess run(Launch({"provision", "--port", sim.PortText(), "--pool", "shop"}));
    const std::string macLine = ProvisionLines(MacAt(0))[3];
    ASSERT_TRUE(WaitFor([&] {
        const Lines lines = sim.WireLines();
        return lines.size() >= 4 && lines[3] == macLine;
    }));

    run.Signal(SIGKILL);
    EXPECT_EQ(run.Wait().signal, SIGKILL);
    EXPECT_EQ(StateOf(MacAt(0)), "reserved");

    // The same terminal again (it took the address): the address is not
    // verified, so the terminal is provisioned anew, with the next address.
    const SCliResult again = ProvisionOn(sim);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out,
              "COM" + sim.PortText() + ": " + MacAt(0) + " -> " + MacAt(1) + " verified\n");
    EXPECT_EQ(StateOf(MacAt(0)), "reserved");
    const PoolCounts shop = Shop();
    EXPECT_EQ(shop.reserved, 1u);
    EXPECT_EQ(shop.verified, 1u);
    EXPECT_EQ(shop.left, 2u);
}

// Two benches pointed at one port: the second run is refused while the
// first holds the port, takes no address, and never gets a line between the
// first's lines.
TEST_P(Provision, ASecondRunOnAPortInUseTakesNoAddressAndNeverInterleaves)
{
    InitWithPool(4);
    SimulatorProcess sim;
    CliProcess first(Launch({"provision", "--port", sim.PortText(), "--pool", "shop"}));
    ASSERT_TRUE(WaitFor([&] { return !sim.WireLines().empty(); }));

    const SCliResult second = ProvisionOn(sim);
    const SCliResult firstResult = first.Wait();

    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_EQ(second.out, "COM" + sim.PortText() + ": no address taken (failure)\n");
    EXPECT_TRUE(Has(second.err, "进程 " + std::to_string(first.Pid()) + "（vadire-cli）"))
        << second.err;
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.err;
    EXPECT_EQ(sim.WireLines(), ProvisionLines(MacAt(0)));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(StateOf(MacAt(0)), "verified");
    EXPECT_EQ(Shop().left, 3u);
}

// A stop signal in the middle: before the reservation it ends the run with
// no address taken (a terminal provisioned already is still reported as
// such); from the reservation on it waits until the outcome is recorded,
// and the run then ends with the signal's code.
struct SStopCase {
    const char* name;
    bool provisionedAlready;  // the terminal verified by an earlier run
    std::size_t afterLines;   // sent once the simulator has received this many lines of this run
    int signal;
    int exitCode;
    bool taken;
};

void PrintTo(const SStopCase& c, std::ostream* os) { *os << c.name; }

class ProvisionStop : public ProvisionTable<SStopCase> {};

TEST_P(ProvisionStop, WaitsForTheOutcomeOnceAnAddressIsTaken)
{
    InitWithPool(4);
    SimulatorProcess sim;
    std::size_t earlier = 0;
    if (Case().provisionedAlready) {
        ASSERT_EQ(ProvisionOn(sim).exitCode, 0);
        earlier = sim.WireLines().size();
    }
    CliProcess run(Launch({"provision", "--port", sim.PortText(), "--pool", "shop",
                           "--product-type", "Marlin 3200", "--ip", "192.168.1.20"}));
    ASSERT_TRUE(WaitFor([&] { return sim.WireLines().size() >= earlier + Case().afterLines; }));

    run.Signal(Case().signal);
    const SCliResult result = run.Wait();

    EXPECT_EQ(result.exitCode, Case().exitCode) << result.err;
    const std::size_t recordsBefore = Case().provisionedAlready ? 1 : 0;
    if (Case().taken) {
        EXPECT_EQ(sim.WireLines(), ProvisionLines(MacAt(0), true));
        EXPECT_EQ(StateOf(MacAt(0)), "verified");
        EXPECT_TRUE(Has(result.out, "-> " + MacAt(0) + " verified")) << result.out;
    } else {
        EXPECT_EQ(sim.WireLines().size(), earlier + 2);
        EXPECT_EQ(Records().size(), recordsBefore);
        EXPECT_TRUE(Has(result.out, Case().provisionedAlready
                                        ? MacAt(0) + " provisioned already; no address taken"
                                        : std::string("no address taken (interrupted)")))
            << result.out;
    }
}

INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(
    ProvisionStop, SStopCase,
    (std::vector<SStopCase>{
        {"SigintDuringTheMacRead", false, 1, SIGINT, 130, false},
        {"SigintDuringTheMacReadOfAProvisionedTerminal", true, 1, SIGINT, 130, false},
        {"SigintAfterTheProductType", false, 3, SIGINT, 130, true},
        {"SigtermAfterTheProductType", false, 3, SIGTERM, 143, true},
    }));

}  // namespace

INSTANTIATE_FOR_BOTH_BACKENDS(Provision);

// vadire-cli against the terminal simulator on a real pseudo-terminal:
// every operation's bytes on the wire are the dialog's, every outcome has
// its exit code, and nothing is sent where the dialog would send nothing.
#include <nlohmann/json.hpp>

#include <map>

#include "tests/cli/CliFixture.h"
#include "tests/support/CommandTableRows.h"

namespace {

using Lines = std::vector<std::string>;

// The command for each row of the dialog's command table, with the value the
// table's writes use; rows the dialog keeps disabled are not offered.
struct SRowCommand {
    // Subcommand, operation, value and flags; the test appends --port and the simulator's number.
    std::vector<std::string> args;  // --port is added
    // Zero means the row must be sent; any other code means it is refused with nothing on the
    // wire.
    int exitCode;
};

// Keys must cover every name in CommandTableRows(), because the lookup with at() in the test
// throws for a missing one.
const std::map<std::string, SRowCommand>& RowCommands()
{
    // Built once, on the first call; usid, ucid and printer-driver expect 2 and ip read expects 3,
    // while the clear commands carry --yes so that they are not refused for want of a terminal.
    static const std::map<std::string, SRowCommand> commands{
        {"ProductTypeRead", {{"read", "product-type"}, 0}},
        {"ProductTypeWrite", {{"write", "product-type", "Marlin 3200"}, 0}},
        {"MacRead", {{"read", "mac"}, 0}},
        {"MacWrite", {{"write", "mac", "02:5A:C1:01:02:03"}, 0}},
        {"IpRead", {{"read", "ip"}, 3}},  // "读取不支持."
        {"IpWrite", {{"write", "ip", "192.168.1.20"}, 0}},
        {"UsidRead", {{"read", "usid"}, 2}},
        {"UsidWrite", {{"write", "usid", "A12"}, 2}},
        {"UcidRead", {{"read", "ucid"}, 2}},
        {"UcidWrite", {{"write", "ucid", "C7"}, 2}},
        {"ClearAdEepromRead", {{"clear", "ad-eeprom", "--read", "--yes"}, 0}},
        {"ClearAdEepromWrite", {{"clear", "ad-eeprom", "--yes"}, 0}},
        {"UpgradePrinterRead", {{"read", "printer-driver"}, 2}},
        {"UpgradePrinterWrite", {{"write", "printer-driver", ""}, 2}},
        {"ClearMainEepromRead", {{"clear", "main-eeprom", "--read", "--yes"}, 0}},
        {"ClearMainEepromWrite", {{"clear", "main-eeprom", "--yes"}, 0}},
    };
    return commands;
}

class CliWire : public CliFixture, public ::testing::WithParamInterface<SCommandTableRow> {};

TEST_P(CliWire, SendsTheDialogsLinesOrNothingWhereTheDialogOffersNone)
{
    const SCommandTableRow& row = GetParam();
    const SRowCommand& command = RowCommands().at(row.name);
    SimulatorProcess sim;
    std::vector<std::string> args = command.args;
    // --port always comes after the command's own arguments.
    args.insert(args.end(), {"--port", sim.PortText()});

    const SCliResult result = RunCliProcess(args);

    EXPECT_EQ(result.exitCode, command.exitCode) << result.err;
    if (command.exitCode == 0) {
        EXPECT_EQ(sim.WireLines(), WireLinesOf(row));
        // rfind with position 0 is a starts-with test: stdout must begin with the result heading
        // followed by the row's expected reply start.
        EXPECT_EQ(result.out.rfind(std::string("通讯结果：\n") + row.replyStart, 0), 0u)
            << result.out;
        EXPECT_EQ(result.err, "");
    } else {
        // A refused row must send nothing at all.
        EXPECT_EQ(sim.WireLines(), Lines{});
    }
}

// One test per row of the command table, named after the row.
INSTANTIATE_TEST_SUITE_P(EveryRow, CliWire, ::testing::ValuesIn(CommandTableRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each outcome and its exit code, with what stdout and stderr say.
struct SOutcomeCase {
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> args;  // "PORT" stands for the simulator's number
    int exitCode;
    const char* out;      // stdout exactly; nullptr: not checked
    const char* errPart;  // part of stderr; "" : stderr empty
    // How many lines the simulator must have received.
    std::size_t wireLines;
};

void PrintTo(const SOutcomeCase& c, std::ostream* os) { *os << c.name; }

class CliOutcome : public CliFixture, public ::testing::WithParamInterface<SOutcomeCase> {};

// The cases show the exit codes: 0 success, 1 no device, open failure or cut cable, 2 bad usage or
// unknown operation, 3 value refused before sending, 4 risky command not confirmed, 5 verify
// mismatch, 6 missing or unusable reply.
TEST_P(CliOutcome, HasItsExitCodeAndMessages)
{
    const SOutcomeCase& c = GetParam();
    SimulatorProcess sim(c.simArgs);
    std::vector<std::string> args = c.args;
    // PORT becomes the bare number, for example 4321, and COMPORT becomes COM4321; every other
    // argument is passed unchanged.
    for (std::string& arg : args)
        if (arg == "PORT")
            arg = sim.PortText();
        else if (arg == "COMPORT")
            arg = "COM" + sim.PortText();

    const SCliResult result = RunCliProcess(args);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    if (c.out != nullptr) {
        EXPECT_EQ(result.out, c.out);
    }
    // An empty errPart means stderr must be exactly empty, not just free of some text.
    if (std::string(c.errPart).empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
    }
    // Counts wire lines: a MAC read is two (access line and query), and a verified MAC write is
    // four, the write's two plus the read-back's two.
    EXPECT_EQ(sim.WireLines().size(), c.wireLines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CliOutcome,
    ::testing::Values(
        SOutcomeCase{"ReadProductType", {}, {"read", "product-type", "--port", "PORT"}, 0,
                     "通讯结果：\nQZ_DEVTYPE A vEdge\\x0D\\x0A\n", "", 1},
        SOutcomeCase{"ReadMacGivesTheAddressAsCopiedBack", {"--mac", "02:5A:C1:0A:0B:0C"},
                     {"read", "mac", "--port", "COMPORT"}, 0,
                     "通讯结果：\nXP3301 A \"02:5A:C1:0A:0B:0C\"\\x0D\\x0A\nMAC地址：02:5A:C1:0A:0B:0C\n", "", 2},
        SOutcomeCase{"IpWrittenInTheDialogsForm", {}, {"write", "ip", "192.168.001.020", "--port", "PORT"},
                     0, nullptr, "", 1},
        SOutcomeCase{"VerifiedMacWrite", {}, {"write", "mac", "02:5a:c1:01:02:03", "--verify", "--port", "PORT"},
                     0, nullptr, "", 4},
        SOutcomeCase{"NoDeviceBehindTheNumber", {}, {"read", "mac", "--port", "9998"}, 1, "通讯异常.\n",
                     "没有设备对应 COM9998", 0},
        SOutcomeCase{"PortAsAPath", {}, {"read", "mac", "--port", "/dev/ttyS0"}, 2, "", "--port", 0},
        SOutcomeCase{"PortWithLeadingZero", {}, {"read", "mac", "--port", "05"}, 2, "", "--port", 0},
        SOutcomeCase{"PortWithSign", {}, {"read", "mac", "--port", "+5"}, 2, "", "--port", 0},
        SOutcomeCase{"PortTooLongForThePath", {}, {"read", "mac", "--port", "COM10000"}, 2, "", "--port", 0},
        SOutcomeCase{"PortMissing", {}, {"read", "mac"}, 2, "", "--port", 0},
        SOutcomeCase{"UnknownOperation", {}, {"read", "usid", "--port", "PORT"}, 2, "", "usid", 0},
        SOutcomeCase{"VerifyOnAnotherOperation", {}, {"write", "ip", "1.2.3.4", "--verify", "--port", "PORT"},
                     2, "", "--verify", 0},
        SOutcomeCase{"LineEndInAValue", {}, {"write", "product-type", "vEdge\r\nQZ_EEP 43", "--port", "PORT"},
                     3, "通讯异常.\n", "“产品类型”中有回车、换行等控制字符，未发送.", 0},
        SOutcomeCase{"EscapeInAMac", {}, {"write", "mac", "02:5A\x1b[2J", "--port", "PORT"}, 3,
                     "通讯异常.\n", "“MAC地址”中有回车、换行等控制字符，未发送.", 0},
        SOutcomeCase{"NoGbkForm", {}, {"write", "product-type", "vEdge\xF0\x9F\x98\x80", "--port", "PORT"},
                     3, "通讯异常.\n", "“产品类型”中有无法用GBK编码发送的字符，未发送.", 0},
        SOutcomeCase{"IpFieldOver255", {}, {"write", "ip", "192.168.1.256", "--port", "PORT"}, 3,
                     "通讯异常.\n", "“IP地址”", 0},
        SOutcomeCase{"IpWithFiveFields", {}, {"write", "ip", "1.2.3.4.5", "--port", "PORT"}, 3,
                     "通讯异常.\n", "“IP地址”", 0},
        SOutcomeCase{"IpRead", {}, {"read", "ip", "--port", "PORT"}, 3, "通讯结果：\n\n", "读取不支持.", 0},
        SOutcomeCase{"VerifyOfATextThatIsNoAddress", {}, {"write", "mac", "fitting", "--verify", "--port", "PORT"},
                     3, "通讯异常.\n", "无法校验", 0},
        SOutcomeCase{"ClearWithoutATerminal", {}, {"clear", "main-eeprom", "--port", "PORT"}, 4,
                     "通讯异常.\n", "--yes", 0},
        SOutcomeCase{"TerminalKeepsItsOldMac", {"--keep-mac"},
                     {"write", "mac", "02:5A:C1:01:02:03", "--verify", "--port", "PORT"}, 5, nullptr,
                     "校验失败：写入 02:5A:C1:01:02:03，读回 02:5A:C1:00:00:01", 4},
        SOutcomeCase{"SilentTerminal", {"--silent"}, {"read", "product-type", "--port", "PORT"}, 6,
                     "通讯结果：\n\n", "终端没有应答", 1},
        SOutcomeCase{"MacReplyWithoutAnAddress", {"--reply-bytes", "16"}, {"read", "mac", "--port", "PORT"}, 6,
                     "通讯结果：\n0123456789ABCDEF\n", "应答中没有MAC地址", 2},
        SOutcomeCase{"CableCutDuringTheAccessStep", {"--fault", "hangup", "--fault-on", "1"},
                     {"write", "mac", "02:5A:C1:01:02:03", "--port", "PORT"}, 1, "通讯异常.\n",
                     "第1步（共2步）", 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CliFixture, IpGoesOnTheWireInTheDialogsForm)
{
    SimulatorProcess sim;
    const SCliResult result =
        RunCliProcess({"write", "ip", "192.168.001.020", "--port", sim.PortText()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(sim.WireLines(), Lines{"QZ_SETIP 192.168.1.20\r\n"});
}

TEST_F(CliFixture, JsonCarriesTheDecodedReplyAndItsExactBytes)
{
    // The nul-gbk fault makes the reply contain a NUL and bytes that are not valid GBK.
    SimulatorProcess sim({"--fault", "nul-gbk"});
    const SCliResult result =
        RunCliProcess({"--json", "read", "product-type", "--port", sim.PortText()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json object = nlohmann::json::parse(result.out);
    EXPECT_EQ(object["status"], "ok");
    EXPECT_EQ(object["exit_code"], 0);
    // port is reported as the plain number, not as a path.
    EXPECT_EQ(object["port"], sim.ComNumber());
    EXPECT_EQ(object["operation"], "product-type");
    EXPECT_EQ(object["direction"], "read");
    // Up to the NUL, invalid GBK as U+FFFD; the bytes in full, NUL and all.
    EXPECT_EQ(object["reply"], "QZ_DEVTYPE A vEdge \xEF\xBF\xBD 中\xEF\xBF\xBD");
    // reply_hex is lowercase hex of every reply byte, including those after the NUL and the
    // closing CR LF.
    EXPECT_EQ(object["reply_hex"], "515a5f444556545950452041207645646765208120d6d0b400d6d0"
                                   "20626568696e64204e554c0d0a");
}

TEST_F(CliFixture, JsonOfAFailureNamesTheStepAndThePortPath)
{
    // No device stands behind COM9997, so the run fails at open, step 1 of 2, before anything is
    // sent.
    const SCliResult result = RunCliProcess({"read", "mac", "--port", "COM9997", "--json"});
    ASSERT_EQ(result.exitCode, 1);
    const nlohmann::json object = nlohmann::json::parse(result.out);
    EXPECT_EQ(object["status"], "failure");
    EXPECT_EQ(object["failure"]["stage"], "open");
    EXPECT_EQ(object["failure"]["step"], 1);
    EXPECT_EQ(object["failure"]["steps"], 2);
    EXPECT_EQ(object["failure"]["port_path"], "\\\\.\\COM9997");
    EXPECT_EQ(object["failure"]["error"], 2);  // ENOENT
    EXPECT_NE(object["failure"]["reason"].get<std::string>().find("没有设备对应 COM9997"),
              std::string::npos);
}

TEST_F(CliFixture, JsonOfAVerifiedWriteHoldsTheReadBack)
{
    SimulatorProcess sim;
    const SCliResult result = RunCliProcess(
        {"--json", "write", "mac", "02:5A:C1:01:02:03", "--verify", "--port", sim.PortText()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json object = nlohmann::json::parse(result.out);
    EXPECT_EQ(object["value"], "02:5A:C1:01:02:03");
    // reply is the write's own answer, and verify holds the address read back afterwards.
    EXPECT_EQ(object["reply"], "XP3301 A\r\n");
    EXPECT_EQ(object["verify"]["mac"], "02:5A:C1:01:02:03");
    EXPECT_EQ(object["verify"]["match"], true);
}

// A person at the terminal answers the dialog's question.
struct SAnswerCase {
    const char* name;
    // Bytes written to the CLI's terminal stdin as the answer.
    const char* typed;
    int exitCode;
    std::size_t wireLines;
};

void PrintTo(const SAnswerCase& c, std::ostream* os) { *os << c.name; }

class CliClearAnswered : public CliFixture, public ::testing::WithParamInterface<SAnswerCase> {};

TEST_P(CliClearAnswered, SendsOnlyOnYes)
{
    SimulatorProcess sim;
    SCliLaunch launch;
    launch.args = {"clear", "main-eeprom", "--port", sim.PortText()};
    // With a terminal on stdin the CLI asks the question instead of refusing at once with exit 4.
    launch.stdinTerminal = true;
    launch.typed = GetParam().typed;

    const SCliResult result = RunCliProcess(launch);

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    // The question must appear on stderr whatever the answer is.
    EXPECT_NE(result.err.find("这个指令风险较大，是否继续(Y/N)?"), std::string::npos) << result.err;
    EXPECT_EQ(sim.WireLines().size(), GetParam().wireLines);
}

// Only y, Y and 是 confirm and send the clear's two lines; yes, an empty line and EndOfInput all
// refuse with 4 and send nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, CliClearAnswered,
    ::testing::Values(SAnswerCase{"No", "n\n", 4, 0}, SAnswerCase{"Empty", "\n", 4, 0},
                      SAnswerCase{"Yes", "yes\n", 4, 0}, SAnswerCase{"EndOfInput", "\x04", 4, 0},
                      SAnswerCase{"LowerY", "y\n", 0, 2}, SAnswerCase{"UpperY", "Y\n", 0, 2},
                      SAnswerCase{"Shi", "是\n", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliFixture, HelpVersionAndTheExitCodeTable)
{
    const SCliResult version = RunCliProcess({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "1.0.0.3\n");

    const SCliResult help = RunCliProcess({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The top-level help carries the exit-code table, which ends with 130 for an interrupted run.
    EXPECT_NE(help.out.find("130  interrupted"), std::string::npos);
    // Every subcommand's help ends with the exit codes.
    for (const char* command :
         {"ports", "read", "write", "clear", "batch", "provision", "pool", "ledger"}) {
        const SCliResult sub = RunCliProcess({command, "--help"});
        EXPECT_EQ(sub.exitCode, 0) << command;
        EXPECT_NE(sub.out.find("Usage"), std::string::npos) << command;
        EXPECT_NE(sub.out.find("130  interrupted"), std::string::npos) << command;
    }
    // Running with no arguments at all is a usage error.
    EXPECT_EQ(RunCliProcess(std::vector<std::string>{}).exitCode, 2);
}

TEST_F(CliFixture, PortsListsTheSimulatorAsTheDialogWould)
{
    SimulatorProcess sim;
    const SCliResult result = RunCliProcess({"ports"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string line = sim.PortText() + "\t";
    // at is the start of the port's own line; if that line is missing, npos + 1 wraps to 0 and the
    // search below starts from the beginning.
    const std::size_t at = result.out.find("\n" + line) + 1;
    ASSERT_NE(result.out.find(line), std::string::npos) << result.out;
    // The COM name must come after the start of the port's line, not anywhere in the listing.
    EXPECT_NE(result.out.find("(COM" + sim.PortText() + ")", at), std::string::npos) << result.out;

    const SCliResult json = RunCliProcess({"ports", "--json"});
    bool found = false;
    std::istringstream lines(json.out);
    for (std::string entry; std::getline(lines, entry);) {
        const nlohmann::json object = nlohmann::json::parse(entry);
        // Only a line for the simulator's number that carries every field sets found; usb is false
        // because the simulator is a pseudo-terminal.
        found |= object["number"] == sim.PortText() && object.contains("open_path") &&
                 object.contains("com_name") && object.contains("display_name") &&
                 object["usb"] == false && object.contains("description");
    }
    EXPECT_TRUE(found) << json.out;
}

}  // namespace

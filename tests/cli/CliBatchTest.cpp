// vadire-cli batch: a plan is checked whole before anything is sent, runs
// in order, stops at the first failure unless told to keep going, and tells
// each row's result.
#include <nlohmann/json.hpp>

#include <sstream>

#include "tests/cli/CliFixture.h"

namespace {

using Lines = std::vector<std::string>;

std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    // The next search starts after the inserted text, so a replacement that itself contains what
    // is not replaced again; Replace("P,mac", "P", "4321") gives "4321,mac".
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A plan whose first row is good and whose later row is refused: nothing at
// all may reach the terminal, and the refusal names the row.
struct SBadPlan {
    // Used as the generated test name and by PrintTo.
    const char* name;
    const char* rows;  // after a good first row; "P" is the simulator's port
    // The exit code the run must end with; in FirstProblemDecidesTheCode the risky row 2 decides 4
    // although row 3 is also bad, and stderr must still name row 3.
    int exitCode;
    // A piece of text that stderr must contain somewhere.
    const char* errPart;
};

// Lets gtest print a failing parameter by its name rather than as raw struct bytes.
void PrintTo(const SBadPlan& c, std::ostream* os) { *os << c.name; }

class CliBadPlan : public CliFixture, public ::testing::WithParamInterface<SBadPlan> {};

TEST_P(CliBadPlan, IsRefusedWholeNamingTheRowWithNothingSent)
{
    SimulatorProcess sim;
    // The good first row reads product-type, so every refused row is row 2 or later, and Replace
    // puts the simulator's port number in place of each P.
    const std::string plan =
        Plan(Replace("P,product-type,read,\n" + std::string(GetParam().rows), "P", sim.PortText()));

    const SCliResult result = RunCliProcess({"batch", plan});

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_NE(result.err.find(GetParam().errPart), std::string::npos) << result.err;
    // Besides the row-specific message, every refusal must carry the plan-not-run notice.
    EXPECT_NE(result.err.find("计划未执行"), std::string::npos) << result.err;
    // Empty stdout and no line at the simulator show that even the good first row was never sent.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(sim.WireLines(), Lines{});
}

// Rows are raw bytes, so the NotUtf8 and NoGbkForm cases can feed byte sequences that no typed
// text would give.
INSTANTIATE_TEST_SUITE_P(
    Plans, CliBadPlan,
    ::testing::Values(
        SBadPlan{"PortAsAPath", "/dev/ttyS0,mac,read,\n", 2, "第2行"},
        SBadPlan{"UnknownOperation", "P,usid,read,\n", 2, "第2行：未知的操作 'usid'"},
        SBadPlan{"UnknownDirection", "P,mac,get,\n", 2, "第2行"},
        SBadPlan{"ThreeFields", "P,mac,read\n", 2, "第2行：需要 4 个字段"},
        SBadPlan{"ReadWithAValue", "P,mac,read,02:5A:C1:01:02:03\n", 2, "第2行：读取不带值"},
        SBadPlan{"LineEndInAQuotedValue", "P,product-type,write,\"vEdge\nQZ_EEP 43\"\n", 3,
                 "第2行：“产品类型”中有回车"},
        SBadPlan{"NoGbkForm", "P,product-type,write,\xF0\x9F\x98\x80\n", 3, "无法用GBK编码"},
        SBadPlan{"BadIp", "P,ip,write,10.0.0\n", 3, "第2行：“IP地址”"},
        SBadPlan{"IpRead", "P,ip,read,\n", 3, "第2行：读取不支持."},
        SBadPlan{"RiskyWithoutYes", "P,main-eeprom,write,\n", 4, "第2行：这个指令风险较大"},
        SBadPlan{"FirstProblemDecidesTheCode", "P,ad-eeprom,read,\nP,mac,sideways,\n", 4, "第3行"},
        SBadPlan{"NotUtf8", "P,product-type,write,\xB5\xE7\n", 2, "不是UTF-8"},
        SBadPlan{"CrWithoutLf", "P,mac,read,\rP,mac,read,\n", 2, "第2行：回车（CR）后面没有换行"},
        SBadPlan{"QuoteNotClosed", "P,product-type,write,\"vEdge\n", 2, "引号没有结束"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliFixture, APlanWithBomCrLfHeaderAndQuotesRunsInOrder)
{
    SimulatorProcess sim;
    const std::string p = sim.PortText();
    // The header counts as row 1 and the blank line as row 5, which is why product-type is
    // reported as row 2 and ad-eeprom as row 6 below.
    const std::string plan = Plan("\xEF\xBB\xBFport,operation,direction,value\r\n" + p +
                                  ",product-type,write,\"Marlin, 3200 \"\"X\"\"\"\r\n" + "COM" + p +
                                  ",mac,write,02:5A:C1:01:02:03\r\n" + p +
                                  ",ip,write,10.0.0.7\r\n\r\n" + p + ",ad-eeprom,write,\r\n");

    // --yes lets the ad-eeprom row through without a confirmation question.
    const SCliResult result = RunCliProcess({"batch", plan, "--yes"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The doubled quotes collapse to one and the trailing space inside the quotes is kept; the MAC
    // row gives two lines, its access line and then the address, so four rows yield five lines.
    EXPECT_EQ(sim.WireLines(), (Lines{"QZ_DEVTYPE Marlin, 3200 \"X\"\r\n", "XP0000 0958\r\n",
                                      "XP3301 \"02:5A:C1:01:02:03\"\r\n", "QZ_SETIP 10.0.0.7\r\n",
                                      "QZ_EEP 43\r\n"}));
    EXPECT_NE(result.out.find("# 第2行：COM" + p + " product-type write\n通讯结果："),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("# 第6行：COM" + p + " ad-eeprom write\n"), std::string::npos)
        << result.out;
}

// A row that fails: the plan stops there, or with --keep-going runs on; the
// exit code is the first failing row's either way.
TEST_F(CliFixture, AFailedRowStopsThePlanUnlessToldToKeepGoing)
{
    // The silent simulator never answers, and no device stands behind 9996.
    SimulatorProcess sim;
    SimulatorProcess silent({"--silent"});
    const std::string p = sim.PortText();
    const std::string plan = Plan(p + ",product-type,read,\n" + silent.PortText() +
                                  ",product-type,read,\n9996,mac,read,\n" + p + ",mac,read,\n");

    // Row 2 gets no answer, so the plan stops there with exit 6; only row 1's line reaches sim,
    // and row 3 is never reported.
    const SCliResult stopped = RunCliProcess({"batch", plan});
    EXPECT_EQ(stopped.exitCode, 6) << stopped.err;
    EXPECT_EQ(sim.WireLines(), Lines{"QZ_DEVTYPE\r\n"});
    EXPECT_EQ(stopped.out.find("第3行"), std::string::npos);

    // WireLines accumulates across both runs, which is why the expected list repeats the first
    // run's QZ_DEVTYPE before this run's lines.
    const SCliResult kept = RunCliProcess({"batch", plan, "--keep-going", "--json"});
    // Still 6, from row 2, the first failing row, even though row 3 fails with 1.
    EXPECT_EQ(kept.exitCode, 6) << kept.err;
    EXPECT_EQ(sim.WireLines(),
              (Lines{"QZ_DEVTYPE\r\n", "QZ_DEVTYPE\r\n", "XP0000 0958\r\n", "XP3301\r\n"}));
    std::vector<nlohmann::json> rows;
    std::istringstream lines(kept.out);
    // With --json each row's result is one JSON object on its own line.
    for (std::string line; std::getline(lines, line);)
        rows.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(rows.size(), 4u) << kept.out;
    EXPECT_EQ(rows[0]["row"], 1);
    EXPECT_EQ(rows[1]["status"], "no-answer");
    EXPECT_EQ(rows[2]["status"], "failure");
    // Row 3's own code is 1, for the port with no device.
    EXPECT_EQ(rows[2]["exit_code"], 1);
    // Row 4 still runs after both failures and reads sim's address, since nothing was written to
    // it.
    EXPECT_EQ(rows[3]["mac"], "02:5A:C1:00:00:01");
    EXPECT_NE(kept.err.find("第3行"), std::string::npos) << kept.err;
}

TEST_F(CliFixture, ProgressGoesToAStderrThatIsATerminalOnly)
{
    SimulatorProcess sim;
    const std::string plan =
        Plan(sim.PortText() + ",product-type,read,\n" + sim.PortText() + ",mac,read,\n");

    SCliLaunch launch;
    launch.args = {"batch", plan};
    // stderr is given a pseudo-terminal here; the piped run below must print no progress line at
    // all.
    launch.stderrTerminal = true;
    const SCliResult terminal = RunCliProcess(launch);
    EXPECT_EQ(terminal.exitCode, 0);
    EXPECT_NE(terminal.err.find("第 2/2 行，已用 "), std::string::npos) << terminal.err;

    const SCliResult piped = RunCliProcess({"batch", plan});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");
}

}  // namespace

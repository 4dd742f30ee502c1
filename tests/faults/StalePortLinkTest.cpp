// A simulator killed with SIGKILL leaves its COMn link behind, and the
// kernel hands the number of its pseudo-terminal to the next terminal that
// asks for one. The dead link is neither listed nor followed: nothing
// reaches the terminal that owns that number now (no line, no changed line
// settings, none of its user's input thrown away), and the next simulator
// may take the COM number.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/ComPortNames.h"
#include "ports/SerialPortInfo.h"
#include "tests/faults/OperatorBench.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

std::string LinkTarget(const std::string& link)
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(link, error);
    return error ? std::string() : target.string();
}

// The link as the reuse of the number leaves it: naming the other terminal.
void PointAt(const std::string& link, const std::string& target)
{
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
}

bool Listed(unsigned comNumber)
{
    SerInfoArray ports;
    CollectSerialPorts(ports);
    const std::string suffix = " (COM" + std::to_string(comNumber) + ")";
    for (const SSerInfo& port : ports)
        if (port.m_strDisplayName.ends_with(suffix))
            return true;
    return false;
}

bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST(StalePortLink, AKilledSimulatorsNumberIsNeitherListedNorOpenedAndTheNextTakesIt)
{
    ScopedRuntimeDir runtime;
    auto sim = std::make_unique<SimulatorProcess>();
    const unsigned number = sim->ComNumber();
    const std::string deadPts = sim->PtyPath();
    const std::string link = comnames::PortLinkPath(comnames::PortLinkDirectory(), number);
    sim->Kill(SIGKILL);
    ASSERT_EQ(LinkTarget(link), deadPts);

    // Another terminal: the kernel gives it the lowest free number, mostly
    // the dead one; where a test running beside took that first, the link
    // is pointed at the new one as if the number had been reused.
    PtyPair other;
    if (other.SlavePath() != deadPts)
        PointAt(link, other.SlavePath());
    // Its user reads whole lines at 38400 baud and has typed one.
    const int user = ::open(other.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(user, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(user, &before), 0);
    before.c_lflag |= ICANON;
    before.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::cfsetspeed(&before, B38400);
    ASSERT_EQ(::tcsetattr(user, TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(user, &before), 0);
    other.WriteToPort("ls\n");

    EXPECT_FALSE(Listed(number));
    EXPECT_EQ(LinkTarget(link), "") << "discovery left the dead link";

    // The same dead link met by a press.
    PointAt(link, other.SlavePath());
    OperatorBench bench(std::to_string(number));
    EXPECT_EQ(bench.Read(ProductType).lines, Lines{"通讯异常."});
    EXPECT_EQ(LinkTarget(link), "");
    EXPECT_EQ(other.ReadFromPort(1, 200), "");
    termios after{};
    ASSERT_EQ(::tcgetattr(user, &after), 0);
    EXPECT_TRUE(SameSettings(before, after));
    char typed[16] = {};
    EXPECT_EQ(::read(user, typed, sizeof typed - 1), 3);
    EXPECT_STREQ(typed, "ls\n");
    ::close(user);

    SimulatorProcess next({"--com", std::to_string(number)});
    ASSERT_EQ(next.ComNumber(), number);
    EXPECT_TRUE(Listed(number));
    EXPECT_EQ(bench.Read(ProductType).lines, (Lines{"通讯结果：", "QZ_DEVTYPE A vEdge\r\n"}));
    EXPECT_EQ(next.WireLines(), Lines{"QZ_DEVTYPE\r\n"});
}

}  // namespace

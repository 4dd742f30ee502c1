// One port, one operator: vadire-cli holds a port for a whole operation and
// a whole plan, respects another program's hold and says who it is, gives
// the port back however it ends, tells a permission problem from the rest,
// and stops a plan before it writes to a device that was not there when it
// began.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/cli/CliFixture.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/NobodysPortLink.h"
#include "tests/support/PtyPair.h"

namespace {

using Lines = std::vector<std::string>;

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string HdbPid(long pid)
{
    char text[24];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

TEST_F(CliFixture, APortAnotherProgramHoldsIsRefusedNamingItsHolder)
{
    SimulatorProcess sim;
    const std::string lockFile = LockFileOf(sim.PtyPath());
    HolderProcess holder([&] {
        const int fd = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return errno;
        const std::string text = HdbPid(::getpid());
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written ? 0 : EIO;
    });

    const SCliResult result =
        RunCliProcess({"write", "mac", "02:5A:C1:01:02:03", "--port", sim.PortText()});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "通讯异常.\n");
    EXPECT_NE(result.err.find("进程 " + std::to_string(holder.Pid())), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(lockFile), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("usermod"), std::string::npos) << result.err;
    EXPECT_EQ(sim.WireLines(), Lines{});
    EXPECT_TRUE(FileExists(lockFile));  // the holder's lock stays as it was
    holder.Kill();
    ::unlink(lockFile.c_str());
}

TEST_F(CliFixture, ASecondCliDuringAMacWriteIsRefusedAndNeverInterleaves)
{
    SimulatorProcess sim;
    const std::string lockFile = LockFileOf(sim.PtyPath());
    SCliLaunch first;
    first.args = {"write", "mac", "02:5A:C1:01:02:03", "--verify", "--port", sim.PortText()};
    CliProcess writer(first);
    ASSERT_TRUE(WaitFor([&] { return FileExists(lockFile); }));

    const SCliResult second = RunCliProcess({"read", "mac", "--port", sim.PortText()});
    const SCliResult written = writer.Wait();

    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("进程 " + std::to_string(writer.Pid()) + "（vadire-cli）"),
              std::string::npos)
        << second.err;
    // The writer's four lines in order, nothing between them.
    EXPECT_EQ(sim.WireLines(), (Lines{"XP0000 0958\r\n", "XP3301 \"02:5A:C1:01:02:03\"\r\n",
                                      "XP0000 0958\r\n", "XP3301\r\n"}));
    EXPECT_FALSE(FileExists(lockFile));
}

// A plan holds its port from its first row to its last, not row by row.
TEST_F(CliFixture, ASecondCliDuringABatchIsRefusedBetweenItsRows)
{
    SimulatorProcess sim;
    constexpr std::size_t kRows = 20;
    std::string rows;
    for (std::size_t i = 0; i < kRows; ++i)
        rows += sim.PortText() + ",product-type,read,\n";
    SCliLaunch launch;
    launch.args = {"batch", Plan(rows)};
    CliProcess batch(launch);
    ASSERT_TRUE(WaitFor([&] { return !sim.WireLines().empty(); }));

    const SCliResult second = RunCliProcess({"read", "mac", "--port", sim.PortText()});
    const SCliResult planned = batch.Wait();

    EXPECT_EQ(planned.exitCode, 0) << planned.err;
    EXPECT_EQ(second.exitCode, 1) << second.out << second.err;
    EXPECT_NE(second.err.find("进程 " + std::to_string(batch.Pid()) + "（vadire-cli）"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(sim.WireLines(), Lines(kRows, "QZ_DEVTYPE\r\n"));
    EXPECT_FALSE(FileExists(LockFileOf(sim.PtyPath())));
}

TEST_F(CliFixture, SigintDuringABatchEndsWith130AndGivesThePortBack)
{
    SimulatorProcess sim;
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += sim.PortText() + ",mac,read,\n";
    SCliLaunch launch;
    launch.args = {"batch", Plan(rows)};
    CliProcess batch(launch);
    const std::string lockFile = LockFileOf(sim.PtyPath());
    ASSERT_TRUE(WaitFor([&] { return sim.WireLines().size() >= 3; }));

    batch.Signal(SIGINT);
    const SCliResult result = batch.Wait();

    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_FALSE(FileExists(lockFile));
    const std::size_t sent = sim.WireLines().size();
    EXPECT_LT(sent, 80u);
    EXPECT_EQ(sent % 2, 0u);  // no row cut between its access line and its MAC line
    EXPECT_NE(result.err.find("已中断"), std::string::npos) << result.err;
}

// The plan's port number comes to name another device while it runs (here its
// port link is pointed at another terminal): the plan stops before the next
// row, and the other terminal gets nothing.
TEST_F(CliFixture, AnotherDeviceUnderThePlansNumberStopsThePlan)
{
    SimulatorProcess first;
    SimulatorProcess other;
    constexpr unsigned kNumber = 4321;
    portlinks::PortLinkLease link = LeaseLiveLink(kNumber, first.PtyPath());
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += std::to_string(kNumber) + ",product-type,read,\n";
    SCliLaunch launch;
    launch.args = {"batch", Plan(rows), "--keep-going"};
    CliProcess batch(launch);
    ASSERT_TRUE(WaitFor([&] { return first.WireLines().size() >= 2; }));

    ASSERT_EQ(link.Link(other.PtyPath()), 0);
    const SCliResult result = batch.Wait();

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("设备已更换"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("计划在这一行之前停止"), std::string::npos) << result.err;
    EXPECT_EQ(other.WireLines(), Lines{});
    EXPECT_LT(first.WireLines().size(), 40u);
}

// An unprivileged user meets a device node of a group: the hint names the
// group to join only where that group may read and write the node.
struct SPermissionCase {
    const char* name;
    const char* group;
    mode_t mode;
    const char* hint;
    bool joinHint;
};

void PrintTo(const SPermissionCase& c, std::ostream* os) { *os << c.name; }

class CliPermission : public ::testing::TestWithParam<SPermissionCase> {};

TEST_P(CliPermission, IsToldWithTheSystemsTextAndWhatToDo)
{
    const SPermissionCase& c = GetParam();
    const group* owner = ::getgrnam(c.group);
    ASSERT_NE(owner, nullptr);
    PtyPair pty;
    ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, owner->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), c.mode), 0);

    // The user's own port-link directory, with a live link to the node.
    constexpr unsigned kNumber = 4322;
    const std::string slave = pty.SlavePath();
    const NobodysPortLink nobodysLink(kNumber, slave);
    const std::string& runtime = nobodysLink.RuntimeDir();

    SCliLaunch launch;
    launch.args = {"read", "mac", "--port", std::to_string(kNumber)};
    launch.asNobody = true;
    launch.env = {"XDG_RUNTIME_DIR=" + runtime};
    const SCliResult result = RunCliProcess(launch);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "通讯异常.\n");
    EXPECT_NE(
        result.err.find("第1步（共2步）：打开 COM4322 (" + slave + ") 失败：Permission denied"),
        std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(c.hint), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("usermod") != std::string::npos, c.joinHint) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, CliPermission,
    ::testing::Values(
        SPermissionCase{
            "GroupGrantsReadWrite", "dialout", 0660,
            "该设备属于 dialout 组，组成员可以读写：运行 sudo usermod -aG dialout $USER", true},
        SPermissionCase{"GroupMayOnlyRead", "dialout", 0640, "请联系管理员", false},
        SPermissionCase{"TtyGroup", "tty", 0660, "请联系管理员", false},
        SPermissionCase{"RootGroup", "root", 0660, "请联系管理员", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

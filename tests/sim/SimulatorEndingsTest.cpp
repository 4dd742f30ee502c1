// How the simulator and its clients end. Each signal that ends a process by
// default ends the simulator in order, its port link removed; SIGKILL
// cannot be caught, and the lock beside the link then tells everyone the
// link is dead (tests/faults StalePortLink). A client killed in the middle
// of an exchange leaves its exclusive flag on the port; the simulator clears
// it once it sees the client gone, also when another holder closed with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/posix/ComPortNames.h"
#include "tests/sim/SerialClient.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

bool LinkExists(const std::string& link)
{
    struct stat st {};
    return ::lstat(link.c_str(), &st) == 0;
}

struct SignalCase {
    const char* name;
    int signal;
    bool stopRequest;  // SIGINT, SIGTERM, SIGHUP: status 0; others 128 + the signal
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SimEndsBySignal : public ::testing::TestWithParam<SignalCase> {
protected:
    ScopedRuntimeDir m_runtime;
};

TEST_P(SimEndsBySignal, InOrderWithItsLinkRemoved)
{
    SimulatorProcess sim;
    const std::string link = comnames::PortLinkPath(comnames::PortLinkDirectory(), sim.ComNumber());
    ASSERT_TRUE(LinkExists(link));

    const int status = sim.Kill(GetParam().signal);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().stopRequest ? 0 : 128 + GetParam().signal);
    EXPECT_FALSE(LinkExists(link));
}

INSTANTIATE_TEST_SUITE_P(
    DefaultTerminating, SimEndsBySignal,
    ::testing::Values(SignalCase{"Hup", SIGHUP, true}, SignalCase{"Int", SIGINT, true},
                      SignalCase{"Term", SIGTERM, true}, SignalCase{"Quit", SIGQUIT, false},
                      SignalCase{"Usr1", SIGUSR1, false}, SignalCase{"Usr2", SIGUSR2, false},
                      SignalCase{"Pipe", SIGPIPE, false}, SignalCase{"Alrm", SIGALRM, false},
                      SignalCase{"Vtalrm", SIGVTALRM, false}, SignalCase{"Prof", SIGPROF, false},
                      SignalCase{"Xcpu", SIGXCPU, false}, SignalCase{"Xfsz", SIGXFSZ, false},
                      SignalCase{"Io", SIGIO, false}, SignalCase{"Pwr", SIGPWR, false},
                      SignalCase{"Stkflt", SIGSTKFLT, false}, SignalCase{"Sys", SIGSYS, false},
                      SignalCase{"Abrt", SIGABRT, false}, SignalCase{"Segv", SIGSEGV, false},
                      SignalCase{"Bus", SIGBUS, false}, SignalCase{"Fpe", SIGFPE, false},
                      SignalCase{"Ill", SIGILL, false}, SignalCase{"Trap", SIGTRAP, false},
                      SignalCase{"RtMin", SIGRTMIN, false}, SignalCase{"RtMax", SIGRTMAX, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the port is set exclusive, asked as root (who gets past the flag).
bool Exclusive(const std::string& pts)
{
    const int fd = ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int exclusive = 0;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    return exclusive != 0;
}

// Whether a user other than root can open the port.
bool NobodyCanOpen(const std::string& pts)
{
    try {
        HolderProcess user([&] {
            if (const int error = BecomeNobody(); error != 0)
                return error;
            return ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) < 0 ? errno : 0;
        });
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The tool in the middle of an exchange, as another user sees it: a client
// that has opened the port, set it exclusive and sent a line, and waits.
class SimClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(m_pts.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }

    std::function<int()> ExclusiveClient() const
    {
        return [pts = m_pts] {
            const int fd = ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0)
                return errno;
            return ::write(fd, "QZ_USID\r\n", 9) == 9 ? 0 : errno;
        };
    }

    // Until the simulator has logged `count` lines, at most 3 s.
    bool LinesReceived(std::size_t count) const
    {
        return WaitUntil([&] { return m_sim.WireLines().size() >= count; });
    }

    // Until the exclusive flag is gone, at most 3 s.
    bool FlagCleared() const
    {
        return WaitUntil([&] { return !Exclusive(m_pts); });
    }

    ScopedRuntimeDir m_runtime;
    SimulatorProcess m_sim;
    const std::string m_pts = m_sim.PtyPath();

private:
    template <typename Condition> static bool WaitUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(SimClient, AKilledClientsExclusiveFlagIsClearedOnceItIsGone)
{
    HolderProcess client(ExclusiveClient());
    ASSERT_TRUE(Exclusive(m_pts));
    EXPECT_FALSE(NobodyCanOpen(m_pts));  // the flag keeps every other user out

    client.Kill();
    EXPECT_TRUE(FlagCleared());
    EXPECT_TRUE(NobodyCanOpen(m_pts));
}

// The kernel hands two closes the simulator has not read yet over as one
// event. Two holders that close while the simulator is held up (stopped
// here) must still leave the port free, not counted as held for good.
TEST_F(SimClient, TwoClosesReadAsOneStillLeaveThePortFree)
{
    // Each open is taken in before the next, so both are counted.
    HolderProcess client(ExclusiveClient());
    ASSERT_TRUE(LinesReceived(1));
    SerialClient second(m_pts);  // root gets past the flag
    second.Send("QZ_UCID\r\n");
    ASSERT_TRUE(LinesReceived(2));

    ASSERT_EQ(::kill(m_sim.Pid(), SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(m_sim.Pid(), &status, WUNTRACED), m_sim.Pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    second.Close();
    client.Kill();
    ASSERT_EQ(::kill(m_sim.Pid(), SIGCONT), 0);

    EXPECT_TRUE(FlagCleared());
    EXPECT_TRUE(NobodyCanOpen(m_pts));
}

}  // namespace

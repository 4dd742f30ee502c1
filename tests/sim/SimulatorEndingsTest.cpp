// How the simulator and its clients end. Each signal that ends a process by
// default ends the simulator in order, its port link removed; SIGKILL
// cannot be caught, and the lock beside the link then tells everyone the
// link is dead (tests/faults StalePortLink). A client killed in the middle
// of an exchange leaves its exclusive flag on the port; the simulator clears
// it once it sees the client gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/posix/ComPortNames.h"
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

TEST(SimClient, AKilledClientsExclusiveFlagIsClearedOnceItIsGone)
{
    ScopedRuntimeDir runtime;
    SimulatorProcess sim;
    const std::string pts = sim.PtyPath();
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(pts.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    HolderProcess client([&] {
        const int fd = ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0)
            return errno;
        return ::write(fd, "QZ_USID\r\n", 9) == 9 ? 0 : errno;
    });
    ASSERT_TRUE(Exclusive(pts));
    EXPECT_FALSE(NobodyCanOpen(pts));  // the flag keeps every other user out

    client.Kill();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Exclusive(pts) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Exclusive(pts));
    EXPECT_TRUE(NobodyCanOpen(pts));
}

}  // namespace

// How the simulator ends. Each signal that ends a process by default ends
// the simulator in order, its port link removed; SIGKILL cannot be caught,
// and the lock beside the link then tells everyone the link is dead
// (tests/faults StalePortLink).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>


#include "ComPortNames.h"
#include "SimulatorProcess.h"
#include "TempDir.h"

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

}  // namespace

// --realtime: the simulator under SCHED_FIFO where the system permits it,
// else a note on stderr and ordinary scheduling. Either way it serves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/sim/SerialClient.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kRefusalNote =
    "vadire-terminal-sim: note: cannot take real-time scheduling (SCHED_FIFO): Operation not "
    "permitted; answers may come late while the machine is busy\n";

// What the kernel asks of a process that takes SCHED_FIFO: CAP_SYS_NICE, or
// an RLIMIT_RTPRIO allowance.
bool MayTakeRealTime()
{
    rlimit allowance{};
    if (::getrlimit(RLIMIT_RTPRIO, &allowance) == 0 && allowance.rlim_cur > 0)
        return true;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> CAP_SYS_NICE) & 1;
    }
    return false;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct SchedulingCase {
    const char* name;
    bool withoutPrivilege;  // as an ordinary user: no CAP_SYS_NICE, no allowance
    int policy;             // what sched_getscheduler reports for the simulator
    std::size_t notes;      // refusal notes on its stderr
};

void PrintTo(const SchedulingCase& c, std::ostream* os) { *os << c.name; }

class SimScheduling : public ::testing::TestWithParam<SchedulingCase> {
protected:
    ScopedRuntimeDir m_runtime;
    TempDir m_errDir;
    const std::string m_errPath = m_errDir.Path() + "/stderr";
};

TEST_P(SimScheduling, RealtimeTakesFifoWherePermittedElseSaysSoAndServes)
{
    const SchedulingCase& c = GetParam();
    if (!c.withoutPrivilege && !MayTakeRealTime())
        GTEST_SKIP() << "this user may not take real-time scheduling";

    const std::string errPath = m_errPath;
    const bool drop = c.withoutPrivilege;
    SimulatorProcess sim({}, [errPath, drop] {
        const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
            return errno;
        const rlimit none{0, 0};
        if (drop && (::setrlimit(RLIMIT_RTPRIO, &none) != 0 ||
                     ::prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0) != 0))
            return errno;
        return 0;
    });

    EXPECT_EQ(::sched_getscheduler(sim.Pid()), c.policy);
    sched_param param{};
    ASSERT_EQ(::sched_getparam(sim.Pid(), &param), 0);
    EXPECT_EQ(param.sched_priority,
              c.policy == SCHED_OTHER ? 0 : ::sched_get_priority_min(SCHED_FIFO));

    // Serves as usual, and says nothing more about it later.
    EXPECT_EQ(ExchangeLine(sim.PtyPath(), "QZ_DEVTYPE"), "QZ_DEVTYPE A vEdge\r\n");
    EXPECT_EQ(ExchangeLine(sim.PtyPath(), "QZ_DEVTYPE"), "QZ_DEVTYPE A vEdge\r\n");
    const int status = sim.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream err(m_errPath);
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_EQ(Occurrences(text.str(), kRefusalNote), c.notes) << text.str();
}

INSTANTIATE_TEST_SUITE_P(Privilege, SimScheduling,
                         ::testing::Values(
                             // Lowest real-time priority; a child it started would not inherit it.
                             SchedulingCase{"Permitted", false, SCHED_FIFO | SCHED_RESET_ON_FORK,
                                            0},
                             SchedulingCase{"Refused", true, SCHED_OTHER, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

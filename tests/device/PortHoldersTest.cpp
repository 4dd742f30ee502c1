// Other programs holding the simulator's port, met by the device link over
// the port's COM number: each lock a serial program on Linux can hold is
// respected (also by root), a refused port gets nothing on the wire and
// keeps its holder's lock as it was, and what the tool takes it gives back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "device/DeviceLink.h"
#include "device/SerialException.h"
#include "device/SerialPort.h"
#include "device/posix/PortHolder.h"
#include "device/posix/PosixCalls.h"
#include "device/posix/UucpLock.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HdbPid(long pid)
{
    char text[24];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

// The system's calls, noting what the port's lock file held at each write
// to the port.
class LockWatchingCalls : public PosixCalls {
public:
    std::string lockPath;
    Lines lockDuringWrites;

    ssize_t write(int fd, const void* data, size_t size) override
    {
        lockDuringWrites.push_back(FileText(lockPath));
        return PosixCalls::write(fd, data, size);
    }
};

class PortHolders : public ::testing::Test {
protected:
    PortHolders() { calls.lockPath = LockPath(); }

    std::string LockPath() const { return locks.Path() + "/" + UucpLock::FileName(sim.PtyPath()); }

    // A USID Read on the simulator's COM number, as the dialog presses it.
    BOOL Press()
    {
        CDeviceLink link(*os);
        link.SetPort(sim.PortText());
        link.m_bRead = true;
        link.SetUsid("");
        char* reply = nullptr;
        const BOOL ok = link.Execute(Usid, &reply);
        std::free(reply);
        return ok;
    }

    // The code an open of the port fails with, 0 when it opens.
    DWORD OpenError()
    {
        CSerialPort port(*os);
        try {
            port.Open(sim.ComPath().c_str());
        } catch (const CSerialException& e) {
            return e.m_dwErrorCode;
        }
        return 0;
    }

    // Whether the port is set exclusive now, asked as root (who gets past the flag).
    bool ExclusiveNow() const
    {
        const int fd = ::open(sim.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        int exclusive = 0;
        EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
        ::close(fd);
        return exclusive != 0;
    }

    ScopedRuntimeDir runtime;
    TempDir locks;
    SimulatorProcess sim;
    LockWatchingCalls calls;
    std::unique_ptr<ISerialOs> os = MakePosixSerialOs(calls, locks.Path());
};

// ---- a program holding the port open ---------------------------------------

struct HolderCase {
    const char* name;
    bool asNobody;
    int (*hold)(int fd);  // run by the holder on its descriptor of the port
    SPortHolder::Kind kind;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

class HeldOpen : public PortHolders, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(HeldOpen, IsRefusedAsHeldAndKeepsItsLock)
{
    const HolderCase& c = GetParam();
    const std::string pts = sim.PtyPath();
    if (c.asNobody) {
        // The terminal given to that user, as a login gives it.
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(pts.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    HolderProcess holder([&] {
        if (c.asNobody && BecomeNobody() != 0)
            return errno;
        const int fd = ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return fd < 0 ? errno : c.hold(fd);
    });

    EXPECT_EQ(OpenError(), static_cast<DWORD>(EACCES));
    EXPECT_EQ(LastPortHolder().kind, c.kind);
    EXPECT_EQ(Press(), FALSE);
    EXPECT_EQ(sim.WireLines(), Lines{});
    // The holder's flag is as it set it: a refused open never clears it.
    EXPECT_EQ(ExclusiveNow(), c.kind == SPortHolder::Kind::ExclusiveFlag);
    EXPECT_EQ(FileText(LockPath()), "(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldOpen,
    ::testing::Values(HolderCase{"ExclusiveFlagSetBySameUser", false,
                                 [](int fd) { return ::ioctl(fd, TIOCEXCL) == 0 ? 0 : errno; },
                                 SPortHolder::Kind::ExclusiveFlag},
                      HolderCase{"ExclusiveFlagSetByAnotherUser", true,
                                 [](int fd) { return ::ioctl(fd, TIOCEXCL) == 0 ? 0 : errno; },
                                 SPortHolder::Kind::ExclusiveFlag},
                      HolderCase{
                          "FlockBySameUser", false,
                          [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; },
                          SPortHolder::Kind::Flock}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- UUCP lock files ---------------------------------------------------------

struct LockCase {
    const char* name;
    // The lock file found before the press; live and dead are PIDs of a
    // running and of an ended process.
    std::string (*contents)(pid_t live, pid_t dead);
    bool refused;
    bool namesLiveHolder;    // refused: the holder's PID is the live one (else 0)
    const char* afterwards;  // "same": as it was; "none": removed
    int ageSeconds = 0;      // how long ago the lock was last written
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class UucpLockFile : public PortHolders, public ::testing::WithParamInterface<LockCase> {};

TEST_P(UucpLockFile, IsRespectedWhileItsProcessLives)
{
    const LockCase& c = GetParam();
    HolderProcess live;
    HolderProcess ended;
    const pid_t dead = ended.Pid();
    ended.Kill();
    const std::string before = c.contents(live.Pid(), dead);
    std::ofstream(LockPath()) << before;
    const timeval written[2] = {{::time(nullptr) - c.ageSeconds, 0},
                                {::time(nullptr) - c.ageSeconds, 0}};
    ASSERT_EQ(::utimes(LockPath().c_str(), written), 0);

    EXPECT_EQ(Press(), c.refused ? FALSE : TRUE);
    EXPECT_EQ(FileText(LockPath()), std::string(c.afterwards) == "same" ? before : "(none)");
    if (c.refused) {
        EXPECT_EQ(sim.WireLines(), Lines{});
        EXPECT_EQ(OpenError(), static_cast<DWORD>(EACCES));
        const SPortHolder holder = LastPortHolder();
        EXPECT_EQ(holder.kind, SPortHolder::Kind::UucpLock);
        EXPECT_EQ(holder.lockFile, LockPath());
        EXPECT_EQ(holder.pid, c.namesLiveHolder ? live.Pid() : 0);
    } else {
        EXPECT_EQ(sim.WireLines(), Lines{"QZ_USID\r\n"});
        // Locked by this process, in the HDB format, while the line went out.
        EXPECT_EQ(calls.lockDuringWrites, Lines{HdbPid(::getpid())});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, UucpLockFile,
    ::testing::Values(
        LockCase{"HeldByALiveProcess", [](pid_t live, pid_t) { return HdbPid(live); }, true, true,
                 "same"},
        LockCase{"HeldByALiveProcessUnpadded",
                 [](pid_t live, pid_t) { return std::to_string(live) + "\n"; }, true, true, "same"},
        LockCase{"UnreadableIsNotTakenForStale", [](pid_t, pid_t) { return std::string("lock\n"); },
                 true, false, "same", 3600},
        LockCase{"EmptyWhileItsWriterWrites", [](pid_t, pid_t) { return std::string(); }, true,
                 false, "same"},
        LockCase{"EmptyForAMinuteIsStale", [](pid_t, pid_t) { return std::string(); }, false, false,
                 "none", 60},
        LockCase{"StaleFromAnEndedProcess", [](pid_t, pid_t dead) { return HdbPid(dead); }, false,
                 false, "none"},
        LockCase{"OurOwnIsKeptForItsOuterHolder", [](pid_t, pid_t) { return HdbPid(::getpid()); },
                 false, false, "same"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortHolders, WithoutALockTheExchangeTakesOneAndRemovesIt)
{
    EXPECT_EQ(Press(), TRUE);
    EXPECT_EQ(calls.lockDuringWrites, Lines{HdbPid(::getpid())});
    EXPECT_EQ(FileText(LockPath()), "(none)");
    EXPECT_FALSE(ExclusiveNow());  // the flag this tool set is cleared on close
}

TEST_F(PortHolders, ALockDirectoryTheUserCannotWriteIsDoneWithout)
{
    ASSERT_EQ(::chmod(locks.Path().c_str(), 0755), 0);
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(sim.PtyPath().c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    // The exchange as that user, on the port's device (the port-link
    // directory is root's own).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = BecomeNobody();
        if (status == 0) {
            const std::unique_ptr<ISerialOs> nobodysOs =
                MakePosixSerialOs(SystemPosixCalls(), locks.Path());
            CSerialPort port(*nobodysOs);
            char reply[64] = {};
            try {
                port.Exchange(sim.PtyPath().c_str(), "QZ_USID\r\n", 9, reply, sizeof reply - 1);
            } catch (const CSerialException& e) {
                status = static_cast<int>(e.m_dwErrorCode);
            }
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << std::strerror(WEXITSTATUS(status));
    EXPECT_EQ(sim.WireLines(), Lines{"QZ_USID\r\n"});
    EXPECT_EQ(FileText(LockPath()), "(none)");
}

}  // namespace

// The POSIX backend on real pseudo-terminals, with faults injected through
// its system-call seam where a pty cannot produce them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "device/SerialException.h"
#include "device/SerialOs.h"
#include "device/SerialPort.h"
#include "device/posix/PosixCalls.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"

namespace {

// Each test builds a fresh fixture, so every test opens its own pty pair and no port or lock from
// one test can hold the line for the next.
class PosixSerialOsTest : public ::testing::Test {
protected:
    // Gives a scratch directory; the plain-file test writes its file there.
    ScopedRuntimeDir runtime;
    TempDir locks;  // UUCP lock files of the backends made here
    PtyPair pty;
};

TEST_F(PosixSerialOsTest, OpenMakesTheLineRawNineSixHundredEightNoneOne)
{
    CSerialPort port;
    port.Open(pty.SlavePath().c_str());

    // The line settings are read back through a second, read-only descriptor on the same slave;
    // O_NOCTTY stops the pty becoming the test process's controlling terminal.
    const int fd = ::open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY);  // root passes TIOCEXCL
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    // Expected raw 9600 8N1: eight data bits, no parity, one stop bit, no hardware or software
    // flow control, receiver on and modem lines ignored, no output processing, non-canonical input
    // without echo or signals.
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // VMIN and VTIME both zero make a read return at once with whatever bytes are waiting,
    // possibly none.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST_F(PosixSerialOsTest, APortHeldByOneOpenerIsRefusedToTheNextUntilClosed)
{
    CSerialPort first;
    first.Open(pty.SlavePath().c_str());

    CSerialPort second;
    try {
        second.Open(pty.SlavePath().c_str());
        FAIL() << "second open succeeded";
    } catch (const CSerialException& e) {
        // EACCES is the same code the injected-fault test below expects when the exclusive lock is
        // held elsewhere.
        EXPECT_EQ(e.m_dwErrorCode, static_cast<DWORD>(EACCES));
    }
    // A refused open must leave the second port closed; once the first port closes, the line is
    // free again.
    EXPECT_FALSE(second.IsOpen());

    first.Close();
    EXPECT_NO_THROW(second.Open(pty.SlavePath().c_str()));
}

TEST_F(PosixSerialOsTest, ImmediateReadReturnsWhatHasArrivedOrNothing)
{
    CSerialPort port;
    port.Open(pty.SlavePath().c_str());
    port.SetImmediateReads();

    // The buffer starts zeroed, so an empty string proves the read delivered no bytes.
    char buffer[16] = {};
    port.Read(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");

    pty.WriteToPort("QZ_ETH A\r\n");
    ::usleep(20'000);
    // Reading one byte less than the buffer keeps its last byte zero, so the ten-byte reply stays
    // terminated for EXPECT_STREQ.
    port.Read(buffer, sizeof buffer - 1);
    EXPECT_STREQ(buffer, "QZ_ETH A\r\n");
}

// After a hang-up the read must raise EIO; with immediate reads a silent line and a dead one would
// otherwise both return zero bytes.
TEST_F(PosixSerialOsTest, AReadOnAHungUpLineFailsInsteadOfReadingNothing)
{
    CSerialPort port;
    port.Open(pty.SlavePath().c_str());
    port.SetImmediateReads();
    pty.HangUp();
    char buffer[16] = {};
    try {
        port.Read(buffer, sizeof buffer);
        FAIL() << "a hung-up line read as a quiet one";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.m_dwErrorCode, static_cast<DWORD>(EIO));
    }
}

TEST_F(PosixSerialOsTest, BytesLeftUnreadByTheLastUserAreGoneAfterOpen)
{
    {
        CSerialPort port;
        port.Open(pty.SlavePath().c_str());
        // These bytes are left unread when the scope ends and the first port closes; the second
        // Open must discard them, so its first read finds nothing.
        pty.WriteToPort("stale");
        ::usleep(20'000);
    }
    CSerialPort port;
    port.Open(pty.SlavePath().c_str());
    port.SetImmediateReads();
    char buffer[16] = {};
    port.Read(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

// One port object is reused across cases, so each failed Open must leave it closed for the next
// case; the Windows device-namespace names are expected to fail as missing files do.
TEST_F(PosixSerialOsTest, OpenFailuresCarryTheSystemCode)
{
    CSerialPort port;
    struct Case {
        const char* path;
        DWORD code;
    };
    for (const Case& c : {Case{"/nonexistent/ttyX", ENOENT}, Case{"\\\\.\\COM0", ENOENT},
                          Case{"\\\\.\\COM-1", ENOENT}}) {
        try {
            port.Open(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const CSerialException& e) {
            EXPECT_EQ(e.m_dwErrorCode, c.code) << c.path;
        }
        EXPECT_FALSE(port.IsOpen());
    }
}

// A regular file opens as a descriptor, but terminal calls on it fail with ENOTTY, so the failure
// comes after the system open.
TEST_F(PosixSerialOsTest, AFileThatIsNoTerminalOpensButRefusesLineSettings)
{
    const std::string file = runtime.Path() + "/plain";
    std::ofstream(file) << "x";
    CSerialPort port;
    try {
        port.Open(file.c_str());
        FAIL() << "a plain file took line settings";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.m_dwErrorCode, static_cast<DWORD>(ENOTTY));
    }
    EXPECT_TRUE(port.IsOpen());  // failed after the open, as on Windows
}

TEST_F(PosixSerialOsTest, RaiseSerialErrorWithZeroTakesTheLastError)
{
    // The backend's failed open leaves ENOENT in errno, which RaiseSerialError(0) is expected to
    // report as the code.
    ASSERT_EQ(SystemSerialOs().OpenPort("/nonexistent/ttyY"), INVALID_HANDLE_VALUE);
    try {
        RaiseSerialError(0);
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.m_dwErrorCode, static_cast<DWORD>(ENOENT));
    }
}

TEST_F(PosixSerialOsTest, RaiseSerialErrorWithZeroTakesTheCallerFailureAfterAnEarlierBackendOne)
{
    ASSERT_EQ(SystemSerialOs().OpenPort("/nonexistent/ttyY"), INVALID_HANDLE_VALUE);
    // The test requires the zero code to be taken from errno at the time of the raise, not from a
    // value the backend saved at its own failure.
    errno = EBUSY;  // a system call of the caller's own fails after it
    try {
        RaiseSerialError(0);
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.m_dwErrorCode, static_cast<DWORD>(EBUSY));
    }
}

// Time-outs left as opened would ask for a blocking read, which the backend does not keep; it must
// refuse with EINVAL instead of waiting.
TEST_F(PosixSerialOsTest, AReadWithoutImmediateTimeoutsIsRefusedInsteadOfBlocking)
{
    CSerialPort port;
    port.Open(pty.SlavePath().c_str());
    char buffer[16] = {};
    try {
        port.Read(buffer, sizeof buffer);  // time-outs as opened: all zero
        FAIL() << "a read with time-outs the backend does not keep went ahead";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.m_dwErrorCode, static_cast<DWORD>(EINVAL));
    }
}

// ---- injected faults -------------------------------------------------------

class ScriptedCalls : public PosixCalls {
public:
    int interruptWrites = 0;   // writes that fail with EINTR first
    int wouldBlockWrites = 0;  // then writes that fail with EAGAIN
    // With the cap at 3, the 28-byte line below needs ten real writes, nine of three bytes and one
    // of one, so the backend must loop on short writes.
    std::size_t maxWrite = 3;  // then short writes of at most this many bytes
    // Zero means no failure; any other value becomes errno for the failing call.
    int failFlockWith = 0;
    int failTcsetattrWith = 0;
    int closes = 0;

    ssize_t write(int fd, const void* data, size_t size) override
    {
        if (interruptWrites > 0) {
            --interruptWrites;
            errno = EINTR;
            return -1;
        }
        if (wouldBlockWrites > 0) {
            --wouldBlockWrites;
            errno = EAGAIN;
            return -1;
        }
        return PosixCalls::write(fd, data, std::min(size, maxWrite));
    }
    int flock(int fd, int op) override
    {
        // Only requests for an exclusive lock fail, so an unlock (LOCK_UN) made while cleaning up
        // still reaches the real call.
        if (failFlockWith != 0 && (op & LOCK_EX) != 0) {
            errno = failFlockWith;
            return -1;
        }
        return PosixCalls::flock(fd, op);
    }
    int tcsetattr(int fd, int when, const termios* tio) override
    {
        if (failTcsetattrWith != 0) {
            errno = failTcsetattrWith;
            return -1;
        }
        return PosixCalls::tcsetattr(fd, when, tio);
    }
    int close(int fd) override
    {
        // Counts every close so a test can check the descriptor is closed exactly once.
        ++closes;
        return PosixCalls::close(fd);
    }
};

// The backend must retry after two EINTR and two EAGAIN failures, then keep writing the remainder
// after each short write until the whole line has gone.
TEST_F(PosixSerialOsTest, WriteDeliversTheWholeLineThroughInterruptsAndShortWrites)
{
    ScriptedCalls calls;
    calls.interruptWrites = 2;
    calls.wouldBlockWrites = 2;
    // The backend is built on the scripted calls and keeps its lock files in the fixture's
    // temporary directory.
    auto os = MakePosixSerialOs(calls, locks.Path());
    CSerialPort port(*os);
    port.Open(pty.SlavePath().c_str());
    port.ClearWriteTimeouts();
    const std::string line = "XP3301 \"02:5A:C1:01:02:03\"\r\n";
    port.Write(line.data(), static_cast<DWORD>(line.size()));
    EXPECT_EQ(pty.ReadFromPort(line.size()), line);
}

TEST_F(PosixSerialOsTest, FailuresAfterTheSystemOpenCloseTheDescriptor)
{
    struct Case {
        const char* name;
        // Pointer to the ScriptedCalls field each case sets, so one loop can inject a fault into
        // either flock or tcsetattr.
        int ScriptedCalls::*field;
        int error;
        DWORD expectedCode;
        bool portOpenAfter;
    };
    // A lock held elsewhere (EWOULDBLOCK) is reported as EACCES and other lock errors pass
    // through, both leaving the port closed; a refused tcsetattr leaves the port open with its
    // descriptor.
    for (const Case& c :
         {Case{"LockHeldElsewhere", &ScriptedCalls::failFlockWith, EWOULDBLOCK, EACCES, false},
          Case{"LockFails", &ScriptedCalls::failFlockWith, ENOLCK, ENOLCK, false},
          Case{"LineSettingsRefused", &ScriptedCalls::failTcsetattrWith, EIO, EIO, true}}) {
        ScriptedCalls calls;
        calls.*c.field = c.error;
        auto os = MakePosixSerialOs(calls, locks.Path());
        {
            CSerialPort port(*os);
            try {
                port.Open(pty.SlavePath().c_str());
                ADD_FAILURE() << c.name << ": opened";
            } catch (const CSerialException& e) {
                EXPECT_EQ(e.m_dwErrorCode, c.expectedCode) << c.name;
            }
            EXPECT_EQ(port.IsOpen(), c.portOpenAfter) << c.name;
        }
        EXPECT_EQ(calls.closes, 1)
            << c.name;  // closed exactly once, by the backend or the destructor
    }
}

}  // namespace

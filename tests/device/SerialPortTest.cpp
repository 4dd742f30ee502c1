// CSerialPort against the scripted backend: the order of system calls, the
// line settings written back, and what state a failure leaves.
#include <gtest/gtest.h>

#include <cstring>

#include "device/SerialException.h"
#include "device/SerialPort.h"
#include "tests/fakes/device/FakeSerialOs.h"

namespace {

// Every field holds a non-default value, so the test can tell which fields Open overwrites and
// which it copies back unchanged.
CommState DriverStateWithEverythingSet()
{
    CommState s;
    s.BaudRate = 115200;
    s.fBinary = true;
    s.fParity = true;
    s.fOutxCtsFlow = true;
    s.fOutxDsrFlow = true;
    s.fDtrControl = 2;
    s.fDsrSensitivity = true;
    s.fTXContinueOnXoff = true;
    s.fOutX = true;
    s.fInX = true;
    s.fErrorChar = true;
    s.fNull = true;
    s.fRtsControl = 3;
    s.fAbortOnError = true;
    s.XonLim = 2048;
    s.XoffLim = 512;
    s.ByteSize = 7;
    s.Parity = 2;
    s.StopBits = 2;
    s.XonChar = 0x11;
    s.XoffChar = 0x13;
    s.ErrorChar = '?';
    s.EofChar = 0x1a;
    s.EvtChar = '\n';
    return s;
}

TEST(SerialPortTest, OpenSetsNineSixHundredEightNoneOneAndKeepsEveryOtherDriverField)
{
    FakeSerialOs os;
    os.driverState = DriverStateWithEverythingSet();
    CSerialPort port(os);
    port.Open("\\\\.\\COM3");

    // Open reads the driver state once and writes it back once, changing only the speed, the frame
    // to 8N1 and the four flow-control flags; DTR and RTS control, XON/XOFF limits and characters
    // keep the driver's values.
    ASSERT_EQ(os.statesSet.size(), 1u);
    CommState expected = os.driverState;
    expected.BaudRate = 9600;
    expected.ByteSize = 8;
    expected.Parity = NOPARITY;
    expected.StopBits = ONESTOPBIT;
    expected.fOutxCtsFlow = false;
    expected.fOutxDsrFlow = false;
    expected.fDsrSensitivity = false;
    expected.fOutX = false;
    expected.fInX = false;
    EXPECT_EQ(os.statesSet[0], expected);
    EXPECT_EQ(os.openedPaths, std::vector<std::string>{"\\\\.\\COM3"});
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPortTest, TimeoutSettersEachChangeOnlyTheirOwnFields)
{
    FakeSerialOs os;
    os.driverTimeouts = {7, 8, 9, 10, 11};
    CSerialPort port(os);
    port.Open("p");
    port.SetImmediateReads();
    port.ClearWriteTimeouts();

    ASSERT_EQ(os.timeoutsSet.size(), 2u);
    // SetImmediateReads sets the three read fields to MAXDWORD, 0, 0 and keeps the driver's write
    // fields 10 and 11; ClearWriteTimeouts then zeroes the write fields and keeps the read fields
    // just set, since each setter reads the current time-outs first.
    EXPECT_EQ(os.timeoutsSet[0], (CommTimeouts{MAXDWORD, 0, 0, 10, 11}));
    EXPECT_EQ(os.timeoutsSet[1], (CommTimeouts{MAXDWORD, 0, 0, 0, 0}));
}

TEST(SerialPortTest, ExchangeRunsTheCallsInOrderAndClosesAtTheEnd)
{
    FakeSerialOs os;
    os.QueueReply("QZ_USID A X1\r\n");
    CSerialPort port(os);
    char reply[257];
    std::memset(reply, 'x', sizeof reply);
    // The buffer is one byte larger than the size given to Exchange, so its last byte shows
    // whether anything past that size is written.
    port.Exchange("p", "QZ_USID\r\n", 9, reply, 256);

    using C = SerialCall;
    // Exchange opens the port, sets the line and both time-out groups, writes, waits 150 ms, reads
    // once with the whole size given, and closes the port without the caller calling Close.
    EXPECT_EQ(os.calls,
              (std::vector<C>{C::OpenPort, C::GetLineState, C::SetLineState, C::GetTimeouts,
                              C::SetTimeouts, C::GetTimeouts, C::SetTimeouts, C::WritePort,
                              C::Pause, C::ReadPort, C::ClosePort}));
    EXPECT_EQ(os.pauses, std::vector<DWORD>{150});
    EXPECT_EQ(os.readSizes, std::vector<DWORD>{256});
    EXPECT_EQ(os.written, std::vector<std::string>{"QZ_USID\r\n"});
    // The buffer was zeroed before the read: the reply is terminated.
    EXPECT_STREQ(reply, "QZ_USID A X1\r\n");
    EXPECT_EQ(reply[256], 'x');  // only the size given is touched
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(os.OpenHandleCount(), 0u);
}

TEST(SerialPortTest, FailedOpenThrowsTheSystemCodeAndLeavesThePortClosed)
{
    FakeSerialOs os;
    // Code 2 is passed through unchanged as the exception's code.
    os.FailOn(SerialCall::OpenPort, 2);
    CSerialPort port(os);
    try {
        port.Open("\\\\.\\COM9");
        FAIL() << "Open succeeded";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.m_dwErrorCode, 2u);
    }
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPortTest, FailureAfterOpenLeavesThePortOpenUntilTheNextOpenClosesIt)
{
    FakeSerialOs os;
    // A failed write leaves the handle open; the next Open closes it before opening the new one,
    // so one close is recorded and exactly one handle stays open.
    os.FailOn(SerialCall::WritePort, 1117);
    CSerialPort port(os);
    port.Open("first");
    EXPECT_THROW(port.Write("x", 1), CSerialException);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(os.OpenHandleCount(), 1u);

    port.Open("second");
    EXPECT_EQ(os.closed.size(), 1u);
    EXPECT_EQ(os.OpenHandleCount(), 1u);
}

TEST(SerialPortTest, DestroyingAnOpenPortClosesItAndAClosedOneMakesNoCall)
{
    FakeSerialOs os;
    {
        CSerialPort port(os);
        port.Open("p");
    }
    EXPECT_EQ(os.OpenHandleCount(), 0u);
    // The destructor closes an open port; destroying a port that was never opened adds no
    // ClosePort call.
    EXPECT_EQ(os.CallCount(SerialCall::ClosePort), 1);

    {
        CSerialPort idle(os);
    }
    EXPECT_EQ(os.CallCount(SerialCall::ClosePort), 1);
}

TEST(SerialPortTest, ASilentDeviceGivesAnEmptyReply)
{
    FakeSerialOs os;
    CSerialPort port(os);
    char reply[256];
    std::memset(reply, 'x', sizeof reply);
    // With no reply queued the read succeeds with zero bytes, and the buffer Exchange zeroed
    // beforehand comes back all zero.
    port.Exchange("p", "QZ_ETH\r\n", 8, reply, sizeof reply);
    EXPECT_EQ(std::string(reply, sizeof reply), std::string(256, '\0'));
}

}  // namespace

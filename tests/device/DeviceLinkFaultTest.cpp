// What a run leaves behind when something fails: the result, the one reply
// buffer the caller owns, the lines that did or did not go out, the port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "device/DeviceLink.h"
#include "tests/fakes/device/FakeSerialOs.h"

namespace {

// Tracks the reply buffers the link allocates, and can refuse one.
struct TrackedHeap {
    // Buffers handed out and not yet released. Its size after a run is how many buffers the caller
    // was left holding.
    static inline std::set<void*> live;
    static inline int allocations = 0;
    static inline int refuseAt = 0;  // 1-based; 0 never

    static void* Allocate(std::size_t size)
    {
        // The count rises before the check, so refuseAt = 2 lets the first allocation through and
        // fails the second.
        if (++allocations == refuseAt)
            return nullptr;
        void* p = std::malloc(size);
        live.insert(p);
        return p;
    }
    static void Release(void* p)
    {
        live.erase(p);
        std::free(p);
    }
    static void Reset()
    {
        // The members are static and outlive each test, so SetUp clears them. Without this, counts
        // from an earlier test would shift refuseAt.
        live.clear();
        allocations = 0;
        refuseAt = 0;
    }
};

class DeviceLinkFault : public ::testing::Test {
protected:
    void SetUp() override { TrackedHeap::Reset(); }

    BOOL Run(DeviceOperation op, const std::string& port = "3")
    {
        link.SetPort(port);
        link.m_bRead = false;
        char* reply = nullptr;
        const BOOL ok = link.Execute(op, &reply);
        // Recorded before the release below, so tests can check whether a buffer came back even
        // after it is freed.
        handedBack = reply;
        // Taken before the caller's own release. A value of 1 means exactly the handed-back buffer
        // remains; 0 means nothing came back and nothing leaked.
        liveAfterRun = TrackedHeap::live.size();
        if (reply != nullptr)
            TrackedHeap::Release(reply);
        return ok;
    }

    FakeSerialOs os;
    // The allocator and releaser are injected, so every reply buffer the link makes goes through
    // TrackedHeap.
    CDeviceLink link{os, {&TrackedHeap::Allocate, &TrackedHeap::Release}};
    char* handedBack = nullptr;
    std::size_t liveAfterRun = 0;
};

struct FailingCall {
    const char* name;
    SerialCall call;
    int occurrence;       // of that call within the first exchange
    ExchangeStage stage;  // the part of the exchange the failure names
};

void PrintTo(const FailingCall& c, std::ostream* os) { *os << c.name; }

class EachCallFailing : public DeviceLinkFault,
                        public ::testing::WithParamInterface<FailingCall> {};

TEST_P(EachCallFailing, InTheAccessStepStopsTheRunAndClosesThePort)
{
    const FailingCall& f = GetParam();
    // Fails the given occurrence of the call with code 31, the code the test then expects in
    // LastFailure.
    os.FailOn(f.call, 31, f.occurrence);

    EXPECT_EQ(Run(MacAddress), FALSE);
    // Even on failure the caller gets a buffer, which it must release.
    EXPECT_NE(handedBack, nullptr);
    EXPECT_EQ(liveAfterRun, 1u);                       // exactly one buffer for the caller
    EXPECT_EQ(os.CallCount(SerialCall::OpenPort), 1);  // the second step never ran
    for (const std::string& line : os.written)
        EXPECT_EQ(line, "XP0000 0958\r\n");
    EXPECT_EQ(os.OpenHandleCount(), 0u);  // not held after the failure
    // The expected failure holds code 31, the failing stage, step 1 here (2 in the next test), the
    // step count 2, and the port path.
    EXPECT_EQ(link.LastFailure(), (SLinkFailure{31, f.stage, 1, 2, "\\\\.\\COM3"}));
}

TEST_P(EachCallFailing, InTheSecondStepLeavesTheFirstLineSent)
{
    const FailingCall& f = GetParam();
    // The same call in the second exchange.
    const int perExchange =
        (f.call == SerialCall::GetTimeouts || f.call == SerialCall::SetTimeouts) ? 2 : 1;
    os.FailOn(f.call, 31, f.occurrence + perExchange);

    EXPECT_EQ(Run(ClearMainEeprom), FALSE);
    EXPECT_EQ(liveAfterRun, 1u);
    ASSERT_FALSE(os.written.empty());
    EXPECT_EQ(os.written.front(), "XP0000 0958\r\n");
    EXPECT_EQ(os.OpenHandleCount(), 0u);
    EXPECT_EQ(link.LastFailure(), (SLinkFailure{31, f.stage, 2, 2, "\\\\.\\COM3"}));

    // A run that gets through leaves no failure behind.
    os = FakeSerialOs{};
    EXPECT_EQ(Run(ClearMainEeprom), TRUE);
    EXPECT_EQ(link.LastFailure().code, 0u);
}

// Occurrence 1 of each timeout call is named the read timeouts and occurrence 2 the write
// timeouts. All four of those calls and both line-state calls report the Settings stage.
INSTANTIATE_TEST_SUITE_P(
    Calls, EachCallFailing,
    ::testing::Values(
        FailingCall{"Open", SerialCall::OpenPort, 1, ExchangeStage::Open},
        FailingCall{"GetLineState", SerialCall::GetLineState, 1, ExchangeStage::Settings},
        FailingCall{"SetLineState", SerialCall::SetLineState, 1, ExchangeStage::Settings},
        FailingCall{"GetReadTimeouts", SerialCall::GetTimeouts, 1, ExchangeStage::Settings},
        FailingCall{"SetReadTimeouts", SerialCall::SetTimeouts, 1, ExchangeStage::Settings},
        FailingCall{"GetWriteTimeouts", SerialCall::GetTimeouts, 2, ExchangeStage::Settings},
        FailingCall{"SetWriteTimeouts", SerialCall::SetTimeouts, 2, ExchangeStage::Settings},
        FailingCall{"Write", SerialCall::WritePort, 1, ExchangeStage::Write},
        FailingCall{"Read", SerialCall::ReadPort, 1, ExchangeStage::Read}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceLinkFault, PortNumberTooLongForThePathFailsBeforeAnyExchange)
{
    // "12345" does not fit the 12-byte path, so the run stops with no backend call at all.
    EXPECT_EQ(Run(MacAddress, "12345"), FALSE);
    EXPECT_EQ(os.calls.size(), 0u);
    EXPECT_NE(handedBack, nullptr);
    EXPECT_EQ(liveAfterRun, 1u);
}

// A value holding a line end would end its line early and put a second
// command on the wire ("vEdge\r\nQZ_EEP 43" clears the AD board's EEPROM).
struct LineEndInValue {
    const char* name;
    void (CDeviceLink::*setter)(std::string);
    DeviceOperation op;
    const char* value;
};

void PrintTo(const LineEndInValue& c, std::ostream* os) { *os << c.name; }

class ValueWithLineEnd : public DeviceLinkFault,
                         public ::testing::WithParamInterface<LineEndInValue> {};

TEST_P(ValueWithLineEnd, FailsBeforeAnyExchangeWithOneBufferHandedBack)
{
    const LineEndInValue& c = GetParam();
    (link.*c.setter)(c.value);
    EXPECT_EQ(Run(c.op), FALSE);
    EXPECT_EQ(os.calls.size(), 0u);  // not even the access step of the MAC address
    EXPECT_NE(handedBack, nullptr);
    EXPECT_EQ(liveAfterRun, 1u);

    // Operations without that value still run.
    EXPECT_EQ(Run(ClearAdEeprom), TRUE);
    // Only the ClearAdEeprom line is present, so the refused run added nothing to written.
    EXPECT_EQ(os.written, std::vector<std::string>{"QZ_EEP 43\r\n"});
}

// A single CR or LF anywhere is enough, including a trailing CR. CommandLines still formats such a
// value (see the setter cases), but Execute refuses it before any port call.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueWithLineEnd,
    ::testing::Values(LineEndInValue{"ProductTypeCrLf", &CDeviceLink::SetProductType, ProductType,
                                     "vEdge\r\nQZ_EEP 43"},
                      LineEndInValue{"ProductTypeLf", &CDeviceLink::SetProductType, ProductType,
                                     "vEdge\nQZ_EEP 43"},
                      LineEndInValue{"ProductTypeTrailingCr", &CDeviceLink::SetProductType,
                                     ProductType, "vEdge\r"},
                      LineEndInValue{"MacCrLf", &CDeviceLink::SetMac, MacAddress,
                                     "x\r\nXP0000 0958\r\nXP0701"},
                      LineEndInValue{"MacCr", &CDeviceLink::SetMac, MacAddress, "02:5A\rC1"},
                      LineEndInValue{"IpLf", &CDeviceLink::SetIp, IpAddress, "1.2.3.4\nQZ_EEP 43"},
                      LineEndInValue{"UsidLf", &CDeviceLink::SetUsid, Usid, "U\n"},
                      LineEndInValue{"UcidCrLf", &CDeviceLink::SetUcid, Ucid, "\r\nC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceLinkFault, TabsAndOtherBytesInAValueAreStillSent)
{
    // Seven bytes with an embedded NUL, built with an explicit length so the string does not stop
    // at it.
    link.SetUsid(std::string("A\tB\x1b\x7f\0C", 7));
    EXPECT_EQ(Run(Usid), TRUE);
    // Only CR and LF are refused: tab, ESC, DEL and NUL go out unchanged, giving 8 + 7 + 2 = 17
    // bytes.
    EXPECT_EQ(os.written, std::vector<std::string>{std::string("QZ_USID A\tB\x1b\x7f\0C\r\n", 17)});
}

TEST_F(DeviceLinkFault, UnknownOperationFailsBeforeAnyExchange)
{
    // Values outside the operation enum, 8 and -1, both fail without any backend call.
    EXPECT_EQ(Run(static_cast<DeviceOperation>(8)), FALSE);
    EXPECT_EQ(Run(static_cast<DeviceOperation>(-1)), FALSE);
    EXPECT_EQ(os.calls.size(), 0u);
    // Checked after the second run: each failed run still handed back one buffer, which Run
    // released.
    EXPECT_EQ(liveAfterRun, 1u);
}

TEST_F(DeviceLinkFault, ReplyBufferThatCannotBeAllocatedStopsTheRunWithNothingHandedBack)
{
    // The first allocation is the reply buffer, made before any exchange, so refusing it leaves
    // the wire untouched.
    TrackedHeap::refuseAt = 1;
    EXPECT_EQ(Run(ProductType), FALSE);
    EXPECT_EQ(handedBack, nullptr);
    EXPECT_TRUE(os.written.empty());

    TrackedHeap::Reset();
    TrackedHeap::refuseAt = 2;  // the second step's buffer
    EXPECT_EQ(Run(MacAddress), FALSE);
    EXPECT_EQ(handedBack, nullptr);
    EXPECT_EQ(liveAfterRun, 0u);  // the first step's buffer was released
    // The first step ran in full before the second step's buffer was refused.
    EXPECT_EQ(os.written, std::vector<std::string>{"XP0000 0958\r\n"});
}

TEST_F(DeviceLinkFault, AReplyThatFillsTheReadIsStillTerminated)
{
    // 300 bytes are queued, more than a single read takes.
    os.QueueReply(std::string(300, 'R'));
    link.SetPort("3");
    char* raw = nullptr;
    ASSERT_EQ(link.Execute(Usid, &raw), TRUE);
    // A single read of 256 bytes. The buffer still has room for the NUL written after them.
    EXPECT_EQ(os.readSizes, std::vector<DWORD>{256});
    EXPECT_EQ(std::string(raw), std::string(256, 'R'));
    EXPECT_EQ(link.LastReplyLength(), 256u);
    TrackedHeap::Release(raw);
}

TEST_F(DeviceLinkFault, TheReplyLengthCountsNulBytesTheTextStopsAt)
{
    // A reply of five bytes with a NUL after "A".
    os.QueueReply(std::string("A\0B\r\n", 5));
    link.SetPort("3");
    char* raw = nullptr;
    ASSERT_EQ(link.Execute(Usid, &raw), TRUE);
    // LastReplyLength is the byte count read, 5, while the C string stops at 1. Read the reply
    // with the length to get every byte.
    EXPECT_EQ(link.LastReplyLength(), 5u);
    EXPECT_EQ(std::string(raw, link.LastReplyLength()), std::string("A\0B\r\n", 5));
    TrackedHeap::Release(raw);
}

TEST_F(DeviceLinkFault, APointerHeldOnEntryIsNotReleased)
{
    char* mine = static_cast<char*>(std::malloc(4));
    char* reply = mine;
    link.SetPort("3");
    // Execute overwrites the pointer with a new buffer and leaves the old one to the caller.
    link.Execute(Usid, &reply);
    EXPECT_NE(reply, mine);
    mine[0] = 'x';  // still ours (a sanitizer build would catch a release)
    std::free(mine);
    TrackedHeap::Release(reply);
}

}  // namespace

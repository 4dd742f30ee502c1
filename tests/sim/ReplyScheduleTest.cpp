/*
 * Checks that ReplySchedule makes each added reply due a fixed delay after its time, or after its
 * own delay when one is given. A nonzero rate paces replies byte by byte at kWireBytesPerSecond,
 * and each reply waits for the one before it. Deliver writes through a Writer that may take fewer
 * bytes than offered, and it discards what is due when its bool is false. DropDue discards due
 * replies that have not been fully sent. FakePort records what each writer call took and limits
 * each call to room bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/ReplySchedule.h"

namespace {

using Clock = ReplySchedule::Clock;
using std::chrono::milliseconds;

// A port that takes up to `room` bytes per call and keeps what it got.
struct FakePort {
    std::string received;
    // With SIZE_MAX, std::min always picks bytes.size(), so every call takes everything.
    std::size_t room = SIZE_MAX;

    // The lambda captures this, so the FakePort must outlive any use of the writer. Each call
    // reads room as it is then.
    ReplySchedule::Writer Writer()
    {
        return [this](std::string_view bytes) {
            const std::size_t n = std::min(room, bytes.size());
            received.append(bytes.substr(0, n));
            return n;
        };
    }
};

// A fixed time point, so no test depends on the real clock.
const Clock::time_point t0 = Clock::time_point() + std::chrono::hours(1);

TEST(SimReplySchedule, WholeReplyIsDueAfterTheDelay)
{
    // A rate of 0 sends a due reply in one write, with no pacing.
    ReplySchedule schedule(milliseconds(20), 0);
    FakePort port;
    schedule.Add(t0, "QZ_ETH A\r\n");
    EXPECT_EQ(schedule.NextDue(), t0 + milliseconds(20));

    // 19 ms is one short of the 20 ms delay, so nothing is due yet.
    schedule.Deliver(t0 + milliseconds(19), true, port.Writer());
    EXPECT_EQ(port.received, "");
    schedule.Deliver(t0 + milliseconds(20), true, port.Writer());
    EXPECT_EQ(port.received, "QZ_ETH A\r\n");
    EXPECT_TRUE(schedule.Empty());
}

TEST(SimReplySchedule, WireTimingSendsByteByByteAndQueuesReplies)
{
    ReplySchedule schedule(milliseconds(20), ReplySchedule::kWireBytesPerSecond);
    FakePort port;
    schedule.Add(t0, std::string(300, 'a'));
    schedule.Add(t0, "b");  // waits for the line to be free

    // 130 ms of a 9600 8N1 line carry 124 whole bytes (1.0417 ms each).
    schedule.Deliver(t0 + milliseconds(150), true, port.Writer());
    EXPECT_EQ(port.received, std::string(124, 'a'));
    // The 125th byte ends at 20 + 125 × 1.0417 ≈ 150.2 ms, so the next due time falls inside (150,
    // 152] ms.
    ASSERT_TRUE(schedule.NextDue());
    EXPECT_GT(*schedule.NextDue(), t0 + milliseconds(150));
    EXPECT_LE(*schedule.NextDue(), t0 + milliseconds(152));

    // 300 bytes take 312.5 ms; the second reply follows the first.
    schedule.Deliver(t0 + milliseconds(333), true, port.Writer());
    // 20 + 312.5 = 332.5 ms ≤ 333, so all 300 bytes are out. "b" starts at 332.5 and ends near
    // 333.54, so it only comes at 334.
    EXPECT_EQ(port.received, std::string(300, 'a'));
    schedule.Deliver(t0 + milliseconds(334), true, port.Writer());
    EXPECT_EQ(port.received, std::string(300, 'a') + "b");
}

TEST(SimReplySchedule, BytesDueWhileTheClientIsAwayAreLost)
{
    ReplySchedule schedule(milliseconds(20), ReplySchedule::kWireBytesPerSecond);
    FakePort port;
    schedule.Add(t0, std::string(100, 'a') + std::string(100, 'b'));
    // 100 ms of line time past the 20 ms delay covers 96 bytes, and they are discarded instead of
    // written.
    schedule.Deliver(t0 + milliseconds(120), false, port.Writer());  // about 96 bytes lost
    schedule.Deliver(t0 + milliseconds(240), true, port.Writer());
    // By 240 ms, 220 ms of line time could carry 211 bytes. Only 200 exist, so the 104 that were
    // not lost all arrive.
    EXPECT_EQ(port.received, std::string(4, 'a') + std::string(100, 'b'));

    ReplySchedule instant(milliseconds(20), 0);
    instant.Add(t0, "lost\r\n");
    instant.Add(t0 + milliseconds(50), "kept\r\n");
    // "lost" was due at 20 ms and is discarded. "kept" is due at 70 ms, so it survives the
    // absence.
    instant.Deliver(t0 + milliseconds(30), false, port.Writer());
    instant.Deliver(t0 + milliseconds(80), true, port.Writer());
    EXPECT_EQ(port.received, std::string(4, 'a') + std::string(100, 'b') + "kept\r\n");
}

TEST(SimReplySchedule, CloseDropsWhatIsDueAndKeepsWhatIsNot)
{
    ReplySchedule schedule(milliseconds(20), 0);
    FakePort port;
    // Each write takes at most 3 bytes, so the first reply is only partly written.
    port.room = 3;
    schedule.Add(t0, "first\r\n");
    schedule.Add(t0 + milliseconds(10), "second\r\n");
    schedule.Deliver(t0 + milliseconds(20), true, port.Writer());
    EXPECT_EQ(port.received, "fir");
    EXPECT_TRUE(schedule.Stalled());
    // While stalled, NextDue gives no time.
    EXPECT_FALSE(schedule.NextDue());

    // At 25 ms the first reply, due at 20, is dropped with its unsent "st\r\n". The second is due
    // at 30 and stays.
    schedule.DropDue(t0 + milliseconds(25));
    port.room = SIZE_MAX;
    schedule.Deliver(t0 + milliseconds(30), true, port.Writer());
    EXPECT_EQ(port.received, "firsecond\r\n");
    EXPECT_TRUE(schedule.Empty());
}

TEST(SimReplySchedule, AReplyWithItsOwnDelayKeepsItsPlaceInTheQueue)
{
    ReplySchedule schedule(milliseconds(20), 0);
    FakePort port;
    // The 300 ms given here replaces the 20 ms default for this reply only.
    schedule.Add(t0, "late\r\n", milliseconds(300));
    schedule.Add(t0 + milliseconds(1), "next\r\n");  // due at 21 ms, but behind

    // NextDue follows the head of the queue, not the earliest due time. "next", due at 21 ms,
    // waits behind "late".
    EXPECT_EQ(schedule.NextDue(), t0 + milliseconds(300));
    schedule.Deliver(t0 + milliseconds(299), true, port.Writer());
    EXPECT_EQ(port.received, "");
    schedule.Deliver(t0 + milliseconds(300), true, port.Writer());
    EXPECT_EQ(port.received, "late\r\nnext\r\n");
}

}  // namespace

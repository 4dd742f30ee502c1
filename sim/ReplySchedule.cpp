/*
 * Queues replies and releases their bytes over time. Each reply starts a delay after its line
 * arrived and, when a byte rate is set, no earlier than the end of the reply before it, then
 * becomes due byte by byte at that rate. Deliver writes due bytes in order through the caller's
 * writer, DropDue discards them unwritten, and NextDue tells when the next byte comes due. A rate
 * of 0 makes a whole reply due at its start.
 */
#include "sim/ReplySchedule.h"

#include <algorithm>
#include <utility>

ReplySchedule::ReplySchedule(Clock::duration delay, unsigned bytesPerSecond)
    : m_delay(delay), m_bytesPerSecond(bytesPerSecond)
{
}

// At 3 bytes per second, 1 byte takes (1,000,000,000 + 2) / 3 = 333,333,334 ns.
ReplySchedule::Clock::duration ReplySchedule::TimeForBytes(std::size_t count) const
{
    using std::chrono::nanoseconds;
    // Rounded up, so a byte is never due before it has fully crossed the wire.
    const auto ns =
        (static_cast<long long>(count) * 1'000'000'000LL + m_bytesPerSecond - 1) / m_bytesPerSecond;
    return std::chrono::duration_cast<Clock::duration>(nanoseconds(ns));
}

void ReplySchedule::Add(Clock::time_point lineReceivedAt, std::string reply)
{
    Add(lineReceivedAt, std::move(reply), m_delay);
}

void ReplySchedule::Add(Clock::time_point lineReceivedAt, std::string reply, Clock::duration delay)
{
    if (reply.empty())
        return;
    Clock::time_point start = lineReceivedAt + delay;
    if (m_bytesPerSecond != 0) {
        // Replies never overlap on the wire: one added while another is still sending starts when
        // that one ends.
        start = std::max(start, m_lineFreeAt);
        m_lineFreeAt = start + TimeForBytes(reply.size());
    }
    m_replies.push_back({start, std::move(reply)});
}

std::size_t ReplySchedule::DueCount(const Reply& reply, Clock::time_point now) const
{
    if (now < reply.start)
        return 0;
    if (m_bytesPerSecond == 0)
        return reply.bytes.size();
    // Rounded down: at 960 bytes per second, 10 ms after the start gives 9 bytes, not 9.6.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - reply.start);
    const auto count =
        static_cast<std::size_t>(elapsed.count() * m_bytesPerSecond / 1'000'000'000LL);
    return std::min(count, reply.bytes.size());
}

void ReplySchedule::Deliver(Clock::time_point now, bool clientPresent, const Writer& write)
{
    m_stalled = false;
    while (!m_replies.empty()) {
        Reply& reply = m_replies.front();
        const std::size_t due = DueCount(reply, now);
        if (reply.handled < due) {
            if (clientPresent) {
                const std::string_view rest =
                    std::string_view(reply.bytes).substr(reply.handled, due - reply.handled);
                // The min guards against a writer claiming more than it was given; a short write
                // leaves the rest and stalls until the next Deliver.
                reply.handled += std::min(write(rest), rest.size());
                if (reply.handled < due) {
                    m_stalled = true;
                    return;
                }
            } else {
                // With no client the due bytes count as sent, lost rather than held back.
                reply.handled = due;
            }
        }
        // Later replies wait behind the front one until all its bytes are handled.
        if (reply.handled < reply.bytes.size())
            return;
        m_replies.pop_front();
    }
}

void ReplySchedule::DropDue(Clock::time_point now)
{
    for (Reply& reply : m_replies)
        reply.handled = std::max(reply.handled, DueCount(reply, now));
    while (!m_replies.empty() && m_replies.front().handled == m_replies.front().bytes.size())
        m_replies.pop_front();
    m_stalled = false;
}

std::optional<ReplySchedule::Clock::time_point> ReplySchedule::NextDue() const
{
    if (m_stalled || m_replies.empty())
        return std::nullopt;
    const Reply& reply = m_replies.front();
    if (m_bytesPerSecond == 0)
        return reply.start;
    // The moment the next unhandled byte has fully crossed the wire: handled + 1 bytes after the
    // start.
    return reply.start + TimeForBytes(reply.handled + 1);
}

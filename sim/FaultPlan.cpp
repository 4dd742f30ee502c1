/*
 * Applies a chosen simulator fault to outgoing replies. Shape counts every reply it is given, and
 * on the chosen line, or on every line when none is set, turns it into a hang-up with no reply, a
 * garbled reply, an oversized reply or a delayed one. The count lives across calls, so Shape must
 * see each received line once and in order for the line number to match. Unsolicited faults and no
 * fault pass the reply through unchanged.
 */
#include "sim/FaultPlan.h"

#include <utility>

#include "sim/Responder.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string_view WithoutCrLf(std::string_view text)
{
    return text.ends_with(kCrLf) ? text.substr(0, text.size() - kCrLf.size()) : text;
}

}  // namespace

std::optional<FaultKind> ParseFaultKind(std::string_view name)
{
    if (name == "hangup")
        return FaultKind::Hangup;
    if (name == "nul-gbk")
        return FaultKind::NulGbk;
    if (name == "4k")
        return FaultKind::FourKiB;
    if (name == "late")
        return FaultKind::Late;
    if (name == "unsolicited")
        return FaultKind::Unsolicited;
    return std::nullopt;
}

FaultPlan::FaultPlan(FaultKind kind, std::optional<std::uint64_t> onLine)
    : m_kind(kind), m_onLine(onLine)
{
}

FaultAction FaultPlan::Shape(std::string reply)
{
    ++m_linesSeen;
    // The counter is raised before the comparison, so m_onLine is compared with a count that
    // includes this line.
    const bool hit = !m_onLine || *m_onLine == m_linesSeen;
    if (!hit)
        return {false, std::move(reply), std::nullopt};

    switch (m_kind) {
    case FaultKind::Hangup: return {true, {}, std::nullopt};
    case FaultKind::NulGbk: return {false, GarbledReply(reply), std::nullopt};
    case FaultKind::FourKiB: return {false, OversizedReply(), std::nullopt};
    case FaultKind::Late: return {false, std::move(reply), kLateDelay};
    case FaultKind::None:
    case FaultKind::Unsolicited: break;
    }
    return {false, std::move(reply), std::nullopt};
}

std::string FaultPlan::GarbledReply(std::string_view reply)
{
    // The CR LF comes off so the garbled bytes land inside the line, and goes back on at the end
    // so a reader still gets one whole line.
    std::string garbled(WithoutCrLf(reply));
    garbled += " ";
    garbled += "\x81 ";     // lead byte, then an ASCII blank where its trail byte belongs
    garbled += "\xD6\xD0";  // "中", valid
    garbled += "\xB4";      // lead byte whose trail byte is the NUL below
    garbled += '\0';
    garbled += "\xD6\xD0 behind NUL";
    garbled += kCrLf;
    return garbled;
}

std::string FaultPlan::OversizedReply()
{
    // The pattern is two bytes short so that, with CR LF added, the reply is exactly
    // kOversizedReplyBytes long.
    return Responder::PatternReply(kOversizedReplyBytes - kCrLf.size()) + std::string(kCrLf);
}

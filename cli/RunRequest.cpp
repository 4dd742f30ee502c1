/*
 * Carries a prepared request through CDeviceLink and turns what comes back into an SOutcome.
 * RunPrepared loads the port, direction and value, calls Exchange, and checks the reply with
 * Usable. For a MAC write with --verify it then reads the address back on the same link and
 * compares digits. Exchange and Usable write failures straight into the outcome, so each later
 * step just returns the outcome as it stands.
 */
#include "cli/RunRequest.h"

#include <cstdlib>
#include <memory>

#include "cli/ReplyText.h"
#include "frontend/OperatorInput.h"

namespace {

using Status = SOutcome::Status;

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// One Execute; nothing when it failed (the facts are then in outcome).
std::optional<SReply> Exchange(CDeviceLink& link, DeviceOperation op, const ICodePage& codePage,
                               SOutcome& outcome)
{
    char* raw = nullptr;
    const BOOL ok = link.Execute(op, &raw);
    // The buffer Execute hands out is released with free on every path, including a failure that
    // still set a pointer.
    const std::unique_ptr<char, FreeDeleter> buffer(raw);
    if (!ok || raw == nullptr) {
        outcome.status = Status::Failure;
        outcome.code = ExitCode::Failure;
        outcome.failure = GatherFailureFacts(link.LastFailure());
        return std::nullopt;
    }
    SReply reply;
    // bytes keeps the full reported length, NULs included, for reply_hex, while text stops at the
    // first NUL as the dialog's buffer does.
    reply.bytes.assign(raw, link.LastReplyLength());
    reply.text = codePage.Decode(UpToFirstNul(reply.bytes));
    // The direction is taken from the link, so the read-back pass, which sets m_bRead, also
    // extracts a MAC.
    if (op == MacAddress && link.m_bRead)
        reply.mac = dlglogic::MacFromReply(reply.text);
    return reply;
}

void NoAnswer(SOutcome& outcome, std::string message)
{
    outcome.status = Status::NoAnswer;
    outcome.code = ExitCode::NoAnswer;
    outcome.message = std::move(message);
}

// Checks a reply for something usable: an empty one passes in the dialog,
// not here; a MAC read must hold an address.
bool Usable(const SReply& reply, bool macRead, SOutcome& outcome)
{
    if (reply.text.empty()) {
        NoAnswer(outcome, "终端没有应答（150 ms 内没有收到任何内容）。");
        return false;
    }
    if (macRead && (!reply.mac || reply.mac->empty())) {
        NoAnswer(outcome, "应答中没有MAC地址（没有 “XP3301 A ” 及其后的地址）。");
        return false;
    }
    return true;
}

}  // namespace

unsigned StepCount(const SPrepared& prepared)
{
    // MAC operations and the main EEPROM clear count two steps; the others count one.
    return prepared.op == MacAddress || prepared.op == ClearMainEeprom ? 2 : 1;
}

SOutcome RefusedOutcome(const SRequest& request, const SRefusal& refusal)
{
    SOutcome outcome;
    outcome.request = request;
    // Only a Declined code maps to Declined; Usage and Refused codes both become Refused.
    outcome.status = refusal.code == ExitCode::Declined ? Status::Declined : Status::Refused;
    outcome.code = refusal.code;
    outcome.message = refusal.message;
    outcome.readNotSupported = refusal.readNotSupported;
    return outcome;
}

SOutcome RunPrepared(CDeviceLink& link, const SPrepared& prepared, const ICodePage& codePage)
{
    SOutcome outcome;
    outcome.request = prepared.request;
    const SRequest& request = prepared.request;

    // As a press loads the link: port, direction, then the operation's value
    // (empty for a read, so that the line carries none).
    link.SetPort(std::to_string(request.port));
    link.m_bRead = request.read;
    switch (prepared.op) {
    case ProductType: link.SetProductType(prepared.wireValue); break;
    case MacAddress: link.SetMac(prepared.wireValue); break;
    case IpAddress: link.SetIp(prepared.wireValue); break;
    // The clears set no value on the link.
    default: break;
    }

    outcome.reply = Exchange(link, prepared.op, codePage, outcome);
    if (!outcome.reply)
        return outcome;
    const bool macRead = prepared.op == MacAddress && request.read;
    // Without --verify digits, a usable reply ends the run here with the status it already has.
    if (!Usable(*outcome.reply, macRead, outcome) || prepared.verifyMac.empty())
        return outcome;

    // Read the address back, in the same hold of the port.
    link.m_bRead = true;
    link.SetMac(std::string());
    outcome.readBack = Exchange(link, MacAddress, codePage, outcome);
    if (!outcome.readBack || !Usable(*outcome.readBack, true, outcome))
        return outcome;
    // Usable has ensured the address is present. A read-back that is not 12 hex digits yields
    // nothing and so also mismatches.
    if (MacDigits(*outcome.readBack->mac) != prepared.verifyMac) {
        outcome.status = Status::Mismatch;
        outcome.code = ExitCode::Mismatch;
        // The written value is quoted as the operator typed it, not as its digits.
        outcome.message = "校验失败：写入 " + request.value + "，读回 " +
                          ShowControls(*outcome.readBack->mac) + "。";
    }
    return outcome;
}

const char* StatusName(SOutcome::Status status)
{
    switch (status) {
    case Status::Ok: return "ok";
    case Status::Failure: return "failure";
    case Status::Refused: return "refused";
    case Status::Declined: return "declined";
    case Status::Mismatch: return "mismatch";
    case Status::NoAnswer: return "no-answer";
    }
    // Reached only for a value outside the enumerators.
    return "failure";
}

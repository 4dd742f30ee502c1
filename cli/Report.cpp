/*
 * Formats outcomes and ports for stdout, either as text like the dialog's result list or as
 * one-line JSON, and sends diagnostics to stderr under a program prefix. ReportOutcome picks
 * OutcomeJson, or RowHeading plus OutcomeText, and then passes the outcome's message and failure
 * reason to ReportDiagnostic. ReportPort first decodes its fields from code page 936. Terminal
 * text goes through ShowControls, and JSON is dumped with invalid UTF-8 replaced.
 */
#include "cli/Report.h"

#include "cli/Console.h"
#include "cli/ReplyText.h"
#include "cli/ReportJson.h"
#include "frontend/CodePage.h"
#include "frontend/OperatorTexts.h"
#include "frontend/PortNumber.h"
#include "platform/HexText.h"

std::string Dump(const nlohmann::ordered_json& object)
{
    // Indent -1 gives a single line, and ensure_ascii false keeps Chinese text as UTF-8. The
    // replace handler substitutes invalid UTF-8 instead of throwing.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

nlohmann::ordered_json FailureJson(const SFailureFacts& facts)
{
    nlohmann::ordered_json object;
    object["step"] = facts.failure.step;
    object["steps"] = facts.failure.stepCount;
    object["stage"] = StageName(facts.failure.stage);
    object["port_path"] = facts.failure.portPath;
    object["device"] = facts.devicePath;
    object["error"] = facts.failure.code;
    object["error_text"] = facts.systemText;
    object["reason"] = DescribeFailure(facts);
    return object;
}

namespace {

using json = nlohmann::ordered_json;
using Status = SOutcome::Status;

json ReplyJson(const SReply& reply)
{
    json object;
    object["reply"] = reply.text;
    object["reply_hex"] = HexOf(reply.bytes);
    if (reply.mac)
        object["mac"] = *reply.mac;
    return object;
}

json OutcomeJson(const SOutcome& outcome)
{
    const SRequest& request = outcome.request;
    json object;
    // A row of 0 counts as no row, so the key is omitted here, as the heading and the stderr
    // prefix are elsewhere.
    if (outcome.row != 0)
        object["row"] = outcome.row;
    object["port"] = request.port;
    object["operation"] = OperationName(request.operation);
    object["direction"] = request.read ? "read" : "write";
    // Reads and empty writes carry no value key.
    if (!request.read && !request.value.empty())
        object["value"] = request.value;
    object["status"] = StatusName(outcome.status);
    object["exit_code"] = ToInt(outcome.code);
    if (!outcome.message.empty())
        object["message"] = outcome.message;
    if (outcome.reply)
        object.update(ReplyJson(*outcome.reply));
    if (outcome.readBack) {
        json verify = ReplyJson(*outcome.readBack);
        // The match flag follows the final status, so Mismatch or a read-back judged unusable
        // gives false.
        verify["match"] = outcome.status == Status::Ok;
        object["verify"] = verify;
    }
    if (outcome.failure)
        object["failure"] = FailureJson(*outcome.failure);
    return object;
}

std::string ResultLines(const SReply& reply)
{
    std::string text = std::string(optexts::kResultHeader) + "\n" + ShowControls(reply.text) + "\n";
    // An empty MAC prints no line.
    if (reply.mac && !reply.mac->empty())
        text += std::string(optexts::kFieldMac) + "：" + ShowControls(*reply.mac) + "\n";
    return text;
}

std::string OutcomeText(const SOutcome& outcome)
{
    if (outcome.readNotSupported)
        return std::string(optexts::kResultHeader) + "\n\n";
    if (!outcome.reply)
        return std::string(optexts::kFailure) + "\n";
    std::string text = ResultLines(*outcome.reply);
    if (outcome.readBack)
        text += ResultLines(*outcome.readBack);
    else if (outcome.failure)  // the read-back failed after the write went through
        text += std::string(optexts::kFailure) + "\n";
    return text;
}

std::string RowHeading(const SOutcome& outcome)
{
    const SRequest& request = outcome.request;
    return "# 第" + std::to_string(outcome.row) + "行：COM" + std::to_string(request.port) + " " +
           OperationName(request.operation) + " " + (request.read ? "read" : "write") + "\n";
}

}  // namespace

void ReportDiagnostic(const std::string& message)
{
    std::string text;
    std::size_t start = 0;
    // The <= bound with start = end + 1 emits one prefixed line per newline-separated piece.
    // "a\nb" gives two lines, "a\n" gives "a" and then an empty prefixed line, and "" gives one
    // empty prefixed line.
    while (start <= message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        text +=
            "vadire-cli: " + ShowControls(std::string_view(message).substr(start, end - start)) +
            "\n";
        start = end + 1;
    }
    WriteErr(text);
}

void ReportOutcome(const SOutcome& outcome, bool json)
{
    if (json)
        WriteOut(Dump(OutcomeJson(outcome)));
    else
        WriteOut((outcome.row != 0 ? RowHeading(outcome) : std::string()) + OutcomeText(outcome));
    // The row prefix goes only to stderr, and the message and the failure reason each become their
    // own diagnostic under that prefix.
    const std::string row = outcome.row != 0 ? "第" + std::to_string(outcome.row) + "行：" : "";
    if (!outcome.message.empty())
        ReportDiagnostic(row + outcome.message);
    if (outcome.failure)
        ReportDiagnostic(row + DescribeFailure(*outcome.failure));
}

void ReportPort(const SSerInfo& port, bool json)
{
    const ICodePage& codePage = SystemCodePage936();
    // The number is cut from the undecoded display name and only then decoded.
    const std::string number = codePage.Decode(PortNumberFromDisplayName(port.m_strDisplayName));
    const std::string display = codePage.Decode(port.m_strDisplayName);
    const std::string description = codePage.Decode(port.m_strDescription);
    const std::string openPath = codePage.Decode(port.m_strOpenPath);
    if (json) {
        nlohmann::ordered_json object;
        object["number"] = number;
        object["open_path"] = openPath;
        object["com_name"] = codePage.Decode(port.m_strComName);
        object["display_name"] = display;
        // The BOOL flag becomes a JSON boolean rather than a number.
        object["usb"] = port.m_bOnUsb != FALSE;
        object["description"] = description;
        WriteOut(Dump(object));
        return;
    }
    // A tab inside a text would split its column.
    WriteOut(ShowControls(number, true) + "\t" + ShowControls(display, true) + "\t" +
             ShowControls(description, true) + "\t" + (port.m_bOnUsb ? "1" : "0") + "\t" +
             ShowControls(openPath, true) + "\n");
}

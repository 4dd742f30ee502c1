/*
 * Writes ledger records to a stream as CSV or as JSON Lines. Values flattens one record into a
 * string per column of kColumns, in the same order, and both writers read from it. WriteCsv passes
 * each string through CsvField. WriteJsonLines keys the strings by column name and swaps the
 * flattened replies text for the structured array from RepliesToJson. ParseExportFormat maps a
 * command-line name to the format that WriteExport dispatches on.
 */
#include "ledger/LedgerExport.h"

#include "ledger/OutcomeJson.h"
#include "ledger/StoredText.h"
#include "platform/HexText.h"

#include <array>

namespace {

// These are both the CSV header and the JSON keys. Values must return its fields in this order,
// and replies must stay last because WriteJsonLines skips the final column.
constexpr std::array<const char*, 12> kColumns{"mac",     "pool",         "state", "recorded_utc",
                                               "station", "user",         "port",  "outcome_utc",
                                               "old_mac", "product_type", "ip",    "replies"};

std::string RepliesField(const std::vector<Reply>& replies)
{
    std::string field;
    for (const Reply& reply : replies) {
        // A blank goes only between pairs, so one reply gives "step=hex" with no stray space, and
        // no replies give an empty field.
        if (!field.empty())
            field += ' ';
        field += StorableText(reply.step) + "=" + HexOf(reply.bytes);
    }
    return field;
}

std::array<std::string, kColumns.size()> Values(const LedgerRecord& r)
{
    return {r.mac.Text(), r.pool,        r.state, r.recordedUtc,
            r.station,    r.user,        r.port,  r.outcomeUtc,
            r.oldMac,     r.productType, r.ip,    RepliesField(r.replies)};
}

void WriteCsv(const std::vector<LedgerRecord>& records, std::ostream& out)
{
    const auto line = [&](const auto& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            out << (i ? "," : "") << CsvField(fields[i]);
        out << "\r\n";
    };
    line(kColumns);
    for (const LedgerRecord& record : records)
        line(Values(record));
}

void WriteJsonLines(const std::vector<LedgerRecord>& records, std::ostream& out)
{
    for (const LedgerRecord& record : records) {
        const auto values = Values(record);
        nlohmann::ordered_json object;
        for (std::size_t i = 0; i + 1 < kColumns.size(); ++i)
            object[kColumns[i]] = values[i];
        object["replies"] = RepliesToJson(record.replies);
        // dump(-1) writes each object on a single line. error_handler_t::replace substitutes
        // invalid UTF-8 in a text column instead of throwing, so one bad field cannot stop the
        // export halfway.
        out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
}

}  // namespace

std::optional<ExportFormat> ParseExportFormat(std::string_view name)
{
    if (name == "csv")
        return ExportFormat::Csv;
    if (name == "jsonl")
        return ExportFormat::JsonLines;
    return std::nullopt;
}

void WriteExport(const std::vector<LedgerRecord>& records, ExportFormat format, std::ostream& out)
{
    if (format == ExportFormat::Csv)
        WriteCsv(records, out);
    else
        WriteJsonLines(records, out);
}

std::string CsvField(std::string_view value)
{
    std::string field(value);
    // The prefix goes in before the quoting test. Example: "-5" becomes "'-5", and "=A1,B1"
    // becomes "'=A1,B1", which holds a comma and so is then quoted as a whole.
    if (!field.empty() &&
        std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    // Each double quote is doubled inside the quotes, so a"b comes out as "a""b".
    for (const char c : field) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// The texts the provisioning ledger takes in, each checked on the same
// input:
// - ParseImportList: every address it accepts reads back from its own text;
//   a refusal names a line that exists, holds neither a blank nor a comment
//   nor an address, and the message has no control bytes;
// - RedactSecrets: a message quoting the URI, as given and redacted, holds
//   none of its passwords;
// - StorableText: well-formed UTF-8 (as nlohmann-json reads it) without NUL,
//   the input itself when it was that already; hex round trip;
// - CsvField: read back as RFC 4180, the value itself, or with the leading
//   '\'' when a spreadsheet would run it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ledger/ImportList.h"
#include "ledger/LedgerExport.h"
#include "ledger/StoredText.h"
#include "ledger/UriRedaction.h"
#include "platform/HexText.h"
#include "tests/fuzz/FuzzCheck.h"

// FUZZ_CHECK with the invariant's name and the bytes it was broken on.
#define LEDGER_CHECK(condition, invariant, bytes)                                                  \
    FUZZ_CHECK(condition, std::string(invariant) + ": " + fuzzcheck::Escape(bytes))

namespace {

bool IsUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

std::string_view Trimmed(std::string_view line)
{
    const std::size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    return line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
}

void CheckImportList(const std::string& text)
{
    const auto list = ParseImportList(text);
    if (list) {
        for (const MacAddress mac : *list)
            LEDGER_CHECK(MacAddress::Parse(mac.Text()) == mac, "an imported address reads back",
                         mac.Text());
        return;
    }
    const std::string& message = list.Error().message;
    for (const char c : message)
        LEDGER_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                     "no control bytes in the refusal", message);
    LEDGER_CHECK(message.starts_with("line "), "the refusal names a line", message);
    const std::size_t number = std::stoul(message.substr(5));
    std::size_t pos = 0;
    for (std::size_t i = 1; i < number; ++i) {
        pos = text.find('\n', pos);
        LEDGER_CHECK(pos != std::string::npos, "the named line exists", message);
        ++pos;
    }
    const std::string_view line =
        Trimmed(std::string_view(text).substr(pos, text.find('\n', pos) - pos));
    LEDGER_CHECK(!line.empty() && line.front() != '#' && !MacAddress::Parse(line),
                 "the named line is bad", std::string(line));
}

void CheckRedaction(const std::string& uri)
{
    // Where a password sits is read as libpq reads it; whatever else the
    // text holds, no password survives in a message that quotes the URI.
    const std::string message = RedactSecrets("failed: " + uri + " (" + RedactUri(uri) + ")", uri);
    for (const std::string& password : UriPasswords(uri))
        if (password.find_first_not_of('*') != std::string::npos)
            LEDGER_CHECK(message.find(password) == std::string::npos, "no password in a message",
                         message);
}

void CheckStorableText(const std::string& bytes)
{
    const std::string text = StorableText(bytes);
    LEDGER_CHECK(IsUtf8(text) && text.find('\0') == std::string::npos,
                 "storable text is UTF-8 without NUL", text);
    LEDGER_CHECK(StorableText(text) == text, "storable text stays as it is", text);
    if (IsUtf8(bytes) && bytes.find('\0') == std::string::npos)
        LEDGER_CHECK(text == bytes, "valid text passes unchanged", text);
    std::string back;
    LEDGER_CHECK(BytesOfHex(HexOf(bytes), back) && back == bytes, "hex round trip", HexOf(bytes));
}

void CheckCsvField(const std::string& value)
{
    const std::string field = CsvField(value);
    std::string cell = field;
    if (!field.empty() && field.front() == '"') {
        LEDGER_CHECK(field.size() >= 2 && field.back() == '"', "a quoted field ends in a quote",
                     field);
        cell.clear();
        for (std::size_t i = 1; i + 1 < field.size(); ++i) {
            cell += field[i];
            if (field[i] == '"') {
                LEDGER_CHECK(field[i + 1] == '"', "quotes inside are doubled", field);
                ++i;
            }
        }
    } else {
        LEDGER_CHECK(field.find_first_of(",\"\r\n") == std::string::npos,
                     "an unquoted field needs no quotes", field);
    }
    const bool formula = !value.empty() &&
                         std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos;
    LEDGER_CHECK(cell == (formula ? "'" + value : value), "the cell reads back as the value",
                 field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckImportList(input);
    CheckRedaction(input);
    CheckStorableText(input);
    CheckCsvField(input);
    return 0;
}

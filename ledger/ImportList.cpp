/*
 * Reads a list of MAC addresses: the text is split into lines, each line trimmed, blank and '#'
 * lines skipped, and the rest parsed. ReadImportList loads a whole file in binary and passes it to
 * ParseImportList, putting the path in front of any parse error. The first bad line ends the parse
 * with an error naming its 1-based number, so a partial list is never returned.
 */
#include "ledger/ImportList.h"

#include "ledger/StoredText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string_view Trimmed(std::string_view line)
{
    // Binary reading keeps each CR of a CRLF file, so it is trimmed here together with spaces and
    // tabs.
    constexpr std::string_view kSpace = " \t\r";
    const std::size_t begin = line.find_first_not_of(kSpace);
    if (begin == std::string_view::npos)
        return {};
    // For example, "  aa " gives begin 2 and last 3, so a length of 2 and "aa".
    return line.substr(begin, line.find_last_not_of(kSpace) - begin + 1);
}

}  // namespace

Result<std::vector<MacAddress>> ParseImportList(std::string_view text)
{
    std::vector<MacAddress> addresses;
    std::size_t number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(pos, end - pos));
        // A last line without '\n' ends at text.size() and pos then passes the end; a trailing
        // '\n' adds no empty line.
        pos = end + 1;
        // Skipped lines are counted too, so the number in an error matches the file's own line
        // numbers.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        const auto mac = MacAddress::Parse(line);
        if (!mac)
            return LedgerError{
                LedgerErrorKind::BadInput,
                "line " + std::to_string(number) + ": \"" + Printable(line) +
                    "\" is not a MAC address (six pairs of hex digits separated by colons "
                    "or hyphens); nothing imported"};
        addresses.push_back(*mac);
    }
    return addresses;
}

Result<std::vector<MacAddress>> ReadImportList(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return LedgerError{LedgerErrorKind::Io,
                           "cannot read " + path + ": " + std::strerror(errno)};
    std::stringstream content;
    content << in.rdbuf();
    // Only a read error on the file counts here; an empty file parses to an empty list.
    if (in.bad())
        return LedgerError{LedgerErrorKind::Io,
                           "cannot read " + path + ": " + std::strerror(errno)};
    auto parsed = ParseImportList(content.str());
    if (!parsed)
        return LedgerError{parsed.Error().kind, path + ", " + parsed.Error().message};
    return parsed;
}

/*
 * Parses a port argument by stripping an optional COM prefix in any case, then taking only one to
 * four digits with no leading zero.
 */
#include "cli/PortArgument.h"

namespace {

constexpr std::size_t kMaxDigits = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<unsigned> ParsePortArgument(std::string_view text)
{
    // size > 3 keeps a bare "COM" from becoming empty; it then fails as non-digits.
    if (text.size() > 3 && (text[0] == 'C' || text[0] == 'c') &&
        (text[1] == 'O' || text[1] == 'o') && (text[2] == 'M' || text[2] == 'm'))
        text.remove_prefix(3);
    // The leading-zero test also refuses 0 itself, so the range is 1 to 9999.
    if (text.empty() || text.size() > kMaxDigits || text[0] == '0')
        return std::nullopt;
    unsigned number = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
}

std::string PortArgumentError(std::string_view text)
{
    return "--port needs the port number as listed (1-9999) or COMn, not '" + std::string(text) +
           "'";
}

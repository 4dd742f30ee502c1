/*
 * Builds and reads the simulator's ready line; parsing accepts only the exact prefix, a decimal
 * COM number and a non-empty pty path after " on ".
 */
#include "sim/ReadyLine.h"

#include <charconv>

namespace {

constexpr std::string_view kPrefix = "vadire-terminal-sim: COM";
constexpr std::string_view kOn = " on ";

}  // namespace

std::string FormatReadyLine(const SReadyLine& ready)
{
    return std::string(kPrefix) + std::to_string(ready.comNumber) + std::string(kOn) +
           ready.ptyPath + "\n";
}

std::optional<SReadyLine> ParseReadyLine(std::string_view output)
{
    const std::size_t end = output.find('\n');
    if (end == std::string_view::npos || !output.starts_with(kPrefix))
        return std::nullopt;
    const std::string_view line = output.substr(0, end);
    SReadyLine ready;
    const char* first = line.data() + kPrefix.size();
    const auto [numberEnd, error] =
        std::from_chars(first, line.data() + line.size(), ready.comNumber);
    // from_chars rejects a missing number, any sign or blank, and a value too large for unsigned;
    // "vadire-terminal-sim: COM12 on /dev/pts/3\n" yields 12 and "/dev/pts/3".
    if (error != std::errc() || numberEnd == first)
        return std::nullopt;
    const std::string_view rest = line.substr(static_cast<std::size_t>(numberEnd - line.data()));
    if (!rest.starts_with(kOn) || rest.size() == kOn.size())
        return std::nullopt;
    ready.ptyPath = rest.substr(kOn.size());
    return ready;
}

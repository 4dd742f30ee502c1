/*
 * Converts between a MacAddress's 48-bit number and its text. Parse accepts only the fixed
 * 17-character form, and Text always prints upper case with colons.
 */
#include "ledger/MacAddress.h"

#include <cstdio>

#include "ledger/HexDigit.h"

std::optional<MacAddress> MacAddress::Parse(std::string_view text)
{
    constexpr std::size_t kLength = 17;  // six pairs and five separators
    if (text.size() != kLength)
        return std::nullopt;
    const char separator = text[2];
    if (separator != ':' && separator != '-')
        return std::nullopt;
    std::uint64_t value = 0;
    // i steps 0, 3, ..., 15, onto the first digit of each pair. The separator after a pair is
    // checked for every pair but the last. Each pair shifts into the low byte, so the text
    // "02:5A:..." builds 0x025A... with the first octet highest.
    for (std::size_t i = 0; i < kLength; i += 3) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        if (i + 2 < kLength && text[i + 2] != separator)
            return std::nullopt;
        value = (value << 8) | static_cast<std::uint64_t>(high << 4 | low);
    }
    return MacAddress(value);
}

std::string MacAddress::Text() const
{
    char text[18];
    std::snprintf(
        text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X",
        static_cast<unsigned>(m_value >> 40 & 0xFF), static_cast<unsigned>(m_value >> 32 & 0xFF),
        static_cast<unsigned>(m_value >> 24 & 0xFF), static_cast<unsigned>(m_value >> 16 & 0xFF),
        static_cast<unsigned>(m_value >> 8 & 0xFF), static_cast<unsigned>(m_value & 0xFF));
    return text;
}

// A 48-bit MAC address: parsed from the forms technicians write
// ("02:5A:C1:01:02:03", "02-5a-c1-01-02-03"), kept as a number so that a
// pool is a range and the next free address is arithmetic, and written in
// the dialog's form (upper case, colons).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class MacAddress {
public:
    static constexpr std::uint64_t kMaxValue = 0xFFFF'FFFF'FFFFull;

    constexpr MacAddress() = default;
    // The low 48 bits of value.
    constexpr explicit MacAddress(std::uint64_t value) : m_value(value & kMaxValue) {}

    // Six pairs of hex digits, any case, separated by colons or by hyphens
    // (one kind throughout); nothing before or after. Nothing for anything
    // else.
    static std::optional<MacAddress> Parse(std::string_view text);

    constexpr std::uint64_t Value() const { return m_value; }
    // The first three octets: the 24-bit prefix a pool stays within.
    constexpr std::uint32_t Prefix() const { return static_cast<std::uint32_t>(m_value >> 24); }
    // The group bit of the first octet: a multicast address names no one
    // terminal.
    constexpr bool IsMulticast() const { return ((m_value >> 40) & 0x01) != 0; }

    // "02:5A:C1:01:02:03".
    std::string Text() const;

    constexpr auto operator<=>(const MacAddress&) const = default;

private:
    std::uint64_t m_value = 0;
};

/*
 * Maps each received line to its reply. HandleLine splits the keyword from its argument at the
 * first blank, looks it up in a fixed table and calls the matching member, which reads or changes
 * m_settings. XP3301 and XP0701 need the access step. Its flag is taken and cleared at the start
 * of every line, so only the line right after a good XP0000 gets through. Both clears restore
 * m_factory as a whole.
 */
#include "sim/TerminalModel.h"

#include <utility>

#include "sim/ValueSyntax.h"

namespace {

constexpr std::string_view kAccessCode = "0958";
constexpr std::string_view kClearAdEepromArgument = "43";
constexpr std::string_view kUnknownLineReply = "ERR\r\n";

std::string Accepted(std::string_view keyword) { return std::string(keyword) + " A\r\n"; }

std::string AcceptedWith(std::string_view keyword, std::string_view value)
{
    return std::string(keyword) + " A " + std::string(value) + "\r\n";
}

std::string Refused(std::string_view keyword) { return std::string(keyword) + " E\r\n"; }

// A bare keyword queries; "keyword value" sets. An empty value ("keyword "
// with nothing after the blank) is neither, and is refused.
std::string QueryOrSetText(std::string_view keyword, std::optional<std::string_view> argument,
                           std::string& stored)
{
    if (!argument)
        return AcceptedWith(keyword, stored);
    if (argument->empty())
        return Refused(keyword);
    stored = std::string(*argument);
    return Accepted(keyword);
}

}  // namespace

// m_settings is copied from m_factory, which works because m_factory is declared before it.
TerminalModel::TerminalModel(TerminalSettings factory, bool keepsMac)
    : m_factory(std::move(factory)), m_keepsMac(keepsMac), m_settings(m_factory)
{
}

std::string TerminalModel::HandleLine(std::string_view line)
{
    using Handler = std::string (TerminalModel::*)(std::string_view, Argument);
    struct Command {
        std::string_view keyword;
        bool needsAccess;
        Handler handler;
    };
    // Keywords match exactly, case included. A keyword not in the table gets ERR even with access
    // granted, and the granted access is spent all the same.
    static constexpr Command kCommands[] = {
        {"QZ_DEVTYPE", false, &TerminalModel::ProductType},
        {"XP0000", false, &TerminalModel::Access},
        {"XP3301", true, &TerminalModel::MacAddress},
        {"QZ_ETH", false, &TerminalModel::NetworkSettings},
        {"QZ_SETIP", false, &TerminalModel::SetIpAddress},
        {"QZ_USID", false, &TerminalModel::Usid},
        {"QZ_UCID", false, &TerminalModel::Ucid},
        {"QZ_EEP", false, &TerminalModel::AdEeprom},
        {"QZ_UPPRT", false, &TerminalModel::UpgradePrinter},
        {"XP0701", true, &TerminalModel::ClearMainEeprom},
    };

    // Read and cleared before the dispatch, so a refused, unknown or ordinary line also ends the
    // access, while Access can set it again for the next line.
    const bool accessGranted = m_accessGranted;
    m_accessGranted = false;

    const std::size_t blank = line.find(' ');
    const std::string_view keyword = line.substr(0, blank);
    // "QZ_USID US7" gives keyword QZ_USID and argument US7; "QZ_USID" gives no argument; "QZ_USID
    // " gives an empty one. Blanks after the first stay in the argument.
    const Argument argument =
        blank == std::string_view::npos ? Argument{} : Argument{line.substr(blank + 1)};

    for (const Command& command : kCommands) {
        if (command.keyword != keyword)
            continue;
        if (command.needsAccess && !accessGranted)
            return Refused(keyword);
        return (this->*command.handler)(keyword, argument);
    }
    return std::string(kUnknownLineReply);
}

std::string TerminalModel::HandleOverlongLine()
{
    m_accessGranted = false;
    return std::string(kUnknownLineReply);
}

std::string TerminalModel::ProductType(std::string_view keyword, Argument argument)
{
    return QueryOrSetText(keyword, argument, m_settings.productType);
}

std::string TerminalModel::Access(std::string_view keyword, Argument argument)
{
    // A missing argument compares unequal too, so a bare XP0000 is refused, and a refusal leaves
    // the access closed.
    if (argument != kAccessCode)
        return Refused(keyword);
    m_accessGranted = true;
    return Accepted(keyword);
}

std::string TerminalModel::MacAddress(std::string_view keyword, Argument argument)
{
    // The query returns the address in the same double quotes a write needs.
    if (!argument)
        return AcceptedWith(keyword, "\"" + m_settings.mac + "\"");
    // The address travels in double quotes: XP3301 "02:5A:C1:01:02:03".
    const std::string_view quoted = *argument;
    // The size check lets "" through as an empty address, which IsValidMacAddress then refuses.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return Refused(keyword);
    const std::string_view mac = quoted.substr(1, quoted.size() - 2);
    if (!IsValidMacAddress(mac))
        return Refused(keyword);
    // With keepsMac the write is checked and acknowledged like any other, only not stored.
    if (!m_keepsMac)
        m_settings.mac = std::string(mac);
    return Accepted(keyword);
}

std::string TerminalModel::NetworkSettings(std::string_view keyword, Argument argument)
{
    if (argument)
        return Refused(keyword);
    return AcceptedWith(keyword,
                        m_settings.ipAddress + " " + m_settings.netmask + " " + m_settings.gateway);
}

std::string TerminalModel::SetIpAddress(std::string_view keyword, Argument argument)
{
    // Set only: a bare QZ_SETIP is refused rather than answered, and netmask and gateway stay as
    // they are.
    if (!argument || !IsValidIpv4Address(*argument))
        return Refused(keyword);
    m_settings.ipAddress = std::string(*argument);
    return Accepted(keyword);
}

std::string TerminalModel::Usid(std::string_view keyword, Argument argument)
{
    return QueryOrSetText(keyword, argument, m_settings.usid);
}

std::string TerminalModel::Ucid(std::string_view keyword, Argument argument)
{
    return QueryOrSetText(keyword, argument, m_settings.ucid);
}

std::string TerminalModel::AdEeprom(std::string_view keyword, Argument argument)
{
    // A bare QZ_EEP is acknowledged and changes nothing; only the one argument clears.
    if (!argument)
        return Accepted(keyword);
    if (*argument != kClearAdEepromArgument)
        return Refused(keyword);
    m_settings = m_factory;
    return Accepted(keyword);
}

std::string TerminalModel::UpgradePrinter(std::string_view keyword, Argument argument)
{
    return argument ? Refused(keyword) : Accepted(keyword);
}

std::string TerminalModel::ClearMainEeprom(std::string_view keyword, Argument argument)
{
    if (argument)
        return Refused(keyword);
    m_settings = m_factory;
    return Accepted(keyword);
}

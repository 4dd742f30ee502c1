#include "frontend/OperatorInput.h"

#include <algorithm>
#include <cstdio>

namespace dlglogic {
namespace {

constexpr const char* kMacReplyKey = "XP3301 A ";

}  // namespace

bool HoldsControlCharacter(const std::string& utf8)
{
    // UTF-8 never uses these bytes inside a multi-byte character.
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

std::string ControlCharacterMessage(const std::string& fieldName)
{
    return "“" + fieldName + "”中有回车、换行等控制字符，未发送.";
}

// A character without a code-page-936 form would reach the terminal as "?".
std::string UnencodableMessage(const std::string& fieldName)
{
    return "“" + fieldName + "”中有无法用GBK编码发送的字符，未发送.";
}

std::string FormatIp(DWORD dwAddress)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>((dwAddress >> 24) & 0xFF),
                  static_cast<int>((dwAddress >> 16) & 0xFF),
                  static_cast<int>((dwAddress >> 8) & 0xFF), static_cast<int>(dwAddress & 0xFF));
    return text;
}

std::optional<std::string> MacFromReply(const std::string& reply)
{
    const std::string::size_type found = reply.find(kMacReplyKey);
    if (found == std::string::npos)
        return std::nullopt;
    std::string value = reply.substr(found + std::char_traits<char>::length(kMacReplyKey));
    // Line ends are dropped too: kept in the field, the next Write would send
    // them inside the quotes and corrupt the address on the terminal.
    std::erase_if(value, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
    return value;
}

}  // namespace dlglogic

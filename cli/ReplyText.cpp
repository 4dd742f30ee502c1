/*
 * Cuts a reply at its first NUL and rewrites control bytes as hex escapes for display.
 */
#include "cli/ReplyText.h"

std::string UpToFirstNul(std::string_view bytes)
{
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string ShowControls(std::string_view utf8, bool escapeTab)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass unchanged, so UTF-8 sequences survive; byte 0x1B, for example,
        // becomes \x1B.
        const bool control = (byte < 0x20 && (byte != '\t' || escapeTab)) || byte == 0x7F;
        if (!control) {
            shown.push_back(c);
            continue;
        }
        shown += "\\x";
        shown.push_back(kHex[byte >> 4]);
        shown.push_back(kHex[byte & 0xF]);
    }
    return shown;
}

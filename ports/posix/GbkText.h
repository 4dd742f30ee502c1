// Text for the 8-bit code page the port list shows (936, GBK).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 as sysfs gives it, converted to GBK. A character GBK lacks, and a
// malformed or cut-off UTF-8 sequence, each become one '?'.
std::string Utf8ToGbk(std::string_view utf8);

// Operator text to the bytes sent: UTF-8 to GBK, or nothing when a
// character has no GBK form or the UTF-8 is malformed (never a stand-in).
std::optional<std::string> EncodeGbk(std::string_view utf8);

// Bytes a terminal sent, GBK, to UTF-8. A lead byte with a trail byte is one
// character; a pair or byte that forms none becomes one U+FFFD and the rest
// is still read, a lone lead byte at the end included.
std::string DecodeGbk(std::string_view bytes);

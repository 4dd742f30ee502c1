// Bytes as text that shows every one of them exactly: terminal replies in
// vadire-cli's JSON and in the ledger and its exports.
#pragma once

#include <string>
#include <string_view>

// Two lower-case hex digits per byte.
std::string HexOf(std::string_view bytes);

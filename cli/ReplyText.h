// A terminal's reply as vadire-cli shows it: decoded from GBK like the
// dialog shows it, with control bytes made visible so that a device can
// never send escape sequences to the operator's terminal.
#pragma once

#include <string>
#include <string_view>

// The reply as the dialog reads its buffer: up to the first NUL byte.
std::string UpToFirstNul(std::string_view bytes);

// Every control character but TAB (bytes below 0x20, and DEL) as \xNN.
std::string ShowControls(std::string_view utf8, bool escapeTab = false);

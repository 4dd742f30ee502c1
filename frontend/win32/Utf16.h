// UTF-8 (the operator's texts inside the program) and UTF-16 (what the
// Windows wide interfaces speak).
#pragma once

#include <string>
#include <string_view>

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

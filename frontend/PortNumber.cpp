#include "frontend/PortNumber.h"

#include <algorithm>

std::string PortNumberFromDisplayName(const std::string& displayName)
{
    // '(' is below every trail byte of code page 936, so a byte search never
    // matches inside a double-byte character.
    const std::string::size_type found = displayName.find("(COM");
    const std::string::size_type start = found == std::string::npos ? 3 : found + 4;
    std::string number = start < displayName.size() ? displayName.substr(start) : std::string();
    std::erase(number, ')');
    return number;
}

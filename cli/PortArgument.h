// The port a command names: the number as the dialog lists it ("5") or the
// Windows name ("COM5", any letter case). Nothing else, so that a typo never
// opens some other device: no paths, no signs, no blanks, no leading zeros.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// 1 to 9999 (the device link's port path holds four digits), or nothing.
std::optional<unsigned> ParsePortArgument(std::string_view text);

// Why text is not a port, for the usage message.
std::string PortArgumentError(std::string_view text);

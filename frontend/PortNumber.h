// The port number the dialog lists for a discovered port.
#pragma once

#include <string>

// The port number shown for an 8-bit display name: what follows the first
// "(COM" (or, without one, everything from the fourth byte on), with every
// ")" removed.
std::string PortNumberFromDisplayName(const std::string& displayName);

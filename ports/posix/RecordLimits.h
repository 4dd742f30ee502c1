// What a port record of the Linux provider must fit: what a record found on
// Windows can hold, read through the fixed buffers of PortBranches.h (the
// device path through the interface detail buffer, the display name through
// a property buffer).
#pragma once

#include <string>

// Whether the path fits the interface detail buffer with its NUL.
bool DevicePathFits(const std::string& devicePath);

// The description, cut where needed so that it and portSuffix (" (COMn)")
// together fit a property buffer with its NUL. The cut falls on a GBK
// character boundary and drops the blanks it leaves at the end.
std::string FitDescription(std::string description, const std::string& portSuffix);

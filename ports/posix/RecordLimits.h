// What a device record of the Linux provider must fit, so that the
// discovery logic can read it through its fixed buffers (PortBranches.h):
// a longer device path would fail discovery as a whole, and a friendly name
// that does not fit a property buffer would leave the port out.
#pragma once

#include <string>

// Whether the path fits the interface detail buffer with its NUL.
bool DevicePathFits(const std::string& devicePath);

// The description, cut where needed so that it and portSuffix (" (COMn)")
// together fit a property buffer with its NUL. The cut falls on a GBK
// character boundary and drops the blanks it leaves at the end.
std::string FitDescription(std::string description, const std::string& portSuffix);

// Whether another process has a device open, read from /proc. The opens
// and closes ClientWatch counts can come out low when two clients overlap;
// before the simulator takes something from the port's holder (its
// exclusive flag), it makes sure there is none. Processes whose descriptors
// this user cannot read count as not holding it.
#pragma once

#include <string>

bool OpenedByAnotherProcess(const std::string& devicePath);

// The serial ports of a Linux machine, as port records made straight from
// what the kernel shows: the ttys in sysfs that have a COM number in the
// fixed table, and the live COMn links of the port-link directory
// (PortLinks.h), in ascending COM number. Each display name is
// "<description> (COMn)", the form the port list reads the number from, and
// every record stays within what a Windows record can hold (RecordLimits.h).
#pragma once

#include <string>

#include "ports/SerialPortInfo.h"

// sysfsRoot and devRoot are "/sys" and "/dev" on a running system; tests
// pass fixture trees. linkDirectory is read only when it is safe (owned by
// this user, writable by nobody else; LinkDirectory.h); empty skips it.
SerInfoArray ScanSerialPorts(const std::string& sysfsRoot, const std::string& devRoot,
                             const std::string& linkDirectory);

// CollectSerialPorts on Linux, over these roots and this user's port-link
// directory: empties ports, then fills it.
void CollectSysfsSerialPorts(SerInfoArray& ports, const std::string& sysfsRoot,
                             const std::string& devRoot);

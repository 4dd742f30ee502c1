// What a port number names right now, precisely enough to tell another
// device under the same number: the device node's real path, its device
// number and change time (a node made anew, such as a new pseudo-terminal
// under a reused name, differs), and for a USB adapter its sysfs identity
// (the USB device's path, bus address and serial number; a replug gets a
// new address).
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

struct SDeviceIdentity {
    std::string path;
    dev_t rdev = 0;
    long long ctimeSec = 0;
    long ctimeNsec = 0;
    std::string usb;  // empty when the device is not on USB

    bool operator==(const SDeviceIdentity&) const = default;
};

// Nothing when no device backs the number.
std::optional<SDeviceIdentity> DeviceIdentityOf(unsigned comNumber);

// The USB identity of a tty ("ttyUSB0") under sysRoot (normally "/sys"):
// empty when it is not a USB device.
std::string UsbIdentity(const std::string& sysRoot, const std::string& ttyName);

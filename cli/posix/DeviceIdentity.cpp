/*
 * Builds the identity of the device behind a COM number. DeviceIdentityOf resolves the number to a
 * device node and stats it for the device number and change time. UsbIdentity walks sysfs from the
 * tty's device link up to the USB device. Two identities taken at different times compare equal
 * only if every field matches.
 */
#include "cli/posix/DeviceIdentity.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "device/posix/PosixPortOpen.h"

namespace {

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string UsbIdentity(const std::string& sysRoot, const std::string& ttyName)
{
    const std::string link = sysRoot + "/class/tty/" + ttyName + "/device";
    // realpath follows the link to the device's directory under sysRoot/devices; a tty without a
    // device link yields an empty identity.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(link.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return {};
    // Up from the interface to the USB device, the one with a bus address.
    std::string dir = resolved.get();
    const std::string devices = sysRoot + "/devices";
    // The walk stays strictly below sysRoot/devices, dropping the last path component each step,
    // so it ends at the top of the device tree.
    while (dir.size() > devices.size() && dir.rfind(devices, 0) == 0) {
        if (Exists(dir + "/busnum") && Exists(dir + "/devnum"))
            return dir.substr(sysRoot.size()) + " bus " + FirstLine(dir + "/busnum") + " address " +
                   FirstLine(dir + "/devnum") + " serial " + FirstLine(dir + "/serial");
        dir.erase(dir.find_last_of('/'));
    }
    return {};
}

std::optional<SDeviceIdentity> DeviceIdentityOf(unsigned comNumber)
{
    // The number is named as a Windows-style COM path, which ResolveDevicePath maps to a device
    // node.
    const std::string portPath = "\\\\.\\COM" + std::to_string(comNumber);
    std::string device;
    if (ResolveDevicePath(portPath.c_str(), device) != 0)
        return std::nullopt;
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return std::nullopt;
    SDeviceIdentity identity;
    identity.path = device;
    identity.rdev = st.st_rdev;
    identity.ctimeSec = st.st_ctim.tv_sec;
    identity.ctimeNsec = st.st_ctim.tv_nsec;
    identity.usb = UsbIdentity("/sys", device.substr(device.find_last_of('/') + 1));
    return identity;
}

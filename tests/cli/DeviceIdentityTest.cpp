// What pins a plan's port number to its device: a USB adapter is known by
// its sysfs place, bus address and serial number, so a replug (a new
// address) or another adapter in its socket (another serial) differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/posix/DeviceIdentity.h"
#include "tests/fakes/ports/SysfsFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The USB device directory above a tty, as the kernel lays it out.
fs::path UsbDeviceOf(const std::string& sysRoot, const std::string& tty)
{
    fs::path dir = fs::canonical(fs::path(sysRoot) / "class/tty" / tty / "device");
    while (!fs::exists(dir / "busnum"))
        dir = dir.parent_path();
    return dir;
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }

TEST(UsbIdentity, ChangesWithAReplugOrAnotherAdapterAndIsEmptyOffUsb)
{
    TempDir root;
    CSysfsFixture sysfs(root.Path());
    sysfs.AddUsbDevice("1-1.2", "FTDI", "FT232R USB UART");
    sysfs.AddUsbSerialTty("1-1.2", 0, "ttyUSB0", "ftdi_sio");
    sysfs.AddPnpUart("ttyS0", 4);
    const fs::path device = UsbDeviceOf(sysfs.SysRoot(), "ttyUSB0");
    Write(device / "devnum", "7");
    Write(device / "serial", "A50285BI");

    const std::string first = UsbIdentity(sysfs.SysRoot(), "ttyUSB0");
    EXPECT_NE(first.find("bus 1 address 7 serial A50285BI"), std::string::npos) << first;
    EXPECT_EQ(UsbIdentity(sysfs.SysRoot(), "ttyUSB0"), first);

    Write(device / "devnum", "8");  // unplugged and plugged in again
    const std::string replugged = UsbIdentity(sysfs.SysRoot(), "ttyUSB0");
    EXPECT_NE(replugged, first);

    Write(device / "serial", "FT9XYZ01");  // another adapter in the same socket
    EXPECT_NE(UsbIdentity(sysfs.SysRoot(), "ttyUSB0"), replugged);

    EXPECT_EQ(UsbIdentity(sysfs.SysRoot(), "ttyS0"), "");
    EXPECT_EQ(UsbIdentity(sysfs.SysRoot(), "5"), "");  // a pseudo-terminal
}

}  // namespace

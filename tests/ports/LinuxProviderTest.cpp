// The Linux provider on fixture trees laid out as the kernel lays out sysfs,
// seen through CollectSerialPorts as the dialog sees it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/CodePage936.h"
#include "platform/posix/ComPortNames.h"
#include "ports/SerialPortInfo.h"
#include "ports/posix/GbkText.h"
#include "ports/posix/SysfsSerialScan.h"
#include "tests/fakes/ports/SysfsFixture.h"
#include "tests/support/LiveLink.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

void PrintTo(const SSerInfo& port, std::ostream* out)
{
    *out << "{open \"" << port.m_strOpenPath << "\", display \"" << port.m_strDisplayName
         << "\", usb " << port.m_bOnUsb << ", description \"" << port.m_strDescription << "\"}";
}

namespace {

// "深圳电子" and "称重串口 😀" in GBK; the emoji has no GBK form.
const std::string kGbkScaleMaker = "\xC9\xEE\xDB\xDA\xB5\xE7\xD7\xD3";
const std::string kGbkScalePort = "\xB3\xC6\xD6\xD8\xB4\xAE\xBF\xDA ?";

class LinuxProvider : public ::testing::Test {
protected:
    LinuxProvider() : m_tree(m_root.Path()) {}

    SerInfoArray Collect()
    {
        SerInfoArray ports;
        CollectSysfsSerialPorts(ports, m_tree.SysRoot(), m_tree.DevRoot());
        return ports;
    }

    std::string Dev(const std::string& tty) const { return m_tree.DevRoot() + "/" + tty; }

    // A live COMn link in this test's port-link directory, held as a
    // running simulator holds it.
    std::string LinkPort(unsigned comNumber, const std::string& target)
    {
        m_leases.push_back(LeaseLiveLink(comNumber, target));
        return comnames::PortLinkPath(comnames::PortLinkDirectory(), comNumber);
    }

    std::string TargetFile(const std::string& name)
    {
        const std::string path = m_root.Path() + "/" + name;
        std::ofstream(path).put('\n');
        return path;
    }

    ScopedRuntimeDir m_runtime;  // an empty port-link directory of our own
    TempDir m_root;
    CSysfsFixture m_tree;
    std::vector<portlinks::PortLinkLease> m_leases;
};

TEST_F(LinuxProvider, ListsRealPortsOfEachKindInComOrder)
{
    m_tree.AddVirtualTty("tty0");
    m_tree.AddVirtualTty("ttyS31");  // a table name without a device behind it
    m_tree.AddPnpUart("ttyS0", 4);
    m_tree.AddPhantomUart("ttyS1");
    m_tree.AddPhantomUart("ttyS2");
    m_tree.AddPhantomUart("ttyS3");
    m_tree.AddPnpUart("ttyS32", 4);  // outside the COM table
    m_tree.AddUsbDevice("1-1.2", "FTDI", "FT232R USB UART");
    m_tree.AddUsbSerialTty("1-1.2", 0, "ttyUSB0", "ftdi_sio");
    m_tree.AddUsbDevice("2-1", "深圳电子", "称重串口 😀");
    m_tree.AddUsbSerialTty("2-1", 0, "ttyUSB1", "ch341-uart");
    m_tree.AddUsbDevice("1-1.3", "Raspberry Pi", "Pico");  // two CDC functions
    m_tree.AddAcmTty("1-1.3", 0, "ttyACM0");
    m_tree.AddAcmTty("1-1.3", 2, "ttyACM1");
    m_tree.AddUsbDevice("1-4", std::nullopt, std::nullopt);
    m_tree.AddAcmTty("1-4", 0, "ttyACM2");
    m_tree.AddAmbaUart("ttyAMA0", "fe201000", 32);

    EXPECT_EQ(
        Collect(),
        SerInfoArray({
            {Dev("ttyS0"), "", "Communications Port (COM1)", FALSE, "Communications Port"},
            {Dev("ttyUSB0"), "", "FTDI FT232R USB UART (COM33)", TRUE, "FTDI FT232R USB UART"},
            {Dev("ttyUSB1"), "", kGbkScaleMaker + " " + kGbkScalePort + " (COM34)", TRUE,
             kGbkScaleMaker + " " + kGbkScalePort},
            {Dev("ttyACM0"), "", "Raspberry Pi Pico (COM65)", TRUE, "Raspberry Pi Pico"},
            {Dev("ttyACM1"), "", "Raspberry Pi Pico (COM66)", TRUE, "Raspberry Pi Pico"},
            {Dev("ttyACM2"), "", "USB Serial Device (COM67)", TRUE, "USB Serial Device"},
            {Dev("ttyAMA0"), "", "Communications Port (COM97)", FALSE, "Communications Port"},
        }));
}

TEST_F(LinuxProvider, ADeviceNameHoldingAComMarkerDoesNotHideThePortNumber)
{
    // The port list takes the number after the first "(COM"; the adapter's
    // own "(COM1)" must not be taken for it.
    m_tree.AddUsbDevice("1-2", "ACME", "Adapter (COM1)");
    m_tree.AddUsbSerialTty("1-2", 0, "ttyUSB0", "pl2303");

    const SerInfoArray ports = Collect();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].m_strDisplayName, "ACME Adapter (com1) (COM33)");
    EXPECT_EQ(ports[0].m_strDisplayName.find("(COM"), ports[0].m_strDisplayName.rfind("(COM"));
}

TEST_F(LinuxProvider, PortBelowAUsbDeviceIsOnUsb)
{
    // A port is on USB when a USB device lies on its sysfs path, whatever
    // the kind of tty.
    m_tree.AddPnpUart("ttyS0", 4);
    m_tree.AddUsbDevice("1-1.2", "FTDI", "FT232R USB UART");
    m_tree.AddUsbSerialTty("1-1.2", 0, "ttyUSB0", "ftdi_sio");
    m_tree.AddUsbDevice("1-1.3", "Raspberry Pi", "Pico");
    m_tree.AddAcmTty("1-1.3", 2, "ttyACM1");

    const SerInfoArray ports = ScanSerialPorts(m_tree.SysRoot(), m_tree.DevRoot(), "");

    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].m_bOnUsb, FALSE);
    EXPECT_EQ(ports[1].m_bOnUsb, TRUE);
    EXPECT_EQ(ports[2].m_bOnUsb, TRUE);
}

TEST_F(LinuxProvider, UartWithoutTypeAttributeAsksItsNode)
{
    // Older kernels have no "type"; the node is asked, and a node that
    // cannot tell (here a plain file) is no port.
    m_tree.AddPnpUart("ttyS0", std::nullopt);

    EXPECT_TRUE(Collect().empty());
}

TEST_F(LinuxProvider, PortLinksAreVirtualPortsAndTakeTheirNumber)
{
    m_tree.AddPnpUart("ttyS0", 4);
    m_tree.AddPnpUart("ttyS4", 4);
    const std::string com1 = LinkPort(1, TargetFile("pty-a"));
    const std::string com7 = LinkPort(7, TargetFile("pty-b"));
    LinkPort(9, m_root.Path() + "/gone");  // dangling
    const std::string directory = comnames::PortLinkDirectory();
    // Nobody holds it: its maker has ended, and the number may name
    // another terminal now.
    fs::create_symlink(TargetFile("pty-dead"), directory + "/COM3");
    fs::create_symlink(TargetFile("pty-c"), directory + "/COM07");
    fs::create_symlink(TargetFile("pty-d"), directory + "/COM0");
    fs::create_symlink(TargetFile("pty-e"), directory + "/COMX");
    std::ofstream(directory + "/COM8").put('\n');  // not a link

    EXPECT_EQ(Collect(),
              SerInfoArray({
                  {com1, "", "Virtual serial port (COM1)", FALSE, "Virtual serial port"},
                  {Dev("ttyS4"), "", "Communications Port (COM5)", FALSE, "Communications Port"},
                  {com7, "", "Virtual serial port (COM7)", FALSE, "Virtual serial port"},
              }));
    EXPECT_FALSE(fs::is_symlink(directory + "/COM3"));  // the dead link is removed
}

TEST_F(LinuxProvider, LinksInADirectoryOthersCanWriteAreIgnored)
{
    LinkPort(3, TargetFile("pty"));
    ASSERT_EQ(::chmod(comnames::PortLinkDirectory().c_str(), 0777), 0);

    EXPECT_TRUE(Collect().empty());
}

TEST_F(LinuxProvider, ALinkPathTooLongForTheDetailBufferIsLeftOutAndTheRestListed)
{
    // A runtime directory so long that ".../vadire/ports/COM5" takes exactly
    // the 256 characters the detail buffer holds, and COM55 one more.
    std::string runtime = m_runtime.Path();
    const std::size_t wanted = 256 - std::string("/vadire/ports/COM5").size();
    while (runtime.size() < wanted) {
        runtime += "/" + std::string(std::min<std::size_t>(100, wanted - runtime.size() - 1), 'r');
        fs::create_directories(runtime);
    }
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    m_tree.AddPnpUart("ttyS0", 4);
    const std::string com5 = LinkPort(5, TargetFile("pty-a"));
    const std::string com55 = LinkPort(55, TargetFile("pty-b"));
    ASSERT_EQ(com5.size(), 256u);
    ASSERT_EQ(com55.size(), 257u);

    EXPECT_EQ(Collect(),
              SerInfoArray({
                  {Dev("ttyS0"), "", "Communications Port (COM1)", FALSE, "Communications Port"},
                  {com5, "", "Virtual serial port (COM5)", FALSE, "Virtual serial port"},
              }));
}

// USB strings take up to 126 characters each; the description made of
// both is cut so that the friendly name with " (COMn)" still fits its
// 256-byte property buffer, on a GBK character boundary.
struct LongStringsCase {
    std::string name;
    std::string manufacturer;  // UTF-8
    std::string product;
};

void PrintTo(const LongStringsCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// The byte positions where GBK characters of text begin, and its end.
std::vector<std::size_t> GbkBoundaries(const std::string& text)
{
    std::vector<std::size_t> at{0};
    for (std::size_t i = 0; i < text.size();) {
        i += IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        at.push_back(std::min(i, text.size()));
    }
    return at;
}

class LongUsbStrings : public LinuxProvider,
                       public ::testing::WithParamInterface<LongStringsCase> {};

TEST_P(LongUsbStrings, AreCutToFitAndThePortIsListed)
{
    m_tree.AddUsbDevice("1-2", GetParam().manufacturer, GetParam().product);
    m_tree.AddUsbSerialTty("1-2", 0, "ttyUSB0", "ftdi_sio");

    const SerInfoArray ports = Collect();
    ASSERT_EQ(ports.size(), 1u);
    const SSerInfo& port = ports[0];
    const std::string full = Utf8ToGbk(GetParam().manufacturer + " " + GetParam().product);
    const std::string& description = port.m_strDescription;

    EXPECT_EQ(port.m_strDisplayName, description + " (COM33)");
    EXPECT_LE(port.m_strDisplayName.size(), 255u);
    EXPECT_EQ(full.compare(0, description.size(), description), 0)
        << "not the start of the strings";
    const std::vector<std::size_t> boundaries = GbkBoundaries(full);
    const auto cut = std::find(boundaries.begin(), boundaries.end(), description.size());
    ASSERT_NE(cut, boundaries.end()) << "cut inside a character";
    ASSERT_NE(cut + 1, boundaries.end());
    EXPECT_GT(*(cut + 1) + std::string(" (COM33)").size(), 255u) << "cut shorter than needed";
}

INSTANTIATE_TEST_SUITE_P(
    UsbMaximum, LongUsbStrings,
    ::testing::Values(LongStringsCase{"Ascii", std::string(126, 'M'), std::string(126, 'P')},
                      LongStringsCase{"Chinese", Repeat("称", 126), Repeat("重", 126)},
                      LongStringsCase{"ChineseAfterOneAsciiCharacter", "A" + Repeat("称", 125),
                                      Repeat("重", 126)}),
    [](const auto& info) { return info.param.name; });

}  // namespace

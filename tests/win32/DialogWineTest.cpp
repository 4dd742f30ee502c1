// VADire.exe itself under Wine, on a display: the window appears with its
// caption, its port list offers the simulated terminal's port, and a MAC
// Read driven by mouse and keyboard input (SendInput, through the system's
// input queue like a real device) goes over the wire and copies the address
// into the MAC field. A picture of the window is saved in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32/DesktopInput.h"
#include "tests/win32/DesktopProbe.h"
#include "tests/win32/ScreenCapture.h"
#include "tests/win32/WineHarness.h"
#include "ui/Resource.h"
#include "ui/win32/WideText.h"

namespace {

using namespace std::chrono_literals;

// The value that follows the MAC key in a reply, without its quotes.
std::wstring MacInReply(const std::wstring& reply)
{
    const std::wstring key = L"XP3301 A \"";
    const std::size_t start = reply.find(key);
    if (start == std::wstring::npos)
        return L"(no key)";
    const std::size_t end = reply.find(L'"', start + key.size());
    return reply.substr(start + key.size(), end - start - key.size());
}

TEST(ProgramWindowOnWine, MacReadByMouseAndKeyboardGoesOverTheWireAndFillsTheMacField)
{
    const CWireLog wire;
    std::optional<CProgram> program;
    HWND hDlg = nullptr;
    ASSERT_TRUE(OpenMainDialog(program, hDlg));

    const HWND hPort = ::GetDlgItem(hDlg, IDC_COMBO_PORT);
    const HWND hMacRadio = ::GetDlgItem(hDlg, IDC_RADIO_MAC);
    const HWND hMac = ::GetDlgItem(hDlg, IDC_EDIT_MAC);
    const HWND hList = ::GetDlgItem(hDlg, IDC_LIST_RESULT);
    const HWND hRead = ::GetDlgItem(hDlg, IDC_READ);
    ASSERT_TRUE(hPort && hMacRadio && hMac && hList && hRead);

    // Discovery ran before the window was shown.
    const std::vector<std::wstring> ports = ItemsOf(hPort, CB_GETCOUNT, CB_GETLBTEXT);
    EXPECT_NE(std::find(ports.begin(), ports.end(), Widen(SimulatorPort())), ports.end());
    EXPECT_EQ(TextOf(hMac), L"02:5A:C1:::");

    // "MAC地址", then the port typed into the port list's edit field, then "读取".
    ASSERT_TRUE(WaitUntilReadyForInput(*program, hDlg));
    ASSERT_TRUE(ClickControl(hMacRadio));
    ASSERT_TRUE(WaitFor(
        "the click to check the MAC radio button",
        [&] { return ::SendMessageW(hMacRadio, BM_GETCHECK, 0, 0) == BST_CHECKED; },
        [&] { return DescribeInputState(hMacRadio); }, 5s));
    ASSERT_TRUE(ClickControl(hPort, 8));
    for (const char digit : SimulatorPort())
        PressKey(static_cast<WORD>(digit));
    ASSERT_TRUE(WaitFor(
        "the port \"" + SimulatorPort() + "\" typed into the port list",
        [&] { return TextOf(hPort) == Widen(SimulatorPort()); },
        [&] { return "\"" + Narrow(TextOf(hPort)) + "\"; " + DescribeInputState(hPort); }, 5s));
    ASSERT_TRUE(ClickControl(hRead));

    std::vector<std::wstring> result;
    const auto resultText = [&] {
        std::string text = std::to_string(result.size()) + " lines:";
        for (const std::wstring& line : result)
            text += " \"" + Narrow(line) + "\"";
        return text;
    };
    ASSERT_TRUE(WaitFor(
        "the click on Read to show the outcome and the reply",
        [&] {
            result = ItemsOf(hList, LB_GETCOUNT, LB_GETTEXT);
            return result.size() == 2 && result[0] == Widen("通讯结果：");
        },
        [&] { return resultText() + "; " + DescribeInputState(hRead); }, 10s));
    EXPECT_TRUE(wire.Received({"XP0000 0958\r\n", "XP3301\r\n"}, 2s));

    const std::wstring mac = MacInReply(result[1]);
    EXPECT_EQ(mac.size(), 17u) << Narrow(result[1]);
    EXPECT_EQ(mac.rfind(L"02:5A:C1:", 0), 0u) << Narrow(result[1]);
    EXPECT_TRUE(WaitFor(
        "the MAC field to take the address from the reply", [&] { return TextOf(hMac) == mac; },
        [&] { return "\"" + Narrow(TextOf(hMac)) + "\""; }, 2s));

    RECT window{};
    ::GetWindowRect(hDlg, &window);
    EXPECT_EQ(SaveScreenPng(window, WinePath(VADIRE_SCREENSHOT_PATH)), "");

    // Escape ends the dialog, and with it the program.
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor(
        "Escape to end the program", [&] { return program->Ended(0ms); },
        [&] { return "the program " + program->State() + "; " + DescribeInputState(hDlg); }, 10s));
    EXPECT_EQ(program->ExitCode(), 0u);
}

}  // namespace

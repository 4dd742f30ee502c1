// VADire.exe itself under Wine, on a display: the window appears with its
// caption, its port list offers the simulated terminal's port, and a MAC
// Read driven by mouse and keyboard input (SendInput, through the system's
// input queue like a real device) goes over the wire and copies the address
// into the MAC field. A picture of the window is saved in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ProgramWindow.h"
#include "Resource.h"
#include "ScreenCapture.h"
#include "WideText.h"
#include "WineHarness.h"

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
    CProgram program(VADIRE_EXE_PATH);
    ASSERT_TRUE(program.Started()) << VADIRE_EXE_PATH << ": " << ::GetLastError();

    HWND hDlg = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hDlg = program.FindWindowWithCaption(kMainDialogCaption)) != nullptr; }, 20s))
        << "no window with the caption";

    const HWND hPort = ::GetDlgItem(hDlg, IDC_COMBO_PORT);
    const HWND hMacRadio = ::GetDlgItem(hDlg, IDC_RADIO_MAC);
    const HWND hMac = ::GetDlgItem(hDlg, IDC_EDIT_MAC);
    const HWND hList = ::GetDlgItem(hDlg, IDC_LIST_RESULT);
    ASSERT_TRUE(hPort && hMacRadio && hMac && hList);

    // Discovery ran before the window was shown.
    const std::vector<std::wstring> ports = ItemsOf(hPort, CB_GETCOUNT, CB_GETLBTEXT);
    EXPECT_NE(std::find(ports.begin(), ports.end(), Widen(SimulatorPort())), ports.end());
    EXPECT_EQ(TextOf(hMac), L"02:5A:C1:::");

    // "MAC地址", then the port typed into the port list's edit field, then "读取".
    ClickControl(hMacRadio);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(hMacRadio, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5s));
    ClickControl(hPort, 8);
    for (const char digit : SimulatorPort())
        PressKey(static_cast<WORD>(digit));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(hPort) == Widen(SimulatorPort()); }, 5s)) << Narrow(TextOf(hPort));
    ClickControl(::GetDlgItem(hDlg, IDC_READ));

    std::vector<std::wstring> result;
    ASSERT_TRUE(WaitUntil(
        [&] {
            result = ItemsOf(hList, LB_GETCOUNT, LB_GETTEXT);
            return result.size() == 2 && result[0] == Widen("通讯结果：");
        },
        10s));
    EXPECT_EQ(wire.WaitForLines(2, 2s), (std::vector<std::string>{"XP0000 0958\r\n", "XP3301\r\n"}));

    const std::wstring mac = MacInReply(result[1]);
    EXPECT_EQ(mac.size(), 17u) << Narrow(result[1]);
    EXPECT_EQ(mac.rfind(L"02:5A:C1:", 0), 0u) << Narrow(result[1]);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hMac) == mac; }, 2s)) << Narrow(TextOf(hMac));

    RECT window{};
    ::GetWindowRect(hDlg, &window);
    EXPECT_EQ(SaveScreenPng(window, WinePath(VADIRE_SCREENSHOT_PATH)), "");

    // Escape ends the dialog, and with it the program.
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(program.Ended(10s));
    EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace

// VADire.exe under Wine: a press on a port no device backs shows exactly
// "通讯异常.", and the pointer resting on that line shows the reason as a
// tooltip: the step, the port, the system's own text and what to do.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/win32/DesktopInput.h"
#include "tests/win32/DesktopProbe.h"
#include "tests/win32/WineHarness.h"
#include "ui/Resource.h"
#include "ui/win32/WideText.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgramWindowOnWine, TheFailureLineOfAMissingPortShowsItsReasonAsATooltip)
{
    const CWireLog wire;
    std::optional<CProgram> program;
    HWND hDlg = nullptr;
    ASSERT_TRUE(OpenMainDialog(program, hDlg));
    const HWND hList = ::GetDlgItem(hDlg, IDC_LIST_RESULT);
    ASSERT_TRUE(hList != nullptr);

    // No COM port 200 exists in the Wine prefix.
    ::SendMessageW(::GetDlgItem(hDlg, IDC_COMBO_PORT), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(L"200"));
    ASSERT_TRUE(WaitUntilReadyForInput(*program, hDlg));
    ASSERT_TRUE(ClickControl(::GetDlgItem(hDlg, IDC_READ)));
    std::vector<std::wstring> lines;
    ASSERT_TRUE(WaitFor(
        "the click on Read to show the failure line",
        [&] {
            lines = ItemsOf(hList, LB_GETCOUNT, LB_GETTEXT);
            return lines.size() == 1 && lines[0] != Widen("有些指令执行前需要按下标定开关.");
        },
        [&] { return std::to_string(lines.size()) + " lines; " + DescribeInputState(hList); },
        10s));
    EXPECT_EQ(lines[0], Widen("通讯异常."));

    // The pointer rests on the line, left of its text's end.
    const LRESULT itemHeight = ::SendMessageW(hList, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_TRUE(RestPointerOn(hList, POINT{8, static_cast<LONG>(itemHeight / 2)}));
    HWND hTip = nullptr;
    ASSERT_TRUE(WaitFor(
        "a tooltip on the failure line", [&] { return (hTip = FindShownTooltip(hDlg)) != nullptr; },
        [&] { return "windows: " + DescribeTopLevelWindows() + "; " + DescribeInputState(hList); },
        10s));

    const std::string tip = Narrow(TextOf(hTip));
    const std::string opened = "第1步（共1步）：打开 COM200 失败：";
    const std::string hint = "\n没有设备对应 COM200：请检查设备是否已连接，或选择列出的串口。";
    ASSERT_EQ(tip.rfind(opened, 0), 0u) << Quoted(tip);
    ASSERT_GT(tip.size(), opened.size() + hint.size()) << Quoted(tip);
    EXPECT_EQ(tip.substr(tip.size() - hint.size()), hint) << Quoted(tip);
    // Between them the system's own text (FormatMessage), not a bare number.
    const std::string systemText =
        tip.substr(opened.size(), tip.size() - opened.size() - hint.size());
    EXPECT_EQ(systemText.rfind("错误 ", 0), std::string::npos) << Quoted(tip);
    EXPECT_EQ(wire.NewLines(), std::vector<std::string>{});

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor(
        "Escape to end the program", [&] { return program->Ended(0ms); },
        [&] { return "the program " + program->State() + "; " + DescribeInputState(hDlg); }, 10s));
}

}  // namespace

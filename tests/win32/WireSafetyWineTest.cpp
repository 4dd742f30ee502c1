// VADire.exe under Wine against what would put unintended bytes on the
// wire or move the focus where it should not go: control characters in a
// text the program hands to the terminal are refused with a box naming the
// field, and Tab never lands on a radio button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

// The program started with the pointer parked away from where its window
// opens, and its window found.
class CRunningProgram {
public:
    HWND hDlg = nullptr;

    // True once the window is shown and ready for input.
    ::testing::AssertionResult Open()
    {
        if (::testing::AssertionResult shown = OpenMainDialog(m_program, hDlg); !shown)
            return shown;
        return ReadyForInput(hDlg);
    }
    // hWnd (the dialog or a box of it) in front and the program idle.
    ::testing::AssertionResult ReadyForInput(HWND hWnd) const
    {
        return WaitUntilReadyForInput(*m_program, hWnd);
    }

    HWND Item(int nId) const { return ::GetDlgItem(hDlg, nId); }
    bool Checked(int nId) const
    {
        return ::SendMessageW(Item(nId), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // Where the dialog's keyboard focus is, for a failure message.
    std::string FocusText() const
    {
        return "focus on control " + std::to_string(FocusedControlId(hDlg)) + "; " +
               DescribeInputState(hDlg);
    }

    // Clicks a control once the dialog is ready for input; it must take the focus.
    ::testing::AssertionResult Focus(int nId, int dx = -1) const
    {
        return ClickAndAwait(
            nId, dx, "the focus", [this, nId] { return FocusedControlId(hDlg) == nId; },
            [this] { return FocusText(); });
    }
    // The same for a radio button, which must also become checked.
    ::testing::AssertionResult Choose(int nRadioId) const
    {
        return ClickAndAwait(
            nRadioId, 4, "the check and the focus",
            [this, nRadioId] { return Checked(nRadioId) && FocusedControlId(hDlg) == nRadioId; },
            [this, nRadioId] {
                return (Checked(nRadioId) ? "checked, " : "not checked, ") + FocusText();
            });
    }

private:
    ::testing::AssertionResult ClickAndAwait(int nId, int dx, const std::string& what,
                                             const std::function<bool()>& done,
                                             const std::function<std::string()>& seen) const
    {
        if (::testing::AssertionResult ready = ReadyForInput(hDlg); !ready)
            return ready;
        if (::testing::AssertionResult clicked = ClickControl(Item(nId), dx); !clicked)
            return clicked;
        return WaitFor("the click to give control " + std::to_string(nId) + " " + what, done, seen,
                       5s);
    }

    std::optional<CProgram> m_program;
};

// The caption of the program's message boxes: its name.
constexpr const wchar_t* kBoxCaption = L"VADire";

struct SRefusedText {
    const char* name;
    int nRadioId;
    int nFieldId;
    bool bPaste;       // Ctrl+V from the clipboard, else the text set from outside
    const char* text;  // UTF-8; "%port%" stands for the simulator's port
    const char* pszField;
};

void PrintTo(const SRefusedText& c, std::ostream* os) { *os << c.name; }

class ProgramWindowOnWineRefuses : public ::testing::TestWithParam<SRefusedText> {};

// A single-line edit keeps only what comes before a line feed when it
// pastes, and no window text can hold a NUL; a lone CR does get through a
// paste, and any text can be set from outside with WM_SETTEXT. Both reach
// the refusal the Qt dialog shows.
TEST_P(ProgramWindowOnWineRefuses, ControlCharactersNamingTheFieldAndSendsNothing)
{
    const SRefusedText& c = GetParam();
    const CWireLog wire;
    CRunningProgram run;
    ASSERT_TRUE(run.Open());

    std::string text = c.text;
    if (const std::size_t at = text.find("%port%"); at != std::string::npos)
        text.replace(at, 6, SimulatorPort());
    const std::wstring wide = Widen(text);
    if (c.nFieldId != IDC_COMBO_PORT) {
        ::SendMessageW(run.Item(IDC_COMBO_PORT), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(Widen(SimulatorPort()).c_str()));
    }
    ASSERT_TRUE(run.Choose(c.nRadioId));
    if (c.bPaste) {
        ASSERT_TRUE(PutOnClipboard(wide));
        ASSERT_TRUE(run.Focus(c.nFieldId));
        PressCtrlAnd('A');
        PressCtrlAnd('V');
    } else {
        ::SendMessageW(run.Item(c.nFieldId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    ASSERT_TRUE(WaitFor(
        "the text " + Quoted(text) + " in control " + std::to_string(c.nFieldId),
        [&] { return TextOf(run.Item(c.nFieldId)) == wide; },
        [&] { return Quoted(Narrow(TextOf(run.Item(c.nFieldId)))) + "; " + run.FocusText(); }, 5s));

    ASSERT_TRUE(run.ReadyForInput(run.hDlg));
    ASSERT_TRUE(ClickControl(run.Item(IDOK)));
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitFor(
        "the click on 写入 to show a message box",
        [&] { return (hBox = FindThreadWindow(run.hDlg, kBoxCaption)) != nullptr; },
        [&] {
            return "result list " +
                   std::to_string(
                       ItemsOf(run.Item(IDC_LIST_RESULT), LB_GETCOUNT, LB_GETTEXT).size()) +
                   " lines; windows: " + DescribeTopLevelWindows() + "; " +
                   DescribeInputState(run.Item(IDOK));
        },
        10s));
    const std::vector<std::wstring> texts = StaticTextsOf(hBox);
    const std::wstring expected =
        Widen(std::string("“") + c.pszField + "”中有回车、换行等控制字符，未发送.");
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end())
        << (texts.empty() ? std::string("(no text)") : Narrow(texts.front()));
    ASSERT_TRUE(run.ReadyForInput(hBox));
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitFor(
        "Enter to close the message box",
        [&] { return FindThreadWindow(run.hDlg, kBoxCaption) == nullptr; },
        [&] { return DescribeInputState(hBox); }, 5s));

    EXPECT_EQ(ItemsOf(run.Item(IDC_LIST_RESULT), LB_GETCOUNT, LB_GETTEXT),
              std::vector<std::wstring>{Widen("通讯异常.")});
    EXPECT_EQ(wire.NewLines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProgramWindowOnWineRefuses,
    ::testing::Values(SRefusedText{"ProductTypeCrLfSetFromOutside", IDC_RADIO_PRODUCT_TYPE,
                                   IDC_COMBO_PRODUCT_TYPE, false, "vEdge\r\nQZ_EEP 43", "产品类型"},
                      SRefusedText{"ProductTypeCrPasted", IDC_RADIO_PRODUCT_TYPE,
                                   IDC_COMBO_PRODUCT_TYPE, true, "vEdge\rQZ_EEP 43", "产品类型"},
                      SRefusedText{"MacCrLfSetFromOutside", IDC_RADIO_MAC, IDC_EDIT_MAC, false,
                                   "02:5A:C1:01:02:03\"\r\nXP0000 0958\r\nXP0701\r\n\"", "MAC地址"},
                      SRefusedText{"MacCrPasted", IDC_RADIO_MAC, IDC_EDIT_MAC, true,
                                   "02:5A:C1:01:02:03\rXP0701", "MAC地址"},
                      SRefusedText{"PortLfSetFromOutside", IDC_RADIO_PRODUCT_TYPE, IDC_COMBO_PORT,
                                   false, "%port%\n", "串口号"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tab goes round port list, 读取, 写入, product-type list, MAC edit, IP
// control and result list, and never stops on a radio button: not at the
// start, when the checked one would carry the tab-stop style the system
// gives a checked radio button, and not after a click on any of them.
TEST(ProgramWindowOnWine, TabNeverLandsOnARadioButton)
{
    CRunningProgram run;
    ASSERT_TRUE(run.Open());
    const std::vector<int> stops = {IDC_COMBO_PORT,         IDC_READ,     IDOK,
                                    IDC_COMBO_PRODUCT_TYPE, IDC_EDIT_MAC, IDC_IPADDRESS,
                                    IDC_LIST_RESULT};
    ASSERT_TRUE(WaitFor(
        "the focus on the port list at the start",
        [&] { return FocusedControlId(run.hDlg) == IDC_COMBO_PORT; },
        [&] { return run.FocusText(); }, 5s));

    for (const int nRadioId : {0, IDC_RADIO_MAC, IDC_RADIO_IP, IDC_RADIO_CLEAR_AD_EEPROM,
                               IDC_RADIO_CLEAR_MAIN_EEPROM, IDC_RADIO_PRODUCT_TYPE}) {
        SCOPED_TRACE("after a click on " + std::to_string(nRadioId));
        if (nRadioId != 0) {
            ASSERT_TRUE(run.Choose(nRadioId));
        }
        // A full round and one step more, each step awaited.
        std::vector<int> visited;
        int nFocus = FocusedControlId(run.hDlg);
        for (std::size_t i = 0; i <= stops.size(); ++i) {
            const int nBefore = nFocus;
            PressKey(VK_TAB);
            ASSERT_TRUE(WaitFor(
                "Tab to move the focus on from control " + std::to_string(nBefore),
                [&] { return (nFocus = FocusedControlId(run.hDlg)) != nBefore; },
                [&] { return run.FocusText(); }, 5s));
            visited.push_back(nFocus);
        }
        for (std::size_t i = 0; i < visited.size(); ++i) {
            const auto at = std::find(stops.begin(), stops.end(), visited[i]);
            ASSERT_NE(at, stops.end()) << "Tab stopped on control " << visited[i];
            if (i > 0) {
                const auto before = std::find(stops.begin(), stops.end(), visited[i - 1]);
                EXPECT_EQ((before - stops.begin() + 1) % static_cast<long>(stops.size()),
                          at - stops.begin());
            }
        }
    }
}

}  // namespace

/*
 * Sends mouse and keyboard input through SendInput and, with WaitFor, waits until the cursor or
 * window is in the state the next step needs, returning a failure that describes what was seen.
 * OpenMainDialog parks the pointer in the corner before starting the program, and
 * WaitUntilReadyForInput then waits first for the dialog to be in front, then for the program to
 * be idle. ClickControl and RestPointerOn move the cursor and confirm its position before anything
 * is pressed. Key presses go as press and release events in one SendInput call, and PutOnClipboard
 * readies text for a later Ctrl+V.
 */
#include "tests/win32/DesktopInput.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/DesktopProbe.h"
#include "tests/win32/WineHarness.h"

namespace {

using namespace std::chrono_literals;

// All events of one call are queued together, so a press and its release cannot be split by other
// input; the count sent is not checked.
void Send(std::vector<INPUT> inputs)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// SendInput's absolute coordinates: 0..65535 across the screen.
INPUT MoveTo(POINT point)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Scales to 0..65535 and rounds to nearest: with cx 1024, x 0 gives 512/1023, that is 0, and x
    // 1023 gives 65535.
    move.mi.dx = static_cast<LONG>((point.x * 65535 + cx / 2) / (cx - 1));
    move.mi.dy = static_cast<LONG>((point.y * 65535 + cy / 2) / (cy - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return move;
}

POINT CursorPos()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return cursor;
}

std::string PointText(POINT point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

}  // namespace

::testing::AssertionResult ParkPointer()
{
    const POINT corner{0, 0};
    ::SetCursorPos(corner.x, corner.y);
    // The cursor is set directly, then its reported position is polled until it matches, for at
    // most 5 s.
    return WaitFor(
        "the cursor parked at " + PointText(corner),
        [&] {
            const POINT cursor = CursorPos();
            return cursor.x == corner.x && cursor.y == corner.y;
        },
        [] { return "cursor at " + PointText(CursorPos()); }, 5s);
}

::testing::AssertionResult OpenMainDialog(std::optional<CProgram>& program, HWND& hDlg)
{
    if (::testing::AssertionResult parked = ParkPointer(); !parked)
        return parked;
    // The program is placed in the caller's optional before Started is checked, so the caller owns
    // it even when starting fails.
    program.emplace(VADIRE_EXE_PATH);
    if (!program->Started())
        return ::testing::AssertionFailure() << VADIRE_EXE_PATH << ": error " << ::GetLastError();
    return program->WaitForWindow(kMainDialogCaption, hDlg, 20s);
}

::testing::AssertionResult WaitUntilReadyForInput(const CProgram& program, HWND hDlg)
{
    // Foreground first, then idle; WaitForInputIdle with 0 ms is polled rather than blocking.
    const ::testing::AssertionResult inFront = WaitFor(
        "the dialog to be the foreground window", [&] { return ::GetForegroundWindow() == hDlg; },
        [&] { return DescribeInputState(hDlg); }, 10s);
    if (!inFront)
        return inFront;
    return WaitFor(
        "the program to wait for input with nothing queued",
        [&] { return program.WaitForInputIdle(0ms); },
        [&] { return "the program " + program.State() + "; " + DescribeInputState(hDlg); }, 10s);
}

namespace {

// Moves the cursor to target (screen coordinates) on hControl and waits
// until it is there.
::testing::AssertionResult MovePointer(HWND hControl, POINT target)
{
    // Moved through SendInput, not SetCursorPos, so the move takes the input queue path that a
    // device's input takes.
    Send({MoveTo(target)});
    return WaitFor(
        "the cursor at " + PointText(target) + " on " + DescribeWindow(hControl),
        [&] {
            const POINT cursor = CursorPos();
            return cursor.x == target.x && cursor.y == target.y;
        },
        [&] { return DescribeInputState(hControl); }, 5s);
}

}  // namespace

::testing::AssertionResult RestPointerOn(HWND hControl, POINT clientPoint)
{
    ::ClientToScreen(hControl, &clientPoint);
    // clientPoint has been turned into screen coordinates in place.
    return MovePointer(hControl, clientPoint);
}

::testing::AssertionResult ClickControl(HWND hControl, int dx)
{
    RECT rect{};
    ::GetWindowRect(hControl, &rect);
    // With rect 100..200 across, dx -1 aims at 150 and dx 10 at 110; vertically the middle is
    // always used.
    const POINT target{dx < 0 ? (rect.left + rect.right) / 2 : rect.left + dx,
                       (rect.top + rect.bottom) / 2};
    const ::testing::AssertionResult over = MovePointer(hControl, target);
    // If the cursor never arrives, nothing is pressed.
    if (!over)
        return over;

    // Button events carry no position, so they land wherever the cursor is now.
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({down, up});
    return ::testing::AssertionSuccess();
}

namespace {

INPUT KeyInput(WORD vk, DWORD flags = 0)
{
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = vk;
    key.ki.dwFlags = flags;
    return key;
}

}  // namespace

void PressKey(WORD vk) { Send({KeyInput(vk), KeyInput(vk, KEYEVENTF_KEYUP)}); }

void PressCtrlAnd(WORD vk)
{
    // Ctrl goes down before vk and comes up after it, all in one call.
    Send({KeyInput(VK_CONTROL), KeyInput(vk), KeyInput(vk, KEYEVENTF_KEYUP),
          KeyInput(VK_CONTROL, KEYEVENTF_KEYUP)});
}

::testing::AssertionResult PutOnClipboard(const std::wstring& text)
{
    if (!::OpenClipboard(nullptr))
        return ::testing::AssertionFailure()
               << "OpenClipboard failed (error " << ::GetLastError() << ")";
    ::EmptyClipboard();
    // Counts the terminating NUL: "ab" takes 3 wchar_t, that is 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    DWORD error = hText == nullptr ? ::GetLastError() : 0;
    if (hText != nullptr) {
        std::memcpy(::GlobalLock(hText), text.c_str(), bytes);
        ::GlobalUnlock(hText);
        // Once SetClipboardData succeeds the clipboard owns hText; on failure it is freed here.
        if (::SetClipboardData(CF_UNICODETEXT, hText) == nullptr) {
            error = ::GetLastError();
            ::GlobalFree(hText);
            hText = nullptr;
        }
    }
    ::CloseClipboard();
    // A null hText means either the allocation or the hand-over failed, and error holds the code
    // from whichever step it was.
    if (hText == nullptr)
        return ::testing::AssertionFailure()
               << "the text could not go on the clipboard (error " << error << ")";
    return ::testing::AssertionSuccess();
}

/*
 * Drives a program from outside: starts it as a child process, polls for conditions, reads its
 * controls' texts, and feeds it mouse clicks, keystrokes and clipboard text through the system's
 * input queue. WaitUntil polls a condition every 50 ms until a deadline. ClickControl turns a
 * control's screen rectangle into a point, and ClickAt converts that point to the 0 to 65535
 * absolute coordinates SendInput expects. Synthesized keys go to whichever window has the keyboard
 * focus, so a control must be focused, for example by a click, before keys are sent.
 */
#include "ProgramWindow.h"

#include <cstring>
#include <cwchar>
#include <iterator>
#include <thread>

#include "WideText.h"

using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done() is called before the deadline is checked, so it runs at least once even with a zero
    // timeout, and a condition already true returns at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

CProgram::CProgram(const std::string& path)
{
    std::wstring commandLine = L"\"" + Widen(path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &m_info)) {
        ::CloseHandle(m_info.hThread);
        m_info.hThread = nullptr;
    }
}

CProgram::~CProgram()
{
    if (m_info.hProcess == nullptr)
        return;
    if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(m_info.hProcess, 1);
    ::CloseHandle(m_info.hProcess);
}

HWND CProgram::FindWindowWithCaption(const wchar_t* caption) const
{
    const HWND hWnd = ::FindWindowW(nullptr, caption);
    DWORD pid = 0;
    if (hWnd != nullptr)
        ::GetWindowThreadProcessId(hWnd, &pid);
    return pid == m_info.dwProcessId && ::IsWindowVisible(hWnd) ? hWnd : nullptr;
}

bool CProgram::Ended(std::chrono::milliseconds timeout) const
{
    return ::WaitForSingleObject(m_info.hProcess, static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
}

DWORD CProgram::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(hWnd, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

std::vector<std::wstring> ItemsOf(HWND hWnd, UINT getCount, UINT getText)
{
    std::vector<std::wstring> items;
    const LRESULT count = ::SendMessageW(hWnd, getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        ::SendMessageW(hWnd, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

std::vector<std::wstring> StaticTextsOf(HWND hWnd)
{
    std::vector<std::wstring> texts;
    ::EnumChildWindows(
        hWnd,
        [](HWND hChild, LPARAM lParam) -> BOOL {
            wchar_t className[32] = {};
            ::GetClassNameW(hChild, className, static_cast<int>(std::size(className)));
            const std::wstring text = TextOf(hChild);
            if (_wcsicmp(className, L"Static") == 0 && !text.empty())
                reinterpret_cast<std::vector<std::wstring>*>(lParam)->push_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

int ControlIdOf(HWND hDlg, HWND hWnd)
{
    while (hWnd != nullptr && ::GetParent(hWnd) != hDlg)
        hWnd = ::GetParent(hWnd);
    return hWnd != nullptr ? ::GetDlgCtrlID(hWnd) : 0;
}

int FocusedControlId(HWND hDlg)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hDlg, nullptr), &info))
        return 0;
    return ControlIdOf(hDlg, info.hwndFocus);
}

HWND FindThreadWindow(HWND hDlg, const std::wstring& caption)
{
    struct SSearch {
        HWND hDlg;
        const std::wstring* caption;
        HWND hFound;
    } search{hDlg, &caption, nullptr};
    ::EnumThreadWindows(
        ::GetWindowThreadProcessId(hDlg, nullptr),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto& s = *reinterpret_cast<SSearch*>(lParam);
            if (hWnd == s.hDlg || !::IsWindowVisible(hWnd) || TextOf(hWnd) != *s.caption)
                return TRUE;
            s.hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

void Send(std::vector<INPUT> inputs)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(POINT point)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Scales pixels to 0 to 65535 with rounding by cx/2: on a 1024-wide screen x=0 gives 0 and
    // x=1023 gives (1023*65535+512)/1023 = 65535.
    move.mi.dx = static_cast<LONG>((point.x * 65535 + cx / 2) / (cx - 1));
    move.mi.dy = static_cast<LONG>((point.y * 65535 + cy / 2) / (cy - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // The move goes first, with a pause, so the pointer is over the target before the button goes
    // down; down and up then go in one SendInput call.
    Send({move});
    std::this_thread::sleep_for(50ms);
    Send({down, up});
}

void ClickControl(HWND hControl, int dx)
{
    RECT rect{};
    ::GetWindowRect(hControl, &rect);
    // A negative dx clicks the horizontal centre; otherwise dx pixels right of the left edge, for
    // example to hit a combo's edit field rather than its drop button.
    ClickAt({dx < 0 ? (rect.left + rect.right) / 2 : rect.left + dx, (rect.top + rect.bottom) / 2});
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

void PressKey(WORD vk)
{
    Send({KeyInput(vk), KeyInput(vk, KEYEVENTF_KEYUP)});
}

void PressCtrlAnd(WORD vk)
{
    // Ctrl is pressed before the key and released after it, so the key arrives with Ctrl held.
    Send({KeyInput(VK_CONTROL), KeyInput(vk), KeyInput(vk, KEYEVENTF_KEYUP),
          KeyInput(VK_CONTROL, KEYEVENTF_KEYUP)});
}

bool PutOnClipboard(const std::wstring& text)
{
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    // Includes the terminating null: "ab" needs 3 * 2 = 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (hText != nullptr) {
        std::memcpy(::GlobalLock(hText), text.c_str(), bytes);
        ::GlobalUnlock(hText);
        // After a successful SetClipboardData the system owns the memory; only on failure is it
        // freed here, and the result then reports false.
        if (::SetClipboardData(CF_UNICODETEXT, hText) == nullptr) {
            ::GlobalFree(hText);
            hText = nullptr;
        }
    }
    ::CloseClipboard();
    return hText != nullptr;
}

/*
 * Starts a program as a child process and inspects its windows from outside, for tests that drive
 * it under a display. CProgram keeps the PROCESS_INFORMATION from CreateProcessW, and its lookups
 * and waits all use that process handle and id; the destructor ends a process that is still
 * running. The free functions read another process's control texts through cross-process messages,
 * find the focused control and windows of a dialog's thread, and build one-line descriptions of
 * windows, the desktop and the input state for the messages of failed waits.
 */
#include "tests/win32/DesktopProbe.h"

#include <cstdint>
#include <cwchar>
#include <iterator>
#include <sstream>

#include "tests/win32/WineHarness.h"
#include "ui/win32/WideText.h"

CProgram::CProgram(const std::string& path)
{
    // The path is quoted so that spaces in it do not split the command line; CreateProcessW may
    // write into this buffer, which is why a mutable wstring's data() is passed.
    std::wstring commandLine = L"\"" + Widen(path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // On failure m_info stays zeroed, so Started() is false and the destructor does nothing; on
    // success only the process handle is kept.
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
    // A zero timeout only polls: WAIT_TIMEOUT means the process still runs, so it is killed with
    // exit code 1 before the handle is closed.
    if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(m_info.hProcess, 1);
    ::CloseHandle(m_info.hProcess);
}

HWND CProgram::FindWindowWithCaption(const wchar_t* caption) const
{
    // FindWindowW returns one window with this caption from any process, so if another process's
    // window comes back the result is null.
    const HWND hWnd = ::FindWindowW(nullptr, caption);
    DWORD pid = 0;
    if (hWnd != nullptr)
        ::GetWindowThreadProcessId(hWnd, &pid);
    // With no window pid stays 0; even if dwProcessId is also 0 because the start failed,
    // IsWindowVisible(nullptr) is false, so null is returned.
    return pid == m_info.dwProcessId && ::IsWindowVisible(hWnd) ? hWnd : nullptr;
}

::testing::AssertionResult CProgram::WaitForWindow(const wchar_t* caption, HWND& hWnd,
                                                   std::chrono::milliseconds timeout) const
{
    // The predicate stores each lookup in hWnd, so on success the caller holds the window found by
    // the last poll.
    return WaitFor(
        "a visible window of the program with the caption \"" + Narrow(caption) + "\"",
        [&] { return (hWnd = FindWindowWithCaption(caption)) != nullptr; },
        [&] { return "the program " + State() + "; windows: " + DescribeTopLevelWindows(); },
        timeout);
}

bool CProgram::Ended(std::chrono::milliseconds timeout) const
{
    return ::WaitForSingleObject(m_info.hProcess, static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
}

bool CProgram::WaitForInputIdle(std::chrono::milliseconds timeout) const
{
    // WaitForInputIdle gives 0 on success; a timeout or a failure both give false.
    return ::WaitForInputIdle(m_info.hProcess, static_cast<DWORD>(timeout.count())) == 0;
}

DWORD CProgram::ExitCode() const
{
    // Preset to STILL_ACTIVE so that a failed GetExitCodeProcess reads as still running.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

std::string CProgram::State() const
{
    if (!Ended(std::chrono::milliseconds(0)))
        return "running";
    return "exited with code " + std::to_string(ExitCode());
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
    // A count of -1 (LB_ERR or CB_ERR) makes the loop run zero times, giving an empty list.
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
            // Only controls of class Static that have text are kept; EnumChildWindows visits
            // descendants at every level, and returning TRUE keeps it going.
            if (_wcsicmp(className, L"Static") == 0 && !text.empty())
                reinterpret_cast<std::vector<std::wstring>*>(lParam)->push_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

int ControlIdOf(HWND hDlg, HWND hWnd)
{
    // Climbs until the direct child of hDlg: for a combo box's edit field the parent is the combo,
    // whose parent is hDlg, so the combo's id comes back. A window outside hDlg climbs to null and
    // gives 0.
    while (hWnd != nullptr && ::GetParent(hWnd) != hDlg)
        hWnd = ::GetParent(hWnd);
    return hWnd != nullptr ? ::GetDlgCtrlID(hWnd) : 0;
}

int FocusedControlId(HWND hDlg)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus is kept per thread, so it is read from the dialog's GUI thread, which works across
    // processes.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hDlg, nullptr), &info))
        return 0;
    return ControlIdOf(hDlg, info.hwndFocus);
}

HWND FindThreadWindow(HWND hDlg, const std::wstring& caption)
{
    // A captureless lambda cannot reach locals, so the inputs and the result travel through LPARAM
    // in this struct.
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
            // FALSE stops the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

namespace {

std::string RectText(const RECT& rect)
{
    std::ostringstream out;
    // For example "(10,20)-(310,220)".
    out << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
    return out.str();
}

}  // namespace

std::string DescribeWindow(HWND hWnd)
{
    if (hWnd == nullptr)
        return "none";
    if (!::IsWindow(hWnd))
        return "a window that is gone";
    wchar_t className[64] = {};
    ::GetClassNameW(hWnd, className, static_cast<int>(std::size(className)));
    // GetWindowText reads another process's caption without sending it a message.
    wchar_t text[128] = {};
    ::GetWindowTextW(hWnd, text, static_cast<int>(std::size(text)));
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    std::ostringstream out;
    // std::dec is restored after the hex handle so the control id and pid print in decimal.
    out << "[0x" << std::hex << reinterpret_cast<std::uintptr_t>(hWnd) << std::dec << " "
        << Narrow(className);
    // Only child windows carry a control id.
    if ((::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        out << " id " << ::GetDlgCtrlID(hWnd);
    out << " \"" << Narrow(text) << "\" pid " << pid << "]";
    return out.str();
}

std::string DescribeTopLevelWindows()
{
    std::string list;
    // GetTopWindow(nullptr) starts at the top of the z-order and GW_HWNDNEXT walks down, so the
    // list is topmost first.
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd != nullptr;
         hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(hWnd))
            continue;
        RECT rect{};
        ::GetWindowRect(hWnd, &rect);
        list += (list.empty() ? "" : ", ") + DescribeWindow(hWnd) + " at " + RectText(rect);
    }
    return list.empty() ? "no visible top-level window" : list;
}

std::string DescribeInputState(HWND hTarget)
{
    std::ostringstream out;
    out << "foreground " << DescribeWindow(::GetForegroundWindow());
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // When the thread's GUI info cannot be read, that part is left out of the text.
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(hTarget, nullptr), &thread)) {
        out << "; its thread's active " << DescribeWindow(thread.hwndActive) << ", focus "
            << DescribeWindow(thread.hwndFocus) << ", capture "
            << DescribeWindow(thread.hwndCapture);
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    out << "; cursor at (" << cursor.x << "," << cursor.y << ") over "
        << DescribeWindow(::WindowFromPoint(cursor));
    RECT rect{};
    ::GetWindowRect(hTarget, &rect);
    out << "; target " << DescribeWindow(hTarget) << " at " << RectText(rect);
    return out.str();
}

// Another program's windows as a test sees them from outside: the program
// as a child process, its windows and controls' texts, which control has
// the focus, and a description of the desktop (foreground window, cursor,
// what lies under it) for the message of a wait that ran out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"

// The caption of VADire.exe's main dialog.
inline constexpr const wchar_t* kMainDialogCaption = L"Orvane VADire(Build Date 2017-05-11)";

// The program as a child process, ended by force if a test leaves it running.
class CProgram {
public:
    explicit CProgram(const std::string& path);
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD ProcessId() const { return m_info.dwProcessId; }

    // The visible top-level window of this process with the caption.
    HWND FindWindowWithCaption(const wchar_t* caption) const;
    // Waits until that window is shown and hands it back in hWnd; a failure
    // says what state the program is in and which windows there are.
    ::testing::AssertionResult WaitForWindow(const wchar_t* caption, HWND& hWnd,
                                             std::chrono::milliseconds timeout) const;
    bool Ended(std::chrono::milliseconds timeout) const;
    // True once the program's thread waits for input with nothing queued.
    bool WaitForInputIdle(std::chrono::milliseconds timeout) const;
    DWORD ExitCode() const;
    // "running", or "exited with code N".
    std::string State() const;

private:
    PROCESS_INFORMATION m_info{};
};

// Texts of another process's controls, through the messages the system
// carries across processes.
std::wstring TextOf(HWND hWnd);
std::vector<std::wstring> ItemsOf(HWND hWnd, UINT getCount, UINT getText);
// The texts of a window's static controls that have one (a message box's text).
std::vector<std::wstring> StaticTextsOf(HWND hWnd);

// The control of dialog hDlg a window belongs to (a combo box for its edit
// field, the IP control for one of its fields), 0 for none; and the one that
// has the keyboard focus in the dialog's thread.
int ControlIdOf(HWND hDlg, HWND hWnd);
int FocusedControlId(HWND hDlg);

// A visible window of hDlg's thread other than hDlg with this caption, such
// as a message box; null when there is none.
HWND FindThreadWindow(HWND hDlg, const std::wstring& caption);

// A window in a few words: handle, class, control id, text, process.
std::string DescribeWindow(HWND hWnd);
// The visible top-level windows, topmost first.
std::string DescribeTopLevelWindows();
// What decides where input goes: the foreground window, the active, focus
// and capture windows of hTarget's thread, the cursor and the window under
// it, and where hTarget is on the screen.
std::string DescribeInputState(HWND hTarget);

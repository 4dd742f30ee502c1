// Driving VADire.exe as a separate process under Wine, as an operator
// would: start it, find its windows, read its controls through the messages
// the system carries across processes, and give it mouse and keyboard input
// through the system's input queue (SendInput), like a real device.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

inline constexpr const wchar_t* kMainDialogCaption = L"Orvane VADire(Build Date 2017-05-11)";

// Polls until done() holds, at most timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The program as a child process, ended by force if a test leaves it running.
class CProgram {
public:
    explicit CProgram(const std::string& path);
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Started() const { return m_info.hProcess != nullptr; }
    // The visible top-level window of this process with the caption.
    HWND FindWindowWithCaption(const wchar_t* caption) const;
    bool Ended(std::chrono::milliseconds timeout) const;
    DWORD ExitCode() const;

private:
    PROCESS_INFORMATION m_info{};
};

// Texts of another process's controls.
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

// Mouse and keyboard input, as a device would give it.
void Send(std::vector<INPUT> inputs);
void ClickAt(POINT point);
// Clicks a control dx pixels from its left edge (its middle when dx < 0),
// half way down.
void ClickControl(HWND hControl, int dx = -1);
void PressKey(WORD vk);
// Ctrl held while vk is pressed (Ctrl+A, Ctrl+V).
void PressCtrlAnd(WORD vk);

// Puts text on the clipboard as CF_UNICODETEXT; false when it could not.
bool PutOnClipboard(const std::wstring& text);

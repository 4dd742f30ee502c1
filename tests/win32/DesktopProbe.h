// Another program's windows as a test sees them from outside: the program
// as a child process, its controls' texts, and a description of the
// desktop (foreground window, cursor, what lies under it) for the message
// of a wait that ran out.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "PlatformTypes.h"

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

// A window in a few words: handle, class, control id, text, process.
std::string DescribeWindow(HWND hWnd);
// The visible top-level windows, topmost first.
std::string DescribeTopLevelWindows();
// What decides where input goes: the foreground window, the active, focus
// and capture windows of hTarget's thread, the cursor and the window under
// it, and where hTarget is on the screen.
std::string DescribeInputState(HWND hTarget);

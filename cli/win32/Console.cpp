#include <windows.h>
// shellapi.h needs the types of windows.h before it.
#include <shellapi.h>

#include "cli/Console.h"
#include "frontend/win32/Utf16.h"

namespace {

volatile LONG g_stopCode = 0;

BOOL WINAPI NoteStop(DWORD event)
{
    // Ctrl+C as SIGINT (130), Ctrl+Break as SIGTERM would be, the console
    // closing as SIGHUP; Windows ends the process soon after a close, so
    // the exchange under way may not finish then.
    const LONG code = event == CTRL_C_EVENT ? 130 : event == CTRL_BREAK_EVENT ? 143 : 129;
    ::InterlockedCompareExchange(&g_stopCode, code, 0);
    return TRUE;
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           ::GetConsoleMode(handle, &mode) != 0;
}

// A console shows UTF-16 whatever its code page; a file or pipe gets UTF-8.
void Write(DWORD which, std::string_view utf8)
{
    const HANDLE handle = ::GetStdHandle(which);
    if (utf8.empty() || handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return;
    if (IsConsole(handle)) {
        const std::wstring wide = Widen(utf8);
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    while (!utf8.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) ||
            written == 0)
            return;
        utf8.remove_prefix(written);
    }
}

}  // namespace

std::vector<std::string> CommandLineUtf8(int, char**)
{
    // The wide command line, so that no character is lost to the ANSI code
    // page on the way; values reach the terminal in code page 936 later.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

void WriteOut(std::string_view utf8) { Write(STD_OUTPUT_HANDLE, utf8); }

void WriteErr(std::string_view utf8) { Write(STD_ERROR_HANDLE, utf8); }

bool StdinIsTerminal() { return IsConsole(::GetStdHandle(STD_INPUT_HANDLE)); }

bool StderrIsTerminal() { return IsConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

std::optional<std::string> ReadAnswerLine()
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line;
    for (;;) {
        wchar_t c = 0;
        DWORD read = 0;
        if (!::ReadConsoleW(input, &c, 1, &read, nullptr) || read == 0 || StopRequested() != 0)
            return std::nullopt;
        if (c == L'\n')
            break;
        if (c != L'\r')
            line.push_back(c);
    }
    return Narrow(line);
}

void InstallStopHandlers() { ::SetConsoleCtrlHandler(NoteStop, TRUE); }

int StopRequested() { return static_cast<int>(g_stopCode); }

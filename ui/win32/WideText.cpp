/*
 * Reads a window's UTF-16 text and returns it as UTF-8.
 */
#include "ui/win32/WideText.h"

#include <vector>

std::string WindowTextUtf8(HWND hWnd)
{
    const int nLength = ::GetWindowTextLengthW(hWnd);
    if (nLength <= 0)
        return {};
    std::vector<wchar_t> text(static_cast<std::size_t>(nLength) + 1, L'\0');
    const int nCopied = ::GetWindowTextW(hWnd, text.data(), nLength + 1);
    // Uses the copied count, which can be smaller than the reported length, rather than nLength.
    return Narrow(std::wstring_view(text.data(), static_cast<std::size_t>(nCopied)));
}

/*
 * Converts between UTF-8 and UTF-16 with the two-call Windows pattern: the first call measures the
 * output, the second fills a buffer of exactly that size.
 */
#include "frontend/win32/Utf16.h"

#include <windows.h>

std::wstring Widen(std::string_view utf8)
{
    // Empty input returns early, since a length of 0 makes the conversion call fail.
    if (utf8.empty())
        return {};
    const int nSize = static_cast<int>(utf8.size());
    const int nWide = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), nSize, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(nWide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), nSize, wide.data(), nWide);
    return wide;
}

std::string Narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int nSize = static_cast<int>(utf16.size());
    const int nBytes =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), nSize, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(nBytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), nSize, narrow.data(), nBytes, nullptr, nullptr);
    return narrow;
}

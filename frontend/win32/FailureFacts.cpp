/*
 * Maps a Windows error code from a failed exchange to the system's message text and a cause, using
 * the stage to tell a refusal at open from a line lost later.
 */
#include <windows.h>

#include <string>

#include "frontend/FailureReason.h"
#include "frontend/win32/Utf16.h"

namespace {

using Cause = SFailureFacts::Cause;

// The system's text in the user's language, as UTF-8 without its line end.
std::string SystemText(DWORD code)
{
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
    // through the cast pointer, hence the LocalFree below.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
        0, nullptr);
    if (length == 0 || text == nullptr)
        return {};
    std::wstring wide(text, length);
    ::LocalFree(text);
    // Trailing CR, LF and spaces are stripped so the text fits on one line.
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.pop_back();
    return Narrow(wide);
}

}  // namespace

SFailureFacts GatherFailureFacts(const SLinkFailure& failure)
{
    SFailureFacts facts;
    facts.failure = failure;
    facts.systemText = SystemText(failure.code);
    switch (failure.code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        // A missing path counts only at open; the same code at a later stage gets no cause.
        if (failure.stage == ExchangeStage::Open)
            facts.cause = Cause::NoSuchPort;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // Windows does not tell another program's hold from a refusal.
        if (failure.stage == ExchangeStage::Open)
            facts.cause = Cause::Held;
        break;
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_NOT_CONNECTED:
        // These codes mean a lost line only after a successful open; at open they leave the cause
        // unset.
        if (failure.stage != ExchangeStage::Open)
            facts.cause = Cause::LineGone;
        break;
    default: break;
    }
    return facts;
}

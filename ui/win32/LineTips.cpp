#include "ui/win32/LineTips.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win32/WideText.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kToolId = 1;
// A reason is read, not glanced at: it stays up while the pointer rests.
constexpr int kShownMilliseconds = 30000;

}  // namespace

CLineTips::~CLineTips() { Detach(); }

void CLineTips::Attach(HWND hList)
{
    if (m_hList != nullptr || hList == nullptr)
        return;
    // Owned by the dialog, shown even while another window is active.
    m_hTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetParent(hList),
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (m_hTip == nullptr)
        return;  // no tooltip: the lines read as they are
    m_hList = hList;

    // One tool over the whole list; its text is asked for each time it
    // shows, and is the reason of the line under the pointer then.
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = hList;
    tool.uId = kToolId;
    ::GetClientRect(hList, &tool.rect);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(m_hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A width makes the tooltip break its lines (the reason has two), as
    // wide as the list it explains.
    RECT list{};
    ::GetWindowRect(hList, &list);
    ::SendMessageW(m_hTip, TTM_SETMAXTIPWIDTH, 0, list.right - list.left);
    ::SendMessageW(m_hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kShownMilliseconds, 0));
    ::SetWindowSubclass(hList, &CLineTips::ListProc, kSubclassId,
                        reinterpret_cast<DWORD_PTR>(this));
}

void CLineTips::Detach()
{
    if (m_hList != nullptr)
        ::RemoveWindowSubclass(m_hList, &CLineTips::ListProc, kSubclassId);
    // The dialog, its owner, may have taken it down already.
    if (m_hTip != nullptr && ::IsWindow(m_hTip))
        ::DestroyWindow(m_hTip);
    m_hList = nullptr;
    m_hTip = nullptr;
}

void CLineTips::Reset()
{
    m_reasons.clear();
    if (m_hTip != nullptr)
        ::SendMessageW(m_hTip, TTM_POP, 0, 0);
}

void CLineTips::Inserted(int nIndex)
{
    // As LB_INSERTSTRING: -1 (or past the end) appends.
    const std::size_t at = nIndex < 0
                               ? m_reasons.size()
                               : std::min(static_cast<std::size_t>(nIndex), m_reasons.size());
    m_reasons.insert(m_reasons.begin() + static_cast<std::ptrdiff_t>(at), std::wstring());
}

void CLineTips::SetReason(int nIndex, const std::string& reason)
{
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_reasons.size())
        m_reasons[static_cast<std::size_t>(nIndex)] = Widen(reason);
}

int CLineTips::LineUnderCursor() const
{
    POINT cursor{};
    RECT client{};
    if (!::GetCursorPos(&cursor) || !::ScreenToClient(m_hList, &cursor) ||
        !::GetClientRect(m_hList, &client) || !::PtInRect(&client, cursor))
        return -1;
    const LRESULT hit =
        ::SendMessageW(m_hList, LB_ITEMFROMPOINT, 0, MAKELPARAM(cursor.x, cursor.y));
    if (HIWORD(hit) != 0)
        return -1;  // below the last line
    return LOWORD(hit);
}

LRESULT CALLBACK CLineTips::ListProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR dwRefData)
{
    auto* self = reinterpret_cast<CLineTips*>(dwRefData);
    switch (nMessage) {
    case WM_NOTIFYFORMAT:
        // The tooltip asks how to talk to the list: in UTF-16.
        if (lParam == NF_QUERY)
            return NFR_UNICODE;
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom != self->m_hTip || header->code != TTN_GETDISPINFOW)
            break;
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const int nLine = self->LineUnderCursor();
        self->m_nShownLine = nLine;
        static wchar_t none[] = L"";
        // An empty text shows no tooltip: lines without a reason.
        info->lpszText = nLine >= 0 && static_cast<std::size_t>(nLine) < self->m_reasons.size()
                             ? self->m_reasons[static_cast<std::size_t>(nLine)].data()
                             : none;
        return 0;
    }
    case WM_MOUSEMOVE:
        // Onto another line: the shown reason is not this line's; it goes,
        // and the tooltip asks again once the pointer rests.
        if (::IsWindowVisible(self->m_hTip) && self->LineUnderCursor() != self->m_nShownLine)
            ::SendMessageW(self->m_hTip, TTM_POP, 0, 0);
        break;
    case WM_NCDESTROY: self->Detach(); break;
    default: break;
    }
    return ::DefSubclassProc(hWnd, nMessage, wParam, lParam);
}

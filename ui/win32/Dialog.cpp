/*
 * Runs modal dialogs from resource templates and routes their messages to C++ handlers. DoModal
 * hands the object to DialogBoxParamW. DialogProc stores it in DWLP_USER on WM_INITDIALOG and
 * reads it back for each later message. Dispatch then either runs OnInitDialog and centres the
 * window, or looks up a handler in the chain of message maps. A handler may call Default to give
 * the message back to the dialog manager. Data exchange runs DoDataExchange towards the controls
 * at start-up and from them on OK.
 */
#include "ui/win32/Dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "ui/win32/WideText.h"

namespace {

// Merges the lambdas into one visitor, so std::visit calls the one whose parameter matches the
// handler type held in the entry.
template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

// Binds only while m_hWnd is still null, so later exchanges keep the first binding; if the
// template has no control nId, m_hWnd stays null and the next exchange tries again.
void DDX_Control(CDataExchange* pDX, int nId, CWnd& control)
{
    if (control.m_hWnd == nullptr)
        control.m_hWnd = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), nId);
}

const SMessageMap* CDialog::GetThisMessageMap()
{
    // The base map's pBaseMap is null, which ends FindEntry's walk up the chain.
    static const SMessageMapEntry entries[] = {
        OnClicked(IDOK, &CDialog::OnOK),
        OnClicked(IDCANCEL, &CDialog::OnCancel),
    };
    static const SMessageMap map{nullptr, entries};
    return &map;
}

CDialog::CDialog(UINT nIDTemplate, HWND hParent) : m_nIDTemplate(nIDTemplate), m_hParent(hParent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    // A template may name the IP-address control, whose window class the
    // common controls register only on request.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_INTERNET_CLASSES};
    ::InitCommonControlsEx(&controls);
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDTemplate),
                             m_hParent, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR nResult) { ::EndDialog(m_hWnd, nResult); }

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    // Always reports TRUE; the exchange has no way to fail validation.
    CDataExchange dx{this, bSaveAndValidate};
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog()
{
    // The first exchange, towards the controls, is also the one that binds every DDX_Control
    // member.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CDialog* self = nullptr;
    if (nMessage == WM_INITDIALOG) {
        // On WM_INITDIALOG, lParam is the this pointer that DoModal passed to DialogBoxParamW.
        self = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        self->m_hWnd = hWnd;
    } else {
        self = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
    }
    // Messages that come before WM_INITDIALOG (WM_SETFONT) go to the dialog
    // manager alone.
    if (self == nullptr)
        return FALSE;
    const INT_PTR result = self->Dispatch(nMessage, wParam, lParam);
    // WM_NCDESTROY is the window's last message, so the handle is dropped once it has been
    // dispatched.
    if (nMessage == WM_NCDESTROY)
        self->m_hWnd = nullptr;
    return result;
}

const SMessageMapEntry* CDialog::FindEntry(UINT nMessage, WPARAM wParam) const
{
    // Searches the most derived map first and then each base map, so an entry in a derived class
    // wins over a base entry for the same message and control. For WM_COMMAND the high word of
    // wParam is the notification code and the low word is the id: a click on IDOK arrives as
    // BN_CLICKED (0) and 1.
    for (const SMessageMap* map = GetMessageMap(); map != nullptr; map = map->pBaseMap) {
        for (const SMessageMapEntry& entry : map->entries) {
            if (entry.nMessage != nMessage)
                continue;
            if (nMessage == WM_COMMAND &&
                (entry.nCode != HIWORD(wParam) || entry.nId != LOWORD(wParam)))
                continue;
            return &entry;
        }
    }
    return nullptr;
}

INT_PTR CDialog::Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG bypasses the map; the value OnInitDialog returns tells the dialog manager
    // whether to set the focus itself.
    if (nMessage == WM_INITDIALOG) {
        const BOOL bFocusFirst = OnInitDialog();
        CenterOverOwner();
        return bFocusFirst;
    }

    const SMessageMapEntry* entry = FindEntry(nMessage, wParam);
    if (entry == nullptr)
        return FALSE;

    // Cleared before each handler runs, so a Default() from an earlier message cannot carry over.
    m_bDefault = false;
    INT_PTR direct = 0;
    std::visit(Overloaded{
                   [&](PfnVoid pfn) { (this->*pfn)(); },
                   [&](PfnSysCommand pfn) { (this->*pfn)(static_cast<UINT>(wParam), lParam); },
                   [&](PfnQueryIcon pfn) { direct = reinterpret_cast<INT_PTR>((this->*pfn)()); },
               },
               entry->pfn);
    // FALSE makes the dialog manager do its own processing, as if no handler had been found.
    if (m_bDefault)
        return FALSE;
    // WM_QUERYDRAGICON is one of the few messages whose answer is the
    // dialog procedure's own return value.
    if (nMessage == WM_QUERYDRAGICON)
        return direct;
    // The handled message's result is 0 in DWLP_MSGRESULT; the TRUE returned below tells the
    // dialog manager the message was handled.
    if (m_hWnd != nullptr)
        ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
    return TRUE;
}

void CDialog::CenterOverOwner()
{
    // A template without DS_CENTER placed at (0, 0) opens centred over its
    // owner; the main dialog centres itself on the screen.
    const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if ((style & DS_CENTER) != 0 || hOwner == nullptr)
        return;
    RECT dlg{};
    RECT owner{};
    ::GetWindowRect(m_hWnd, &dlg);
    ::GetWindowRect(hOwner, &owner);
    const int cx = dlg.right - dlg.left;
    const int cy = dlg.bottom - dlg.top;
    // Example: an owner 800 wide whose left edge is at 100, and a dialog 300 wide, give x = 100 +
    // (800 - 300) / 2 = 350.
    int x = owner.left + ((owner.right - owner.left) - cx) / 2;
    int y = owner.top + ((owner.bottom - owner.top) - cy) / 2;

    // Kept inside the work area of the owner's monitor.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(hOwner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // The max is applied after the min, so a dialog wider than the work area keeps its left
        // edge at work.left. Example: a work area from 0 to 1920, cx 300 and x 1800 give min(1800,
        // 1620) = 1620.
        x = std::max<int>(work.left, std::min<int>(x, work.right - cx));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - cy));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring ApplicationName()
{
    // GetModuleFileNameW returns the full buffer size when it truncates, so only a smaller count
    // means the whole path fits; otherwise the buffer doubles from MAX_PATH and the call is
    // repeated.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD nLength =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (nLength < path.size()) {
            path.resize(nLength);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring name(path.begin(), path.end());
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(L'.');
    // dot > 0 keeps a name that starts with its only dot whole; app.exe becomes app.
    if (dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    return name;
}

int ShowMessageBox(HWND hOwner, const std::string& text, UINT type)
{
    // Returns MessageBoxW's id of the pressed button, or 0 if the box could not be shown.
    return ::MessageBoxW(hOwner, Widen(text).c_str(), ApplicationName().c_str(), type);
}

/*
 * The tool's main dialog builds on CDialog, with a message map chained to the base map and
 * controls bound in DoDataExchange. It implements IDialogView so that the shared dialog logic can
 * read and write controls by id. Radio clicks keep m_nOperation in step with the checked radio
 * button. Read and Write set m_bRead and run the chosen operation over m_deviceLink, converting
 * text with m_codePage. Seams supply the message box and the about box; an empty message box seam
 * falls back to ShowMessageBox.
 */
#include "ui/win32/TessorDeployToolDlg.h"

#include "ui/DialogContent.h"
#include "ui/RadioGroup.h"
#include "ui/Resource.h"
#include "ui/RunOperation.h"
#include "ui/win32/WideText.h"

CTessorDeployToolDlg::CTessorDeployToolDlg(Seams seams, HWND hParent)
    : CDialog(IDD_MAIN, hParent), m_nOperation(0), m_seams(std::move(seams))
{
    // Filling in the default lets MessageBox call the seam without a check; aboutBox gets no
    // default, and without it the system menu gets no About item.
    if (!m_seams.messageBox)
        m_seams.messageBox = &ShowMessageBox;
    // Icons from LoadIconW are shared by the system and are not destroyed by the dialog.
    m_hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CTessorDeployToolDlg::~CTessorDeployToolDlg() = default;

const SMessageMap* CTessorDeployToolDlg::GetThisMessageMap()
{
    using Self = CTessorDeployToolDlg;
    static const SMessageMapEntry entries[] = {
        OnMessage(WM_SYSCOMMAND, &Self::OnSysCommand),
        OnMessage(WM_PAINT, &Self::OnPaint),
        OnMessage(WM_QUERYDRAGICON, &Self::OnQueryDragIcon),
        OnClicked(IDC_RADIO_PRODUCT_TYPE, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_MAC, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_IP, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_CLEAR_AD_EEPROM, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_USID, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_UCID, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_UPGRADE_PRINTER, &Self::OnRadioClicked),
        OnClicked(IDC_RADIO_CLEAR_MAIN_EEPROM, &Self::OnRadioClicked),
        // IDOK runs a Write and never reaches the base, so the dialog ends
        // only through IDCANCEL.
        OnClicked(IDOK, &Self::OnWriteClicked),
        OnClicked(IDC_READ, &Self::OnReadClicked),
    };
    // IDCANCEL has no entry here, so it reaches CDialog's OnCancel through the base map.
    static const SMessageMap map{CDialog::GetThisMessageMap(), entries};
    return &map;
}

void CTessorDeployToolDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnWrite);
    DDX_Control(pDX, IDC_COMBO_PORT, m_comboPort);
    DDX_Control(pDX, IDC_COMBO_PRODUCT_TYPE, m_comboProductType);
    DDX_Control(pDX, IDC_EDIT_MAC, m_editMac);
    DDX_Control(pDX, IDC_IPADDRESS, m_ipAddress);
    DDX_Control(pDX, IDC_EDIT_USID, m_editUsid);
    DDX_Control(pDX, IDC_EDIT_UCID, m_editUcid);
    // Saving reads the checked radio button into m_nOperation; loading checks the radio button for
    // m_nOperation.
    if (pDX->m_bSaveAndValidate)
        m_nOperation = radiogroup::FromControls(*this);
    else
        radiogroup::ToControls(*this, m_nOperation);
    // Runs after the radio exchange, so any tab stop that checking a radio button added is removed
    // again.
    KeepRadiosOutOfTabOrder();
    DDX_Control(pDX, IDC_LIST_RESULT, m_listResult);
}

void CTessorDeployToolDlg::KeepRadiosOutOfTabOrder()
{
    // Checking a radio button, by a click or by the exchange above, gives it
    // the tab-stop style; the template keeps every radio button out of the
    // tab order, so Tab never lands on one.
    for (const int nRadioId : radiogroup::kOperationRadioIds) {
        const HWND hRadio = ::GetDlgItem(m_hWnd, nRadioId);
        const LONG_PTR style = ::GetWindowLongPtrW(hRadio, GWL_STYLE);
        // Only a style that has WS_TABSTOP is rewritten, and every other style bit is kept.
        if (style & WS_TABSTOP)
            ::SetWindowLongPtrW(hRadio, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    }
}

BOOL CTessorDeployToolDlg::OnInitDialog()
{
    // The base exchange binds every member control before FillInitialContent below writes to them.
    CDialog::OnInitDialog();

    // "About" at the end of the system menu, behind a separator.
    if (const HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE);
        hSysMenu != nullptr && m_seams.aboutBox) {
        const wchar_t* pszAbout = nullptr;
        // With a buffer length of 0, LoadStringW stores a read-only pointer to the resource text
        // in pszAbout and returns its length; that text is not null-terminated, so it is copied
        // using that length.
        const int nLength = ::LoadStringW(::GetModuleHandleW(nullptr), IDS_ABOUTBOX,
                                          reinterpret_cast<wchar_t*>(&pszAbout), 0);
        // Without the string resource, neither the separator nor the item is added.
        if (nLength > 0) {
            const std::wstring about(pszAbout, static_cast<std::size_t>(nLength));
            ::AppendMenuW(hSysMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(hSysMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }

    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The shared logic gets the dialog as its view, together with the port source seam.
    FillInitialContent(*this, m_codePage, m_seams.portSource);
    return TRUE;  // the focus goes to the first tab stop, the port list
}

void CTessorDeployToolDlg::OnSysCommand(UINT nID, LPARAM)
{
    // The system uses the low four bits of WM_SYSCOMMAND ids, so they are masked off before the
    // comparison; any other command goes back to the dialog manager through Default.
    if ((nID & 0xFFF0u) == IDM_ABOUTBOX && m_seams.aboutBox)
        m_seams.aboutBox(m_hWnd);
    else
        Default();
}

void CTessorDeployToolDlg::OnPaint()
{
    // A dialog that is not minimised is painted normally by the dialog manager.
    if (!::IsIconic(m_hWnd)) {
        Default();
        return;
    }
    // Minimised: the icon, centred in the client area.
    PAINTSTRUCT paint{};
    const HDC hDC = ::BeginPaint(m_hWnd, &paint);
    ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    RECT rect{};
    ::GetClientRect(m_hWnd, &rect);
    // Example: a client area 36 wide and an icon 32 wide give x = (36 - 32 + 1) / 2 = 2.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    ::DrawIcon(hDC, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
}

// HICON and HCURSOR are the same handle type; Dispatch passes this value on as the procedure's
// return value.
HCURSOR CTessorDeployToolDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Saving on each click keeps m_nOperation equal to the checked radio button and takes the tab stop
// off again.
void CTessorDeployToolDlg::OnRadioClicked() { UpdateData(TRUE); }

void CTessorDeployToolDlg::OnWriteClicked()
{
    // Write and Read share one path and differ only in the direction flag.
    m_bRead = FALSE;
    RunOperation();
}

void CTessorDeployToolDlg::OnReadClicked()
{
    m_bRead = TRUE;
    RunOperation();
}

void CTessorDeployToolDlg::RunOperation()
{
    dlglogic::RunOperation(*this, m_codePage, m_deviceLink, m_nOperation, m_bRead);
}

int CTessorDeployToolDlg::MessageBox(const std::string& text, UINT type)
{
    // The constructor guarantees that the seam is set.
    return m_seams.messageBox(m_hWnd, text, type);
}

void CTessorDeployToolDlg::ResetContent(int nId)
{
    // Any other id is ignored; InsertString below treats ids the same way.
    if (nId == IDC_LIST_RESULT)
        m_listResult.ResetContent();
    else if (nId == IDC_COMBO_PORT)
        m_comboPort.ResetContent();
    else if (nId == IDC_COMBO_PRODUCT_TYPE)
        m_comboProductType.ResetContent();
}

void CTessorDeployToolDlg::InsertString(int nId, int nIndex, const std::string& text)
{
    if (nId == IDC_LIST_RESULT)
        m_listResult.InsertString(nIndex, text);
    else if (nId == IDC_COMBO_PORT)
        m_comboPort.InsertString(nIndex, text);
    else if (nId == IDC_COMBO_PRODUCT_TYPE)
        m_comboProductType.InsertString(nIndex, text);
}

std::string CTessorDeployToolDlg::GetWindowText(int nId) const
{
    return WindowTextUtf8(::GetDlgItem(m_hWnd, nId));
}

void CTessorDeployToolDlg::SetWindowText(int nId, const std::string& text)
{
    ::SetWindowTextW(::GetDlgItem(m_hWnd, nId), Widen(text).c_str());
}

bool CTessorDeployToolDlg::IsChecked(int nId) const
{
    // An indeterminate button counts as unchecked.
    return ::IsDlgButtonChecked(m_hWnd, nId) == BST_CHECKED;
}

void CTessorDeployToolDlg::SetCheck(int nId, bool bChecked)
{
    ::CheckDlgButton(m_hWnd, nId, bChecked ? BST_CHECKED : BST_UNCHECKED);
}

bool CTessorDeployToolDlg::IsIpBlank(int nId) const
{
    // Any id other than the IP control reads as blank, and GetIpAddress returns 0 for it.
    return nId != IDC_IPADDRESS || m_ipAddress.IsBlank();
}

DWORD CTessorDeployToolDlg::GetIpAddress(int nId) const
{
    return nId == IDC_IPADDRESS ? m_ipAddress.GetAddress() : 0;
}

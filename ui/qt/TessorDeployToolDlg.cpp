/*
 * Builds the main dialog from its template and serves as the view that the platform-neutral dialog
 * logic drives by control id. Construction lays out the controls, binds the member pointers and
 * wires the radio buttons, Write and Read. The first show runs OnInitDialog, which fills the
 * lists. Write and Read set the direction flag and hand the stored operation, code page and device
 * link to dlglogic::RunOperation. That function reports back through the view methods here and the
 * message-box seam.
 */
#include "ui/qt/TessorDeployToolDlg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "ui/DialogContent.h"
#include "ui/RadioGroup.h"
#include "ui/Resource.h"
#include "ui/RunOperation.h"
#include "ui/qt/AppIcon.h"
#include "ui/qt/IpAddressCtrl.h"
#include "ui/qt/MessageBox.h"

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Null when the id is absent or its widget is of another type, since qobject_cast returns null on
// a mismatch.
template <typename Widget> Widget* Bind(const std::vector<SBuiltControl>& controls, int nId)
{
    return qobject_cast<Widget*>(FindBuiltControl(controls, nId));
}

}  // namespace

CTessorDeployToolDlg::CTessorDeployToolDlg(Seams seams, QWidget* parent)
    : QDialog(parent), m_hIcon(LoadAppIcon()), m_seams(std::move(seams))
{
    // An empty seam falls back to the real modal box, so MessageBox below can always call it.
    if (!m_seams.messageBox)
        m_seams.messageBox = &ShowMessageBox;

    // Must come before DoDataExchange, whose bindings look ids up in m_controls; the connects
    // below then use those pointers.
    ApplyDialogTemplate(*this, MainDialogTemplate(), m_controls);
    DoDataExchange(false);

    // Each click copies the group's checked button into m_nOperation through DoDataExchange(true).
    for (const int nRadioId : radiogroup::kOperationRadioIds) {
        connect(Bind<QRadioButton>(m_controls, nRadioId), &QRadioButton::clicked, this,
                &CTessorDeployToolDlg::OnRadioClicked);
    }
    connect(m_btnWrite, &QPushButton::clicked, this, &CTessorDeployToolDlg::OnWriteClicked);
    connect(Bind<QPushButton>(m_controls, IDC_READ), &QPushButton::clicked, this,
            &CTessorDeployToolDlg::OnReadClicked);
}

CTessorDeployToolDlg::~CTessorDeployToolDlg() = default;

void CTessorDeployToolDlg::setVisible(bool bVisible)
{
    // The flag keeps initialisation to the first show; hiding and showing again leaves the content
    // as it is.
    if (bVisible && !m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(bVisible);
}

void CTessorDeployToolDlg::DoDataExchange(bool bSaveAndValidate)
{
    // Binding happens once, the first time through; the widgets stay put.
    if (m_btnWrite == nullptr) {
        m_btnWrite = Bind<QPushButton>(m_controls, IDOK);
        m_comboPort = Bind<QComboBox>(m_controls, IDC_COMBO_PORT);
        m_comboProductType = Bind<QComboBox>(m_controls, IDC_COMBO_PRODUCT_TYPE);
        m_editMac = Bind<QLineEdit>(m_controls, IDC_EDIT_MAC);
        m_ipAddress = Bind<CIpAddressCtrl>(m_controls, IDC_IPADDRESS);
        m_editUsid = Bind<QLineEdit>(m_controls, IDC_EDIT_USID);
        m_editUcid = Bind<QLineEdit>(m_controls, IDC_EDIT_UCID);
    }
    // Saving reads which radio is checked; loading checks the radio of m_nOperation, which starts
    // at 0.
    if (bSaveAndValidate) {
        m_nOperation = radiogroup::FromControls(*this);
    } else {
        radiogroup::ToControls(*this, m_nOperation);
    }
    if (m_listResult == nullptr)
        m_listResult = Bind<QListWidget>(m_controls, IDC_LIST_RESULT);
}

bool CTessorDeployToolDlg::OnInitDialog()
{
    // The pointers are already bound, so this only applies m_nOperation to the radios again.
    DoDataExchange(false);

    // The window manager owns the title-bar menu here, so the About entry
    // lives in the dialog's context menu instead.
    const std::string_view aboutText = LoadStringResource(IDS_ABOUTBOX);
    // The entry needs a text and an about seam, and the null check keeps a second call from adding
    // a duplicate.
    if (!aboutText.empty() && m_seams.aboutBox && m_aboutAction == nullptr) {
        m_aboutAction = addAction(Utf8(std::string(aboutText)));
        m_aboutAction->setObjectName(QStringLiteral("IDM_ABOUTBOX"));
        m_aboutAction->setProperty(kControlIdProperty, IDM_ABOUTBOX);
        connect(m_aboutAction, &QAction::triggered, this, &CTessorDeployToolDlg::OpenAboutBox);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    setWindowIcon(m_hIcon);

    // Fills the controls, with *this as the view and the port list taken from the port-source
    // seam.
    FillInitialContent(*this, m_codePage, m_seams.portSource);
    // Neither list selects an entry: the edit fields stay as they were.
    m_comboProductType->setCurrentIndex(-1);
    m_comboPort->setCurrentIndex(-1);

    // The first tab stop, the port list, takes the keyboard focus.
    m_comboPort->setFocus(Qt::OtherFocusReason);
    return true;
}

void CTessorDeployToolDlg::OnSysCommand(unsigned nID)
{
    // The low four bits are masked off before comparing, so a command differing from IDM_ABOUTBOX
    // only in those bits still opens the box.
    if ((nID & 0xFFF0u) == IDM_ABOUTBOX && m_seams.aboutBox)
        m_seams.aboutBox(this);
}

void CTessorDeployToolDlg::OpenAboutBox() { OnSysCommand(IDM_ABOUTBOX); }

void CTessorDeployToolDlg::OnRadioClicked() { DoDataExchange(true); }

void CTessorDeployToolDlg::OnWriteClicked()
{
    // m_bRead gives RunOperation its direction: FALSE for Write, TRUE for Read.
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
    return m_seams.messageBox(this, text, type);
}

void CTessorDeployToolDlg::ResetContent(int nId)
{
    // An unknown id gives null, which both casts pass through, so nothing happens; other kinds of
    // controls are ignored too.
    QWidget* control = Control(nId);
    if (auto* list = qobject_cast<QListWidget*>(control))
        list->clear();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->clear();
}

void CTessorDeployToolDlg::InsertString(int nId, int nIndex, const std::string& text)
{
    QWidget* control = Control(nId);
    if (auto* list = qobject_cast<QListWidget*>(control))
        list->insertItem(nIndex, Utf8(text));
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Inserting must not select anything or change the edit field (a
        // combo selects the first entry put into an empty list).
        const int nCurrent = combo->currentIndex();
        const QString current = combo->currentText();
        combo->insertItem(nIndex, Utf8(text));
        if (nCurrent < 0)
            combo->setCurrentIndex(-1);
        combo->setEditText(current);
    }
}

std::string CTessorDeployToolDlg::GetWindowText(int nId) const
{
    QWidget* control = Control(nId);
    // An editable combo reports its edit text, so text typed but not listed comes back as typed.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text().toStdString();
    // Any other kind of control, or an unknown id, reads as an empty string.
    return {};
}

void CTessorDeployToolDlg::SetWindowText(int nId, const std::string& text)
{
    QWidget* control = Control(nId);
    // On a combo only the edit text changes; the selected index stays.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(Utf8(text));
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(Utf8(text));
}

bool CTessorDeployToolDlg::IsChecked(int nId) const
{
    const auto* radio = qobject_cast<QRadioButton*>(Control(nId));
    return radio != nullptr && radio->isChecked();
}

void CTessorDeployToolDlg::SetCheck(int nId, bool bChecked)
{
    auto* radio = qobject_cast<QRadioButton*>(Control(nId));
    // Nothing to do when the id is not a radio or the state already matches; checking one button
    // unchecks the rest of its auto-exclusive group.
    if (radio == nullptr || radio->isChecked() == bChecked)
        return;
    if (bChecked) {
        radio->setChecked(true);
        return;
    }
    // An exclusive group refuses to clear its checked button directly.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

bool CTessorDeployToolDlg::IsIpBlank(int nId) const
{
    const auto* ip = qobject_cast<CIpAddressCtrl*>(Control(nId));
    // A missing control counts as blank, and GetIpAddress below reads it as 0.
    return ip == nullptr || ip->IsBlank();
}

DWORD CTessorDeployToolDlg::GetIpAddress(int nId) const
{
    const auto* ip = qobject_cast<CIpAddressCtrl*>(Control(nId));
    return ip != nullptr ? ip->GetAddress() : 0;
}

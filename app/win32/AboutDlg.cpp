/*
 * Builds the About box from its dialog template and runs it modally.
 */
#include "app/win32/AboutDlg.h"

#include "ui/Resource.h"

CAboutDlg::CAboutDlg(HWND hOwner) : CDialog(IDD_ABOUTBOX, hOwner) {}

CAboutDlg::~CAboutDlg() = default;

void RunAboutBox(HWND hOwner)
{
    CAboutDlg dlg(hOwner);
    dlg.DoModal();
}

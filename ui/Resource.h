// Resource and control ids of the tool's dialogs. The numbers are part of
// the tool's face: tests and accessibility tools find controls by them.
// Plain macros, as a Windows resource.h has them: the C++ code and the
// resource compiler (res/win32/VADire.rc) read this one file.
#pragma once

// Dialog templates, the icon, the string table and the system-menu command.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDR_MAINFRAME 128
#define IDM_ABOUTBOX 0x0010u

// Controls of the main dialog.
#define IDC_COMBO_PORT 1000
#define IDC_EDIT_MAC 1001
#define IDC_IPADDRESS 1002
#define IDC_COMBO_PRODUCT_TYPE 1003
#define IDC_RADIO_PRODUCT_TYPE 1004
#define IDC_RADIO_MAC 1005
#define IDC_RADIO_IP 1006
#define IDC_RADIO_CLEAR_AD_EEPROM 1007
#define IDC_RADIO_USID 1008
#define IDC_RADIO_UCID 1009
#define IDC_EDIT_USID 1010
#define IDC_EDIT_UCID 1011
#define IDC_LIST_RESULT 1014
#define IDC_READ 1015
#define IDC_RADIO_UPGRADE_PRINTER 1016
#define IDC_RADIO_CLEAR_MAIN_EEPROM 1018

// Controls without an id of their own (labels, group boxes, pictures).
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

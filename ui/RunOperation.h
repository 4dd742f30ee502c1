// What a press of "读取" (Read) or "写入" (Write) does: the chosen operation
// from the operator's input to the result lines, through the device link.
#pragma once

#include "device/DeviceLink.h"
#include "frontend/OperatorInput.h"
#include "ui/DialogView.h"

namespace dlglogic {

// Runs operation nOperation (a DeviceOperation value, or -1 when no radio
// button is selected) in the direction bRead against the port typed or
// picked in IDC_COMBO_PORT, and writes the outcome into IDC_LIST_RESULT.
// After a Read of the MAC address the address read back goes into
// IDC_EDIT_MAC. A port or value text holding a control character (CR, LF,
// NUL, any other below 0x20 but TAB, or DEL) or a character without a form
// in the code page is refused with a message box naming the field, before
// any of the press's texts reaches the device link.
void RunOperation(IDialogView& view, const ICodePage& codePage, CDeviceLink& deviceLink,
                  int nOperation, BOOL bRead);

}  // namespace dlglogic

// What the main dialog shows when it opens, whichever front end builds it.
#pragma once

#include "ui/DialogView.h"
#include "ui/PortList.h"

// In this order: the eight product types into IDC_COMBO_PRODUCT_TYPE, the
// MAC address prefix into IDC_EDIT_MAC, the two hint lines into
// IDC_LIST_RESULT, then the port list (FillPortList) from portSource, or
// from this machine's ports when it is empty.
void FillInitialContent(IDialogView& view, const ICodePage& codePage, const PortSource& portSource);

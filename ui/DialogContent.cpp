/*
 * Fills the main dialog's starting content through IDialogView alone, so every front end gets the
 * same product list, MAC prefix, hint lines and port list.
 */
#include "ui/DialogContent.h"

#include <iterator>

#include "ui/Resource.h"

namespace {

constexpr const char* kProductTypes[] = {
    "vEdge",  "Marlin 3200", "Marlin 3600", "vRover",
    "vTrack", "CrispDesk",   "Comet 2100",  "Comet 2900",
};

constexpr const char* kMacPrefix = "02:5A:C1:::";
constexpr const char* kHintLines[] = {
    "有些指令执行前需要按下标定开关.",
    "例如：MAC地址设置......",
};

}  // namespace

void FillInitialContent(IDialogView& view, const ICodePage& codePage, const PortSource& portSource)
{
    for (int i = 0; i < static_cast<int>(std::size(kProductTypes)); ++i)
        view.InsertString(IDC_COMBO_PRODUCT_TYPE, i, kProductTypes[i]);
    view.SetWindowText(IDC_EDIT_MAC, kMacPrefix);
    for (int i = 0; i < static_cast<int>(std::size(kHintLines)); ++i)
        view.InsertString(IDC_LIST_RESULT, i, kHintLines[i]);

    if (portSource) {
        FillPortList(view, codePage, portSource);
    } else {
        // An empty portSource falls back to this machine's serial ports; FillPortList itself
        // reports a discovery failure in a message box.
        FillPortList(view, codePage, [](SerInfoArray& ports) { CollectSerialPorts(ports); });
    }
}

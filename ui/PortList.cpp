#include "ui/PortList.h"

#include <algorithm>

#include "ui/Resource.h"

void FillPortList(IDialogView& view, const ICodePage& codePage, const PortSource& portSource)
{
    SerInfoArray ports;
    try {
        portSource(ports);
    } catch (const std::string& message) {
        // Records found before the failure are not offered: the operator
        // would take a partial list for the whole machine.
        view.MessageBox(codePage.Decode(message), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const std::string number = PortNumberFromDisplayName(ports[i].m_strDisplayName);
        view.InsertString(IDC_COMBO_PORT, static_cast<int>(i), codePage.Decode(number));
    }
}

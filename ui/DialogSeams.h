// What the main dialog takes from outside, one shape for every front end;
// an empty function means the default. Window is how the front end names a
// window (QWidget* in the Qt dialog, HWND in the Windows one): the owner of
// the boxes the dialog opens.
#pragma once

#include <functional>
#include <string>

#include "platform/PlatformTypes.h"
#include "ui/PortList.h"

template <class Window> struct SDialogSeams {
    PortSource portSource;  // default: CollectSerialPorts on this machine
    // A modal message box over owner with the application's name as its
    // caption: the text (UTF-8) with the buttons and icon of type (MB_OK or
    // MB_YESNO, MB_ICONEXCLAMATION or MB_ICONQUESTION); the button pressed.
    // Default: the system's message box.
    std::function<int(Window owner, const std::string& text, UINT type)> messageBox;
    // Runs the About box over owner; without one there is no About entry.
    std::function<void(Window owner)> aboutBox;
};

// The modal message box of the tool, behind a function so tests can answer
// it without running a modal loop.
#pragma once

#include <functional>
#include <string>

#include "platform/DialogPlatform.h"

class QWidget;

// Shows text (UTF-8) with the buttons and icon of type (MB_OK / MB_YESNO
// with MB_ICONEXCLAMATION / MB_ICONQUESTION) and returns the button pressed:
// the message-box seam of the main dialog (ui/DialogSeams.h).
using MessageBoxFn = std::function<int(QWidget* owner, const std::string& text, UINT type)>;

// The real box: modal, the application's name as caption.
int ShowMessageBox(QWidget* owner, const std::string& text, UINT type);

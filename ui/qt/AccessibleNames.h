// The names a screen reader speaks and automation finds for the main
// dialog's controls that have no caption of their own (the combo boxes, the
// edits, the IP-address control and its fields, the result list). Controls
// with a caption are named by it when the template is built.
#pragma once

#include <vector>

#include "ui/qt/TemplateWidgets.h"

// Names every built control of the main dialog that has no caption, the
// drop-down list of each combo box as its combo box, and each field of the
// IP-address control ("IP地址 第1段" … "IP地址 第4段").
void NameCaptionlessControls(const std::vector<SBuiltControl>& controls);

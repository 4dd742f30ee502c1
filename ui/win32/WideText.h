// The dialog logic speaks UTF-8; the window system speaks UTF-16. The two
// meet only through the conversions of Utf16.h.
#pragma once

#include <string>
#include <string_view>

#include "frontend/win32/Utf16.h"
#include "platform/PlatformTypes.h"

// The text of a window (an edit control, a combo box's edit field), UTF-8.
std::string WindowTextUtf8(HWND hWnd);

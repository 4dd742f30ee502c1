// Mouse and keyboard input as a device gives it (SendInput, through the
// system's input queue), sent only once it can land where it is meant to;
// and the clipboard a paste with Ctrl+V takes its text from.
//
// Under Wine the cursor has two positions that must agree: the one input
// is aimed by, and the X pointer. Xvfb starts with its pointer in the middle
// of the screen, where the dialog opens; the program then learns of the
// pointer from X events (a window mapped under it is entered), and one that
// it handles after the test's own move puts the cursor back where the X
// pointer was, so the click lands on whatever lies there. Hence: the pointer
// is parked away from where windows open before the program starts, input
// waits until the window is in front and its thread has handled what was
// queued for it, and a click is pressed only once the cursor is where it was
// sent.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/PlatformTypes.h"
#include "tests/win32/DesktopProbe.h"

// Moves the cursor (and with it the X pointer) to the top-left corner of
// the screen, away from any window the test opens.
::testing::AssertionResult ParkPointer();

// Starts VADire.exe in program, with the pointer parked first, and waits
// until its main dialog is shown; hDlg is that dialog.
::testing::AssertionResult OpenMainDialog(std::optional<CProgram>& program, HWND& hDlg);

// Waits until hDlg is the foreground window and the program's thread waits
// for input with nothing left to handle.
::testing::AssertionResult WaitUntilReadyForInput(const CProgram& program, HWND hDlg);

// Moves the cursor onto the control, dx pixels from its left edge (its middle
// when dx < 0) and half way down, and clicks once the cursor is there.
::testing::AssertionResult ClickControl(HWND hControl, int dx = -1);

// Moves the cursor to a point of the control's client area and waits until
// it is there; nothing is pressed (the pointer rests, as for a tooltip).
::testing::AssertionResult RestPointerOn(HWND hControl, POINT clientPoint);

void PressKey(WORD vk);
// Ctrl held while vk is pressed (Ctrl+A, Ctrl+V).
void PressCtrlAnd(WORD vk);

// Puts text on the clipboard as CF_UNICODETEXT, for a paste with Ctrl+V.
::testing::AssertionResult PutOnClipboard(const std::wstring& text);

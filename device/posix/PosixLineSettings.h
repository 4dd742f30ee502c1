// The line settings of the serial link (CommState, as the Windows DCB has
// them) to and from a termios.
#pragma once

#include <termios.h>

#include "device/SerialOs.h"

// The fields termios knows; the others keep what state held.
void ReadLineSettings(const termios& tio, CommState& state);

// Raw, with the speed, byte size, parity, stop bits and flow control of
// state; modem-control handling (HUPCL, DTR/RTS) stays as tio had it.
// False when termios cannot express state.
bool WriteLineSettings(const CommState& state, termios& tio);

// Whether the device took what was asked: tcsetattr succeeds when any part
// applies, and a device that refuses the byte size, parity or speed must
// not pass for one that took it.
bool EssentialsMatch(const termios& wanted, const termios& got);

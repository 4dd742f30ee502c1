/*
 * Maps CommState to and from termios. A table pairs speed codes with baud rates. ReadLineSettings
 * fills only the fields termios can express, and WriteLineSettings refuses any state it cannot
 * express before it changes tio. EssentialsMatch then compares the control bits and output speed
 * that were asked for with those read back.
 */
#include "device/posix/PosixLineSettings.h"

namespace {

struct SpeedEntry {
    speed_t code;
    DWORD baud;
};

// Only these rates are known. Any other speed reads as baud 0, and a BaudRate not listed here
// makes WriteLineSettings fail.
constexpr SpeedEntry kSpeeds[] = {
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

DWORD BaudOf(speed_t code)
{
    for (const SpeedEntry& e : kSpeeds)
        if (e.code == code)
            return e.baud;
    return 0;
}

bool SpeedOf(DWORD baud, speed_t& code)
{
    for (const SpeedEntry& e : kSpeeds)
        if (e.baud == baud) {
            code = e.code;
            return true;
        }
    return false;
}

tcflag_t ByteSizeFlag(BYTE size)
{
    switch (size) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    // WriteLineSettings has already refused sizes outside 5 to 8, so only 8 reaches the default.
    default: return CS8;
    }
}

}  // namespace

void ReadLineSettings(const termios& tio, CommState& state)
{
    state.BaudRate = BaudOf(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: state.ByteSize = 5; break;
    case CS6: state.ByteSize = 6; break;
    case CS7: state.ByteSize = 7; break;
    default: state.ByteSize = 8; break;
    }
    state.fParity = (tio.c_iflag & INPCK) != 0;
    // Parity follows CommState's codes: 0 none, 1 odd (PARENB with PARODD), 2 even. Mark and space
    // are never produced.
    state.Parity = (tio.c_cflag & PARENB) == 0 ? 0 : ((tio.c_cflag & PARODD) != 0 ? 1 : 2);
    // CSTOPB reads as two stop bits (2), otherwise one (0). One and a half never results.
    state.StopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 0;
    state.fOutxCtsFlow = (tio.c_cflag & CRTSCTS) != 0;
    state.fOutX = (tio.c_iflag & IXON) != 0;
    state.fInX = (tio.c_iflag & IXOFF) != 0;
    state.XonChar = static_cast<char>(tio.c_cc[VSTART]);
    state.XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    state.EofChar = static_cast<char>(tio.c_cc[VEOF]);
}

bool WriteLineSettings(const CommState& state, termios& tio)
{
    speed_t speed{};
    // Checked before cfmakeraw, so a refused state leaves tio untouched. StopBits 1 (one and a
    // half) has no termios form.
    if (!SpeedOf(state.BaudRate, speed) || state.ByteSize < 5 || state.ByteSize > 8 ||
        state.Parity > 2 || state.StopBits == 1 || state.StopBits > 2)
        return false;

    // Raw: no canonical mode, echo, signals or output processing.
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= ByteSizeFlag(state.ByteSize) | CREAD | CLOCAL;
    if (state.Parity != 0)
        tio.c_cflag |= PARENB | (state.Parity == 1 ? PARODD : 0);
    if (state.StopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (state.fOutxCtsFlow)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (state.fOutX)
        tio.c_iflag |= IXON;
    if (state.fInX)
        tio.c_iflag |= IXOFF;
    // cfmakeraw asks for one byte per read; reads here never wait in the
    // driver, the time-outs decide.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return true;
}

bool EssentialsMatch(const termios& wanted, const termios& got)
{
    const tcflag_t mask = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
    return (wanted.c_cflag & mask) == (got.c_cflag & mask) &&
           cfgetospeed(&wanted) == cfgetospeed(&got);
}

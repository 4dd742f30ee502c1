/*
 * Drives one serial exchange through the ISerialOs backend: Exchange opens the port, forces fixed
 * line settings, sets the read and write time-outs, writes, pauses, reads once and closes. Each
 * part sets m_stage before its calls, so a throw from RaiseSerialError leaves LastStage naming the
 * part that failed. The time-out calls run under the Settings stage that Open set. LastError is
 * read right after each failing call, before anything else can change it.
 */
#include "device/SerialPort.h"

#include <cstring>

#include "device/SerialException.h"

namespace {

// 9600 baud, 8 data bits, no parity, one stop bit, no flow control. Every
// other field stays as the driver reported it (DTR/RTS control included).
void ApplyFixedLineSettings(CommState& state)
{
    state.BaudRate = 9600;
    state.fOutxCtsFlow = false;
    state.fOutxDsrFlow = false;
    state.fDsrSensitivity = false;
    state.fOutX = false;
    state.fInX = false;
    state.ByteSize = 8;
    state.Parity = NOPARITY;
    state.StopBits = ONESTOPBIT;
}

}  // namespace

CSerialPort::CSerialPort() : CSerialPort(SystemSerialOs()) {}

// The port starts closed. m_os is held by pointer, so the backend must outlive the port.
CSerialPort::CSerialPort(ISerialOs& os) : m_hPort(INVALID_HANDLE_VALUE), m_os(&os) {}

CSerialPort::~CSerialPort() { Close(); }

void CSerialPort::Open(const char* path)
{
    // Closing first means a second Open never leaks the handle from an earlier one.
    Close();
    m_stage = ExchangeStage::Open;
    m_hPort = m_os->OpenPort(path);
    if (m_hPort == INVALID_HANDLE_VALUE)
        RaiseSerialError(m_os->LastError());

    m_stage = ExchangeStage::Settings;
    CommState state;
    if (!m_os->GetLineState(m_hPort, state))
        RaiseSerialError(m_os->LastError());
    // Read-modify-write: only the fixed fields change, so every other field goes back as the
    // driver reported it.
    ApplyFixedLineSettings(state);
    if (!m_os->SetLineState(m_hPort, state))
        RaiseSerialError(m_os->LastError());
}

void CSerialPort::SetImmediateReads()
{
    CommTimeouts timeouts;
    if (!m_os->GetTimeouts(m_hPort, timeouts))
        RaiseSerialError(m_os->LastError());
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    if (!m_os->SetTimeouts(m_hPort, timeouts))
        RaiseSerialError(m_os->LastError());
}

void CSerialPort::ClearWriteTimeouts()
{
    CommTimeouts timeouts;
    if (!m_os->GetTimeouts(m_hPort, timeouts))
        RaiseSerialError(m_os->LastError());
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    if (!m_os->SetTimeouts(m_hPort, timeouts))
        RaiseSerialError(m_os->LastError());
}

void CSerialPort::Write(const void* data, DWORD length)
{
    DWORD written = 0;
    if (!m_os->WritePort(m_hPort, data, length, written))
        RaiseSerialError(m_os->LastError());
}

void CSerialPort::Read(void* buffer, DWORD size)
{
    DWORD received = 0;
    // Cleared before the call, so a failed read leaves LastReceived at 0 rather than the previous
    // read's count.
    m_dwReceived = 0;
    if (!m_os->ReadPort(m_hPort, buffer, size, received))
        RaiseSerialError(m_os->LastError());
    m_dwReceived = received;
}

void CSerialPort::Close()
{
    if (m_hPort == INVALID_HANDLE_VALUE)
        return;
    m_os->ClosePort(m_hPort);
    m_hPort = INVALID_HANDLE_VALUE;
}

void CSerialPort::Exchange(const char* path, const void* line, DWORD lineLength, void* reply,
                           DWORD replySize)
{
    Open(path);
    SetImmediateReads();
    ClearWriteTimeouts();
    m_stage = ExchangeStage::Write;
    Write(line, lineLength);
    // The read that follows does not wait, so only bytes that arrive within this pause reach the
    // reply.
    m_os->Pause(kExchangePauseMs);
    std::memset(reply, 0, replySize);
    m_stage = ExchangeStage::Read;
    Read(reply, replySize);
    Close();
}

// The serial backend for Windows: the communications functions of the
// system, called as the serial link has always called them.
#include <string>

#include "device/SerialOs.h"

namespace {

// Copies each DCB field into CommState: the one-bit flags become bools through != 0, and the
// two-bit fDtrControl and fRtsControl become BYTEs. DCBlength is not carried over.
void ToCommState(const DCB& dcb, CommState& s)
{
    s.BaudRate = dcb.BaudRate;
    s.fBinary = dcb.fBinary != 0;
    s.fParity = dcb.fParity != 0;
    s.fOutxCtsFlow = dcb.fOutxCtsFlow != 0;
    s.fOutxDsrFlow = dcb.fOutxDsrFlow != 0;
    s.fDtrControl = static_cast<BYTE>(dcb.fDtrControl);
    s.fDsrSensitivity = dcb.fDsrSensitivity != 0;
    s.fTXContinueOnXoff = dcb.fTXContinueOnXoff != 0;
    s.fOutX = dcb.fOutX != 0;
    s.fInX = dcb.fInX != 0;
    s.fErrorChar = dcb.fErrorChar != 0;
    s.fNull = dcb.fNull != 0;
    s.fRtsControl = static_cast<BYTE>(dcb.fRtsControl);
    s.fAbortOnError = dcb.fAbortOnError != 0;
    s.XonLim = dcb.XonLim;
    s.XoffLim = dcb.XoffLim;
    s.ByteSize = dcb.ByteSize;
    s.Parity = dcb.Parity;
    s.StopBits = dcb.StopBits;
    s.XonChar = dcb.XonChar;
    s.XoffChar = dcb.XoffChar;
    s.ErrorChar = dcb.ErrorChar;
    s.EofChar = dcb.EofChar;
    s.EvtChar = dcb.EvtChar;
}

// Every field of the DCB but the reserved ones, which must stay zero.
void FromCommState(const CommState& s, DCB& dcb)
{
    // SetLineState passes a zeroed DCB with DCBlength already set, so any DCB field not assigned
    // here stays zero.
    dcb.BaudRate = s.BaudRate;
    dcb.fBinary = s.fBinary;
    dcb.fParity = s.fParity;
    dcb.fOutxCtsFlow = s.fOutxCtsFlow;
    dcb.fOutxDsrFlow = s.fOutxDsrFlow;
    dcb.fDtrControl = s.fDtrControl;
    dcb.fDsrSensitivity = s.fDsrSensitivity;
    dcb.fTXContinueOnXoff = s.fTXContinueOnXoff;
    dcb.fOutX = s.fOutX;
    dcb.fInX = s.fInX;
    dcb.fErrorChar = s.fErrorChar;
    dcb.fNull = s.fNull;
    dcb.fRtsControl = s.fRtsControl;
    dcb.fAbortOnError = s.fAbortOnError;
    dcb.XonLim = s.XonLim;
    dcb.XoffLim = s.XoffLim;
    dcb.ByteSize = s.ByteSize;
    dcb.Parity = s.Parity;
    dcb.StopBits = s.StopBits;
    dcb.XonChar = s.XonChar;
    dcb.XoffChar = s.XoffChar;
    dcb.ErrorChar = s.ErrorChar;
    dcb.EofChar = s.EofChar;
    dcb.EvtChar = s.EvtChar;
}

// Each method forwards to the matching Win32 communications call and reports failure through the
// thread's GetLastError. Unlike the POSIX backend, it keeps no record per handle, because the
// system itself holds the time-outs and settings.
class Win32SerialOs final : public ISerialOs {
public:
    // Flags 0 open the port for synchronous I/O. That is why WritePort and ReadPort pass no
    // OVERLAPPED. On failure this returns INVALID_HANDLE_VALUE.
    HANDLE OpenPort(const char* path) override
    {
        // Share mode 0: nobody else can open the port while it is held.
        return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    }

    bool GetLineState(HANDLE port, CommState& state) override
    {
        DCB dcb{};
        // GetCommState needs DCBlength set before the call.
        dcb.DCBlength = sizeof dcb;
        if (!::GetCommState(port, &dcb))
            return false;
        ToCommState(dcb, state);
        return true;
    }

    bool SetLineState(HANDLE port, const CommState& state) override
    {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // The DCB is built from the state alone rather than read back first, so every setting
        // comes from the caller.
        FromCommState(state, dcb);
        return ::SetCommState(port, &dcb) != 0;
    }

    bool GetTimeouts(HANDLE port, CommTimeouts& t) override
    {
        COMMTIMEOUTS ct{};
        if (!::GetCommTimeouts(port, &ct))
            return false;
        // The braced list fills CommTimeouts members in declaration order, so that order must
        // match the five COMMTIMEOUTS fields as listed.
        t = {ct.ReadIntervalTimeout, ct.ReadTotalTimeoutMultiplier, ct.ReadTotalTimeoutConstant,
             ct.WriteTotalTimeoutMultiplier, ct.WriteTotalTimeoutConstant};
        return true;
    }

    bool SetTimeouts(HANDLE port, const CommTimeouts& t) override
    {
        COMMTIMEOUTS ct{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier,
                        t.ReadTotalTimeoutConstant, t.WriteTotalTimeoutMultiplier,
                        t.WriteTotalTimeoutConstant};
        return ::SetCommTimeouts(port, &ct) != 0;
    }

    bool WritePort(HANDLE port, const void* data, DWORD length, DWORD& written) override
    {
        written = 0;
        // With no OVERLAPPED the call blocks. written can fall short of length when a write
        // time-out expires, and the call still succeeds.
        return ::WriteFile(port, data, length, &written, nullptr) != 0;
    }

    bool ReadPort(HANDLE port, void* buffer, DWORD size, DWORD& received) override
    {
        received = 0;
        // How long this waits is set by the port's read time-outs. A success with received 0 means
        // nothing arrived.
        return ::ReadFile(port, buffer, size, &received, nullptr) != 0;
    }

    void ClosePort(HANDLE port) override { ::CloseHandle(port); }
    void Pause(DWORD milliseconds) override { ::Sleep(milliseconds); }
    // Only meaningful right after a failing call on this thread.
    DWORD LastError() override { return ::GetLastError(); }

    std::string ErrorText(DWORD code) override
    {
        char* text = nullptr;
        // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
        // pointer's address, passed as the buffer. That is why the cast is needed and LocalFree
        // follows.
        const DWORD length =
            ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_FROM_SYSTEM,
                             nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT),
                             reinterpret_cast<char*>(&text), 0, nullptr);
        // A code the system has no message for gives length 0 and thus empty text. Otherwise the
        // message is kept as returned, including any line end it ends with.
        if (length == 0 || text == nullptr)
            return {};
        std::string result(text, length);
        ::LocalFree(text);
        return result;
    }
};

}  // namespace

ISerialOs& SystemSerialOs()
{
    // Built once on the first call. C++ makes that initialization thread-safe.
    static Win32SerialOs os;
    return os;
}

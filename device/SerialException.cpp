/*
 * Turns a serial error code into the system's text for it, and raises CSerialException, taking the
 * code from the system backend when the caller passes none.
 */
#include "device/SerialException.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "device/SerialOs.h"

BOOL CSerialException::GetErrorText(char* buffer, UINT size, UINT* helpContext) const
{
    if (helpContext != nullptr)
        *helpContext = 0;
    if (buffer == nullptr || size < 1)
        return FALSE;

    const std::string text = SystemSerialOs().ErrorText(m_dwErrorCode);
    if (text.empty()) {
        buffer[0] = '\0';
        return FALSE;
    }
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return TRUE;
}

void RaiseSerialError(DWORD code)
{
    // A zero code means the caller had none, so the thread's last error is used instead.
    if (code == 0)
        code = SystemSerialOs().LastError();
    throw CSerialException(code);
}

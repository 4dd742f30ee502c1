/*
 * Windows CollectSerialPorts: runs port discovery over the real system calls.
 */
#include "ports/SerialPortInfo.h"

#include "ports/win32/Win32PortPlatform.h"

void CollectSerialPorts(SerInfoArray& ports)
{
    CWin32PortPlatform platform;
    CollectSerialPorts(ports, platform);
}

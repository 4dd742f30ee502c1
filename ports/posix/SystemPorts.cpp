#include "ports/SerialPortInfo.h"

#include "ports/posix/LinuxPortPlatform.h"

void CollectSerialPorts(SerInfoArray& ports)
{
    CLinuxPortPlatform platform;
    CollectSerialPorts(ports, platform);
}

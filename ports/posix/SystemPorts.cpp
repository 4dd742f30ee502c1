/*
 * Linux CollectSerialPorts: scans the running system's sysfs and device trees.
 */
#include "ports/SerialPortInfo.h"

#include "ports/posix/SysfsSerialScan.h"

void CollectSerialPorts(SerInfoArray& ports) { CollectSysfsSerialPorts(ports, "/sys", "/dev"); }

// Port discovery's platform on Linux: an NT system of major version 10, so
// discovery takes the device-setup way, whose device list comes from sysfs
// and the port-link directory. There is no registry here.
#pragma once

#include <string>

#include "ports/DeviceRecordSets.h"
#include "ports/PortPlatform.h"

class CLinuxPortPlatform : public IPortPlatform {
public:
    // The default roots are /sys and /dev; other roots point the scan at another tree, such as a
    // fixture tree.
    explicit CLinuxPortPlatform(std::string sysfsRoot = "/sys", std::string devRoot = "/dev");

    BOOL GetVersionExA(OSVERSIONINFOA* versionInfo) override;
    // Returns the code of the latest call that went through Result. The registry methods do not go
    // through Result, so they leave it unchanged.
    DWORD GetLastError() override { return m_dwLastError; }
    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND parent,
                                  DWORD flags) override;
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData,
                                     const GUID* interfaceClassGuid, DWORD memberIndex,
                                     SP_DEVICE_INTERFACE_DATA* interfaceData) override;
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                          SP_DEVICE_INTERFACE_DATA* interfaceData,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail,
                                          DWORD detailSize, DWORD* requiredSize,
                                          SP_DEVINFO_DATA* deviceInfoData) override;
    BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData,
                                           DWORD property, DWORD* propertyRegDataType,
                                           BYTE* buffer, DWORD bufferSize,
                                           DWORD* requiredSize) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet) override;
    LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM samDesired,
                       HKEY* result) override;
    LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved,
                       char* className, DWORD* classLength, FILETIME* lastWriteTime) override;
    LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type,
                          BYTE* data, DWORD* dataLength) override;
    LONG RegCloseKey(HKEY key) override;

private:
    // Records code for GetLastError and turns it into the BOOL that the SetupDi calls return.
    BOOL Result(DWORD code);

    std::string m_strSysfsRoot;
    std::string m_strDevRoot;
    // Holds each set handed out by SetupDiGetClassDevsA; every later SetupDi call looks up its set
    // here by handle.
    CDeviceRecordSets m_sets;
    // Starts at 0, so GetLastError reads success before any call is made.
    DWORD m_dwLastError = 0;
};

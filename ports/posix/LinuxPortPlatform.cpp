/*
 * Answers port discovery's Windows calls on Linux. The version query reports NT major version 10,
 * which sends discovery down the device-setup branch. SetupDiGetClassDevsA stores a device list
 * from ScanSerialDevices (over the sysfs root, the dev root and the port-link directory) in
 * m_sets. The other SetupDi calls pass their arguments to m_sets and return its code through
 * Result. The registry calls answer as an empty registry in which HKEY_LOCAL_MACHINE is the only
 * valid key.
 */
#include "ports/posix/LinuxPortPlatform.h"

#include "platform/posix/ComPortNames.h"
#include "ports/posix/SysfsSerialScan.h"

CLinuxPortPlatform::CLinuxPortPlatform(std::string sysfsRoot, std::string devRoot)
    : m_strSysfsRoot(std::move(sysfsRoot)), m_strDevRoot(std::move(devRoot))
{
}

// The code is stored as the last error even on success, so GetLastError reads 0 after a call that
// worked. Zero gives TRUE and any other code gives FALSE; for example ERROR_NO_MORE_ITEMS gives
// FALSE, and GetLastError then returns that code.
BOOL CLinuxPortPlatform::Result(DWORD code)
{
    m_dwLastError = code;
    return code == 0 ? TRUE : FALSE;
}

BOOL CLinuxPortPlatform::GetVersionExA(OSVERSIONINFOA* versionInfo)
{
    // A null pointer or a size field smaller than the structure is refused before any field is
    // written.
    if (versionInfo == nullptr || versionInfo->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA))
        return Result(ERROR_INSUFFICIENT_BUFFER);
    // Major version 10 is 5 or later, so CollectSerialPorts takes the device-setup branch.
    versionInfo->dwMajorVersion = 10;
    versionInfo->dwMinorVersion = 0;
    versionInfo->dwBuildNumber = 0;
    versionInfo->dwPlatformId = VER_PLATFORM_WIN32_NT;
    versionInfo->szCSDVersion[0] = '\0';
    return Result(0);
}

HDEVINFO CLinuxPortPlatform::SetupDiGetClassDevsA(const GUID* classGuid,
                                                  const char* /*enumerator*/, HWND /*parent*/,
                                                  DWORD flags)
{
    // A snapshot taken now, as the system takes one when the set is made.
    const bool asksForPorts = classGuid != nullptr && SameGuid(*classGuid, kComPortInterfaceGuid) &&
                              (flags & DIGCF_DEVICEINTERFACE) != 0;
    // A set is created for any GUID or flags, so creation does not fail on a wrong request. Only
    // the serial-port interface class with DIGCF_DEVICEINTERFACE fills it; any other request
    // leaves it with no records.
    auto devices = std::make_shared<std::vector<SDeviceRecord>>();
    if (asksForPorts)
        *devices = ScanSerialDevices(m_strSysfsRoot, m_strDevRoot, comnames::PortLinkDirectory());
    // The last error is cleared here because m_sets.Create returns a handle, not a code.
    Result(0);
    return m_sets.Create(std::move(devices));
}

BOOL CLinuxPortPlatform::SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet,
                                                     SP_DEVINFO_DATA* /*deviceInfoData*/,
                                                     const GUID* interfaceClassGuid,
                                                     DWORD memberIndex,
                                                     SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    // Each of these calls passes its arguments unchanged to m_sets, which owns the checks on
    // index, buffer size and handle; the call reports only the code m_sets returns.
    return Result(m_sets.EnumInterface(deviceInfoSet, interfaceClassGuid, memberIndex, interfaceData));
}

BOOL CLinuxPortPlatform::SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                                          SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail,
                                                          DWORD detailSize, DWORD* requiredSize,
                                                          SP_DEVINFO_DATA* deviceInfoData)
{
    return Result(m_sets.GetInterfaceDetail(deviceInfoSet, interfaceData, detail, detailSize,
                                            requiredSize, deviceInfoData));
}

BOOL CLinuxPortPlatform::SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet,
                                                           SP_DEVINFO_DATA* deviceInfoData,
                                                           DWORD property,
                                                           DWORD* propertyRegDataType,
                                                           BYTE* buffer, DWORD bufferSize,
                                                           DWORD* requiredSize)
{
    return Result(m_sets.GetProperty(deviceInfoSet, deviceInfoData, property, propertyRegDataType,
                                     buffer, bufferSize, requiredSize));
}

BOOL CLinuxPortPlatform::SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet)
{
    return Result(m_sets.Destroy(deviceInfoSet));
}

// No registry: no key below the root exists, and the root has no subkeys.
LONG CLinuxPortPlatform::RegOpenKeyExA(HKEY key, const char* /*subKey*/, DWORD /*options*/,
                                       REGSAM /*samDesired*/, HKEY* /*result*/)
{
    // Any other handle gets ERROR_INVALID_HANDLE. Opening never succeeds, so callers hold no key
    // other than the root.
    return key == HKEY_LOCAL_MACHINE ? static_cast<LONG>(ERROR_FILE_NOT_FOUND)
                                     : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG CLinuxPortPlatform::RegEnumKeyExA(HKEY key, DWORD /*index*/, char* /*name*/,
                                       DWORD* /*nameLength*/, DWORD* /*reserved*/,
                                       char* /*className*/, DWORD* /*classLength*/,
                                       FILETIME* /*lastWriteTime*/)
{
    // The root reports ERROR_NO_MORE_ITEMS at every index, index 0 included.
    return key == HKEY_LOCAL_MACHINE ? static_cast<LONG>(ERROR_NO_MORE_ITEMS)
                                     : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG CLinuxPortPlatform::RegQueryValueExA(HKEY key, const char* /*valueName*/, DWORD* /*reserved*/,
                                          DWORD* /*type*/, BYTE* /*data*/, DWORD* /*dataLength*/)
{
    return key == HKEY_LOCAL_MACHINE ? static_cast<LONG>(ERROR_FILE_NOT_FOUND)
                                     : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG CLinuxPortPlatform::RegCloseKey(HKEY key)
{
    // Closing the root succeeds, so an owner of HKEY_LOCAL_MACHINE can release it without error.
    return key == HKEY_LOCAL_MACHINE ? ERROR_SUCCESS : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

/*
 * Forwards each platform method to the Win32 function of the same name, passing every argument
 * through and returning its result unchanged. No state is kept between calls. Each call goes
 * through the global scope, and the member adds no checks, retries or logging of its own, so what
 * discovery sees is exactly what the system reports.
 */
#include "ports/win32/Win32PortPlatform.h"

// GetVersionExA is marked deprecated in newer SDKs; discovery chooses its
// way by the major version it reports, so it is called all the same.
BOOL CWin32PortPlatform::GetVersionExA(OSVERSIONINFOA* versionInfo)
{
    // The :: prefix reaches the system function; unqualified, the name would find this member and
    // call itself without end.
    return ::GetVersionExA(versionInfo);
}

// The thread's last error means something only right after the failing call, before any other
// system call can replace it.
DWORD CWin32PortPlatform::GetLastError() { return ::GetLastError(); }

HDEVINFO CWin32PortPlatform::SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator,
                                                  HWND parent, DWORD flags)
{
    // Fails with INVALID_HANDLE_VALUE rather than null, and the reason is then read through
    // GetLastError.
    return ::SetupDiGetClassDevsA(classGuid, enumerator, parent, flags);
}

BOOL CWin32PortPlatform::SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet,
                                                     SP_DEVINFO_DATA* deviceInfoData,
                                                     const GUID* interfaceClassGuid,
                                                     DWORD memberIndex,
                                                     SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    // Member indexes count from 0; past the last interface the call fails and GetLastError gives
    // ERROR_NO_MORE_ITEMS.
    return ::SetupDiEnumDeviceInterfaces(deviceInfoSet, deviceInfoData, interfaceClassGuid,
                                         memberIndex, interfaceData);
}

BOOL CWin32PortPlatform::SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                                          SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail,
                                                          DWORD detailSize, DWORD* requiredSize,
                                                          SP_DEVINFO_DATA* deviceInfoData)
{
    // The detail's cbSize must hold the size of the fixed structure, not detailSize; a buffer too
    // small fails with ERROR_INSUFFICIENT_BUFFER and requiredSize gives the size to retry with.
    return ::SetupDiGetDeviceInterfaceDetailA(deviceInfoSet, interfaceData, detail, detailSize,
                                              requiredSize, deviceInfoData);
}

BOOL CWin32PortPlatform::SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet,
                                                           SP_DEVINFO_DATA* deviceInfoData,
                                                           DWORD property,
                                                           DWORD* propertyRegDataType, BYTE* buffer,
                                                           DWORD bufferSize, DWORD* requiredSize)
{
    // As with the detail call, a buffer too small fails and requiredSize gives the size needed.
    return ::SetupDiGetDeviceRegistryPropertyA(deviceInfoSet, deviceInfoData, property,
                                               propertyRegDataType, buffer, bufferSize,
                                               requiredSize);
}

BOOL CWin32PortPlatform::SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet)
{
    return ::SetupDiDestroyDeviceInfoList(deviceInfoSet);
}

LONG CWin32PortPlatform::RegOpenKeyExA(HKEY key, const char* subKey, DWORD options,
                                       REGSAM samDesired, HKEY* result)
{
    return ::RegOpenKeyExA(key, subKey, options, samDesired, result);
}

LONG CWin32PortPlatform::RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength,
                                       DWORD* reserved, char* className, DWORD* classLength,
                                       FILETIME* lastWriteTime)
{
    return ::RegEnumKeyExA(key, index, name, nameLength, reserved, className, classLength,
                           lastWriteTime);
}

LONG CWin32PortPlatform::RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved,
                                          DWORD* type, BYTE* data, DWORD* dataLength)
{
    return ::RegQueryValueExA(key, valueName, reserved, type, data, dataLength);
}

LONG CWin32PortPlatform::RegCloseKey(HKEY key) { return ::RegCloseKey(key); }

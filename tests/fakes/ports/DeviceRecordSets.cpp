/*
 * Keeps device-information sets as numbered handles mapped to shared, read-only snapshots of
 * device records, and answers the enumerate, interface-detail and property queries against them.
 * The three queries are linked through the opaque fields SetupAPI leaves to the implementation:
 * EnumInterface stores the member's position plus one in Reserved, GetInterfaceDetail reads it
 * back and writes position plus one into DevInst, and GetProperty reads DevInst. A zero or
 * out-of-range token is refused with ERROR_INVALID_PARAMETER. Sizes follow the two-call pattern: a
 * first call learns the size needed, a second call with that much room gets the text.
 */
#include "tests/fakes/ports/DeviceRecordSets.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Handles are small numbers; HDEVINFO is an integer on POSIX, a pointer on Windows.
template <class Handle> Handle HandleFromNumber(std::size_t number)
{
    // if constexpr keeps the cast the other handle type would need from being compiled.
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<Handle>(number);
    else
        return static_cast<Handle>(number);
}

// The interface and device data carry the device's position plus one, so
// that a record nobody filled (zero) is told apart.
std::optional<std::size_t> PositionOf(std::uint64_t token, std::size_t count)
{
    // Tokens 1 to count map to positions 0 to count-1; with three devices, token 3 gives position
    // 2, and 0 or 4 gives nothing.
    if (token == 0 || token > count)
        return std::nullopt;
    return static_cast<std::size_t>(token - 1);
}

}  // namespace

HDEVINFO CDeviceRecordSets::Create(Snapshot devices)
{
    // Handle numbers start at 1 and only grow, so a destroyed set's handle is never handed out
    // again and later calls with it fail.
    const HDEVINFO handle = HandleFromNumber<HDEVINFO>(m_nextHandle++);
    m_sets.emplace(handle, std::move(devices));
    return handle;
}

DWORD CDeviceRecordSets::Destroy(HDEVINFO set)
{
    // Destroying an unknown or already destroyed set returns ERROR_INVALID_HANDLE.
    return m_sets.erase(set) == 1 ? 0 : ERROR_INVALID_HANDLE;
}

const std::vector<SDeviceRecord>* CDeviceRecordSets::Find(HDEVINFO set) const
{
    const auto found = m_sets.find(set);
    return found == m_sets.end() ? nullptr : found->second.get();
}

DWORD CDeviceRecordSets::EnumInterface(HDEVINFO set, const GUID* interfaceClassGuid,
                                       DWORD memberIndex,
                                       SP_DEVICE_INTERFACE_DATA* interfaceData) const
{
    const std::vector<SDeviceRecord>* devices = Find(set);
    if (devices == nullptr)
        return ERROR_INVALID_HANDLE;
    // The caller must set cbSize to the structure's size before the call.
    if (interfaceData == nullptr || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return ERROR_INVALID_USER_BUFFER;
    // The sets hold serial-port interfaces only.
    if (interfaceClassGuid == nullptr || !SameGuid(*interfaceClassGuid, kComPortInterfaceGuid) ||
        memberIndex >= devices->size())
        return ERROR_NO_MORE_ITEMS;
    interfaceData->InterfaceClassGuid = kComPortInterfaceGuid;
    interfaceData->Flags = SPINT_ACTIVE;
    interfaceData->Reserved = memberIndex + 1;
    return 0;
}

DWORD CDeviceRecordSets::GetInterfaceDetail(HDEVINFO set,
                                            const SP_DEVICE_INTERFACE_DATA* interfaceData,
                                            SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail,
                                            DWORD detailSize, DWORD* requiredSize,
                                            SP_DEVINFO_DATA* deviceInfoData) const
{
    const std::vector<SDeviceRecord>* devices = Find(set);
    if (devices == nullptr)
        return ERROR_INVALID_HANDLE;
    if (interfaceData == nullptr || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return ERROR_INVALID_USER_BUFFER;
    const std::optional<std::size_t> position =
        PositionOf(interfaceData->Reserved, devices->size());
    if (!position)
        return ERROR_INVALID_PARAMETER;
    if (deviceInfoData != nullptr && deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
        return ERROR_INVALID_USER_BUFFER;

    const std::string& path = (*devices)[*position].m_strDevicePath;
    // The needed size counts the fixed header before DevicePath plus the path and its terminator;
    // a 20-character path needs that offset plus 21 bytes.
    constexpr std::size_t pathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
    const std::size_t needed = pathOffset + path.size() + 1;
    // requiredSize is filled before any buffer check, so both the size query and a too-small
    // buffer tell the caller how much to allocate.
    if (requiredSize != nullptr)
        *requiredSize = static_cast<DWORD>(needed);
    if (detail == nullptr && detailSize == 0)
        return ERROR_INSUFFICIENT_BUFFER;  // the size query
    // cbSize must be the structure's own size, not the size of the buffer passed in detailSize.
    if (detail == nullptr || detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
        return ERROR_INVALID_USER_BUFFER;
    if (detailSize < needed)
        return ERROR_INSUFFICIENT_BUFFER;

    // The path is copied from DevicePath's offset and may run past the structure's declared end,
    // within the detailSize bytes the caller gave.
    char* out = reinterpret_cast<char*>(detail) + pathOffset;
    std::memcpy(out, path.c_str(), path.size() + 1);
    if (deviceInfoData != nullptr) {
        deviceInfoData->ClassGuid = kPortsSetupClassGuid;
        // DevInst carries position plus one on to GetProperty, the same token scheme as Reserved.
        deviceInfoData->DevInst = static_cast<DWORD>(*position + 1);
    }
    return 0;
}

DWORD CDeviceRecordSets::GetProperty(HDEVINFO set, const SP_DEVINFO_DATA* deviceInfoData,
                                     DWORD property, DWORD* propertyRegDataType, BYTE* buffer,
                                     DWORD bufferSize, DWORD* requiredSize) const
{
    const std::vector<SDeviceRecord>* devices = Find(set);
    if (devices == nullptr)
        return ERROR_INVALID_HANDLE;
    if (deviceInfoData == nullptr || deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
        return ERROR_INVALID_USER_BUFFER;
    const std::optional<std::size_t> position =
        PositionOf(deviceInfoData->DevInst, devices->size());
    if (!position)
        return ERROR_INVALID_PARAMETER;

    const SDeviceRecord& device = (*devices)[*position];
    const std::optional<std::string>* value = nullptr;
    // Only these three properties exist; any other, or one the record leaves unset, is refused.
    switch (property) {
    case SPDRP_FRIENDLYNAME: value = &device.m_strFriendlyName; break;
    case SPDRP_DEVICEDESC: value = &device.m_strDescription; break;
    case SPDRP_LOCATION_INFORMATION: value = &device.m_strLocation; break;
    default: break;
    }
    if (value == nullptr || !value->has_value())
        return ERROR_INVALID_DATA;  // what the system answers for an absent property

    const std::string& text = **value;
    // The size includes the terminator and is reported before the buffer check; for "COM3" it is
    // 5, and a buffer of 4 gets ERROR_INSUFFICIENT_BUFFER with nothing copied.
    if (requiredSize != nullptr)
        *requiredSize = static_cast<DWORD>(text.size() + 1);
    if (propertyRegDataType != nullptr)
        *propertyRegDataType = REG_SZ;
    if (buffer == nullptr || text.size() + 1 > bufferSize)
        return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

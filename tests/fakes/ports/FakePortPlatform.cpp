/*
 * Implements the fake Windows platform: version queries, the SetupAPI device calls and a small
 * registry, all answered from state a test sets up beforehand. Every call except the two release
 * calls first asks InjectedFailure whether this numbered use of it is to fail with a scheduled
 * code. Device calls are passed to CDeviceRecordSets, and Fail turns each result code into a BOOL
 * and the last error; registry calls walk a tree of nodes created on demand by NodeAt, with open
 * keys tracked as handles in m_openKeys. Releasing an unknown set or key counts in m_nBadReleases,
 * and OpenHandles counts sets and keys not yet released.
 */
#include "tests/fakes/ports/FakePortPlatform.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// One registry key; the root node stands for HKEY_LOCAL_MACHINE and has no name.
struct CFakePortPlatform::SRegistryNode {
    std::string name;
    // Returned by every open that ends at this key, in place of a handle.
    LONG openError = ERROR_SUCCESS;
    // RegEnumKeyExA indexes this list, so keys enumerate in the order tests created them.
    std::vector<std::unique_ptr<SRegistryNode>> children;  // in creation order
    // Value names and raw bytes, kept in insertion order; lookups ignore case.
    std::vector<std::pair<std::string, std::string>> values;
};

namespace {

// Registry names compare without regard to ASCII case, as Windows does.
bool SameName(const std::string& a, const std::string& b)
{
    // Lengths are compared first so std::equal never reads past the shorter name; each byte goes
    // through unsigned char because tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Empty parts are dropped, so leading, trailing and doubled backslashes are ignored: A, two
// backslashes, B and a final backslash give the parts A and B, and an empty path gives none, which
// names the root.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // The loop runs once past the last backslash to take the final part; a missing backslash gives
    // npos, clamped to the path's size.
    while (start <= path.size()) {
        const std::string::size_type end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// The root exists from construction, so any path can be built below it.
CFakePortPlatform::CFakePortPlatform() : m_root(std::make_unique<SRegistryNode>()) {}

CFakePortPlatform::~CFakePortPlatform() = default;

void CFakePortPlatform::SetVersion(DWORD majorVersion, DWORD platformId)
{
    m_dwMajorVersion = majorVersion;
    m_dwPlatformId = platformId;
}

// Dropping the snapshot makes the next port query copy the updated list; sets handed out earlier
// keep the list they were given.
void CFakePortPlatform::AddDevice(SDeviceRecord device)
{
    m_devices.push_back(std::move(device));
    m_snapshot.reset();
}

// Walks the path from the root, creating each missing key; an existing key is matched without
// regard to case and keeps the spelling it was created with.
CFakePortPlatform::SRegistryNode& CFakePortPlatform::NodeAt(const std::string& path)
{
    SRegistryNode* node = m_root.get();
    for (const std::string& part : SplitPath(path)) {
        auto found = std::find_if(node->children.begin(), node->children.end(),
                                  [&](const auto& child) { return SameName(child->name, part); });
        if (found == node->children.end()) {
            node->children.push_back(std::make_unique<SRegistryNode>());
            node->children.back()->name = part;
            found = std::prev(node->children.end());
        }
        node = found->get();
    }
    return *node;
}

void CFakePortPlatform::AddKey(const std::string& path) { NodeAt(path); }

void CFakePortPlatform::SetTextValue(const std::string& keyPath, const std::string& name,
                                     const std::string& text)
{
    // Text values are stored with their terminating zero, so "COM3" is five bytes and its reported
    // length counts the terminator.
    SetValueBytes(keyPath, name, text + '\0');
}

void CFakePortPlatform::SetValueBytes(const std::string& keyPath, const std::string& name,
                                      const std::string& bytes)
{
    auto& values = NodeAt(keyPath).values;
    // A value with the same name in any case is replaced, and keeps its first spelling.
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const auto& value) { return SameName(value.first, name); });
    if (found != values.end())
        found->second = bytes;
    else
        values.emplace_back(name, bytes);
}

void CFakePortPlatform::SetOpenError(const std::string& keyPath, LONG code)
{
    // Creates the key if it is absent; later opens that end at it then fail with code.
    NodeAt(keyPath).openError = code;
}

void CFakePortPlatform::FailCall(PortCall call, DWORD code, unsigned occurrence)
{
    // Several failures can be scheduled for one call at different occurrences; if two share an
    // occurrence, the one scheduled first is found first and wins.
    m_failures.emplace(call, SFailure{code, occurrence});
}

std::size_t CFakePortPlatform::OpenHandles() const
{
    return m_sets.OpenCount() + m_openKeys.size();
}

DWORD CFakePortPlatform::InjectedFailure(PortCall call)
{
    // The count advances on every use, even when no failure is scheduled, so occurrence numbers
    // count all uses since construction.
    const unsigned use = ++m_callCounts[static_cast<std::size_t>(call)];  // from 1
    if (m_failures.empty())
        return 0;
    const auto [first, last] = m_failures.equal_range(call);
    for (auto it = first; it != last; ++it) {
        if (it->second.occurrence == use)
            return it->second.code;
    }
    return 0;
}

BOOL CFakePortPlatform::Fail(DWORD code)
{
    // The last error is set even on success, to zero, so a successful call clears a failure left
    // by an earlier one.
    m_dwLastError = code;
    return code == 0 ? TRUE : FALSE;
}

BOOL CFakePortPlatform::GetVersionExA(OSVERSIONINFOA* versionInfo)
{
    if (const DWORD code = InjectedFailure(PortCall::GetVersionEx))
        return Fail(code);
    // The caller must set dwOSVersionInfoSize to the structure's size.
    if (versionInfo == nullptr || versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    // Only the major version and platform come from SetVersion; minor version and build are zero
    // and the service-pack text is empty.
    versionInfo->dwMajorVersion = m_dwMajorVersion;
    versionInfo->dwMinorVersion = 0;
    versionInfo->dwBuildNumber = 0;
    versionInfo->dwPlatformId = m_dwPlatformId;
    versionInfo->szCSDVersion[0] = '\0';
    return TRUE;
}

HDEVINFO CFakePortPlatform::SetupDiGetClassDevsA(const GUID* classGuid, const char* /*enumerator*/,
                                                 HWND /*parent*/, DWORD flags)
{
    // An injected failure returns INVALID_HANDLE_VALUE with the last error set, and no set is
    // created.
    if (const DWORD code = InjectedFailure(PortCall::SetupDiGetClassDevs)) {
        Fail(code);
        return INVALID_HANDLE_VALUE;
    }
    // The devices are present serial-port interfaces; any other question
    // gets an empty set.
    const bool asksForPorts = classGuid != nullptr && SameGuid(*classGuid, kComPortInterfaceGuid) &&
                              (flags & DIGCF_DEVICEINTERFACE) != 0;
    if (!asksForPorts)
        return m_sets.Create(std::make_shared<std::vector<SDeviceRecord>>());
    // The snapshot is taken once and shared by every set until AddDevice drops it.
    if (!m_snapshot)
        m_snapshot = std::make_shared<std::vector<SDeviceRecord>>(m_devices);
    return m_sets.Create(m_snapshot);
}

BOOL CFakePortPlatform::SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet,
                                                    SP_DEVINFO_DATA* /*deviceInfoData*/,
                                                    const GUID* interfaceClassGuid,
                                                    DWORD memberIndex,
                                                    SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    if (const DWORD code = InjectedFailure(PortCall::SetupDiEnumDeviceInterfaces))
        return Fail(code);
    // The record sets return a code, which Fail turns into the BOOL result and the last error.
    return Fail(
        m_sets.EnumInterface(deviceInfoSet, interfaceClassGuid, memberIndex, interfaceData));
}

BOOL CFakePortPlatform::SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                                         SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                         SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail,
                                                         DWORD detailSize, DWORD* requiredSize,
                                                         SP_DEVINFO_DATA* deviceInfoData)
{
    if (const DWORD code = InjectedFailure(PortCall::SetupDiGetDeviceInterfaceDetail))
        return Fail(code);
    return Fail(m_sets.GetInterfaceDetail(deviceInfoSet, interfaceData, detail, detailSize,
                                          requiredSize, deviceInfoData));
}

BOOL CFakePortPlatform::SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet,
                                                          SP_DEVINFO_DATA* deviceInfoData,
                                                          DWORD property,
                                                          DWORD* propertyRegDataType, BYTE* buffer,
                                                          DWORD bufferSize, DWORD* requiredSize)
{
    if (const DWORD code = InjectedFailure(PortCall::SetupDiGetDeviceRegistryProperty))
        return Fail(code);
    return Fail(m_sets.GetProperty(deviceInfoSet, deviceInfoData, property, propertyRegDataType,
                                   buffer, bufferSize, requiredSize));
}

BOOL CFakePortPlatform::SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet)
{
    // Destroying has no injected failure; an unknown or already destroyed set is counted as a bad
    // release.
    const DWORD code = m_sets.Destroy(deviceInfoSet);
    if (code != 0)
        ++m_nBadReleases;
    return Fail(code);
}

CFakePortPlatform::SRegistryNode* CFakePortPlatform::OpenNode(HKEY key) const
{
    // HKEY_LOCAL_MACHINE is always open as the root; any other key must have been opened and not
    // yet closed.
    if (key == HKEY_LOCAL_MACHINE)
        return m_root.get();
    const auto found = m_openKeys.find(key);
    return found == m_openKeys.end() ? nullptr : found->second;
}

LONG CFakePortPlatform::RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/,
                                      REGSAM samDesired, HKEY* result)
{
    if (const DWORD code = InjectedFailure(PortCall::RegOpenKeyEx))
        return static_cast<LONG>(code);
    SRegistryNode* node = OpenNode(key);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    // All bits of KEY_READ must be requested.
    if (result == nullptr || (samDesired & KEY_READ) != KEY_READ)
        return ERROR_INVALID_PARAMETER;
    // A null or empty subkey opens the given key itself again under a new handle.
    for (const std::string& part : SplitPath(subKey != nullptr ? subKey : "")) {
        const auto found =
            std::find_if(node->children.begin(), node->children.end(),
                         [&](const auto& child) { return SameName(child->name, part); });
        if (found == node->children.end())
            return ERROR_FILE_NOT_FOUND;
        node = found->get();
    }
    // Only the final key's open error counts; keys passed through on the way open freely.
    if (node->openError != ERROR_SUCCESS)
        return node->openError;
    // Each successful open makes a new handle, even for a key already open, and each needs its own
    // RegCloseKey.
    const HKEY handle = reinterpret_cast<HKEY>(m_nextKey++);
    m_openKeys.emplace(handle, node);
    *result = handle;
    return ERROR_SUCCESS;
}

LONG CFakePortPlatform::RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength,
                                      DWORD* /*reserved*/, char* /*className*/,
                                      DWORD* /*classLength*/, FILETIME* /*lastWriteTime*/)
{
    if (const DWORD code = InjectedFailure(PortCall::RegEnumKeyEx))
        return static_cast<LONG>(code);
    const SRegistryNode* node = OpenNode(key);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    if (name == nullptr || nameLength == nullptr)
        return ERROR_INVALID_PARAMETER;
    // An index past the last child gives ERROR_NO_MORE_ITEMS, which ends the caller's enumeration.
    if (index >= node->children.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& child = node->children[index]->name;
    // The length on entry counts the terminator, on success it does not: "COM3" needs 5 and
    // returns 4, and a length of 4 on entry gets ERROR_MORE_DATA with nothing changed.
    if (child.size() + 1 > *nameLength)
        return ERROR_MORE_DATA;
    std::memcpy(name, child.c_str(), child.size() + 1);
    *nameLength = static_cast<DWORD>(child.size());
    return ERROR_SUCCESS;
}

LONG CFakePortPlatform::RegQueryValueExA(HKEY key, const char* valueName, DWORD* /*reserved*/,
                                         DWORD* type, BYTE* data, DWORD* dataLength)
{
    if (const DWORD code = InjectedFailure(PortCall::RegQueryValueEx))
        return static_cast<LONG>(code);
    const SRegistryNode* node = OpenNode(key);
    if (node == nullptr)
        return ERROR_INVALID_HANDLE;
    // A null value name looks up the value with the empty name.
    const std::string wanted = valueName != nullptr ? valueName : "";
    const auto found =
        std::find_if(node->values.begin(), node->values.end(),
                     [&](const auto& value) { return SameName(value.first, wanted); });
    if (found == node->values.end())
        return ERROR_FILE_NOT_FOUND;
    const std::string& bytes = found->second;
    // The type is always reported as REG_SZ, whatever bytes were stored.
    if (type != nullptr)
        *type = REG_SZ;
    // Without a length pointer only a call that asks for no data succeeds.
    if (dataLength == nullptr)
        return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    // The capacity is read before the length is overwritten with the stored size, which is
    // reported even when the buffer is too small: five stored bytes and a capacity of 4 give
    // ERROR_MORE_DATA with the length set to 5.
    const DWORD capacity = *dataLength;
    *dataLength = static_cast<DWORD>(bytes.size());
    if (data == nullptr)
        return ERROR_SUCCESS;  // the size query
    if (bytes.size() > capacity)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

LONG CFakePortPlatform::RegCloseKey(HKEY key)
{
    // Closing HKEY_LOCAL_MACHINE is accepted and never counted.
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    if (m_openKeys.erase(key) == 1)
        return ERROR_SUCCESS;
    // Closing a key that was never opened, or closing it twice, counts as a bad release.
    ++m_nBadReleases;
    return ERROR_INVALID_HANDLE;
}

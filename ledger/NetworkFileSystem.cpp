/*
 * Tells whether a path lies on a network file system. StatfsType climbs from the path to its
 * nearest existing ancestor, so a ledger file not yet created can be judged. NetworkFileSystemName
 * matches the resulting type against known network magic numbers.
 */
#include "ledger/NetworkFileSystem.h"

#include <sys/vfs.h>

#include <array>
#include <filesystem>
#include <utility>

std::optional<long> StatfsType(const std::string& path)
{
    std::filesystem::path at(path);
    for (;;) {
        struct statfs info {};
        if (::statfs(at.c_str(), &info) == 0)
            return static_cast<long>(info.f_type);
        // Gives up when nothing is left to climb: a bare root, an empty path, or a path that is
        // its own parent.
        if (!at.has_relative_path() || at.parent_path() == at)
            return std::nullopt;
        at = at.parent_path();
    }
}

std::optional<std::string> NetworkFileSystemName(long fsType)
{
    // Magic numbers of linux/magic.h and the file systems' own sources.
    static constexpr std::array<std::pair<unsigned long, const char*>, 10> kNetwork{{
        {0x6969, "NFS"},
        {0x517B, "SMB"},
        {0xFF534D42, "CIFS"},
        {0xFE534D42, "SMB2"},
        {0x564C, "NCP"},
        {0x5346414F, "AFS"},
        {0x6B414653, "AFS"},
        {0x73757245, "Coda"},
        {0x00C36400, "Ceph"},
        {0x01021997, "9P"},
    }};
    // Masking to 32 bits lets a magic above 0x7FFFFFFF match even when f_type arrived
    // sign-extended.
    const auto type = static_cast<unsigned long>(fsType) & 0xFFFFFFFFul;
    for (const auto& [magic, name] : kNetwork)
        if (type == magic)
            return std::string(name);
    return std::nullopt;
}

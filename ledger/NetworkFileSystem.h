// SQLite's locking is not reliable on network file systems (its own
// documentation says so): two benches sharing a ledger file there could be
// handed the same address. Such a ledger is refused; PostgreSQL serves a
// shared one.
#pragma once

#include <functional>
#include <optional>
#include <string>

// statfs f_type of the file system that holds path (or its nearest existing
// parent); nothing when it cannot be told. Tests put another in its place.
using FileSystemTypeProbe = std::function<std::optional<long>(const std::string& path)>;

std::optional<long> StatfsType(const std::string& path);

// "NFS", "SMB", "CIFS", ... for the f_type of a network file system;
// nothing for a local one.
std::optional<std::string> NetworkFileSystemName(long fsType);

// Files only their owner may read: the SQLite ledger (0600 in a 0700
// directory) and the journal of outcomes not yet written into a ledger.
// Writes that must survive a crash or a power cut are made durable:
// write, fsync, rename, fsync of the directory.
#pragma once

#include <string>
#include <string_view>

#include "ledger/LedgerError.h"

// Creates dir and every missing parent, each new one with mode 0700.
// Directories that exist already keep their mode.
Result<void> MakePrivateDirectories(const std::string& dir);

// Creates path as an empty file with mode 0600; false when a file was there
// already (left as it is).
Result<bool> CreatePrivateFile(const std::string& path);

// Writes content to dir/name (mode 0600) so that after a crash the file is
// either absent or whole, and present once this returns.
Result<void> WriteFileDurably(const std::string& dir, const std::string& name,
                              std::string_view content);

// Removes path and makes the removal durable.
Result<void> RemoveFileDurably(const std::string& path);

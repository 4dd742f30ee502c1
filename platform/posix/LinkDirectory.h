// The per-user port-link directory, opened once and checked on the open
// descriptor. Every later look at its links goes relative to that
// descriptor, so a directory swapped in after the check (by whoever can
// write to its parent, such as a world-writable XDG_RUNTIME_DIR) is never
// the one read.
#pragma once

#include <string>

#include "platform/posix/UniqueFd.h"

namespace portlinks {

// Opens the directory and its parent, neither through a symbolic link in
// its place, and checks each open descriptor: a directory owned by this
// user that nobody else can write to. 0 with the directory's descriptor in
// out; otherwise ENOENT (missing), ENOTDIR (not a directory, or a symbolic
// link in its place) or EACCES (another owner, or others can write).
int OpenLinkDirectory(const std::string& directory, UniqueFd& out);

// The same after creating the directory and its parent with mode 0700
// where they are missing.
int CreateLinkDirectory(const std::string& directory, UniqueFd& out);

}  // namespace portlinks

// What a path given to the serial backend names: "\\.\COMn" is resolved
//   1. to the target of a live link COMn in the port-link directory (a dead
//      link met here is removed, as if it had never been),
//   2. else to the fixed-table device under devRoot,
//   3. else to nothing (ENOENT);
// any other path names itself.
#pragma once

#include <optional>
#include <string>

#include "platform/posix/PortLinks.h"

struct SPortTarget {
    std::string devicePath;
    // Set when a port link named the device: until it goes, nobody can
    // replace or remove that link, and it tells whether the link's owner
    // still lives once the device is open.
    std::optional<portlinks::LinkView> link;
};

// 0, or an errno value: ENOENT (no such port), or the reason a link could
// not be read safely (EBUSY: its lock stayed busy).
int ResolvePortTarget(const char* path, SPortTarget& target, const std::string& devRoot = "/dev");

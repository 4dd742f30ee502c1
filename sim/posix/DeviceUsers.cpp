/*
 * Scans /proc for a process other than this one with a descriptor on the given character device,
 * comparing device numbers rather than paths. Any directory that cannot be opened or read counts
 * as no holder.
 */
#include "sim/posix/DeviceUsers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, CloseDirectory>;

bool IsNumber(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// Whether one of the descriptors listed in fdDirectory refers to device.
bool HoldsDevice(const std::string& fdDirectory, dev_t device)
{
    const Directory fds(::opendir(fdDirectory.c_str()));
    if (!fds)
        return false;
    while (const dirent* entry = ::readdir(fds.get())) {
        struct stat st {};
        // fstatat follows each fd link to the open file itself; names starting with a dot are
        // skipped.
        if (entry->d_name[0] != '.' && ::fstatat(::dirfd(fds.get()), entry->d_name, &st, 0) == 0 &&
            S_ISCHR(st.st_mode) && st.st_rdev == device)
            return true;
    }
    return false;
}

}  // namespace

bool OpenedByAnotherProcess(const std::string& devicePath)
{
    struct stat target {};
    // A path that is missing or not a character device has no holders.
    if (::stat(devicePath.c_str(), &target) != 0 || !S_ISCHR(target.st_mode))
        return false;
    const Directory proc(::opendir("/proc"));
    if (!proc)
        return false;
    // Skipping its own pid keeps the simulator's held slave from counting.
    const std::string self = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(proc.get())) {
        if (IsNumber(entry->d_name) && entry->d_name != self &&
            HoldsDevice(std::string("/proc/") + entry->d_name + "/fd", target.st_rdev))
            return true;
    }
    return false;
}

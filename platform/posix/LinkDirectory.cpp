#include "platform/posix/LinkDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace portlinks {
namespace {

// A directory of ours that nobody else can change.
int CheckPrivateDirectory(int fd, uid_t user)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (st.st_uid != user || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return EACCES;
    return 0;
}

int OpenPrivateDirectory(int atFd, const std::string& name, uid_t user, UniqueFd& out)
{
    UniqueFd fd(::openat(atFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return errno == ELOOP ? ENOTDIR : errno;  // ELOOP: a symbolic link in its place
    if (const int error = CheckPrivateDirectory(fd.Get(), user); error != 0)
        return error;
    out = std::move(fd);
    return 0;
}

struct SplitPath {
    std::string parent;  // empty when the directory has none worth checking
    std::string name;
};

SplitPath Split(const std::string& directory)
{
    const std::string::size_type slash = directory.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return {{}, directory};
    return {directory.substr(0, slash), directory.substr(slash + 1)};
}

// Opens the parent (whoever can write there could swap the directory), then
// the directory relative to it.
int OpenBoth(const SplitPath& path, bool create, UniqueFd& out)
{
    const uid_t user = ::getuid();
    UniqueFd parent;
    int atFd = AT_FDCWD;
    if (!path.parent.empty()) {
        if (create && ::mkdir(path.parent.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (const int error = OpenPrivateDirectory(AT_FDCWD, path.parent, user, parent); error != 0)
            return error;
        atFd = parent.Get();
    }
    if (create && ::mkdirat(atFd, path.name.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return OpenPrivateDirectory(atFd, path.name, user, out);
}

}  // namespace

int OpenLinkDirectory(const std::string& directory, UniqueFd& out)
{
    return OpenBoth(Split(directory), false, out);
}

int CreateLinkDirectory(const std::string& directory, UniqueFd& out)
{
    return OpenBoth(Split(directory), true, out);
}

}  // namespace portlinks

/*
 * Creates owner-only directories and files, and syncs the containing directory after each
 * creation, rename or removal so that the entry itself is durable. Content is written to a hidden
 * temporary and renamed into place, so the final name only ever shows complete content.
 */
#include "ledger/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/posix/UniqueFd.h"

namespace {

LedgerError IoError(const std::string& what, const std::string& path, int error)
{
    return {LedgerErrorKind::Io, what + " " + path + ": " + std::strerror(error)};
}

Result<void> SyncDirectory(const std::string& dir)
{
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0)
        return IoError("cannot sync directory", dir, errno);
    return {};
}

}  // namespace

Result<void> MakePrivateDirectories(const std::string& dir)
{
    std::filesystem::path built;
    // Creates each path component in turn with 0700. An existing component is accepted whatever
    // its mode, and each new one has its parent synced. For "/a/b" with /a present, only b is made
    // and /a is synced.
    for (const auto& part : std::filesystem::path(dir)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0) {
            if (const auto synced = SyncDirectory(built.parent_path().string()); !synced)
                return synced;
        } else if (errno != EEXIST) {
            return IoError("cannot create directory", built.string(), errno);
        }
    }
    struct stat info {};
    // Catches a last component that exists as a file, since mkdir reports EEXIST for that too.
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return LedgerError{LedgerErrorKind::Io, dir + " is not a directory"};
    return {};
}

Result<bool> CreatePrivateFile(const std::string& path)
{
    // With O_EXCL, an existing file, or a symlink at path, makes open fail with EEXIST, and the
    // call returns false.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) {
        if (errno == EEXIST)
            return false;
        return IoError("cannot create", path, errno);
    }
    // The umask may only have narrowed 0600; make it exact.
    if (::fchmod(fd.Get(), 0600) != 0 || ::fsync(fd.Get()) != 0 || fd.Close() != 0)
        return IoError("cannot create", path, errno);
    if (const auto synced = SyncDirectory(std::filesystem::path(path).parent_path().string());
        !synced)
        return synced.Error();
    return true;
}

Result<void> WriteFileDurably(const std::string& dir, const std::string& name,
                              std::string_view content)
{
    const std::string path = dir + "/" + name;
    // The leading dot keeps the temporary out of the journal's listing. O_TRUNC drops anything a
    // crashed earlier write left under the same name.
    const std::string temporary = dir + "/." + name + ".tmp";
    UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0)
        return IoError("cannot create", temporary, errno);
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd.Get(), content.data() + done, content.size() - done);
        // A zero-byte write would loop forever, so it is reported as EIO.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::unlink(temporary.c_str());
            return IoError("cannot write", temporary, error);
        }
        done += static_cast<std::size_t>(n);
    }
    // The fsync comes before the rename, so the final name never points at unwritten data. On any
    // failure the temporary is removed.
    if (::fsync(fd.Get()) != 0 || fd.Close() != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return IoError("cannot write", path, error);
    }
    return SyncDirectory(dir);
}

Result<void> RemoveFileDurably(const std::string& path)
{
    // A file already gone counts as removed, and the directory is synced either way.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return IoError("cannot remove", path, errno);
    return SyncDirectory(std::filesystem::path(path).parent_path().string());
}

// COM names on Linux: the fixed table both ways, the link directory and its
// safety checks, live and dead links, and how a "\\.\COMn" path is resolved.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/ComPortNames.h"
#include "platform/posix/LinkDirectory.h"
#include "platform/posix/PortTarget.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/LiveLink.h"
#include "tests/support/TempDir.h"

namespace {

// One row of the fixed table; an empty tty marks a COM number that maps to no device.
struct TableCase {
    const char* name;
    unsigned com;
    const char* tty;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class FixedTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(FixedTable, MapsBothWays)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(comnames::FixedTableTtyName(c.com), c.tty);
    // An empty name has no reverse mapping, so COM0 and COM129 are checked one way only.
    if (c.tty[0] != '\0') {
        EXPECT_EQ(comnames::FixedTableNumber(c.tty), c.com);
    }
}

// The rows mark the ends of the blocks of 32: COM1 to COM32 are ttyS0 to ttyS31, so COM n in the
// first block is ttyS(n-1). COM33 and COM64 bound ttyUSB, COM65 starts ttyACM, and COM97 and
// COM128 bound ttyAMA.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedTable,
    ::testing::Values(TableCase{"Com0IsNothing", 0, ""}, TableCase{"Com1", 1, "ttyS0"},
                      TableCase{"Com32", 32, "ttyS31"}, TableCase{"Com33", 33, "ttyUSB0"},
                      TableCase{"Com64", 64, "ttyUSB31"}, TableCase{"Com65", 65, "ttyACM0"},
                      TableCase{"Com97", 97, "ttyAMA0"}, TableCase{"Com128", 128, "ttyAMA31"},
                      TableCase{"Com129IsNothing", 129, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each name is one a lax parser might take. They are a number past 31, no number, a leading zero,
// a sign, trailing text and an unknown prefix. The last is 2^32+1, which would wrap to 1, the
// valid ttyS1, if cut to 32 bits.
TEST(FixedTableNames, RejectsNamesOutsideTheTable)
{
    for (const char* name :
         {"ttyS32", "ttyUSB", "ttyS01", "ttyS-1", "ttyUSB0x", "tty0", "ttyXYZ3", "ttyS4294967297"})
        EXPECT_FALSE(comnames::FixedTableNumber(name).has_value()) << name;
}

// Parsing checks only the form, so COM0 parses to 0 although the table has no device for it.
TEST(ComDevicePath, OnlyDigitsFollowThePrefix)
{
    EXPECT_EQ(comnames::ParseComDevicePath("\\\\.\\COM7"), 7u);
    EXPECT_EQ(comnames::ParseComDevicePath("\\\\.\\COM0"), 0u);
    EXPECT_FALSE(comnames::ParseComDevicePath("\\\\.\\COM-1"));
    EXPECT_FALSE(comnames::ParseComDevicePath("\\\\.\\COM"));
    EXPECT_FALSE(comnames::ParseComDevicePath("\\\\.\\COM3x"));
    EXPECT_FALSE(comnames::ParseComDevicePath("/dev/ttyS0"));
}

// runtime must stay declared before dir. Members are initialized in declaration order, and dir is
// expected to lie under runtime's path.
class PortLinkDirectory : public ::testing::Test {
protected:
    ScopedRuntimeDir runtime;
    std::string dir = comnames::PortLinkDirectory();

    // Folds success and failure into one string, the device path or "error N", so either can be
    // compared with a single EXPECT_EQ.
    static std::string Resolve(const char* path)
    {
        SPortTarget target;
        const int error = ResolvePortTarget(path, target);
        return error == 0 ? target.devicePath : "error " + std::to_string(error);
    }
    // lstat rather than stat, so a link whose target is gone still counts as present.
    bool LinkExists(unsigned comNumber) const
    {
        struct stat st {};
        return ::lstat(comnames::PortLinkPath(dir, comNumber).c_str(), &st) == 0;
    }
};

TEST_F(PortLinkDirectory, LivesUnderTheRuntimeDirectoryAndIsCreatedPrivate)
{
    EXPECT_EQ(dir, runtime.Path() + "/vadire/ports");
    UniqueFd fd;
    // Opening does not create: before CreateLinkDirectory the directory is absent and
    // OpenLinkDirectory reports ENOENT.
    EXPECT_EQ(portlinks::OpenLinkDirectory(dir, fd), ENOENT);
    ASSERT_EQ(portlinks::CreateLinkDirectory(dir, fd), 0);
    // Both the ports directory and the vadire directory above it must have mode 0700.
    for (const std::string& path : {dir, runtime.Path() + "/vadire"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
    }
}

// With XDG_RUNTIME_DIR unset the location falls back to a per-user directory under /tmp named by
// the numeric uid.
TEST_F(PortLinkDirectory, WithoutRuntimeDirectoryFallsBackToTmpPerUser)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(comnames::PortLinkDirectory(),
              "/tmp/vadire-" + std::to_string(::getuid()) + "/ports");
}

// While the lease is held, COM5 resolves to the link's target. Once the lease is destroyed at the
// end of the block the link is gone, and COM5 resolves by the table to ttyS4.
TEST_F(PortLinkDirectory, ALiveLinkNamesItsTargetUntilItsOwnerLetsGo)
{
    {
        const portlinks::PortLinkLease lease = LeaseLiveLink(5, "/dev/null");
        SPortTarget target;
        ASSERT_EQ(ResolvePortTarget("\\\\.\\COM5", target), 0);
        EXPECT_EQ(target.devicePath, "/dev/null");
        ASSERT_TRUE(target.link.has_value());
        EXPECT_TRUE(target.link->OwnerAlive());
    }
    EXPECT_FALSE(LinkExists(5));
    EXPECT_EQ(Resolve("\\\\.\\COM5"), "/dev/ttyS4");
}

// A link whose owner has ended without removing it: the table's device
// again, and the link is gone.
struct DeadLinkCase {
    const char* name;
    void (*leave)(const std::string& link);
};

void PrintTo(const DeadLinkCase& c, std::ostream* os) { *os << c.name; }

class DeadLink : public PortLinkDirectory, public ::testing::WithParamInterface<DeadLinkCase> {};

TEST_P(DeadLink, IsRemovedAndNeverFollowed)
{
    UniqueFd fd;
    ASSERT_EQ(portlinks::CreateLinkDirectory(dir, fd), 0);
    GetParam().leave(comnames::PortLinkPath(dir, 5));
    ASSERT_TRUE(LinkExists(5));

    // A dead link is treated as absent, so COM5 resolves to the table's ttyS4, and resolving
    // removes the link. COM200 has neither a table row nor a link, so it fails with ENOENT.
    EXPECT_EQ(Resolve("\\\\.\\COM5"), "/dev/ttyS4");
    EXPECT_FALSE(LinkExists(5));
    EXPECT_EQ(Resolve("\\\\.\\COM200"), "error " + std::to_string(ENOENT));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeadLink,
    ::testing::Values(
        DeadLinkCase{"OwnerKilled",
                     [](const std::string&) {
                         // The child takes the lease and never releases it. Killing it leaves the
                         // link behind with an owner that no longer runs.
                         HolderProcess owner([] {
                             // Held until the process ends, as a simulator holds it.
                             new portlinks::PortLinkLease(LeaseLiveLink(5, "/dev/zero"));
                             return 0;
                         });
                         owner.Kill();
                     }},
        DeadLinkCase{"NeverOwned",
                     [](const std::string& link) { ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The directory is opened once, without following a symbolic link in its
// place, and checked on that descriptor; the link is read relative to it.
// Whoever could change the directory could also swap it between a check
// and a use, so a directory such as these is not read at all.
struct UnsafeCase {
    const char* name;
    std::string (*spoil)(const std::string& dir);  // the path changed
    int error;
};

void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.name; }

std::string ParentOf(const std::string& dir) { return dir.substr(0, dir.find_last_of('/')); }

// Moves the real directory aside to path.real and puts a symbolic link to it under the old name,
// so the path still reaches the same directory, but through a link.
void SwapForLink(const std::string& path)
{
    ASSERT_EQ(::rename(path.c_str(), (path + ".real").c_str()), 0);
    ASSERT_EQ(::symlink((path + ".real").c_str(), path.c_str()), 0);
}

class UnsafeLinkDirectory : public PortLinkDirectory,
                            public ::testing::WithParamInterface<UnsafeCase> {};

// The first resolve shows the live link works before the directory is spoiled. Afterwards open and
// create both refuse with the case's error, and COM5 falls back to the table's ttyS4.
TEST_P(UnsafeLinkDirectory, ItsLinksAreNeverFollowed)
{
    const portlinks::PortLinkLease lease = LeaseLiveLink(5, "/dev/null");
    ASSERT_EQ(Resolve("\\\\.\\COM5"), "/dev/null");
    GetParam().spoil(dir);

    UniqueFd fd;
    EXPECT_EQ(portlinks::OpenLinkDirectory(dir, fd), GetParam().error);
    EXPECT_EQ(portlinks::CreateLinkDirectory(dir, fd), GetParam().error);
    EXPECT_EQ(Resolve("\\\\.\\COM5"), "/dev/ttyS4");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsafeLinkDirectory,
    ::testing::Values(
        UnsafeCase{"WritableByOthers", [](const std::string& d) { ::chmod(d.c_str(), 0777); return d; }, EACCES},
        UnsafeCase{"WritableByItsGroup", [](const std::string& d) { ::chmod(d.c_str(), 0770); return d; }, EACCES},
        UnsafeCase{"OwnedByAnotherUser",
                   [](const std::string& d) {
                       const passwd* nobody = ::getpwnam("nobody");
                       (void)!::chown(d.c_str(), nobody->pw_uid, nobody->pw_gid);
                       return d;
                   },
                   EACCES},
        UnsafeCase{"ParentWritableByOthers",
                   [](const std::string& d) { ::chmod(ParentOf(d).c_str(), 0777); return d; }, EACCES},
        UnsafeCase{"SymbolicLinkInItsPlace", [](const std::string& d) { SwapForLink(d); return d; }, ENOTDIR},
        UnsafeCase{"ParentASymbolicLink",
                   [](const std::string& d) { SwapForLink(ParentOf(d)); return d; }, ENOTDIR}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PortLinkDirectory, PathsResolveByTableOrFailAsNotFound)
{
    // COM33 is the first ttyUSB row. COM0, COM200 and a negative number all fail as ENOENT, and a
    // path that is not a COM name passes through unchanged.
    EXPECT_EQ(Resolve("\\\\.\\COM33"), "/dev/ttyUSB0");
    EXPECT_EQ(Resolve("\\\\.\\COM0"), "error " + std::to_string(ENOENT));
    EXPECT_EQ(Resolve("\\\\.\\COM200"), "error " + std::to_string(ENOENT));
    EXPECT_EQ(Resolve("\\\\.\\COM-1"), "error " + std::to_string(ENOENT));
    EXPECT_EQ(Resolve("/dev/pts/9"), "/dev/pts/9");
}

}  // namespace

/*
 * Turns a failed serial exchange into facts the operator can act on: the system's error text, the
 * device path the port name resolves to, and a cause chosen from the stage and the errno code. An
 * open refused while something holds the port is Held and carries the holder's details. A missing
 * device is NoSuchPort. EACCES or EPERM is NoPermission and adds the device file's group, whether
 * that group may read and write it, and whether the account and this process belong to it. After
 * the open, codes showing the device went away are LineGone; any other case leaves cause as
 * SFailureFacts initialises it.
 */
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include "device/SerialOs.h"
#include "device/posix/PosixPortOpen.h"
#include "frontend/posix/PosixFailureFacts.h"

namespace {

using Cause = SFailureFacts::Cause;
using Holder = SFailureFacts::Holder;

// Groups that grant a terminal to the system, never to be joined to use a
// serial port.
bool IsSystemGroup(gid_t gid, const std::string& name)
{
    // gid 0 is tested apart from the names, so the superuser group counts as a system group even
    // under another name.
    return gid == 0 || name == "root" || name == "tty";
}

bool ProcessHasGroup(gid_t gid)
{
    // The effective gid is tested first because getgroups need not list it among the supplementary
    // groups.
    if (::getegid() == gid)
        return true;
    // The first call, with 0, only asks for the count; 0 or an error means no supplementary groups
    // to search.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // If the list grew between the two calls, getgroups fails, got is not positive and the answer
    // is false.
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the group database lists this user in the group (a login after
// `usermod -aG` would have it).
bool AccountHasGroup(gid_t gid)
{
    // An entry whose strings do not fit these 16384 bytes makes getpwuid_r fail, and the answer is
    // false.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr)
        return false;
    if (pw.pw_gid == gid)
        return true;
    // When 64 slots are too few, getgrouplist returns -1 and sets count to the number needed, so
    // one resize and a second call follow.
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0)
            return false;
    }
    // After a successful call count holds the number of groups written, so only those are
    // searched.
    return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

std::string GroupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    group gr{};
    group* found = nullptr;
    // A gid without a group entry, or with one too large for the buffer, is shown as its number.
    if (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::to_string(gid);
    return gr.gr_name;
}

void AddPermissionFacts(SFailureFacts& facts)
{
    struct stat st {};
    // Without a resolved path, or when stat fails, every permission field stays as initialised.
    if (facts.devicePath.empty() || ::stat(facts.devicePath.c_str(), &st) != 0)
        return;
    facts.group = GroupName(st.st_gid);
    facts.groupIsSystem = IsSystemGroup(st.st_gid, facts.group);
    // Both group bits are needed; for example, mode 0640 gives the group read only, so this is
    // false.
    facts.groupGrantsReadWrite = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // The account and the process can differ: a group added to the account shows in the database
    // before it reaches a process started earlier.
    facts.accountInGroup = AccountHasGroup(st.st_gid);
    facts.processInGroup = ProcessHasGroup(st.st_gid);
}

void AddHolder(SFailureFacts& facts, const SPortHolder& holder)
{
    switch (holder.kind) {
    // Only a UUCP lock names a process, so only this kind records a pid, a lock file and the
    // program's name.
    case SPortHolder::Kind::UucpLock:
        facts.holder = Holder::UucpLock;
        facts.holderPid = holder.pid;
        facts.holderLockFile = holder.lockFile;
        facts.holderProgram = ProgramOfProcess(holder.pid);
        break;
    case SPortHolder::Kind::ExclusiveFlag: facts.holder = Holder::ExclusiveFlag; break;
    case SPortHolder::Kind::Flock: facts.holder = Holder::Flock; break;
    case SPortHolder::Kind::None: break;
    }
}

}  // namespace

std::string ProgramOfProcess(long pid)
{
    // A pid of zero or below names no process, so the name is empty.
    if (pid <= 0)
        return {};
    // A missing or unreadable comm file makes getline read nothing, and the result is empty.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

SFailureFacts GatherFailureFacts(const SLinkFailure& failure, const SPortHolder& holder)
{
    SFailureFacts facts;
    facts.failure = failure;
    facts.systemText = SystemSerialOs().ErrorText(failure.code);
    std::string device;
    // The path is resolved at every stage; a resolution error leaves devicePath empty, and ENOENT
    // from it alone is enough for NoSuchPort below.
    const int resolved = ResolveDevicePath(failure.portPath.c_str(), device);
    if (resolved == 0)
        facts.devicePath = device;

    const int code = static_cast<int>(failure.code);
    // At open, a known holder wins over any code, so a busy port is never reported as missing or
    // forbidden.
    if (failure.stage == ExchangeStage::Open) {
        if (holder.kind != SPortHolder::Kind::None) {
            facts.cause = Cause::Held;
            AddHolder(facts, holder);
        } else if (code == ENOENT || code == ENODEV || code == ENXIO || resolved == ENOENT) {
            facts.cause = Cause::NoSuchPort;
        } else if (code == EACCES || code == EPERM) {
            facts.cause = Cause::NoPermission;
            AddPermissionFacts(facts);
        }
    } else if (code == EIO || code == ENXIO || code == ENODEV) {
        facts.cause = Cause::LineGone;
    }
    return facts;
}

SFailureFacts GatherFailureFacts(const SLinkFailure& failure)
{
    return GatherFailureFacts(failure, LastPortHolder());
}

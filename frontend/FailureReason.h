// Why an exchange with the terminal failed, in words the operator can act
// on: which step and which part of it failed, the port's real path, the
// system's own text, and what to do. The result line stays "通讯异常."; this
// is the reason beside it (vadire-cli prints it on stderr, the dialog can
// show it as the line's tooltip).
//
// The facts are gathered by the OS backend right after the failure
// (GatherFailureFacts); describing them is plain text work, the same on
// every system.
#pragma once

#include <string>

#include "device/LinkFailure.h"

struct SFailureFacts {
    enum class Cause {
        Other,         // the system's text says it all
        NoSuchPort,    // no device backs the port number
        Held,          // another program holds the port
        NoPermission,  // this user may not open the device
        LineGone,      // the line went away during the exchange (unplugged)
    };
    enum class Holder {
        Unknown,        // the system does not tell (Windows)
        UucpLock,       // a UUCP lock file of a live process
        ExclusiveFlag,  // the tty was set exclusive (TIOCEXCL)
        Flock,          // another program holds flock on the device
    };

    SLinkFailure failure;
    std::string systemText;  // the system's text for failure.code
    std::string devicePath;  // the device the port path named, when one did
    Cause cause = Cause::Other;

    // Held.
    Holder holder = Holder::Unknown;
    long holderPid = 0;          // UucpLock: 0 when the lock names no PID
    std::string holderLockFile;  // UucpLock
    std::string holderProgram;   // the holder's program name, when it can be read

    // NoPermission: the device node's group and what it grants.
    std::string group;           // empty when unknown
    bool groupIsSystem = false;  // root, tty and the like: never to be joined for a port
    bool groupGrantsReadWrite = false;
    bool accountInGroup = false;  // the group database lists this user
    bool processInGroup = false;  // this login already has the group
};

// Facts about the device link's last failure, gathered from the system now:
// call right after the failed run, on the same thread.
SFailureFacts GatherFailureFacts(const SLinkFailure& failure);

// The reason, one or two lines (no line end after the last): what failed,
// then what to do where there is something to do.
std::string DescribeFailure(const SFailureFacts& facts);

// The failure's part as a word for machines: "open", "settings", "write", "read".
const char* StageName(ExchangeStage stage);

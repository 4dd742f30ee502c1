// One port, one operator: vadire-cli holds a port for the whole of an
// operation (both steps of a MAC write, and a read-back) and for a whole
// batch plan, so that no other program that respects the port's locks gets
// in between the access line and the line it unlocks.
//
// Linux: the port's UUCP lock (the device link accepts a lock its own
// process holds, and locks nothing more itself); where no lock directory is
// writable, a note and on without one. Each port is also pinned to the
// device its number named when it was first held (the device node, and for
// a USB adapter its sysfs identity): another device under that number later
// (an adapter replugged) is told apart. Windows: a port is opened without
// sharing for each exchange, and there is no lock that lasts between them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontend/FailureReason.h"

class CPortLease {
public:
    explicit CPortLease(unsigned comNumber);
    ~CPortLease();
    CPortLease(const CPortLease&) = delete;
    CPortLease& operator=(const CPortLease&) = delete;

    enum class State {
        Held,      // ours until the lease goes (or nothing to hold on this system)
        NoDevice,  // no device backs the number: the exchange will say so
        Refused,   // another program holds it: RefusalFacts() tells who
    };
    // Remembers which device the number names now (once; Acquire pins too).
    void Pin();
    // Takes the port once; later calls return what the first got, unless it
    // was not held then. A note (no lock directory) goes to stderr once.
    State Acquire();
    SFailureFacts RefusalFacts(unsigned stepCount) const;

    // Whether the number still names the device pinned at the first
    // Acquire that found one; why not, when it does not.
    std::optional<std::string> DeviceChanged() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

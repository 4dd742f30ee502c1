// The values a ledger takes and gives: pools and their counts, who reserves,
// a provisioning's outcome, and the records an export writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/MacAddress.h"

enum class OutcomeState { Verified, Mismatch, Failed };

// "verified", "mismatch", "failed".
const char* OutcomeStateName(OutcomeState state);
std::optional<OutcomeState> ParseOutcomeState(std::string_view name);

// One reply of the terminal, byte for byte, and the step it answered
// ("mac-read", "mac-write", ...: the caller's names).
struct Reply {
    std::string step;
    std::string bytes;
};

// Who takes an address: recorded with the reservation.
struct Station {
    std::string port;  // "5", "COM5"
    std::string host;  // host name
    std::string user;  // login name
};

struct Reservation {
    MacAddress mac;
    std::string pool;
};

// What became of a reserved address.
struct Outcome {
    MacAddress mac;  // the reserved address, written to the terminal
    OutcomeState state = OutcomeState::Failed;
    std::string oldMac;       // the terminal's address before, as read
    std::string productType;  // written, or empty
    std::string ip;           // written, or empty
    std::vector<Reply> replies;
    std::string utc;  // when it was known; empty: when recorded
};

struct PoolCounts {
    std::string name;
    MacAddress first;
    MacAddress last;
    std::uint64_t reserved = 0;  // reserved, no outcome yet
    std::uint64_t verified = 0;
    std::uint64_t mismatch = 0;
    std::uint64_t failed = 0;
    std::uint64_t imported = 0;
    std::uint64_t left = 0;  // never used
};

struct ImportSummary {
    std::uint64_t added = 0;
    std::uint64_t alreadyRecorded = 0;  // in the ledger before, in any state
};

// One address of the ledger, as an export writes it.
struct LedgerRecord {
    MacAddress mac;
    std::string pool;         // the pool whose range holds it, or empty
    std::string state;        // reserved, verified, mismatch, failed, imported
    std::string recordedUtc;  // reserved or imported
    std::string station;
    std::string user;
    std::string port;
    std::string outcomeUtc;
    std::string oldMac;
    std::string productType;
    std::string ip;
    std::vector<Reply> replies;
};

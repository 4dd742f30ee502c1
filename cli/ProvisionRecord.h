// What became of one terminal in `provision`, and what the ledger keeps of
// it. Plain text throughout: this is the meeting point of the terminal's
// side (the device link, whose operation names include `MacAddress`) and
// the ledger's side (whose address type has that name too), so it includes
// neither.
#pragma once

#include <string>
#include <vector>

enum class ProvisionStatus {
    // An address was taken: the outcome the ledger records for it.
    Verified,  // read back as written
    Mismatch,  // read back as something else
    Failed,    // a step after the reservation failed
    // No address was taken.
    AlreadyProvisioned,  // the ledger has the terminal's address as verified
    Refused,             // a value the dialog would refuse
    Failure,             // the exchange with the terminal failed
    NoAnswer,            // no answer, or a MAC reply without an address
    PoolExhausted,
    LedgerError,
    Interrupted,
};

// "verified", "mismatch", "failed", "already-provisioned", "refused",
// "failure", "no-answer", "pool-exhausted", "ledger-error", "interrupted".
const char* ProvisionStatusName(ProvisionStatus status);

// One reply of the terminal, byte for byte, and the step it answered.
struct SStepReply {
    std::string step;  // mac-read, product-type-write, ip-write, mac-write, mac-read-back
    std::string bytes;
};

struct SProvisionRecord {
    std::string mac;  // the address reserved ("02:5A:C1:10:00:00"); empty: none taken
    ProvisionStatus state = ProvisionStatus::Failed;  // Verified, Mismatch or Failed once taken
    std::string oldMac;                               // the terminal's address as read before
    std::string productType;                          // sent (UTF-8), or empty
    std::string ip;                                   // sent ("192.168.1.20"), or empty
    std::vector<SStepReply> replies;
};

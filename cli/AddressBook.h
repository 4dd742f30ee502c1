// The ledger as `provision` sees it: one pool, one station, addresses as
// text. The terminal's side of provisioning works through this interface
// only (LedgerAddressBook.cpp implements it over the ledger library).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/ProvisionRecord.h"
#include "ledger/LedgerError.h"

class IAddressBook {
public:
    virtual ~IAddressBook() = default;

    // Addresses of the pool never used.
    virtual Result<std::uint64_t> AddressesLeft() = 0;
    // Whether mac (as the terminal gave it) is recorded as verified; false
    // for a text that is no MAC address.
    virtual Result<bool> IsVerified(const std::string& mac) = 0;
    // The lowest never-used address of the pool, committed durably before
    // this returns.
    virtual Result<std::string> Reserve() = 0;
    // What became of a reserved address. When the ledger cannot take it,
    // the error says so and where the outcome is kept instead.
    virtual Result<void> Record(const SProvisionRecord& record) = 0;
};

// The ledger the option names (else VADIRE_LEDGER, else the default), opened
// for pool on port; the journal's replay and any problem reported on stderr.
struct SOpenedBook {
    std::unique_ptr<IAddressBook> book;  // nothing: it could not be opened
    int exitCode = 0;
};
SOpenedBook OpenAddressBook(const std::optional<std::string>& ledger, const std::string& pool,
                            unsigned port);

// One terminal provisioned, in this order:
//  1. the pool must have an address left, else nothing is sent;
//  2. the terminal's MAC address is read (the dialog's MAC Read and copy-back);
//     no answer or no address: stop, no address taken;
//  3. an address the ledger has as verified is a terminal provisioned
//     already: no address taken (unless forced);
//  4. the lowest free address of the pool is reserved and committed, before
//     any line that changes the terminal;
//  5. product type and IP (when given), then the MAC address are written;
//  6. the MAC address is read back and compared, ignoring ASCII case;
//  7. the outcome is recorded: verified, mismatch, or failed (any failure
//     after step 4: the address may have reached the terminal).
// Steps 2 to 7 run under one hold of the port (PortLease.h); stop signals
// wait from step 4 until the outcome is recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/AddressBook.h"
#include "cli/ExitCode.h"
#include "cli/ProvisionRecord.h"
#include "cli/Request.h"
#include "frontend/CodePage.h"
#include "frontend/FailureReason.h"

struct STerminalPlan {
    unsigned port = 0;
    std::string pool;
    std::optional<SPrepared> productType;  // checked and encoded before anything else
    std::optional<SPrepared> ip;
    bool force = false;
};

struct STerminalResult {
    unsigned port = 0;
    ProvisionStatus status = ProvisionStatus::Failure;
    ExitCode code = ExitCode::Failure;
    SProvisionRecord record;               // record.mac empty: no address taken
    std::string readBack;                  // the address read back (step 6)
    bool recorded = false;                 // the outcome is in the ledger
    std::vector<std::string> messages;     // for stderr
    std::optional<SFailureFacts> failure;  // a failed exchange

    bool AddressTaken() const { return !record.mac.empty(); }
};

STerminalResult ProvisionTerminal(const STerminalPlan& plan, IAddressBook& book,
                                  const ICodePage& codePage);

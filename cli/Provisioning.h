// MAC provisioning: `provision` writes addresses from a pool of the ledger
// into terminals, each address at most once, ever; `pool` and `ledger` keep
// the ledger. Linux only: the Windows build refuses these subcommands (its
// cross build has no SQLite or PostgreSQL client).
#pragma once

#include <optional>
#include <string>

struct SProvisionRequest {
    unsigned port = 0;
    std::string pool;
    std::optional<std::string> productType;  // UTF-8, as for `write product-type`
    std::optional<std::string> ip;           // as for `write ip`
    bool force = false;                 // provision a terminal the ledger has as verified again
    bool repeat = false;                // terminal after terminal on the same port
    std::optional<std::string> ledger;  // --ledger
};

struct SLedgerRequest {
    enum class Command { Init, Import, Export, PoolAdd, PoolList };
    Command command = Command::PoolList;
    std::optional<std::string> ledger;  // --ledger
    std::string file;                   // import
    std::string format;                 // export: csv or jsonl
    std::string pool;                   // pool add: NAME FIRST LAST
    std::string first;
    std::string last;
};

// json: one JSON object per result. Each returns the exit code.
int RunProvisionCommand(const SProvisionRequest& request, bool json);

// pool add|list, ledger init|import|export.
int RunLedgerCommand(const SLedgerRequest& request, bool json);

// The ledger's statements, one function each, over either backend. Each
// runs inside the caller's transaction; the caller retries on a conflict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/LedgerTypes.h"
#include "ledger/SqlConnection.h"

// The pool that shares at least one address with [first, last], if any.
std::optional<PoolCounts> OverlappingPool(SqlConnection& c, MacAddress first, MacAddress last);
bool PoolExists(SqlConnection& c, const std::string& name);
void InsertPool(SqlConnection& c, const std::string& name, MacAddress first, MacAddress last,
                const std::string& utc);

// Every pool with its counts, in address order.
std::vector<PoolCounts> CountPools(SqlConnection& c);

// The addresses pool has left; nothing when there is no such pool.
std::optional<std::uint64_t> CountLeft(SqlConnection& c, const std::string& pool);

// Whether mac was new to the ledger.
bool InsertImported(SqlConnection& c, MacAddress mac, const std::string& utc);

// The state of mac in the ledger, if it is there.
std::optional<std::string> StateOf(SqlConnection& c, MacAddress mac);

// The one atomic statement that hands out an address: inserts the lowest
// address of the pool that the ledger has never seen, as reserved, and
// returns it; nothing when the pool has none left (or does not exist).
// Two stations that pick the same address collide on the primary key, and
// the loser runs it again.
std::optional<MacAddress> ReserveLowestFree(SqlConnection& c, const std::string& pool,
                                            const Station& station, const std::string& utc);

// Records outcome on its reservation; false when mac holds no reservation
// without an outcome (never reserved, or recorded already).
bool ApplyOutcome(SqlConnection& c, const Outcome& outcome);

std::vector<LedgerRecord> AllRecords(SqlConnection& c);

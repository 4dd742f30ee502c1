// The ledger's tables, created by `ledger init` and checked by every other
// command before it reads or writes anything.
//
//   ledger_meta (key TEXT PRIMARY KEY, value TEXT)
//       schema_version  "1"
//       ledger_id       32 hex digits, random at init: the ledger's identity
//                       (the local journal is kept by it, whatever path or
//                       URI reaches the ledger)
//       created_utc
//   pool    (name PRIMARY KEY, first_mac, last_mac, created_utc)
//       both ends in one 24-bit prefix, first <= last, unicast; in
//       PostgreSQL no two ranges overlap (EXCLUDE USING gist)
//   address (mac PRIMARY KEY, state, recorded_utc, station, user_name, port,
//            outcome_utc, old_mac, product_type, ip)
//       one row per address ever handed out or imported, never deleted:
//       the primary key across the whole ledger is what keeps an address
//       from being handed out twice. state: reserved, verified, mismatch,
//       failed, imported.
//   reply   (mac REFERENCES address, seq, step, bytes BLOB/BYTEA,
//            PRIMARY KEY (mac, seq))
//       every reply of a provisioning, byte for byte.
//
// MAC addresses are stored as 48-bit integers, so a pool is a range.
#pragma once

#include <optional>
#include <string>

#include "ledger/SqlConnection.h"

inline constexpr int kLedgerSchemaVersion = 1;

// Creates the tables and the meta rows, inside the caller's transaction.
// (SQLite's journal mode is set before, outside any transaction.)
void CreateLedgerSchema(SqlConnection& connection, const std::string& ledgerId,
                        const std::string& utc);

// The ledger id of the database behind connection; nothing when the
// database holds no tables at all (no ledger yet). Throws LedgerException
// for tables of something else, a version this program does not know or a
// newer one, and a ledger without an id. display names the ledger in the
// messages.
std::optional<std::string> ReadLedgerId(SqlConnection& connection, const std::string& display);

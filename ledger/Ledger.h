// The provisioning ledger: pools of MAC addresses, each address handed out
// at most once, ever, and what became of it. Kept in an SQLite file or a
// PostgreSQL database (SqlConnection.h says why over their C libraries).
//
// A ledger is created on purpose (Init); Open refuses a ledger that does
// not exist and never creates one, so a typo or another account never
// starts a fresh ledger that would hand out the same range again.
//
// Concurrent stations are safe by the database's own means: one atomic
// reservation statement, transactions, the primary key on the address
// across the whole ledger, and a retry when another station won.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/LedgerError.h"
#include "ledger/LedgerLocation.h"
#include "ledger/LedgerTypes.h"
#include "ledger/NetworkFileSystem.h"

class SqlConnection;

struct LedgerOptions {
    // The file system type of an SQLite ledger's directory.
    FileSystemTypeProbe fileSystemType = StatfsType;
    // Where outcomes that cannot be recorded are kept; default
    // DefaultStateDirectory().
    std::optional<std::string> stateDirectory;
    // How long an SQLite writer waits for another bench's transaction.
    std::chrono::milliseconds busyTimeout{10'000};
};

// What the journal replay of Open did.
struct JournalReplay {
    std::size_t written = 0;        // outcomes written into the ledger
    std::size_t alreadyThere = 0;   // recorded before (a replay cut short earlier)
    std::vector<std::string> kept;  // entries left in the journal, each with the reason
};

class Ledger {
public:
    // Creates the ledger (an SQLite file with its directories, or the tables
    // in an existing PostgreSQL database). true: created; false: it was a
    // ledger already and nothing changed.
    static Result<bool> Init(const LedgerLocation& location, const LedgerOptions& options = {});

    // Opens an existing ledger and first writes into it the outcomes this
    // machine's journal keeps for it.
    static Result<std::unique_ptr<Ledger>> Open(const LedgerLocation& location,
                                                const LedgerOptions& options = {});

    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    const std::string& Id() const { return m_id; }
    const JournalReplay& Replay() const { return m_replay; }

    // A pool NAME of FIRST..LAST (MAC text, colons or hyphens, any case):
    // both in one 24-bit prefix, FIRST <= LAST, unicast, and apart from
    // every pool of the ledger.
    Result<void> AddPool(const std::string& name, std::string_view first, std::string_view last);

    Result<std::vector<PoolCounts>> Pools();

    // Addresses of pool never used: 0 means a reservation would fail.
    Result<std::uint64_t> AddressesLeft(const std::string& pool);

    // Records addresses in use elsewhere as imported, never to be handed
    // out; all or nothing.
    Result<ImportSummary> Import(const std::vector<MacAddress>& addresses);

    // Whether mac is recorded as verified (a terminal provisioned already).
    Result<bool> IsVerified(MacAddress mac);

    // The lowest never-used address of pool, committed as reserved before
    // this returns. PoolExhausted when none is left.
    Result<Reservation> Reserve(const std::string& pool, const Station& station);

    // Records what became of a reservation. When the ledger cannot take it
    // the outcome is kept in the journal and the error says where.
    Result<void> RecordOutcome(Outcome outcome);

    Result<std::vector<LedgerRecord>> Records();

private:
    Ledger(LedgerLocation location, std::unique_ptr<SqlConnection> connection, std::string id,
           std::string stateDirectory);
    Result<void> ReplayJournal();

    LedgerLocation m_location;
    std::unique_ptr<SqlConnection> m_connection;
    std::string m_id;
    std::string m_stateDirectory;
    JournalReplay m_replay;
};

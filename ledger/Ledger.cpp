// The ledger's operations over an open connection.
#include "ledger/Ledger.h"

#include "ledger/LedgerGuard.h"
#include "ledger/LedgerStatements.h"
#include "ledger/OutcomeJournal.h"
#include "ledger/SqlConnection.h"
#include "ledger/Station.h"
#include "ledger/StoredText.h"
#include "ledger/WriteRetry.h"

namespace {

// Counted in bytes, so a name of three-byte UTF-8 characters reaches the limit at 21 characters.
constexpr std::size_t kMaxPoolName = 64;

// which names the argument in the refusal, FIRST or LAST; Fail throws, so a return always carries
// a parsed address.
MacAddress ParsedMac(const char* which, std::string_view text)
{
    const auto mac = MacAddress::Parse(text);
    if (!mac)
        Fail(LedgerErrorKind::BadInput, std::string(which) + " \"" + Printable(text) +
                                            "\" is not a MAC address (six pairs of hex digits "
                                            "separated by colons or hyphens)");
    return *mac;
}

void CheckPoolName(const std::string& name)
{
    // Bytes from 0x20 up pass, so multi-byte UTF-8 is accepted; only C0 controls and DEL are
    // refused here.
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
    });
    // The name must also come back unchanged from StorableText.
    if (name.empty() || name.size() > kMaxPoolName || !printable || StorableText(name) != name)
        Fail(LedgerErrorKind::BadInput, "pool name \"" + Printable(name) + "\" must be 1 to " +
                                            std::to_string(kMaxPoolName) +
                                            " bytes of UTF-8 text without control characters");
}

std::string Range(MacAddress first, MacAddress last) { return first.Text() + " to " + last.Text(); }

}  // namespace

Result<void> Ledger::AddPool(const std::string& name, std::string_view firstText,
                             std::string_view lastText)
{
    return Guarded(m_location.Display(), [&] {
        CheckPoolName(name);
        const MacAddress first = ParsedMac("FIRST", firstText);
        const MacAddress last = ParsedMac("LAST", lastText);
        // Both ends must share their first three octets, for example 00:11:22:00:00:00 and
        // 00:11:22:ff:ff:ff.
        if (first.Prefix() != last.Prefix())
            Fail(LedgerErrorKind::BadInput,
                 first.Text() + " and " + last.Text() +
                     " are not in one 24-bit prefix (their first three octets differ)");
        if (last < first)
            Fail(LedgerErrorKind::BadInput,
                 "FIRST " + first.Text() + " is above LAST " + last.Text());
        // Only FIRST is tested: LAST has the same first octet, so it has the same multicast bit.
        if (first.IsMulticast())
            Fail(LedgerErrorKind::BadInput,
                 first.Text() + " is a multicast address (bit 0x01 of the first octet); "
                                "a terminal needs a unicast one");
        // The name and overlap checks run in the same write transaction as the insert, so they
        // commit together with it or not at all.
        InWriteTransaction(*m_connection, [&] {
            if (PoolExists(*m_connection, name))
                Fail(LedgerErrorKind::BadInput, "a pool named \"" + name + "\" exists already");
            if (const auto other = OverlappingPool(*m_connection, first, last))
                Fail(LedgerErrorKind::Overlap, Range(first, last) + " overlaps pool \"" +
                                                   other->name + "\" (" +
                                                   Range(other->first, other->last) + ")");
            InsertPool(*m_connection, name, first, last, UtcNow());
            return true;
        });
    });
}

Result<std::vector<PoolCounts>> Ledger::Pools()
{
    return Guarded(m_location.Display(), [&] { return CountPools(*m_connection); });
}

Result<std::uint64_t> Ledger::AddressesLeft(const std::string& pool)
{
    return Guarded(m_location.Display(), [&] {
        // An empty answer means no pool of that name, which is told apart from a pool with 0 left.
        const std::optional<std::uint64_t> left = CountLeft(*m_connection, pool);
        if (!left)
            Fail(LedgerErrorKind::NotFound,
                 "no pool named \"" + Printable(pool) + "\" in " + m_location.Display());
        return *left;
    });
}

Result<ImportSummary> Ledger::Import(const std::vector<MacAddress>& addresses)
{
    return Guarded(m_location.Display(), [&] {
        // The time is taken once, before the transaction, so every address of one import carries
        // the same timestamp.
        const std::string utc = UtcNow();
        return InWriteTransaction(*m_connection, [&] {
            ImportSummary summary;
            // An address the ledger already has is counted as alreadyRecorded, not refused, so
            // importing the same list twice adds nothing the second time.
            for (const MacAddress mac : addresses)
                ++(InsertImported(*m_connection, mac, utc) ? summary.added
                                                           : summary.alreadyRecorded);
            return summary;
        });
    });
}

Result<bool> Ledger::IsVerified(MacAddress mac)
{
    // Any other state, and an address the ledger never recorded, give false.
    return Guarded(m_location.Display(), [&] { return StateOf(*m_connection, mac) == "verified"; });
}

Result<Reservation> Ledger::Reserve(const std::string& pool, const Station& station)
{
    return Guarded(m_location.Display(), [&] {
        // The reservation commits before anything else is looked up, so a returned address is
        // final.
        const auto mac = InWriteTransaction(*m_connection, [&] {
            return ReserveLowestFree(*m_connection, pool, station, UtcNow());
        });
        if (mac)
            return Reservation{*mac, pool};
        // An empty answer is explained afterwards: PoolExhausted when the pool exists, NotFound
        // otherwise.
        if (PoolExists(*m_connection, pool))
            Fail(LedgerErrorKind::PoolExhausted, "pool \"" + pool + "\" has no address left");
        Fail(LedgerErrorKind::NotFound,
             "no pool named \"" + Printable(pool) + "\" in " + m_location.Display());
    });
}

Result<void> Ledger::RecordOutcome(Outcome outcome)
{
    // The time is fixed here, so an outcome kept in the journal keeps the moment it was first
    // reported.
    if (outcome.utc.empty())
        outcome.utc = UtcNow();
    const auto written = Guarded(m_location.Display(), [&] {
        return InWriteTransaction(*m_connection,
                                  [&] { return ApplyOutcome(*m_connection, outcome); });
    });
    if (written) {
        // false means the ledger did not take the outcome; the second query below finds out why.
        if (*written)
            return {};
        // Both branches throw, so this always yields an error: NotFound for an address never
        // reserved, otherwise AlreadyRecorded with its current state.
        return Guarded(m_location.Display(), [&] {
            const auto state = StateOf(*m_connection, outcome.mac);
            if (!state)
                Fail(LedgerErrorKind::NotFound,
                     outcome.mac.Text() + " was never reserved in " + m_location.Display());
            Fail(LedgerErrorKind::AlreadyRecorded,
                 "the outcome of " + outcome.mac.Text() + " is recorded already (" + *state + ")");
        });
    }
    // Only a failed write reaches here; the outcome goes to the journal and the error names the
    // address, its state and what became of it.
    LedgerError error = written.Error();
    error.message = "cannot record the outcome of " + outcome.mac.Text() + " (" +
                    OutcomeStateName(outcome.state) + "): " + error.message;
    // Without a state directory no journal can be kept, and the error says so.
    if (m_stateDirectory.empty()) {
        error.message +=
            "; and no state directory to keep it in (neither XDG_STATE_HOME nor HOME is set)";
        return error;
    }
    // On success Keep returns where the entry was kept; either way the result is the original
    // error, extended.
    const auto kept = OutcomeJournal(m_stateDirectory, m_id).Keep(outcome);
    if (kept)
        error.message +=
            "; kept in " + *kept + ", to be written into the ledger when it is next opened";
    else
        error.message +=
            "; and it could not be kept in the journal either: " + kept.Error().message;
    return error;
}

Result<std::vector<LedgerRecord>> Ledger::Records()
{
    return Guarded(m_location.Display(), [&] { return AllRecords(*m_connection); });
}

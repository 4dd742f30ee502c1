// The address book `provision` works with, over the ledger library.
#include "cli/AddressBook.h"

#include "cli/LedgerSession.h"
#include "ledger/Station.h"

namespace {

// Verified and Mismatch carry over; every other status is recorded as Failed.
OutcomeState StateOf(ProvisionStatus status)
{
    switch (status) {
    case ProvisionStatus::Verified: return OutcomeState::Verified;
    case ProvisionStatus::Mismatch: return OutcomeState::Mismatch;
    default: return OutcomeState::Failed;
    }
}

// Binds one ledger to one pool and this station, so no call of the address book names a pool or
// station itself; it owns the ledger.
class CLedgerAddressBook final : public IAddressBook {
public:
    CLedgerAddressBook(std::unique_ptr<Ledger> ledger, std::string pool, Station station)
        : m_ledger(std::move(ledger)), m_pool(std::move(pool)), m_station(std::move(station))
    {
    }

    Result<std::uint64_t> AddressesLeft() override { return m_ledger->AddressesLeft(m_pool); }

    Result<bool> IsVerified(const std::string& mac) override
    {
        const std::optional<MacAddress> address = MacAddress::Parse(mac);
        // Text that does not parse is answered as not verified rather than as an error, so the
        // caller goes on.
        if (!address)
            return false;  // nothing the ledger could have handed out
        return m_ledger->IsVerified(*address);
    }

    Result<std::string> Reserve() override
    {
        const auto reservation = m_ledger->Reserve(m_pool, m_station);
        // A failed reservation passes the ledger's error up unchanged.
        if (!reservation)
            return reservation.Error();
        return reservation->mac.Text();
    }

    Result<void> Record(const SProvisionRecord& record) override
    {
        Outcome outcome;
        const std::optional<MacAddress> mac = MacAddress::Parse(record.mac);
        // Nothing is written for an address that does not parse; the BadInput error maps to exit
        // 3.
        if (!mac)
            return LedgerError{LedgerErrorKind::BadInput,
                               "\"" + record.mac + "\" is not a reserved address"};
        outcome.mac = *mac;
        outcome.state = StateOf(record.state);
        outcome.oldMac = record.oldMac;
        outcome.productType = record.productType;
        outcome.ip = record.ip;
        // Each step's reply is copied as its step and its raw bytes.
        for (const SStepReply& reply : record.replies)
            outcome.replies.push_back({reply.step, reply.bytes});
        return m_ledger->RecordOutcome(std::move(outcome));
    }

private:
    std::unique_ptr<Ledger> m_ledger;
    std::string m_pool;
    Station m_station;
};

}  // namespace

// A refused ledger leaves book empty and carries the session's exit code; the station is named
// after the port as COMn, so port 5 gives COM5.
SOpenedBook OpenAddressBook(const std::optional<std::string>& ledger, const std::string& pool,
                            unsigned port)
{
    SLedgerSession session = OpenLedgerSession(ledger);
    SOpenedBook opened;
    opened.exitCode = session.exitCode;
    if (session.ledger)
        opened.book = std::make_unique<CLedgerAddressBook>(
            std::move(session.ledger), pool, ThisStation("COM" + std::to_string(port)));
    return opened;
}

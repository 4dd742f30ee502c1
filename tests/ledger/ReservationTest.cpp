// Handing out addresses: the lowest never used, each once, whatever became
// of it; and the outcomes counted per pool.
#include "ledger/ImportList.h"
#include "ledger/Station.h"
#include "tests/ledger/support/LedgerFixture.h"

#include <gmock/gmock.h>

namespace {

// Each case starts from a newly initialized ledger with one pool, "bench", running from
// 02:5A:C1:00:00:00 to 02:5A:C1:00:00:07 inclusive. That is eight addresses, which is why three
// reservations leave five.
class Reservations : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no case runs
        // against a null ledger.
        m_ledger = InitAndOpen();
        ASSERT_TRUE(m_ledger);
        ASSERT_TRUE(m_ledger->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:00:00:07").Ok());
    }

    // The address reserved, as text; the error text when there is none.
    std::string Reserve(Ledger& ledger)
    {
        // Every reservation is made for station "5". A case compares the returned text with an
        // address, so an unexpected error shows up in the failure as its message.
        const auto reservation = ledger.Reserve("bench", ThisStation("5"));
        return reservation ? reservation->mac.Text() : ErrorOf(reservation).message;
    }
    std::string Reserve() { return Reserve(*m_ledger); }

    // Every outcome names the pool's first address as oldMac. The ASSERT returns only from this
    // helper, but the failure still marks the case failed.
    void Record(const std::string& mac, OutcomeState state)
    {
        Outcome outcome;
        outcome.mac = *MacAddress::Parse(mac);
        outcome.state = state;
        outcome.oldMac = "02:5A:C1:00:00:00";
        const auto recorded = m_ledger->RecordOutcome(outcome);
        ASSERT_TRUE(recorded.Ok()) << recorded.Error().message;
    }

    std::unique_ptr<Ledger> m_ledger;
};

// The lowest unused address comes first each time: :00, :01, then :02, leaving 8 − 3 = 5.
TEST_P(Reservations, ConsecutiveReservationsAreConsecutiveAddresses)
{
    EXPECT_EQ(Reserve(), "02:5A:C1:00:00:00");
    EXPECT_EQ(Reserve(), "02:5A:C1:00:00:01");
    EXPECT_EQ(Reserve(), "02:5A:C1:00:00:02");
    const auto left = m_ledger->AddressesLeft("bench");
    ASSERT_TRUE(left.Ok());
    EXPECT_EQ(*left, 5u);
}

TEST_P(Reservations, ImportedAddressesAreSkippedAndAnExhaustedPoolSaysSo)
{
    // The list mixes a comment line, lower case, a CRLF ending, a blank line and dash separators.
    // All five entries (:01, :03, :05, :06, :07) must count as added.
    const auto list =
        ParseImportList("# in use at the old workshop\n02:5a:c1:00:00:01\r\n\n02-5A-C1-00-00-03\n"
                        "02:5A:C1:00:00:05\n02:5A:C1:00:00:06\n02:5A:C1:00:00:07\n");
    ASSERT_TRUE(list.Ok());
    const auto imported = m_ledger->Import(*list);
    ASSERT_TRUE(imported.Ok());
    EXPECT_EQ(imported->added, 5u);
    // Eight addresses minus five imported leaves 3.
    EXPECT_EQ(*m_ledger->AddressesLeft("bench"), 3u);

    // Reservation steps over the imported :01 and :03, giving :00, :02 and :04, which uses up the
    // pool.
    EXPECT_EQ(Reserve(), "02:5A:C1:00:00:00");
    EXPECT_EQ(Reserve(), "02:5A:C1:00:00:02");
    EXPECT_EQ(Reserve(), "02:5A:C1:00:00:04");
    EXPECT_EQ(*m_ledger->AddressesLeft("bench"), 0u);
    const auto none = m_ledger->Reserve("bench", ThisStation("5"));
    EXPECT_EQ(ErrorOf(none).kind, LedgerErrorKind::PoolExhausted);
    // An unknown pool is NotFound, kept apart from an existing pool that is merely empty.
    EXPECT_EQ(ErrorOf(m_ledger->Reserve("no-such-pool", ThisStation("5"))).kind,
              LedgerErrorKind::NotFound);

    // Importing the same list again is not an error: each entry counts as already recorded and
    // none as added.
    const auto again = m_ledger->Import(*list);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again->added, 0u);
    EXPECT_EQ(again->alreadyRecorded, 5u);
}

TEST_P(Reservations, OutcomesAreCountedAndAVerifiedAddressIsFound)
{
    // Four reservations take :00 through :03.
    for (int i = 0; i < 4; ++i)
        Reserve();
    Record("02:5A:C1:00:00:00", OutcomeState::Verified);
    Record("02:5A:C1:00:00:01", OutcomeState::Mismatch);
    Record("02:5A:C1:00:00:02", OutcomeState::Failed);
    ASSERT_TRUE(m_ledger->Import({*MacAddress::Parse("02:5A:C1:00:00:06")}).Ok());

    const auto pools = m_ledger->Pools();
    ASSERT_TRUE(pools.Ok());
    ASSERT_EQ(pools->size(), 1u);
    const PoolCounts& p = pools->front();
    // Only an address with no outcome yet counts as reserved, so just :03 does. The pool still has
    // 8 − 4 reserved − 1 imported = 3 left.
    EXPECT_EQ(p.reserved, 1u);
    EXPECT_EQ(p.verified, 1u);
    EXPECT_EQ(p.mismatch, 1u);
    EXPECT_EQ(p.failed, 1u);
    EXPECT_EQ(p.imported, 1u);
    EXPECT_EQ(p.left, 3u);
    EXPECT_EQ(*m_ledger->AddressesLeft("bench"), 3u);  // counted another way: the same

    // Only a Verified outcome counts. A mismatch, a reservation without an outcome and an address
    // never touched all answer false.
    EXPECT_TRUE(*m_ledger->IsVerified(*MacAddress::Parse("02:5A:C1:00:00:00")));
    EXPECT_FALSE(*m_ledger->IsVerified(*MacAddress::Parse("02:5A:C1:00:00:01")));
    EXPECT_FALSE(*m_ledger->IsVerified(*MacAddress::Parse("02:5A:C1:00:00:03")));
    EXPECT_FALSE(*m_ledger->IsVerified(*MacAddress::Parse("02:5A:C1:00:00:07")));

    // A second outcome for one reservation, or one for an address never
    // reserved, is refused and kept nowhere.
    Outcome twice;
    twice.mac = *MacAddress::Parse("02:5A:C1:00:00:00");
    twice.state = OutcomeState::Failed;
    EXPECT_EQ(ErrorOf(m_ledger->RecordOutcome(twice)).kind, LedgerErrorKind::AlreadyRecorded);
    twice.mac = *MacAddress::Parse("02:5A:C1:00:00:05");
    EXPECT_EQ(ErrorOf(m_ledger->RecordOutcome(twice)).kind, LedgerErrorKind::NotFound);
    EXPECT_TRUE(*m_ledger->IsVerified(*MacAddress::Parse("02:5A:C1:00:00:00")));
    // The journal in the state directory stays empty, so refused outcomes are not queued for a
    // later retry.
    EXPECT_EQ(JournalEntries(), 0u);
}

// Failed, mismatch, or no outcome at all (the tool killed after the
// reservation): the address may be on a terminal, so it never comes back.
TEST_P(Reservations, AnAddressOnceReservedIsNeverHandedOutAgain)
{
    ASSERT_EQ(Reserve(), "02:5A:C1:00:00:00");
    ASSERT_EQ(Reserve(), "02:5A:C1:00:00:01");
    ASSERT_EQ(Reserve(), "02:5A:C1:00:00:02");
    Record("02:5A:C1:00:00:00", OutcomeState::Failed);
    Record("02:5A:C1:00:00:01", OutcomeState::Mismatch);
    // Closing the ledger leaves :02 reserved with no outcome, and the reopened ledger still counts
    // it.
    m_ledger.reset();  // 02:5A:C1:00:00:02 never gets an outcome

    auto next = OpenOrFail();
    ASSERT_TRUE(next);
    // Failed, mismatched and outcome-less addresses are all skipped, so the next one handed out is
    // :03.
    EXPECT_EQ(Reserve(*next), "02:5A:C1:00:00:03");
    const auto pools = next->Pools();
    ASSERT_TRUE(pools.Ok());
    // :02 and :03 have no outcome, giving 2 reserved, and 8 − 4 handed out leaves 4.
    EXPECT_EQ(pools->front().reserved, 2u);
    EXPECT_EQ(pools->front().left, 4u);
}

}  // namespace

// Every case runs twice, once on SQLite and once on PostgreSQL, with the backend's name in the
// test name.
INSTANTIATE_FOR_BOTH_BACKENDS(Reservations);

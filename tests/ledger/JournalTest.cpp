// The ledger lost between a reservation and its outcome (the server down,
// the file gone): the outcome is kept in the local journal and written into
// the ledger by the next open, once, even if that replay runs twice.
#include "ledger/Station.h"
#include "tests/ledger/support/LedgerFixture.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::HasSubstr;

namespace {

using namespace std::string_literals;

class OutcomeJournalReplay : public LedgerFixture {
protected:
    std::string OnlyJournalEntry() const
    {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(m_dir.Path() + "/state"))
            if (entry.is_regular_file())
                return entry.path().string();
        return {};
    }
};

TEST_P(OutcomeJournalReplay, KeepsTheOutcomeAndWritesItOnTheNextOpenOnce)
{
    auto ledger = InitAndOpen();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:00:00:07").Ok());
    const auto reservation = ledger->Reserve("bench", ThisStation("5"));
    ASSERT_TRUE(reservation.Ok());

    Outcome outcome;
    outcome.mac = reservation->mac;
    outcome.state = OutcomeState::Verified;
    outcome.oldMac = "02:5A:C1:FF:00:01";
    outcome.productType = "TM-30";
    outcome.replies = {{"mac-read", "XP3301 A \"02:5A:C1:FF:00:01\"\0\r\n"s},
                       {"mac-verify", "XP3301 A \"02:5A:C1:00:00:00\"\r\n"}};
    LoseLedger();
    const auto recorded = ledger->RecordOutcome(outcome);
    ASSERT_FALSE(recorded.Ok());
    EXPECT_EQ(recorded.Error().kind, LedgerErrorKind::Unreachable) << recorded.Error().message;
    EXPECT_THAT(recorded.Error().message,
                HasSubstr("kept in " + m_dir.Path() + "/state/journal/" + ledger->Id()));
    ASSERT_EQ(JournalEntries(), 1u);
    const std::string entry = OnlyJournalEntry();
    const std::string copy = m_dir.Path() + "/entry-copy";
    std::filesystem::copy_file(entry, copy);
    EXPECT_EQ(std::filesystem::status(entry).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ledger.reset();
    BringLedgerBack();

    ledger = OpenOrFail();
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->Replay().written, 1u);
    EXPECT_TRUE(ledger->Replay().kept.empty());
    EXPECT_EQ(JournalEntries(), 0u);
    const auto records = ledger->Records();
    ASSERT_TRUE(records.Ok());
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front().state, "verified");
    EXPECT_EQ(records->front().productType, "TM-30");
    ASSERT_EQ(records->front().replies.size(), 2u);
    EXPECT_EQ(records->front().replies[0].bytes, outcome.replies[0].bytes);
    ledger.reset();

    // The same entry once more, as after a crash between the write and the
    // removal: recognised as written, removed, nothing doubled.
    std::filesystem::rename(copy, entry);
    ledger = OpenOrFail();
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->Replay().written, 0u);
    EXPECT_EQ(ledger->Replay().alreadyThere, 1u);
    EXPECT_EQ(JournalEntries(), 0u);
    EXPECT_EQ(ledger->Records()->front().replies.size(), 2u);
    EXPECT_TRUE(*ledger->IsVerified(reservation->mac));
}

}  // namespace

INSTANTIATE_FOR_BOTH_BACKENDS(OutcomeJournalReplay);

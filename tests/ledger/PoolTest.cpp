// pool add: ranges a terminal can use, apart from every other pool.
#include "tests/ledger/support/LedgerFixture.h"

namespace {

struct PoolCase {
    const char* name;
    const char* poolName;
    const char* first;
    const char* last;
    std::optional<LedgerErrorKind> refusal;
};

// Beside the pool "bench" of 02:5A:C1:00:00:10 to 02:5A:C1:00:00:1F.
const PoolCase kPoolCases[] = {
    {"Adjacent", "next", "02:5A:C1:00:00:20", "02:5A:C1:00:00:2F", std::nullopt},
    {"HyphensAndLowerCase", "next", "02-5a-c1-00-01-00", "02-5A-c1-00-01-ff", std::nullopt},
    {"SingleAddress", "next", "02:5A:C1:00:00:0F", "02:5A:C1:00:00:0F", std::nullopt},
    {"BadMac", "next", "02:5A:C1:00:00:2G", "02:5A:C1:00:00:2F", LedgerErrorKind::BadInput},
    {"MixedSeparators", "next", "02:5A:C1-00-00-20", "02:5A:C1:00:00:2F",
     LedgerErrorKind::BadInput},
    {"DifferentPrefix", "next", "02:5A:C1:FF:FF:F0", "02:5A:C2:00:00:0F",
     LedgerErrorKind::BadInput},
    {"FirstAboveLast", "next", "02:5A:C1:00:00:30", "02:5A:C1:00:00:20", LedgerErrorKind::BadInput},
    {"Multicast", "next", "03:5A:C1:00:00:00", "03:5A:C1:00:00:FF", LedgerErrorKind::BadInput},
    {"ControlCharacterInName", "ne\nxt", "02:5A:C1:00:00:20", "02:5A:C1:00:00:2F",
     LedgerErrorKind::BadInput},
    {"NameTaken", "bench", "02:5A:C1:00:00:20", "02:5A:C1:00:00:2F", LedgerErrorKind::BadInput},
    {"OverlapSame", "next", "02:5A:C1:00:00:10", "02:5A:C1:00:00:1F", LedgerErrorKind::Overlap},
    {"OverlapPartialBelow", "next", "02:5A:C1:00:00:08", "02:5A:C1:00:00:10",
     LedgerErrorKind::Overlap},
    {"OverlapPartialAbove", "next", "02:5A:C1:00:00:1F", "02:5A:C1:00:00:27",
     LedgerErrorKind::Overlap},
    {"OverlapContained", "next", "02:5A:C1:00:00:12", "02:5A:C1:00:00:14",
     LedgerErrorKind::Overlap},
    {"OverlapContaining", "next", "02:5A:C1:00:00:00", "02:5A:C1:00:00:FF",
     LedgerErrorKind::Overlap},
};

class PoolAdd : public LedgerTableFixture<PoolCase> {};

TEST_P(PoolAdd, AcceptsOrRefusesAndARefusalChangesNothing)
{
    auto ledger = InitAndOpen();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->AddPool("bench", "02:5A:C1:00:00:10", "02:5A:C1:00:00:1F").Ok());

    const auto added = ledger->AddPool(Case().poolName, Case().first, Case().last);
    const auto pools = ledger->Pools();
    ASSERT_TRUE(pools.Ok());
    if (Case().refusal) {
        EXPECT_EQ(ErrorOf(added).kind, *Case().refusal) << ErrorOf(added).message;
        ASSERT_EQ(pools->size(), 1u);
        EXPECT_EQ(pools->front().name, "bench");
        if (*Case().refusal == LedgerErrorKind::Overlap) {
            EXPECT_NE(ErrorOf(added).message.find("\"bench\""), std::string::npos)
                << ErrorOf(added).message;
        }
        return;
    }
    ASSERT_TRUE(added.Ok()) << added.Error().message;
    ASSERT_EQ(pools->size(), 2u);
    const auto first = MacAddress::Parse(Case().first);
    const auto last = MacAddress::Parse(Case().last);
    const auto& pool = pools->at(pools->at(0).name == "next" ? 0 : 1);
    EXPECT_EQ(pool.first, *first);
    EXPECT_EQ(pool.last, *last);
    EXPECT_EQ(pool.left, last->Value() - first->Value() + 1);
}

}  // namespace

INSTANTIATE_TABLE_FOR_BOTH_BACKENDS(PoolAdd, PoolCase, kPoolCases);

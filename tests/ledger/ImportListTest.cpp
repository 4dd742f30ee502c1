#include "ledger/ImportList.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

TEST(ImportList, SkipsBlankLinesAndCommentsAndReadsEitherLineEnd)
{
    const auto list = ParseImportList(
        "# paper list, bench 2\n\n  02:5a:c1:00:00:01\r\n\t# old\n02-5A-C1-00-00-02");
    ASSERT_TRUE(list.Ok());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).Text(), "02:5A:C1:00:00:01");
    EXPECT_EQ(list->at(1).Text(), "02:5A:C1:00:00:02");
}

TEST(ImportList, ABadLineRefusesTheWholeListNamingTheLine)
{
    const auto list =
        ParseImportList("02:5A:C1:00:00:01\n\n02:5A:C1:00:00\x1B[2J\n02:5A:C1:00:00:03\n");
    ASSERT_FALSE(list.Ok());
    EXPECT_EQ(list.Error().kind, LedgerErrorKind::BadInput);
    EXPECT_THAT(list.Error().message, HasSubstr("line 3: \"02:5A:C1:00:00\\x1b[2J\""));
    EXPECT_THAT(list.Error().message, HasSubstr("nothing imported"));
}

}  // namespace

// Batch plan files: RFC 4180 CSV in UTF-8, and the rows they hold.
#include <gtest/gtest.h>

#include "cli/BatchPlan.h"
#include "cli/Csv.h"

namespace {

using Fields = std::vector<std::string>;

struct SCsvCase {
    const char* name;
    std::string text;
    // errorPart "" means success is expected.
    std::vector<Fields> records;  // empty with errorPart: refused
    const char* errorPart;
};

// Listed by its name, not as bytes.
void PrintTo(const SCsvCase& c, std::ostream* os) { *os << c.name; }

class CsvFile : public ::testing::TestWithParam<SCsvCase> {};

TEST_P(CsvFile, ReadsRecordsOrSaysWhereItIsMalformed)
{
    const SCsvResult result = ParseCsv(GetParam().text);
    const std::string errorPart = GetParam().errorPart;
    if (!errorPart.empty()) {
        // Only a fragment of the message is matched; on any error no records come back.
        EXPECT_NE(result.error.find(errorPart), std::string::npos) << result.error;
        EXPECT_TRUE(result.records.empty());
        return;
    }
    ASSERT_EQ(result.error, "");
    std::vector<Fields> records;
    for (const SCsvRecord& record : result.records)
        records.push_back(record.fields);
    EXPECT_EQ(records, GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvFile,
    ::testing::Values(SCsvCase{"Plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, ""},
                      SCsvCase{"CrLfAndNoFinalLineEnd", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, ""},
                      SCsvCase{"Bom",
                               "\xEF\xBB\xBF"
                               "a,b\n",
                               {{"a", "b"}},
                               ""},
                      SCsvCase{"QuotedCommaQuoteAndLineEnd",
                               "\"a,\"\"b\"\"\",\"x\r\ny\"\n",
                               {{"a,\"b\"", "x\ny"}},
                               ""},
                      SCsvCase{"EmptyFieldsAndLinesSkipped", "\n,,\n\r\n", {{"", "", ""}}, ""},
                      SCsvCase{"BlanksKept", " a , b \n", {{" a ", " b "}}, ""},
                      SCsvCase{"LoneCr", "a\rb\n", {}, "第1行：回车"},
                      SCsvCase{"LoneCrInQuotes", "\"a\rb\"\n", {}, "回车"},
                      SCsvCase{"QuoteInsideAField", "ab\"c\"\n", {}, "字段中间有引号"},
                      SCsvCase{"TextAfterClosingQuote", "\"a\"b\n", {}, "引号结束后"},
                      SCsvCase{"UnclosedQuote", "a\n\"b\n", {}, "第3行：引号没有结束"},
                      SCsvCase{"Latin1", "caf\xE9\n", {}, "不是UTF-8"},
                      SCsvCase{"Gbk", "a\n\xB5\xE7\n", {}, "第2行：不是UTF-8"},
                      SCsvCase{"Utf16Bom",
                               std::string("\xFF\xFE"
                                           "a\0",
                                           4),
                               {},
                               "不是UTF-8"},
                      SCsvCase{"OverlongUtf8", "\xC0\xAF\n", {}, "不是UTF-8"},
                      SCsvCase{"Surrogate", "\xED\xA0\x80\n", {}, "不是UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvFile, RecordsKnowTheLineTheyStartOn)
{
    const SCsvResult result = ParseCsv("a\n\n\"b\nc\",d\ne\n");
    ASSERT_EQ(result.records.size(), 3u);
    EXPECT_EQ(result.records[0].line, 1u);
    EXPECT_EQ(result.records[1].line, 3u);
    EXPECT_EQ(result.records[2].line, 5u);
}

TEST(BatchPlan, RowsBecomeRequestsAfterAnOptionalHeader)
{
    const SPlan plan =
        CheckPlan("port,operation,direction,value\nCOM3,mac,write,02:5A:C1:01:02:03\n"
                  "4,ad-eeprom,read,\n5,ip,write,192.168.001.020\n",
                  true, SystemCodePage936());
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front().message;
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].line, 2u);
    // "COM3" gives port 3, as ParsePortArgument does.
    EXPECT_EQ(plan.rows[0].prepared.request.port, 3u);
    EXPECT_EQ(plan.rows[0].prepared.op, MacAddress);
    EXPECT_FALSE(plan.rows[0].prepared.request.read);
    EXPECT_EQ(plan.rows[1].prepared.op, ClearAdEeprom);
    // An empty value is accepted on a read.
    EXPECT_TRUE(plan.rows[1].prepared.request.read);
    // The IP value is rewritten without leading zeros, as in Preparation.
    EXPECT_EQ(plan.rows[2].prepared.wireValue, "192.168.1.20");
}

TEST(BatchPlan, EveryProblemIsListedAndNoRowIsKept)
{
    const SPlan plan =
        CheckPlan("3,mac,read,\n3,main-eeprom,write,\n3,mac,write,\"a\nb\"\n3,usid,read,\n", false,
                  SystemCodePage936());
    // One problem keeps every row out of the plan.
    EXPECT_TRUE(plan.rows.empty());
    ASSERT_EQ(plan.problems.size(), 3u);
    EXPECT_EQ(plan.problems[0].line, 2u);
    EXPECT_EQ(plan.problems[0].code, ExitCode::Declined);
    EXPECT_EQ(plan.problems[1].line, 3u);
    EXPECT_EQ(plan.problems[1].code, ExitCode::Refused);
    EXPECT_EQ(plan.problems[2].line, 5u);
    EXPECT_EQ(plan.problems[2].code, ExitCode::Usage);

    // Empty text, or a header with no rows, is itself one Usage problem.
    EXPECT_EQ(CheckPlan("", true, SystemCodePage936()).problems.front().code, ExitCode::Usage);
    EXPECT_EQ(
        CheckPlan("port,operation,direction,value\n", true, SystemCodePage936()).problems.size(),
        1u);
}

}  // namespace

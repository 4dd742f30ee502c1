#include "ledger/LedgerExport.h"

#include <gtest/gtest.h>

namespace {

struct CsvCase {
    const char* name;
    const char* value;
    const char* field;
};

// Listed by its name, not as bytes.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

const CsvCase kCsvCases[] = {
    {"Plain", "TM-30", "TM-30"},
    {"Empty", "", ""},
    {"Comma", "a,b", "\"a,b\""},
    {"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"LineEnds", "a\r\nb", "\"a\r\nb\""},
    {"Equals", "=1+2", "'=1+2"},
    {"Plus", "+1", "'+1"},
    {"Minus", "-1", "'-1"},
    {"At", "@SUM(A1)", "'@SUM(A1)"},
    {"Tab", "\tx", "'\tx"},
    {"FormulaWithComma", "=A1,B1", "\"'=A1,B1\""},
    {"EqualsInside", "a=b", "a=b"},
};

class Csv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(Csv, QuotesAsRfc4180AndNeutralisesFormulas)
{
    EXPECT_EQ(CsvField(GetParam().value), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Fields, Csv, ::testing::ValuesIn(kCsvCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

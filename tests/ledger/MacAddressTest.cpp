#include "ledger/MacAddress.h"

#include <gtest/gtest.h>

namespace {

struct MacText {
    const char* name;
    const char* text;
    std::optional<std::uint64_t> value;
};

// Listed by its name, not as bytes.
void PrintTo(const MacText& c, std::ostream* os) { *os << c.name; }

const MacText kMacTexts[] = {
    {"Colons", "02:5A:C1:01:02:03", 0x025AC1010203},
    {"HyphensLowerCase", "02-5a-c1-01-02-03", 0x025AC1010203},
    {"Highest", "FF:FF:FF:FF:FF:FF", 0xFFFFFFFFFFFF},
    {"MixedSeparators", "02:5A:C1-01-02-03", std::nullopt},
    {"NoSeparators", "025AC1010203", std::nullopt},
    {"OneDigitGroup", "2:5A:C1:01:02:03:0", std::nullopt},
    {"NotHex", "02:5A:C1:01:02:0G", std::nullopt},
    {"TrailingBlank", "02:5A:C1:01:02:03 ", std::nullopt},
    {"DialogPrefixOnly", "02:5A:C1:::", std::nullopt},
    {"Empty", "", std::nullopt},
};

class MacParse : public ::testing::TestWithParam<MacText> {};

TEST_P(MacParse, AcceptsOnlySixHexPairs)
{
    const auto mac = MacAddress::Parse(GetParam().text);
    ASSERT_EQ(mac.has_value(), GetParam().value.has_value());
    if (mac) {
        EXPECT_EQ(mac->Value(), *GetParam().value);
        EXPECT_EQ(MacAddress::Parse(mac->Text()), mac);  // upper case, colons
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, MacParse, ::testing::ValuesIn(kMacTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacAddress, PrefixAndMulticastBitComeFromTheFirstOctets)
{
    const auto mac = *MacAddress::Parse("02:5A:C1:01:02:03");
    EXPECT_EQ(mac.Text(), "02:5A:C1:01:02:03");
    EXPECT_EQ(mac.Prefix(), 0x025AC1u);
    EXPECT_FALSE(mac.IsMulticast());
    EXPECT_TRUE(MacAddress::Parse("01:00:5E:00:00:01")->IsMulticast());
}

}  // namespace

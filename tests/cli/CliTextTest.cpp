// What vadire-cli takes from its command line before any port is touched,
// and how it shows what a terminal sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/PortArgument.h"
#include "cli/ReplyText.h"
#include "cli/Request.h"
#include "frontend/CodePage.h"
#include "platform/HexText.h"

namespace {

// One port text and the number it should give; nullopt means refused.
struct SPortCase {
    const char* name;
    const char* text;
    std::optional<unsigned> number;
};

// Listed by its name, not as bytes.
void PrintTo(const SPortCase& c, std::ostream* os) { *os << c.name; }

class PortArgument : public ::testing::TestWithParam<SPortCase> {};

TEST_P(PortArgument, IsTheListedNumberOrComNOnly)
{
    // Accepted: 1 to 9999 with no leading zero, alone or after "COM" in any case; anything else,
    // including spaces, signs, paths and 10000, is refused.
    EXPECT_EQ(ParsePortArgument(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PortArgument,
    ::testing::Values(
        SPortCase{"Number", "5", 5u}, SPortCase{"ComName", "COM5", 5u},
        SPortCase{"LowerCase", "com12", 12u}, SPortCase{"FourDigits", "9999", 9999u},
        SPortCase{"FiveDigits", "10000", std::nullopt}, SPortCase{"Zero", "0", std::nullopt},
        SPortCase{"LeadingZero", "05", std::nullopt}, SPortCase{"Sign", "+5", std::nullopt},
        SPortCase{"Negative", "-1", std::nullopt}, SPortCase{"Blank", " 5", std::nullopt},
        SPortCase{"Trailing", "5 ", std::nullopt}, SPortCase{"ComAlone", "COM", std::nullopt},
        SPortCase{"Empty", "", std::nullopt}, SPortCase{"DevicePath", "/dev/ttyUSB0", std::nullopt},
        SPortCase{"WindowsPath", "\\\\.\\COM5", std::nullopt},
        SPortCase{"Chinese", "串口5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IpAddressArgument, TakesFourFieldsUpTo255AndSendsTheDialogsForm)
{
    // Each field becomes one byte, first field most significant: 192→C0, 168→A8, 1→01, 20→14 gives
    // 0xC0A80114.
    EXPECT_EQ(ParseIpAddress("192.168.1.20"), 0xC0A80114ul);
    // Leading zeros in a field are accepted, but "0256" still reads as 256 and is refused below.
    EXPECT_EQ(ParseIpAddress("192.168.001.020"), 0xC0A80114ul);
    EXPECT_EQ(ParseIpAddress("0.0.0.0"), 0ul);
    EXPECT_EQ(ParseIpAddress("255.255.255.255"), 0xFFFFFFFFul);
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.4.5", "256.1.1.1", "1.2.3.0256",
                            "1..3.4", " 1.2.3.4", "1.2.3.4 ", "a.b.c.d", "1.2.3.-4", "1,2,3,4"})
        EXPECT_FALSE(ParseIpAddress(bad)) << bad;
}

TEST(MacDigits, IgnoreCaseAndSeparatorsOnly)
{
    // The result is twelve lowercase hex digits; colons, dashes and dotted groups of four are all
    // accepted.
    EXPECT_EQ(MacDigits("02:5A:C1:01:02:03"), "025ac1010203");
    EXPECT_EQ(MacDigits("02-5a-c1-01-02-03"), "025ac1010203");
    EXPECT_EQ(MacDigits("025A.C101.0203"), "025ac1010203");
    // Five or seven octets, a non-hex digit or trailing CR LF all give no value.
    EXPECT_FALSE(MacDigits("02:5A:C1:01:02"));
    EXPECT_FALSE(MacDigits("02:5A:C1:01:02:03:04"));
    EXPECT_FALSE(MacDigits("02:5A:C1:01:02:0G"));
    EXPECT_FALSE(MacDigits("02:5A:C1:01:02:03\r\n"));
}

TEST(ReplyShown, ControlBytesButTabAreMadeVisible)
{
    // Control bytes become \xNN with uppercase digits, so CR LF shows as \x0D\x0A.
    EXPECT_EQ(ShowControls("QZ_DEVTYPE A vEdge\r\n"), "QZ_DEVTYPE A vEdge\\x0D\\x0A");
    EXPECT_EQ(ShowControls("A\x1b[2J\tB\x7f"), "A\\x1B[2J\tB\\x7F");
    // With the second argument true, tab is escaped too.
    EXPECT_EQ(ShowControls("a\tb", true), "a\\x09b");
    // Bytes at 0x80 and above pass unchanged, so UTF-8 text stays readable.
    EXPECT_EQ(ShowControls("中文 \xEF\xBF\xBD"), "中文 \xEF\xBF\xBD");
    // The explicit length 5 keeps the embedded NUL in the string; UpToFirstNul then cuts at it.
    EXPECT_EQ(UpToFirstNul(std::string("AB\0CD", 5)), "AB");
    // Two lowercase hex digits per byte, NUL included.
    EXPECT_EQ(HexOf(std::string("\0\x81z", 3)), "00817a");
}

// The value as the terminal gets it, or the dialog's refusal.
struct SPrepareCase {
    const char* name;
    CliOperation operation;
    bool read;
    const char* value;
    bool verify;
    // When nullptr, code is the expected refusal; otherwise the expected encoded bytes.
    const char* wireValue;  // nullptr: refused
    ExitCode code;
};

// Listed by its name, not as bytes.
void PrintTo(const SPrepareCase& c, std::ostream* os) { *os << c.name; }

class Preparation : public ::testing::TestWithParam<SPrepareCase> {};

TEST_P(Preparation, EncodesOrRefusesAsTheDialog)
{
    const SPrepareCase& c = GetParam();
    SRequest request;
    // Port is fixed at 3; only the operation, direction, value and verify flag vary.
    request.port = 3;
    request.operation = c.operation;
    request.read = c.read;
    request.value = c.value;
    request.verify = c.verify;
    // Values are encoded with code page 936, so a character outside it is refused.
    const SPreparation result = Prepare(request, SystemCodePage936());
    if (c.wireValue == nullptr) {
        ASSERT_FALSE(result.prepared);
        EXPECT_EQ(result.refusal.code, c.code);
        return;
    }
    // On failure the refusal's message is printed to explain it.
    ASSERT_TRUE(result.prepared) << result.refusal.message;
    EXPECT_EQ(result.prepared->wireValue, c.wireValue);
}

// IP values are rewritten without leading zeros. Reads are refused when they carry a value or
// verify, and IP reads are refused outright. Verify needs a full MAC address. Reading with a value
// is a Usage error, not Refused.
INSTANTIATE_TEST_SUITE_P(
    Values, Preparation,
    ::testing::Values(
        SPrepareCase{"ChineseProductType", CliOperation::ProductType, false, "电子秤", false,
                     "\xB5\xE7\xD7\xD3\xB3\xD3", ExitCode::Success},
        SPrepareCase{"TabKept", CliOperation::ProductType, false, "a\tb", false, "a\tb",
                     ExitCode::Success},
        SPrepareCase{"EmptyWriteSendsTheBareKeyword", CliOperation::ProductType, false, "", false,
                     "", ExitCode::Success},
        SPrepareCase{"EuroSign", CliOperation::ProductType, false, "€", false, "\x80",
                     ExitCode::Success},
        SPrepareCase{"Emoji", CliOperation::ProductType, false, "\xF0\x9F\x98\x80", false, nullptr,
                     ExitCode::Refused},
        SPrepareCase{"MalformedUtf8", CliOperation::Mac, false, "02\xC3", false, nullptr,
                     ExitCode::Refused},
        SPrepareCase{"PrivateUse", CliOperation::Mac, false, "\xEE\x80\x80", false, nullptr,
                     ExitCode::Refused},
        SPrepareCase{"Nul", CliOperation::Mac, false, "\x01", false, nullptr, ExitCode::Refused},
        SPrepareCase{"Del", CliOperation::ProductType, false, "a\x7f", false, nullptr,
                     ExitCode::Refused},
        SPrepareCase{"IpLeadingZeros", CliOperation::Ip, false, "010.000.001.002", false,
                     "10.0.1.2", ExitCode::Success},
        SPrepareCase{"IpRead", CliOperation::Ip, true, "", false, nullptr, ExitCode::Refused},
        SPrepareCase{"VerifiedMac", CliOperation::Mac, false, "02:5A:C1:01:02:03", true,
                     "02:5A:C1:01:02:03", ExitCode::Success},
        SPrepareCase{"VerifyOfANonAddress", CliOperation::Mac, false, "02:5A", true, nullptr,
                     ExitCode::Refused},
        SPrepareCase{"VerifyOnARead", CliOperation::Mac, true, "", true, nullptr, ExitCode::Usage},
        SPrepareCase{"ReadWithAValue", CliOperation::Mac, true, "x", false, nullptr,
                     ExitCode::Usage}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

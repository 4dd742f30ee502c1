// The terminal's answers, driven line by line. Each case is a short script
// run against a terminal fresh from the factory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/TerminalModel.h"

namespace {

// One step of a script: the line handed to HandleLine, and the reply it must return once "\r\n" is
// appended by the test.
struct Exchange {
    std::string line;   // as received, without CR LF
    std::string reply;  // without CR LF
};

// The steps of a script run in order on one model, so settings stored and access opened by earlier
// steps carry into later ones.
struct ModelCase {
    std::string name;
    std::vector<Exchange> script;
};

// gtest prints a failing case by its name alone, not by its script, some of whose lines carry raw
// non-ASCII bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class SimTerminalModel : public ::testing::TestWithParam<ModelCase> {};

// EXPECT_EQ goes on after a mismatch, so every step is checked, and the streamed line shows which
// step failed.
TEST_P(SimTerminalModel, AnswersEachLine)
{
    // Default-constructed: the factory values the cases expect, such as "vEdge", US000001 and
    // UC000001.
    TerminalModel model;
    for (const Exchange& step : GetParam().script)
        EXPECT_EQ(model.HandleLine(step.line), step.reply + "\r\n") << "line: " << step.line;
}

// The factory reply to QZ_ETH: address, mask and gateway, compared whole.
const std::string kFactoryEth = "QZ_ETH A 192.168.1.100 255.255.255.0 192.168.1.1";
// The factory address, quoted, as XP3301 reports it after access.
const std::string kFactoryMac = "XP3301 A \"02:5A:C1:00:00:01\"";

// Rules the scripts pin down: "XP0000 0958" opens access for the next line only, whatever that
// line is; XP3301 and XP0701 need it; a refused set leaves the stored value; "QZ_EEP 43" and
// XP0701 after access restore factory values.
const ModelCase kCases[] = {
    {"ProductTypeFactoryValue", {{"QZ_DEVTYPE", "QZ_DEVTYPE A vEdge"}}},
    {"ProductTypeSetThenQuery",
     {{"QZ_DEVTYPE Marlin 3200", "QZ_DEVTYPE A"}, {"QZ_DEVTYPE", "QZ_DEVTYPE A Marlin 3200"}}},
    {"ProductTypeGbkBytesStoredAsReceived",
     {{"QZ_DEVTYPE \xb5\xe7\xd7\xd3\xb3\xd3", "QZ_DEVTYPE A"},
      {"QZ_DEVTYPE", "QZ_DEVTYPE A \xb5\xe7\xd7\xd3\xb3\xd3"}}},
    {"ProductTypeEmptyValueRefused",
     {{"QZ_DEVTYPE ", "QZ_DEVTYPE E"}, {"QZ_DEVTYPE", "QZ_DEVTYPE A vEdge"}}},
    {"UsidSetThenQuery", {{"QZ_USID A12", "QZ_USID A"}, {"QZ_USID", "QZ_USID A A12"}}},
    {"UcidSetThenQueryLeavesUsid",
     {{"QZ_UCID C-77", "QZ_UCID A"},
      {"QZ_UCID", "QZ_UCID A C-77"},
      {"QZ_USID", "QZ_USID A US000001"}}},

    {"AccessCodeAccepted", {{"XP0000 0958", "XP0000 A"}}},
    {"WrongAccessCodeRefused", {{"XP0000 0959", "XP0000 E"}, {"XP3301", "XP3301 E"}}},
    {"BareAccessKeywordRefused", {{"XP0000", "XP0000 E"}}},
    {"MacQueryNeedsAccess", {{"XP3301", "XP3301 E"}}},
    {"MacQueryAfterAccess", {{"XP0000 0958", "XP0000 A"}, {"XP3301", kFactoryMac}}},
    {"MacSetThenQuery",
     {{"XP0000 0958", "XP0000 A"},
      {"XP3301 \"02:5a:c1:01:02:03\"", "XP3301 A"},
      {"XP0000 0958", "XP0000 A"},
      {"XP3301", "XP3301 A \"02:5a:c1:01:02:03\""}}},
    {"MacSetWithoutAccessChangesNothing",
     {{"XP3301 \"02:5A:C1:01:02:03\"", "XP3301 E"},
      {"XP0000 0958", "XP0000 A"},
      {"XP3301", kFactoryMac}}},
    {"AccessOpensOnlyTheNextLine",
     {{"XP0000 0958", "XP0000 A"}, {"QZ_DEVTYPE", "QZ_DEVTYPE A vEdge"}, {"XP3301", "XP3301 E"}}},
    {"AccessIsUsedUpByOneLine",
     {{"XP0000 0958", "XP0000 A"}, {"XP3301", kFactoryMac}, {"XP3301", "XP3301 E"}}},
    {"UnknownLineEndsAccess",
     {{"XP0000 0958", "XP0000 A"}, {"hello", "ERR"}, {"XP0701", "XP0701 E"}}},
    {"MacWithoutQuotesRefused",
     {{"XP0000 0958", "XP0000 A"},
      {"XP3301 02:5A:C1:01:02:03", "XP3301 E"},
      {"XP0000 0958", "XP0000 A"},
      {"XP3301", kFactoryMac}}},
    {"MalformedMacRefused",
     {{"XP0000 0958", "XP0000 A"},
      {"XP3301 \"02:5A:C1:01:02\"", "XP3301 E"},
      {"XP0000 0958", "XP0000 A"},
      {"XP3301 \"\"", "XP3301 E"},
      {"XP0000 0958", "XP0000 A"},
      {"XP3301 \"", "XP3301 E"}}},

    {"NetworkSettingsFactoryValues", {{"QZ_ETH", kFactoryEth}}},
    {"SetIpThenNetworkSettings",
     {{"QZ_SETIP 192.168.1.20", "QZ_SETIP A"},
      {"QZ_ETH", "QZ_ETH A 192.168.1.20 255.255.255.0 192.168.1.1"}}},
    {"SetIpMalformedRefused",
     {{"QZ_SETIP 192.168.1.256", "QZ_SETIP E"},
      {"QZ_SETIP 192.168.1", "QZ_SETIP E"},
      {"QZ_ETH", kFactoryEth}}},
    {"SetIpBareRefused", {{"QZ_SETIP", "QZ_SETIP E"}, {"QZ_SETIP ", "QZ_SETIP E"}}},
    {"NetworkQueryWithValueRefused", {{"QZ_ETH 1", "QZ_ETH E"}}},

    {"AdEepromPlainCommand", {{"QZ_EEP", "QZ_EEP A"}}},
    {"AdEepromClearRestoresFactory",
     {{"QZ_DEVTYPE X1", "QZ_DEVTYPE A"},
      {"QZ_SETIP 10.0.0.5", "QZ_SETIP A"},
      {"QZ_EEP 43", "QZ_EEP A"},
      {"QZ_DEVTYPE", "QZ_DEVTYPE A vEdge"},
      {"QZ_ETH", kFactoryEth}}},
    {"AdEepromOtherArgumentRefused",
     {{"QZ_USID Z", "QZ_USID A"}, {"QZ_EEP 44", "QZ_EEP E"}, {"QZ_USID", "QZ_USID A Z"}}},
    {"PrinterUpgrade", {{"QZ_UPPRT", "QZ_UPPRT A"}, {"QZ_UPPRT", "QZ_UPPRT A"}}},
    {"MainEepromClearAfterAccessRestoresFactory",
     {{"QZ_UCID Q", "QZ_UCID A"},
      {"XP0000 0958", "XP0000 A"},
      {"XP0701", "XP0701 A"},
      {"QZ_UCID", "QZ_UCID A UC000001"}}},
    {"MainEepromClearWithoutAccessRefused",
     {{"QZ_UCID Q", "QZ_UCID A"}, {"XP0701", "XP0701 E"}, {"QZ_UCID", "QZ_UCID A Q"}}},

    {"UnknownKeyword", {{"QZ_FOO", "ERR"}}},
    {"EmptyLine", {{"", "ERR"}}},
    {"KeywordIsCaseSensitive", {{"qz_devtype", "ERR"}}},
    {"KeywordMustStandAlone", {{"QZ_DEVTYPEX", "ERR"}, {"QZ_DEVTYPE\tX", "ERR"}}},
};

// The case name becomes the test name, so every name here must be letters only.
INSTANTIATE_TEST_SUITE_P(Script, SimTerminalModel, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// An overlong line answers ERR and uses up open access, just as an unknown line does.
TEST(SimTerminalModelOverlong, AnswersErrAndEndsAccess)
{
    TerminalModel model;
    EXPECT_EQ(model.HandleLine("XP0000 0958"), "XP0000 A\r\n");
    EXPECT_EQ(model.HandleOverlongLine(), "ERR\r\n");
    EXPECT_EQ(model.HandleLine("XP3301"), "XP3301 E\r\n");
}

// A terminal of its own address, and one that accepts a new address but
// keeps the old: what a write with read-back must catch.
TEST(SimTerminalModelMac, StartsWithItsOwnAddressAndReturnsToItAfterAClear)
{
    // A distinct address, so that after the clear the model is seen to return to this one and not
    // to the built-in factory address.
    TerminalSettings factory = FactorySettings();
    factory.mac = "02:5A:C1:0A:0B:0C";
    TerminalModel model(factory);
    // Access opens only the next line, so it is sent again before each XP3301.
    model.HandleLine("XP0000 0958");
    EXPECT_EQ(model.HandleLine("XP3301"), "XP3301 A \"02:5A:C1:0A:0B:0C\"\r\n");
    model.HandleLine("XP0000 0958");
    EXPECT_EQ(model.HandleLine("XP3301 \"02:5A:C1:01:02:03\""), "XP3301 A\r\n");
    // The clear needs no access and restores the address from the settings the model was built
    // with.
    EXPECT_EQ(model.HandleLine("QZ_EEP 43"), "QZ_EEP A\r\n");
    EXPECT_EQ(model.Settings().mac, "02:5A:C1:0A:0B:0C");
}

TEST(SimTerminalModelMac, KeepingItsAddressAcceptsTheWriteButReportsTheOldOne)
{
    // With the second argument true, the write is still answered A, while the read back gives the
    // factory address 02:5A:C1:00:00:01.
    TerminalModel model(FactorySettings(), true);
    model.HandleLine("XP0000 0958");
    EXPECT_EQ(model.HandleLine("XP3301 \"02:5A:C1:01:02:03\""), "XP3301 A\r\n");
    model.HandleLine("XP0000 0958");
    EXPECT_EQ(model.HandleLine("XP3301"), "XP3301 A \"02:5A:C1:00:00:01\"\r\n");
}

}  // namespace

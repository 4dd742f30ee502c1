// ledger export: what goes into a spreadsheet cannot run there, and every
// reply byte comes out as it went in.
#include "ledger/LedgerExport.h"
#include "ledger/Station.h"
#include "ledger/StoredText.h"
#include "platform/HexText.h"
#include "tests/ledger/support/LedgerFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <sstream>

using ::testing::HasSubstr;

namespace {

// A reply with a NUL byte and bytes that are not GBK (0x81 0x20: a lead
// byte without its trail; 0xFF: no lead byte at all), and a GBK old address.
using namespace std::string_literals;
const std::string kOddReply = "XP3301 A \"02:5A:C1\0\x81\x20\xFF\"\r\n"s;
const std::string kGbkOldMac = "\xB5\xE7\xD7\xD3";

class Export : public LedgerFixture {
protected:
    std::vector<LedgerRecord> RecordsWithAFormula()
    {
        auto ledger = InitAndOpen();
        EXPECT_TRUE(ledger);
        EXPECT_TRUE(ledger->AddPool("bench", "02:5A:C1:00:00:00", "02:5A:C1:00:00:07").Ok());
        const auto reservation = ledger->Reserve("bench", ThisStation("@SUM(A1)"));
        EXPECT_TRUE(reservation.Ok());
        Outcome outcome;
        outcome.mac = reservation->mac;
        outcome.state = OutcomeState::Mismatch;
        outcome.oldMac = kGbkOldMac;
        outcome.productType = "=HYPERLINK(\"http://x\",\"y\")";
        outcome.replies = {{"mac-read", kOddReply}, {"mac-write", ""}};
        const auto recorded = ledger->RecordOutcome(outcome);
        EXPECT_TRUE(recorded.Ok()) << ErrorOf(recorded).message;
        const auto records = ledger->Records();
        EXPECT_TRUE(records.Ok());
        return records ? *records : std::vector<LedgerRecord>{};
    }
};

TEST_P(Export, CsvNeutralisesFormulasAndKeepsRepliesAsHex)
{
    std::ostringstream csv;
    WriteExport(RecordsWithAFormula(), ExportFormat::Csv, csv);
    const std::string text = csv.str();
    EXPECT_THAT(text, HasSubstr("mac,pool,state,recorded_utc,station,user,port,outcome_utc,old_mac,"
                                "product_type,ip,replies\r\n02:5A:C1:00:00:00,bench,mismatch,"));
    EXPECT_THAT(text, HasSubstr(",'@SUM(A1),"));
    EXPECT_THAT(text, HasSubstr(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\","));
    EXPECT_THAT(text, HasSubstr(",mac-read=" + HexOf(kOddReply) + " mac-write=\r\n"));
    EXPECT_THAT(text, HasSubstr("\xEF\xBF\xBD"));  // the GBK address, as text that is not UTF-8
}

TEST_P(Export, JsonLinesCarryRepliesAsHexThatDecodesToTheBytes)
{
    std::ostringstream jsonl;
    WriteExport(RecordsWithAFormula(), ExportFormat::JsonLines, jsonl);
    std::istringstream lines(jsonl.str());
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const auto object = nlohmann::json::parse(line);
    EXPECT_EQ(object["mac"], "02:5A:C1:00:00:00");
    EXPECT_EQ(object["state"], "mismatch");
    EXPECT_EQ(object["product_type"], "=HYPERLINK(\"http://x\",\"y\")");
    ASSERT_EQ(object["replies"].size(), 2u);
    std::string bytes;
    ASSERT_TRUE(BytesOfHex(object["replies"][0]["hex"].get<std::string>(), bytes));
    EXPECT_EQ(bytes, kOddReply);
    EXPECT_EQ(object["replies"][1]["hex"], "");
    EXPECT_FALSE(std::getline(lines, line));
}

}  // namespace

INSTANTIATE_FOR_BOTH_BACKENDS(Export);

// `ledger export`: every address of the ledger, one record each, as CSV or
// as JSON Lines. Replies as hex in both, so NUL bytes and text that is not
// UTF-8 survive.
//
// CSV: RFC 4180 (a header line, CR LF line ends, a field with a comma, a
// double quote, CR or LF in double quotes with its quotes doubled). A field
// that a spreadsheet would run as a formula (one beginning with '=', '+',
// '-', '@', TAB or CR) gets a leading '\''. Replies: "step=hex" pairs
// separated by blanks.
// JSON Lines: one object per line, keys as the CSV header; replies as an
// array of {"step", "hex"}.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "ledger/LedgerTypes.h"

enum class ExportFormat { Csv, JsonLines };

// "csv", "jsonl".
std::optional<ExportFormat> ParseExportFormat(std::string_view name);

void WriteExport(const std::vector<LedgerRecord>& records, ExportFormat format, std::ostream& out);

// One CSV field, neutralised and quoted as above.
std::string CsvField(std::string_view value);

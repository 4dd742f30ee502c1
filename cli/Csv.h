// A batch plan file read as CSV (RFC 4180): fields separated by commas,
// records by LF or CR LF, a field in double quotes may hold commas, line
// ends and "" for a quote. The file must be UTF-8 (a byte-order mark at the
// start is allowed and dropped). A CR belongs to a line end and is never
// part of a value: one that is not followed by LF makes the file malformed.
// Empty lines are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SCsvRecord {
    unsigned line = 0;  // 1-based line of the file where the record starts
    std::vector<std::string> fields;
};

struct SCsvResult {
    std::vector<SCsvRecord> records;
    std::string error;  // empty when the file was read; else what is wrong and where
};

SCsvResult ParseCsv(std::string_view text);

// Well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF); the
// offset of the first bad byte otherwise.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

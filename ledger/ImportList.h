// The list `ledger import` reads: addresses in use elsewhere, one MAC per
// line; blank lines and lines beginning with '#' are skipped, spaces, tabs
// and a CR around an address ignored. One bad line refuses the whole list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledger/LedgerError.h"
#include "ledger/MacAddress.h"

Result<std::vector<MacAddress>> ParseImportList(std::string_view text);

// Reads and parses the file at path.
Result<std::vector<MacAddress>> ReadImportList(const std::string& path);

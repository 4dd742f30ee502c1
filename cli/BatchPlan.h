// A batch plan: rows of port,operation,direction,value (a header line with
// those four names first is optional), checked whole before anything is
// sent. Operations: product-type, mac, ip, ad-eeprom, main-eeprom;
// directions: read, write (for the clears, write sends the dialog's Write
// lines and read its Read lines). A read and a clear take an empty value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/ExitCode.h"
#include "cli/Request.h"
#include "frontend/CodePage.h"

struct SPlanRow {
    unsigned line = 0;
    SPrepared prepared;
};

struct SPlanProblem {
    unsigned line = 0;  // 0: the file as a whole
    ExitCode code = ExitCode::Usage;
    std::string message;
};

struct SPlan {
    std::vector<SPlanRow> rows;
    std::vector<SPlanProblem> problems;  // in file order; the plan runs only without any
};

// yes: risky rows may run (--yes); without it each is a problem (declined).
SPlan CheckPlan(std::string_view fileText, bool yes, const ICodePage& codePage);

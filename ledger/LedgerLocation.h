// Where a ledger lives: an SQLite file, or a PostgreSQL database named by a
// postgresql:// or postgres:// URI. The default is a file in the user's data
// directory; --ledger and VADIRE_LEDGER name another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ledger/LedgerError.h"

enum class LedgerBackend { Sqlite, Postgres };

struct LedgerLocation {
    LedgerBackend backend = LedgerBackend::Sqlite;
    // An absolute file path, or the URI as given (libpq reads it).
    std::string target;

    // The location for messages: the path, or the URI with any password
    // replaced. Every message that names a ledger uses this.
    std::string Display() const;
};

// A URI with a PostgreSQL scheme, anything else a file path (made absolute
// against the working directory). An empty text is refused.
Result<LedgerLocation> ParseLedgerLocation(std::string_view text);

// $XDG_DATA_HOME/vadire/ledger.sqlite3, else ~/.local/share/vadire/...
// (a relative XDG_DATA_HOME is ignored, as the XDG base directories say).
Result<LedgerLocation> DefaultLedgerLocation();

// The ledger a command works on: option (--ledger) when given, else
// VADIRE_LEDGER when set and not empty, else the default. A password in
// option is refused: a command line is visible to every user of the machine.
Result<LedgerLocation> ChooseLedgerLocation(const std::optional<std::string>& option);

// The user's home directory: HOME, else the password database.
std::optional<std::string> HomeDirectory();

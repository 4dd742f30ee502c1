/*
 * Decides which ledger a command works on and how it is named in messages. ChooseLedgerLocation
 * tries --ledger, then VADIRE_LEDGER, then DefaultLedgerLocation. The first two go through
 * ParseLedgerLocation, which keeps a PostgreSQL URI verbatim and turns anything else into an
 * absolute, normalised SQLite path. Display redacts only URIs, since a file path carries no
 * password.
 */
#include "ledger/LedgerLocation.h"

#include "ledger/UriRedaction.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

bool HasPostgresScheme(std::string_view text)
{
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

}  // namespace

std::string LedgerLocation::Display() const
{
    return backend == LedgerBackend::Postgres ? RedactUri(target) : target;
}

Result<LedgerLocation> ParseLedgerLocation(std::string_view text)
{
    if (text.empty())
        return LedgerError{LedgerErrorKind::BadInput, "the ledger location is empty"};
    if (HasPostgresScheme(text))
        return LedgerLocation{LedgerBackend::Postgres, std::string(text)};
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(text), error);
    if (error)
        return LedgerError{LedgerErrorKind::BadInput,
                           "cannot make the ledger path absolute: " + error.message()};
    // lexically_normal drops "." and "x/.." parts without touching the file system. So
    // /w/./x/../l.db becomes /w/l.db even when x does not exist.
    return LedgerLocation{LedgerBackend::Sqlite, absolute.lexically_normal().string()};
}

std::optional<std::string> HomeDirectory()
{
    // A HOME that is unset, empty or relative falls through to the password database entry of the
    // effective user.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home);
    if (const passwd* entry = ::getpwuid(::geteuid());
        entry && entry->pw_dir && *entry->pw_dir == '/')
        return std::string(entry->pw_dir);
    return std::nullopt;
}

Result<LedgerLocation> DefaultLedgerLocation()
{
    std::string dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        dataHome = xdg;
    } else if (const auto home = HomeDirectory()) {
        dataHome = *home + "/.local/share";
    } else {
        return LedgerError{LedgerErrorKind::NotFound,
                           "no default ledger: neither XDG_DATA_HOME nor a home directory is set; "
                           "name one with --ledger"};
    }
    return LedgerLocation{LedgerBackend::Sqlite, dataHome + "/vadire/ledger.sqlite3"};
}

Result<LedgerLocation> ChooseLedgerLocation(const std::optional<std::string>& option)
{
    if (option) {
        // Only URIs are checked for a password; a file path is passed on unexamined.
        if (HasPostgresScheme(*option) && UriHasPassword(*option))
            return LedgerError{
                LedgerErrorKind::BadInput,
                "a password on the command line is visible to every user of this machine "
                "(" +
                    RedactUri(*option) + "); put it in ~/.pgpass or the file PGPASSFILE names"};
        return ParseLedgerLocation(*option);
    }
    // An empty VADIRE_LEDGER counts as unset, so it never reaches the empty-text refusal in
    // ParseLedgerLocation and falls back to the default.
    if (const char* env = std::getenv("VADIRE_LEDGER"); env && *env)
        return ParseLedgerLocation(env);
    return DefaultLedgerLocation();
}

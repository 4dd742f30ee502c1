/*
 * Creates the ledger's tables and reads back its identity and schema version. CreateLedgerSchema
 * runs each statement of kTables after ForDialect replaces its type placeholders, adds
 * PostgreSQL's range-exclusion constraint, and stores the version, id and creation time as
 * ledger_meta rows. ReadLedgerId reverses this. An empty database means no ledger, and any other
 * database must have ledger_meta with this program's version and a non-empty id.
 */
#include "ledger/LedgerSchema.h"

#include "ledger/LedgerError.h"
#include "ledger/StoredText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace {

// Written once for both dialects: {INT} is a 64-bit integer, {BYTES} a byte
// string. In SQLite "INTEGER PRIMARY KEY" is the row id itself.
constexpr std::array<std::string_view, 4> kTables{
    "CREATE TABLE ledger_meta (\n"
    "  key   TEXT PRIMARY KEY,\n"
    "  value TEXT NOT NULL)",

    "CREATE TABLE pool (\n"
    "  name        TEXT PRIMARY KEY CHECK (length(name) BETWEEN 1 AND 64),\n"
    "  first_mac   {INT} NOT NULL,\n"
    "  last_mac    {INT} NOT NULL,\n"
    "  created_utc TEXT NOT NULL,\n"
    "  CHECK (0 <= first_mac AND first_mac <= last_mac AND last_mac <= 281474976710655),\n"
    "  CHECK (first_mac / 16777216 = last_mac / 16777216),\n"
    "  CHECK ((first_mac / 1099511627776) % 2 = 0))",

    "CREATE TABLE address (\n"
    "  mac          {INT} PRIMARY KEY CHECK (mac BETWEEN 0 AND 281474976710655),\n"
    "  state        TEXT NOT NULL\n"
    "               CHECK (state IN ('reserved', 'verified', 'mismatch', 'failed', 'imported')),\n"
    "  recorded_utc TEXT NOT NULL,\n"
    "  station      TEXT,\n"
    "  user_name    TEXT,\n"
    "  port         TEXT,\n"
    "  outcome_utc  TEXT,\n"
    "  old_mac      TEXT,\n"
    "  product_type TEXT,\n"
    "  ip           TEXT)",

    "CREATE TABLE reply (\n"
    "  mac   {INT} NOT NULL REFERENCES address (mac),\n"
    "  seq   {INT} NOT NULL,\n"
    "  step  TEXT NOT NULL,\n"
    "  bytes {BYTES} NOT NULL,\n"
    "  PRIMARY KEY (mac, seq))",
};

// PostgreSQL keeps pools apart by a constraint of its own; SQLite, whose
// writers take turns, by the check inside the transaction.
constexpr std::string_view kPostgresNoOverlap =
    "ALTER TABLE pool ADD CONSTRAINT pool_ranges_apart\n"
    "  EXCLUDE USING gist (int8range(first_mac, last_mac, '[]') WITH &&)";

// Each placeholder is searched for again from the start after every replacement. This ends because
// no replacement contains a brace. Example: "mac {INT}" becomes "mac INTEGER" for SQLite and "mac
// BIGINT" for PostgreSQL.
std::string ForDialect(std::string_view ddl, SqlDialect dialect)
{
    const bool sqlite = dialect == SqlDialect::Sqlite;
    std::string text(ddl);
    for (const auto& [word, type] :
         {std::pair<std::string_view, std::string_view>{"{INT}", sqlite ? "INTEGER" : "BIGINT"},
          {"{BYTES}", sqlite ? "BLOB" : "BYTEA"}}) {
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word))
            text.replace(at, word.size(), type);
    }
    return text;
}

}  // namespace

void CreateLedgerSchema(SqlConnection& connection, const std::string& ledgerId,
                        const std::string& utc)
{
    for (const std::string_view table : kTables)
        connection.Run(ForDialect(table, connection.Dialect()));
    // The '[]' range includes both ends, so pools 10–20 and 20–30 share 20 and the second insert
    // is refused.
    if (connection.Dialect() == SqlDialect::Postgres)
        connection.Run(kPostgresNoOverlap);
    const std::string insert = "INSERT INTO ledger_meta (key, value) VALUES ($1, $2)";
    // Every meta value is stored as text, so the version 1 is written as "1".
    connection.Run(insert, {std::string("schema_version"), std::to_string(kLedgerSchemaVersion)});
    connection.Run(insert, {std::string("ledger_id"), ledgerId});
    connection.Run(insert, {std::string("created_utc"), utc});
}

std::optional<std::string> ReadLedgerId(SqlConnection& connection, const std::string& display)
{
    const std::vector<std::string> tables = connection.Tables();
    // A database with no tables at all is how a ledger looks before init, such as the empty file
    // Init has just created.
    if (tables.empty())
        return std::nullopt;
    if (std::find(tables.begin(), tables.end(), "ledger_meta") == tables.end())
        Fail(LedgerErrorKind::UnknownSchema,
             display + " holds tables of something else; it is not a VADire ledger");
    std::string version, id;
    // Unknown keys are ignored. A missing schema_version leaves version empty, which from_chars
    // rejects below.
    for (const SqlRow& row : connection.Run("SELECT key, value FROM ledger_meta")) {
        const std::string key = TextOf(row.at(0));
        if (key == "schema_version")
            version = TextOf(row.at(1));
        else if (key == "ledger_id")
            id = TextOf(row.at(1));
    }
    int number = 0;
    const auto [end, error] =
        std::from_chars(version.data(), version.data() + version.size(), number);
    // The whole text must be a positive integer. "", "1x", "0" and " 1" fail here, while "2" goes
    // on to the newer-version check.
    if (error != std::errc() || end != version.data() + version.size() || number < 1)
        Fail(LedgerErrorKind::UnknownSchema,
             display + " has an unknown ledger schema version \"" + Printable(version) + "\"");
    // With this program at version 1, a ledger holding "2" is refused as newer and the message
    // asks for a newer vadire-cli.
    if (number > kLedgerSchemaVersion)
        Fail(LedgerErrorKind::NewerSchema,
             display + " has ledger schema version " + version + ", newer than this program's (" +
                 std::to_string(kLedgerSchemaVersion) + "); use a newer vadire-cli");
    if (number != kLedgerSchemaVersion)
        Fail(LedgerErrorKind::UnknownSchema, display + " has ledger schema version " + version +
                                                 ", which this program does not know");
    // The id is checked after the version, so a known version without a ledger_id row is reported
    // as corrupt rather than as no ledger.
    if (id.empty())
        Fail(LedgerErrorKind::Corrupt, display + " has no ledger id");
    return id;
}

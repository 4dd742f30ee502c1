// One connection to the database that holds a ledger: the interface the two
// backends implement. The ledger's statements are written once, with
// numbered parameters $1, $2, ... that are always bound, never spliced in.
//
// Why libsqlite3 and libpq directly and not a layer over both (SOCI): the
// ledger needs little of either (run a statement, bind a few values, read
// rows, classify a failure), and exactly the parts a layer hides: SQLite's
// extended result codes and BEGIN IMMEDIATE, PostgreSQL's SQLSTATE and
// bytea. Each backend is one short file over its own C library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Bytes that must arrive exactly (terminal replies): BLOB or bytea.
struct SqlBlob {
    std::string bytes;
    bool operator==(const SqlBlob&) const = default;
};

using SqlValue = std::variant<std::monostate, std::int64_t, std::string, SqlBlob>;
using SqlRow = std::vector<SqlValue>;

enum class SqlFailure {
    Conflict,  // another writer won: serialization failure, unique violation; run again
    Locked,    // waited for another writer and gave up
    Lost,      // the server or the file is gone
    Full,      // no space left
    Corrupt,   // not a database, damaged
    Other,
};

// Thrown by a connection; the text is the database's own, without secrets.
struct SqlException {
    SqlFailure failure;
    std::string text;
};

enum class SqlDialect { Sqlite, Postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual SqlDialect Dialect() const = 0;

    // Runs one statement with params bound to $1, $2, ... and returns its
    // rows (those of RETURNING included).
    virtual std::vector<SqlRow> Run(std::string_view sql,
                                    const std::vector<SqlValue>& params = {}) = 0;

    // A transaction that will write: SQLite takes the write lock at once
    // (BEGIN IMMEDIATE), so two writers never both read and then collide.
    virtual void BeginWrite() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;

    // The names of the tables in the ledger's schema.
    virtual std::vector<std::string> Tables() = 0;
};

// Readers for a row's values; a value of another type is a corrupt ledger.
std::int64_t IntegerOf(const SqlValue& value);
std::string TextOf(const SqlValue& value);  // NULL reads as ""
std::string BytesOf(const SqlValue& value);

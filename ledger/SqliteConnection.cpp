#include "ledger/SqliteConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

SqlFailure FailureOf(int code)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
        // A reader that must see a newer snapshot to write: run it again.
        return code == SQLITE_BUSY_SNAPSHOT ? SqlFailure::Conflict : SqlFailure::Locked;
    case SQLITE_LOCKED: return SqlFailure::Locked;
    case SQLITE_CONSTRAINT:
        return code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE
                   ? SqlFailure::Conflict
                   : SqlFailure::Other;
    case SQLITE_FULL: return SqlFailure::Full;
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN: return SqlFailure::Lost;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return SqlFailure::Corrupt;
    default: return SqlFailure::Other;
    }
}

void Bind(sqlite3_stmt* statement, int index, const SqlValue& value, int& rc)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    } else if (const auto* blob = std::get_if<SqlBlob>(&value)) {
        // A zero-length reply stays a zero-length BLOB, not NULL.
        rc = blob->bytes.empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                                 : sqlite3_bind_blob64(statement, index, blob->bytes.data(),
                                                       blob->bytes.size(), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(statement, index);
    }
}

SqlValue Column(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(statement, index)};
    case SQLITE_NULL: return std::monostate{};
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, index));
        const int size = sqlite3_column_bytes(statement, index);
        return SqlBlob{data ? std::string(data, static_cast<std::size_t>(size)) : std::string()};
    }
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        const int size = sqlite3_column_bytes(statement, index);
        return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    }
    }
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path,
                                                         std::chrono::milliseconds busyTimeout)
{
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqlException{FailureOf(rc), text};
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        sqlite3_close(db);
        throw SqlException{SqlFailure::Lost, std::strerror(error)};
    }
    std::unique_ptr<SqliteConnection> connection(
        new SqliteConnection(db, path, info.st_dev, info.st_ino));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(std::min<long long>(
                                 busyTimeout.count(), std::numeric_limits<int>::max())));
    // The first read of the header: "file is not a database" comes here.
    connection->Run("SELECT count(*) FROM sqlite_master");
    connection->Run("PRAGMA synchronous = FULL");
    connection->Run("PRAGMA foreign_keys = ON");
    return connection;
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string path, dev_t device, ino_t inode)
    : m_db(db), m_path(std::move(path)), m_device(device), m_inode(inode)
{
}

SqliteConnection::~SqliteConnection() { sqlite3_close(m_db); }

void SqliteConnection::Throw(int code) const
{
    throw SqlException{FailureOf(code), sqlite3_errmsg(m_db)};
}

std::vector<SqlRow> SqliteConnection::Run(std::string_view sql, const std::vector<SqlValue>& params)
{
    // SQLite numbers its parameters ?1, ?2, ...
    std::string text(sql);
    std::replace(text.begin(), text.end(), '$', '?');
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.c_str(), static_cast<int>(text.size()), &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK)
        Throw(rc);
    for (std::size_t i = 0; i < params.size(); ++i) {
        Bind(raw, static_cast<int>(i + 1), params[i], rc);
        if (rc != SQLITE_OK)
            Throw(rc);
    }
    std::vector<SqlRow> rows;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        SqlRow row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c)
            row.push_back(Column(raw, c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        Throw(rc);
    return rows;
}

void SqliteConnection::BeginWrite()
{
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0 || info.st_dev != m_device || info.st_ino != m_inode)
        throw SqlException{SqlFailure::Lost,
                           "the ledger file is gone or was replaced since it was opened"};
    Run("BEGIN IMMEDIATE");
}

void SqliteConnection::Commit() { Run("COMMIT"); }

void SqliteConnection::Rollback() noexcept
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::vector<std::string> SqliteConnection::Tables()
{
    std::vector<std::string> names;
    for (const SqlRow& row : Run("SELECT name FROM sqlite_master WHERE type = 'table'"))
        names.push_back(TextOf(row.at(0)));
    return names;
}

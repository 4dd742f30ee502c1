// The SQLite backend: one connection to a ledger file, with the write lock
// taken at the start of every writing transaction (BEGIN IMMEDIATE), a busy
// timeout for other benches' transactions, and synchronous=FULL so a
// committed reservation survives a power cut.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

#include "ledger/SqlConnection.h"

struct sqlite3;

class SqliteConnection final : public SqlConnection {
public:
    // Opens the database file at path, which must exist (it is never
    // created here), and reads its header: a file that is not an SQLite
    // database throws SqlFailure::Corrupt without a byte written.
    static std::unique_ptr<SqliteConnection> Open(const std::string& path,
                                                  std::chrono::milliseconds busyTimeout);
    ~SqliteConnection() override;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    std::vector<SqlRow> Run(std::string_view sql,
                            const std::vector<SqlValue>& params = {}) override;
    // Also refuses (SqlFailure::Lost) when the path no longer names the file
    // that was opened: writing into a deleted or replaced file would lose
    // the record.
    void BeginWrite() override;
    void Commit() override;
    void Rollback() noexcept override;
    std::vector<std::string> Tables() override;

private:
    SqliteConnection(sqlite3* db, std::string path, dev_t device, ino_t inode);
    [[noreturn]] void Throw(int code) const;

    sqlite3* m_db;
    std::string m_path;
    dev_t m_device;
    ino_t m_inode;
};

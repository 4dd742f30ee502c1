// The PostgreSQL backend: one libpq connection to the database a URI names.
// Passwords come only from libpq's own sources (the URI, PGPASSWORD,
// PGPASSFILE, ~/.pgpass); every text this class hands out has them removed.
#pragma once

#include <memory>
#include <string>

#include "ledger/SqlConnection.h"

struct LibPq;
struct pg_conn;

class PostgresConnection final : public SqlConnection {
public:
    // Connects, or throws SqlFailure::Lost with libpq's reason
    // (SqlFailure::Other when libpq itself cannot be loaded).
    static std::unique_ptr<PostgresConnection> Connect(const std::string& uri);
    ~PostgresConnection() override;

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    std::vector<SqlRow> Run(std::string_view sql,
                            const std::vector<SqlValue>& params = {}) override;
    void BeginWrite() override;
    void Commit() override;
    void Rollback() noexcept override;
    std::vector<std::string> Tables() override;

private:
    PostgresConnection(const LibPq& pq, pg_conn* connection, std::string uri);
    std::string Clean(const char* text) const;

    const LibPq& m_pq;  // loaded on the first connection
    pg_conn* m_connection;
    std::string m_uri;
};

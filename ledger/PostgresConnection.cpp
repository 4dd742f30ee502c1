/*
 * Implements SqlConnection over the libpq table loaded at first use. Connect opens the connection
 * with fixed defaults, silences server notices and switches bytea output to hex. Run sends every
 * statement through PQexecParams and decodes integer, bytea and text columns. It turns any failure
 * into SqlException, with a SqlFailure class and a one-line message stripped of secrets.
 * BeginWrite, Commit and Rollback are plain statements on the same connection.
 */
#include "ledger/PostgresConnection.h"

#include "ledger/LibPq.h"
#include "ledger/StoredText.h"
#include "ledger/UriRedaction.h"

#include <array>

namespace {

// Type oids of pg_type.h: the integer and bytea columns the ledger reads.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kBytea = 17;

// Deleter that calls PQclear through the loaded table, since libpq is reached only through that
// table.
struct ResultCloser {
    decltype(&::PQclear) clear;
    void operator()(PGresult* result) const { clear(result); }
};
using ResultHandle = std::unique_ptr<PGresult, ResultCloser>;

// The connection's status is checked first, so a dropped link is Lost whatever code the result
// carries. On a live connection, 23505 gives Conflict, and any code not listed gives Other.
SqlFailure FailureOf(const LibPq& pq, const PGresult* result, const PGconn* connection)
{
    if (pq.PQstatus(connection) == CONNECTION_BAD)
        return SqlFailure::Lost;
    const char* state = result ? pq.PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    if (code.empty())
        return SqlFailure::Lost;  // libpq's own: the server went away mid-statement
    if (code == "40001" || code == "40P01" || code == "23505" || code == "23P01")
        return SqlFailure::Conflict;  // serialization, deadlock, unique, exclusion
    if (code == "55P03" || code == "57014")
        return SqlFailure::Locked;  // lock not available, statement timeout
    if (code.starts_with("08") || code.starts_with("57P"))
        return SqlFailure::Lost;  // connection exception, server shutting down
    if (code.starts_with("53"))
        return SqlFailure::Full;  // insufficient resources: disk full, out of memory
    if (code == "XX001" || code == "XX002")
        return SqlFailure::Corrupt;  // data or index corrupted
    return SqlFailure::Other;
}

// Run asks for text results, so integers arrive as decimal strings for stoll. Other non-bytea
// types are returned as text of the reported length.
SqlValue Column(const LibPq& pq, const PGresult* result, int row, int column)
{
    if (pq.PQgetisnull(result, row, column))
        return std::monostate{};
    const char* text = pq.PQgetvalue(result, row, column);
    const Oid type = pq.PQftype(result, column);
    if (type == kInt8 || type == kInt2 || type == kInt4)
        return std::int64_t{std::stoll(text)};
    if (type == kBytea) {
        // Text form of bytea under bytea_output = hex: "\x" and the digits.
        const std::string_view hex(text);
        SqlBlob blob;
        if (!hex.starts_with("\\x") || !BytesOfHex(hex.substr(2), blob.bytes))
            throw SqlException{SqlFailure::Corrupt, "a bytea value is not in hex form"};
        return blob;
    }
    return std::string(text, static_cast<std::size_t>(pq.PQgetlength(result, row, column)));
}

}  // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::Connect(const std::string& uri)
{
    // Entries before dbname are defaults the URI may override.
    const std::array<const char*, 5> keywords{"connect_timeout", "application_name",
                                              "client_encoding", "dbname", nullptr};
    const std::array<const char*, 5> values{"10", "vadire", "UTF8", uri.c_str(), nullptr};
    const LibPq& pq = LoadLibPq();
    // The final 1, expand_dbname, makes libpq parse the URI passed as dbname.
    PGconn* raw = pq.PQconnectdbParams(keywords.data(), values.data(), 1);
    // The object is built before the status check, so Clean can redact the URI from libpq's
    // message. Its destructor also finishes the connection when that exception unwinds it.
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(pq, raw, uri));
    if (raw == nullptr || pq.PQstatus(raw) != CONNECTION_OK)
        throw SqlException{SqlFailure::Lost,
                           connection->Clean(raw ? pq.PQerrorMessage(raw) : "out of memory")};
    // The server's notices (NOTICE: relation exists...) are not ours to print.
    pq.PQsetNoticeProcessor(
        raw, [](void*, const char*) {}, nullptr);
    // Forces UTF8 even when the URI set another client_encoding, since the keyword above was only
    // a default.
    if (pq.PQsetClientEncoding(raw, "UTF8") != 0)
        throw SqlException{SqlFailure::Other, connection->Clean(pq.PQerrorMessage(raw))};
    connection->Run("SET bytea_output = 'hex'");
    return connection;
}

PostgresConnection::PostgresConnection(const LibPq& pq, pg_conn* connection, std::string uri)
    : m_pq(pq), m_connection(connection), m_uri(std::move(uri))
{
}

PostgresConnection::~PostgresConnection() { m_pq.PQfinish(m_connection); }

// Flattens libpq's multi-line messages: trailing newlines and spaces go, inner newlines become
// spaces. So "ERROR: x\nDETAIL: y\n" becomes "ERROR: x DETAIL: y" before redaction.
std::string PostgresConnection::Clean(const char* text) const
{
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    return RedactSecrets(line, m_uri);
}

std::vector<SqlRow> PostgresConnection::Run(std::string_view sql,
                                            const std::vector<SqlValue>& params)
{
    // Integers are rendered into strings owned here, so their pointers stay valid through
    // PQexecParams.
    std::vector<std::string> integers(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    std::vector<int> formats(params.size(), 0);
    // A monostate parameter keeps its null pointer, which libpq sends as SQL NULL. Text goes in
    // text format, where the zero length is ignored; a blob goes in binary with its real length.
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (const auto* integer = std::get_if<std::int64_t>(&params[i])) {
            integers[i] = std::to_string(*integer);
            values[i] = integers[i].c_str();
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            values[i] = text->c_str();
        } else if (const auto* blob = std::get_if<SqlBlob>(&params[i])) {
            values[i] = blob->bytes.data();
            lengths[i] = static_cast<int>(blob->bytes.size());
            formats[i] = 1;  // binary: the bytes as they are
        }
    }
    const std::string text(sql);
    // Null parameter types let the server infer each one. The final 0 requests the text results
    // that Column expects.
    const ResultHandle result(m_pq.PQexecParams(m_connection, text.c_str(),
                                                static_cast<int>(params.size()), nullptr,
                                                values.data(), lengths.data(), formats.data(), 0),
                              ResultCloser{m_pq.PQclear});
    // A null result is treated as fatal, and its message then comes from the connection.
    const ExecStatusType status = result ? m_pq.PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw SqlException{FailureOf(m_pq, result.get(), m_connection),
                           Clean(result ? m_pq.PQresultErrorMessage(result.get())
                                        : m_pq.PQerrorMessage(m_connection))};
    std::vector<SqlRow> rows;
    for (int r = 0; r < m_pq.PQntuples(result.get()); ++r) {
        SqlRow row;
        for (int c = 0; c < m_pq.PQnfields(result.get()); ++c)
            row.push_back(Column(m_pq, result.get(), r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresConnection::BeginWrite() { Run("BEGIN"); }

void PostgresConnection::Commit() { Run("COMMIT"); }

// Sends ROLLBACK only when the connection is not idle. It discards the result and throws nothing,
// so it can run while an exception unwinds.
void PostgresConnection::Rollback() noexcept
{
    if (m_pq.PQtransactionStatus(m_connection) != PQTRANS_IDLE)
        m_pq.PQclear(m_pq.PQexec(m_connection, "ROLLBACK"));
}

// Only tables of the current schema are listed.
std::vector<std::string> PostgresConnection::Tables()
{
    std::vector<std::string> names;
    for (const SqlRow& row : Run("SELECT tablename::text FROM pg_catalog.pg_tables "
                                 "WHERE schemaname = current_schema()"))
        names.push_back(TextOf(row.at(0)));
    return names;
}

#include "ledger/LedgerStatements.h"

#include "ledger/StoredText.h"

#include <map>

namespace {

std::int64_t Number(MacAddress mac) { return static_cast<std::int64_t>(mac.Value()); }

MacAddress MacOf(const SqlValue& value)
{
    return MacAddress(static_cast<std::uint64_t>(IntegerOf(value)));
}

// Text for a text column: storable, and NULL when empty.
SqlValue TextOrNull(const std::string& text)
{
    if (text.empty())
        return std::monostate{};
    return StorableText(text);
}

constexpr const char* kCountsSelect =
    "SELECT p.name, p.first_mac, p.last_mac,\n"
    "  COUNT(a.mac) FILTER (WHERE a.state = 'reserved'),\n"
    "  COUNT(a.mac) FILTER (WHERE a.state = 'verified'),\n"
    "  COUNT(a.mac) FILTER (WHERE a.state = 'mismatch'),\n"
    "  COUNT(a.mac) FILTER (WHERE a.state = 'failed'),\n"
    "  COUNT(a.mac) FILTER (WHERE a.state = 'imported'),\n"
    "  COUNT(a.mac)\n"
    "FROM pool p LEFT JOIN address a ON a.mac BETWEEN p.first_mac AND p.last_mac\n";

// Where the search for a free address of pool $1 starts (low) and ends
// (high). Every reservation takes the lowest free address and no address is
// ever freed, so every address of the pool below its highest reserved one
// is used: the search starts behind that one (one backward step in the
// primary key index, past imported addresses only).
constexpr const char* kSearchBounds =
    "bound AS (\n"
    "  SELECT COALESCE((SELECT a.mac + 1 FROM address a\n"
    "                   WHERE a.mac BETWEEN p.first_mac AND p.last_mac AND a.state <> "
    "'imported'\n"
    "                   ORDER BY a.mac DESC LIMIT 1), p.first_mac) AS low,\n"
    "         p.last_mac AS high\n"
    "  FROM pool p WHERE p.name = $1)";

constexpr const char* kCountsGroup =
    "GROUP BY p.name, p.first_mac, p.last_mac ORDER BY p.first_mac";

PoolCounts CountsOf(const SqlRow& row)
{
    PoolCounts counts;
    counts.name = TextOf(row.at(0));
    counts.first = MacOf(row.at(1));
    counts.last = MacOf(row.at(2));
    counts.reserved = static_cast<std::uint64_t>(IntegerOf(row.at(3)));
    counts.verified = static_cast<std::uint64_t>(IntegerOf(row.at(4)));
    counts.mismatch = static_cast<std::uint64_t>(IntegerOf(row.at(5)));
    counts.failed = static_cast<std::uint64_t>(IntegerOf(row.at(6)));
    counts.imported = static_cast<std::uint64_t>(IntegerOf(row.at(7)));
    const auto used = static_cast<std::uint64_t>(IntegerOf(row.at(8)));
    counts.left = counts.last.Value() - counts.first.Value() + 1 - used;
    return counts;
}

}  // namespace

std::optional<PoolCounts> OverlappingPool(SqlConnection& c, MacAddress first, MacAddress last)
{
    const auto rows = c.Run("SELECT name, first_mac, last_mac FROM pool\n"
                            "WHERE first_mac <= $2 AND last_mac >= $1 ORDER BY first_mac LIMIT 1",
                            {Number(first), Number(last)});
    if (rows.empty())
        return std::nullopt;
    PoolCounts pool;
    pool.name = TextOf(rows[0].at(0));
    pool.first = MacOf(rows[0].at(1));
    pool.last = MacOf(rows[0].at(2));
    return pool;
}

bool PoolExists(SqlConnection& c, const std::string& name)
{
    return !c.Run("SELECT 1 FROM pool WHERE name = $1", {name}).empty();
}

void InsertPool(SqlConnection& c, const std::string& name, MacAddress first, MacAddress last,
                const std::string& utc)
{
    c.Run("INSERT INTO pool (name, first_mac, last_mac, created_utc) VALUES ($1, $2, $3, $4)",
          {name, Number(first), Number(last), utc});
}

std::vector<PoolCounts> CountPools(SqlConnection& c)
{
    std::vector<PoolCounts> pools;
    for (const SqlRow& row : c.Run(std::string(kCountsSelect) + kCountsGroup))
        pools.push_back(CountsOf(row));
    return pools;
}

std::optional<std::uint64_t> CountLeft(SqlConnection& c, const std::string& pool)
{
    // Behind the search's start only imported addresses can be used: index
    // lookups, however many addresses the pool has handed out.
    const auto rows =
        c.Run(std::string("WITH ") + kSearchBounds +
                  "\n"
                  "SELECT b.high - b.low + 1 - (SELECT COUNT(*) FROM address a\n"
                  "                             WHERE a.mac BETWEEN b.low AND b.high)\n"
                  "FROM bound b",
              {pool});
    if (rows.empty())
        return std::nullopt;
    return static_cast<std::uint64_t>(IntegerOf(rows[0].at(0)));
}

bool InsertImported(SqlConnection& c, MacAddress mac, const std::string& utc)
{
    return !c.Run("INSERT INTO address (mac, state, recorded_utc) VALUES ($1, 'imported', $2)\n"
                  "ON CONFLICT (mac) DO NOTHING RETURNING mac",
                  {Number(mac), utc})
                .empty();
}

std::optional<std::string> StateOf(SqlConnection& c, MacAddress mac)
{
    const auto rows = c.Run("SELECT state FROM address WHERE mac = $1", {Number(mac)});
    if (rows.empty())
        return std::nullopt;
    return TextOf(rows[0].at(0));
}

std::optional<MacAddress> ReserveLowestFree(SqlConnection& c, const std::string& pool,
                                            const Station& station, const std::string& utc)
{
    // The search starts at the bounds' low end. If that is taken (imported),
    // the lowest free address is the successor of the lowest address from
    // there whose successor is free. Each step is an index lookup, as scalar
    // subqueries, so neither database turns it into a scan of every address
    // handed out so far.
    const auto rows = c.Run(
        std::string("WITH ") + kSearchBounds +
            ",\n"
            "candidate AS (\n"
            "  SELECT CASE\n"
            "           WHEN NOT EXISTS (SELECT 1 FROM address u WHERE u.mac = b.low) THEN b.low\n"
            "           ELSE (SELECT a.mac + 1 FROM address a\n"
            "                 WHERE a.mac >= b.low AND a.mac < b.high\n"
            "                   AND NOT EXISTS (SELECT 1 FROM address u WHERE u.mac = a.mac + 1)\n"
            "                 ORDER BY a.mac LIMIT 1)\n"
            "         END AS mac,\n"
            "         b.high\n"
            "  FROM bound b)\n"
            "INSERT INTO address (mac, state, recorded_utc, station, user_name, port)\n"
            "SELECT c.mac, 'reserved', CAST($2 AS TEXT), CAST($3 AS TEXT), CAST($4 AS TEXT), "
            "CAST($5 "
            "AS TEXT)\n"
            "FROM candidate c WHERE c.mac <= c.high\n"
            "RETURNING mac",
        {pool, utc, TextOrNull(station.host), TextOrNull(station.user), TextOrNull(station.port)});
    if (rows.empty())
        return std::nullopt;
    return MacOf(rows[0].at(0));
}

bool ApplyOutcome(SqlConnection& c, const Outcome& outcome)
{
    const auto updated = c.Run("UPDATE address SET state = $2, outcome_utc = $3, old_mac = $4, "
                               "product_type = $5, ip = $6\n"
                               "WHERE mac = $1 AND state = 'reserved' RETURNING mac",
                               {Number(outcome.mac), std::string(OutcomeStateName(outcome.state)),
                                outcome.utc, TextOrNull(outcome.oldMac),
                                TextOrNull(outcome.productType), TextOrNull(outcome.ip)});
    if (updated.empty())
        return false;
    if (outcome.replies.empty())
        return true;
    // Every reply in one statement: one round trip to a server, not one a
    // reply, while this station holds its write transaction open.
    std::string sql = "INSERT INTO reply (mac, seq, step, bytes) VALUES ";
    std::vector<SqlValue> params;
    std::int64_t seq = 0;
    for (const Reply& reply : outcome.replies) {
        const std::size_t n = params.size();
        sql += (seq == 0 ? "" : ", ") +
               ("($" + std::to_string(n + 1) + ", $" + std::to_string(n + 2) + ", $" +
                std::to_string(n + 3) + ", $" + std::to_string(n + 4) + ")");
        params.insert(params.end(),
                      {Number(outcome.mac), ++seq, StorableText(reply.step), SqlBlob{reply.bytes}});
    }
    c.Run(sql, params);
    return true;
}

std::vector<LedgerRecord> AllRecords(SqlConnection& c)
{
    std::vector<LedgerRecord> records;
    std::map<std::uint64_t, std::size_t> index;
    for (const SqlRow& row :
         c.Run("SELECT a.mac, p.name, a.state, a.recorded_utc, a.station, a.user_name, a.port,\n"
               "       a.outcome_utc, a.old_mac, a.product_type, a.ip\n"
               "FROM address a LEFT JOIN pool p ON a.mac BETWEEN p.first_mac AND p.last_mac\n"
               "ORDER BY a.mac")) {
        LedgerRecord r;
        r.mac = MacOf(row.at(0));
        r.pool = TextOf(row.at(1));
        r.state = TextOf(row.at(2));
        r.recordedUtc = TextOf(row.at(3));
        r.station = TextOf(row.at(4));
        r.user = TextOf(row.at(5));
        r.port = TextOf(row.at(6));
        r.outcomeUtc = TextOf(row.at(7));
        r.oldMac = TextOf(row.at(8));
        r.productType = TextOf(row.at(9));
        r.ip = TextOf(row.at(10));
        index[r.mac.Value()] = records.size();
        records.push_back(std::move(r));
    }
    for (const SqlRow& row : c.Run("SELECT mac, step, bytes FROM reply ORDER BY mac, seq")) {
        const auto found = index.find(MacOf(row.at(0)).Value());
        if (found != index.end())
            records[found->second].replies.push_back({TextOf(row.at(1)), BytesOf(row.at(2))});
    }
    return records;
}

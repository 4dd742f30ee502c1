/*
 * Prints the result of pool add and the pool list, either as one line of JSON per pool or as a
 * text table. Both take an open ledger and turn a ledger error into its reported exit code. The
 * table sizes its name column by the longest pool name, counted in characters.
 */
#include "cli/PoolCommands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/LedgerSession.h"

namespace {

using json = nlohmann::ordered_json;

std::string Line(const json& object)
{
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Characters, not bytes, for the column of names (UTF-8: a pool may have a
// Chinese name).
std::size_t Width(const std::string& utf8)
{
    // Counts every byte that is not a continuation byte (10xxxxxx); "池1" is four bytes, for
    // example, and has width 2.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Padded(const std::string& utf8, std::size_t width)
{
    // A name already as wide as width is left unpadded rather than cut.
    return utf8 + std::string(width > Width(utf8) ? width - Width(utf8) : 0, ' ');
}

json PoolJson(const PoolCounts& pool)
{
    return {{"pool", pool.name},         {"first", pool.first.Text()}, {"last", pool.last.Text()},
            {"reserved", pool.reserved}, {"verified", pool.verified},  {"mismatch", pool.mismatch},
            {"failed", pool.failed},     {"imported", pool.imported},  {"left", pool.left}};
}

}  // namespace

int AddPool(Ledger& ledger, const SLedgerRequest& request, bool asJson)
{
    // The ledger checks the name and the range; any refusal returns before anything is printed.
    const auto added = ledger.AddPool(request.pool, request.first, request.last);
    if (!added)
        return ReportLedgerError(added.Error());
    // The ledger took both: they are addresses.
    const MacAddress first = *MacAddress::Parse(request.first);
    const MacAddress last = *MacAddress::Parse(request.last);
    // The range is inclusive: values 0x100 and 0x10F give 0x10F - 0x100 + 1 = 16 addresses.
    const std::uint64_t size = last.Value() - first.Value() + 1;
    if (asJson)
        WriteOut(Line({{"pool", request.pool},
                       {"first", first.Text()},
                       {"last", last.Text()},
                       {"size", size}}));
    else
        WriteOut("pool " + request.pool + ": " + first.Text() + " to " + last.Text() + ", " +
                 std::to_string(size) + " address(es)\n");
    return ToInt(ExitCode::Success);
}

int ListPools(Ledger& ledger, bool asJson)
{
    const auto pools = ledger.Pools();
    if (!pools)
        return ReportLedgerError(pools.Error());
    // JSON gives one object per pool and no header; an empty list prints nothing.
    if (asJson) {
        for (const PoolCounts& pool : *pools)
            WriteOut(Line(PoolJson(pool)));
        return ToInt(ExitCode::Success);
    }
    // At least as wide as the header word "pool".
    std::size_t nameWidth = 4;
    for (const PoolCounts& pool : *pools)
        nameWidth = std::max(nameWidth, Width(pool.name));
    std::string table;
    // Reused for the header and for each row's columns after the name.
    char counts[160];
    std::snprintf(counts, sizeof counts, "  %-17s  %-17s  %8s  %8s  %8s  %6s  %8s  %8s\n", "first",
                  "last", "reserved", "verified", "mismatch", "failed", "imported", "left");
    // The name is padded separately because printf widths count bytes, not characters.
    table += Padded("pool", nameWidth) + counts;
    for (const PoolCounts& pool : *pools) {
        std::snprintf(counts, sizeof counts,
                      "  %-17s  %-17s  %8llu  %8llu  %8llu  %6llu  %8llu  %8llu\n",
                      pool.first.Text().c_str(), pool.last.Text().c_str(),
                      static_cast<unsigned long long>(pool.reserved),
                      static_cast<unsigned long long>(pool.verified),
                      static_cast<unsigned long long>(pool.mismatch),
                      static_cast<unsigned long long>(pool.failed),
                      static_cast<unsigned long long>(pool.imported),
                      static_cast<unsigned long long>(pool.left));
        table += Padded(pool.name, nameWidth) + counts;
    }
    WriteOut(table);
    return ToInt(ExitCode::Success);
}

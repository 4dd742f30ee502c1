/*
 * Builds the lines a terminal is expected to receive in one provisioning from the shared command
 * table: a MAC read, optionally the product type and IP writes, the MAC write with the table's
 * address swapped for the given one, then a second MAC read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CommandTableRows.h"

using Lines = std::vector<std::string>;

namespace {

constexpr const char* kTableMac = "02:5A:C1:01:02:03";

Lines TableLines(const char* rowName)
{
    for (const SCommandTableRow& row : CommandTableRows())
        if (std::string(row.name) == rowName)
            return WireLinesOf(row);
    ADD_FAILURE() << "no row " << rowName;
    return {};
}

void Append(Lines& lines, const Lines& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

Lines ProvisionLines(const std::string& mac, bool productTypeAndIp)
{
    Lines lines = TableLines("MacRead");
    if (productTypeAndIp) {
        Append(lines, TableLines("ProductTypeWrite"));
        Append(lines, TableLines("IpWrite"));
    }
    for (std::string line : TableLines("MacWrite")) {
        // Only the first occurrence is replaced, and a row that lacks the table's address is
        // passed on unchanged.
        if (const std::size_t at = line.find(kTableMac); at != std::string::npos)
            line.replace(at, std::string(kTableMac).size(), mac);
        lines.push_back(line);
    }
    Append(lines, TableLines("MacRead"));
    return lines;
}

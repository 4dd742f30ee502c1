#include "platform/posix/ComPortNames.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

namespace comnames {
namespace {

constexpr std::string_view kComPrefix = "\\\\.\\COM";

struct TableBlock {
    std::string_view ttyPrefix;
    unsigned firstCom;
};

// 32 ports per device family, in this order.
constexpr unsigned kBlockSize = 32;
constexpr std::array<TableBlock, 4> kTable{{
    {"ttyS", 1},
    {"ttyUSB", 33},
    {"ttyACM", 65},
    {"ttyAMA", 97},
}};

std::optional<unsigned> ParseDecimal(std::string_view digits, unsigned limit)
{
    if (digits.empty())
        return std::nullopt;
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<unsigned>(value);
}

}  // namespace

bool HasComDevicePrefix(std::string_view path)
{
    return path.substr(0, kComPrefix.size()) == kComPrefix;
}

std::optional<unsigned> ParseComDevicePath(std::string_view path)
{
    if (!HasComDevicePrefix(path))
        return std::nullopt;
    return ParseDecimal(path.substr(kComPrefix.size()), 1'000'000'000u);
}

std::string FixedTableTtyName(unsigned comNumber)
{
    for (const TableBlock& block : kTable) {
        if (comNumber >= block.firstCom && comNumber < block.firstCom + kBlockSize)
            return std::string(block.ttyPrefix) + std::to_string(comNumber - block.firstCom);
    }
    return {};
}

std::optional<unsigned> FixedTableNumber(std::string_view ttyName)
{
    // Longest prefix first would matter only if one prefix extended another
    // with digits; "ttyS" never matches "ttyUSB0" because the rest must be digits.
    for (const TableBlock& block : kTable) {
        if (ttyName.substr(0, block.ttyPrefix.size()) != block.ttyPrefix)
            continue;
        std::string_view digits = ttyName.substr(block.ttyPrefix.size());
        if (digits.size() > 1 && digits.front() == '0')
            continue;  // "ttyS01" is not a kernel name
        if (auto index = ParseDecimal(digits, kBlockSize - 1))
            return block.firstCom + *index;
    }
    return std::nullopt;
}

std::string PortLinkDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0')
        return std::string(runtime) + "/vadire/ports";
    return "/tmp/vadire-" + std::to_string(::getuid()) + "/ports";
}

std::string PortLinkName(unsigned comNumber) { return "COM" + std::to_string(comNumber); }

std::string PortLinkLockName(unsigned comNumber) { return PortLinkName(comNumber) + ".lock"; }

std::string PortLinkPath(const std::string& directory, unsigned comNumber)
{
    return directory + "/" + PortLinkName(comNumber);
}

}  // namespace comnames

#include "ledger/SqlConnection.h"

namespace {

[[noreturn]] void WrongType(const char* wanted)
{
    throw SqlException{SqlFailure::Corrupt, std::string("a ledger value is not ") + wanted};
}

}  // namespace

std::int64_t IntegerOf(const SqlValue& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    WrongType("an integer");
}

std::string TextOf(const SqlValue& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return {};
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    WrongType("text");
}

std::string BytesOf(const SqlValue& value)
{
    if (const auto* blob = std::get_if<SqlBlob>(&value))
        return blob->bytes;
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    WrongType("bytes");
}

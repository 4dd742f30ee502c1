// Turns what the library throws into the Result its interface returns,
// naming the ledger (without its password) in every message.
#pragma once

#include <string>
#include <type_traits>

#include "ledger/LedgerError.h"
#include "ledger/SqlConnection.h"

inline LedgerErrorKind KindOf(SqlFailure failure)
{
    switch (failure) {
    case SqlFailure::Lost: return LedgerErrorKind::Unreachable;
    case SqlFailure::Corrupt: return LedgerErrorKind::Corrupt;
    default: return LedgerErrorKind::Io;
    }
}

template <typename F> auto Guarded(const std::string& display, F body) -> Result<decltype(body())>
{
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return {};
        } else {
            return body();
        }
    } catch (const LedgerException& e) {
        return e.error;
    } catch (const SqlException& e) {
        return LedgerError{KindOf(e.failure), "ledger " + display + ": " + e.text};
    }
}

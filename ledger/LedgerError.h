// What a ledger operation returns: its value, or an error that says what
// kind of failure it was (the command-line front end turns kinds into exit
// codes) and carries the database's or the system's own text.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

enum class LedgerErrorKind {
    NotFound,         // no ledger, no such pool, no such reservation
    Corrupt,          // not an SQLite database, damaged pages, missing rows
    UnknownSchema,    // tables of something else, or a version never written
    NewerSchema,      // written by a later version of this program
    Unreachable,      // the database server or the file cannot be reached
    NetworkFs,        // an SQLite file on NFS, SMB/CIFS and the like
    PoolExhausted,    // the pool has no address left
    Overlap,          // a pool range meets one already in the ledger
    AlreadyRecorded,  // the reservation's outcome is in the ledger already
    BadInput,         // a value refused before the database was asked
    Io,               // the database or a file failed otherwise (disk full, locked)
};

struct LedgerError {
    LedgerErrorKind kind;
    std::string message;
};

// A value or a LedgerError; never both, never neither.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Result(LedgerError error) : m_v(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value()
    {
        assert(Ok());
        return std::get<0>(m_v);
    }
    const T& Value() const
    {
        assert(Ok());
        return std::get<0>(m_v);
    }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const LedgerError& Error() const
    {
        assert(!Ok());
        return std::get<1>(m_v);
    }

private:
    std::variant<T, LedgerError> m_v;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(LedgerError error) : m_error(std::move(error)) {}

    bool Ok() const { return !m_error; }
    explicit operator bool() const { return Ok(); }
    const LedgerError& Error() const
    {
        assert(!Ok());
        return *m_error;
    }

private:
    std::optional<LedgerError> m_error;
};

// Thrown inside the library and turned into a Result at its interface.
struct LedgerException {
    LedgerError error;
};

[[noreturn]] inline void Fail(LedgerErrorKind kind, std::string message)
{
    throw LedgerException{{kind, std::move(message)}};
}

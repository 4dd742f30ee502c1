/*
 * Gives each LedgerErrorKind a fixed lowercase, hyphenated name.
 */
#include "ledger/LedgerError.h"

const char* LedgerErrorKindName(LedgerErrorKind kind)
{
    switch (kind) {
    case LedgerErrorKind::NotFound: return "not-found";
    case LedgerErrorKind::Corrupt: return "corrupt";
    case LedgerErrorKind::UnknownSchema: return "unknown-schema";
    case LedgerErrorKind::NewerSchema: return "newer-schema";
    case LedgerErrorKind::Unreachable: return "unreachable";
    case LedgerErrorKind::NetworkFs: return "network-fs";
    case LedgerErrorKind::PoolExhausted: return "pool-exhausted";
    case LedgerErrorKind::Overlap: return "overlap";
    case LedgerErrorKind::AlreadyRecorded: return "already-recorded";
    case LedgerErrorKind::BadInput: return "bad-input";
    case LedgerErrorKind::Io: return "io";
    }
    // Reached only by a value outside the enumerators, such as one produced by a cast.
    return "unknown";
}

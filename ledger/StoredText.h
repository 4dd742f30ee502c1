// Text on its way into the ledger or out of it. A PostgreSQL text column
// takes neither NUL nor invalid UTF-8, and an SQLite one should hold what
// the other can, so every text value is made storable before it is bound;
// bytes that must survive exactly (terminal replies) go as BLOB/bytea and
// leave the ledger as hex.
#pragma once

#include <string>
#include <string_view>

// bytes with every NUL and every byte that is not part of valid UTF-8
// replaced by U+FFFD.
std::string StorableText(std::string_view bytes);

// Decodes a hex string (either case; platform/HexText.h writes one) into
// bytes; false, bytes untouched, if it is not one.
bool BytesOfHex(std::string_view hex, std::string& bytes);

// bytes for a one-line message: printable ASCII as is, everything else as
// \xNN, at most maxBytes of the input shown ("..." after a cut).
std::string Printable(std::string_view bytes, std::size_t maxBytes = 64);

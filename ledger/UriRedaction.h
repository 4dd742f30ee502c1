// Keeps database passwords out of every message. A PostgreSQL URI may hold
// one in its user information (postgresql://user:secret@host/db) or as a
// password=... query parameter; both are found the way libpq finds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// uri with each password replaced by "***"; other text unchanged.
std::string RedactUri(std::string_view uri);

bool UriHasPassword(std::string_view uri);

// The passwords uri holds, as written and percent-decoded.
std::vector<std::string> UriPasswords(std::string_view uri);

// message with every PostgreSQL URI in it redacted, and every occurrence of
// the passwords uri holds (as written and percent-decoded) replaced, for
// messages such as the server's that may quote them without the URI.
std::string RedactSecrets(std::string_view message, std::string_view uri);

// Who and when, for the records: this machine's host name, the user, and
// UTC time in ISO 8601.
#pragma once

#include <string>

#include "ledger/LedgerTypes.h"

// port as given; host from gethostname; user: the effective user's login
// name from the password database.
Station ThisStation(std::string port);

// "2025-06-01T12:34:56.789Z".
std::string UtcNow();

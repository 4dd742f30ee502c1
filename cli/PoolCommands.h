// pool add|list over an open ledger.
#pragma once

#include "cli/Provisioning.h"
#include "ledger/Ledger.h"

// NAME FIRST LAST: the pool and its size on stdout.
int AddPool(Ledger& ledger, const SLedgerRequest& request, bool json);

// Each pool with its range and counts: reserved (no outcome yet), verified,
// mismatch, failed, imported, left.
int ListPools(Ledger& ledger, bool json);

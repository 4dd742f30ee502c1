/*
 * Loads libpq at run time with dlopen and fills a table of its function pointers. LoadLibPq keeps
 * that table in a function-local static, so the first successful call does the work and every
 * later call returns the same table. Load throws when the library or any one symbol cannot be
 * found.
 */
#include "ledger/LibPq.h"

#include <dlfcn.h>

#include <string>

#include "ledger/SqlConnection.h"

namespace {

// libpq's soname has been libpq.so.5 since PostgreSQL 8.2.
constexpr const char* kSoname = "libpq.so.5";

// Casts dlsym's result to the exact type of the member being filled. A missing symbol throws with
// dlerror's text, so no null pointer is left to be called later.
template <typename Function> void Resolve(void* library, Function& slot, const char* name)
{
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    if (slot == nullptr)
        throw SqlException{SqlFailure::Other,
                           std::string(kSoname) + " lacks " + name + ": " + ::dlerror()};
}

LibPq Load()
{
    // Never closed: the connections it makes live until the process ends.
    void* library = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw SqlException{SqlFailure::Other,
                           std::string("a PostgreSQL ledger needs the client library ") + kSoname +
                               " (Debian package libpq5): " + ::dlerror()};
    // Each member is resolved below. A throw on any one discards the partly filled table.
    LibPq pq{};
    Resolve(library, pq.PQclear, "PQclear");
    Resolve(library, pq.PQconnectdbParams, "PQconnectdbParams");
    Resolve(library, pq.PQerrorMessage, "PQerrorMessage");
    Resolve(library, pq.PQexec, "PQexec");
    Resolve(library, pq.PQexecParams, "PQexecParams");
    Resolve(library, pq.PQfinish, "PQfinish");
    Resolve(library, pq.PQftype, "PQftype");
    Resolve(library, pq.PQgetisnull, "PQgetisnull");
    Resolve(library, pq.PQgetlength, "PQgetlength");
    Resolve(library, pq.PQgetvalue, "PQgetvalue");
    Resolve(library, pq.PQnfields, "PQnfields");
    Resolve(library, pq.PQntuples, "PQntuples");
    Resolve(library, pq.PQresultErrorField, "PQresultErrorField");
    Resolve(library, pq.PQresultErrorMessage, "PQresultErrorMessage");
    Resolve(library, pq.PQresultStatus, "PQresultStatus");
    Resolve(library, pq.PQsetClientEncoding, "PQsetClientEncoding");
    Resolve(library, pq.PQsetNoticeProcessor, "PQsetNoticeProcessor");
    Resolve(library, pq.PQstatus, "PQstatus");
    Resolve(library, pq.PQtransactionStatus, "PQtransactionStatus");
    return pq;
}

}  // namespace

const LibPq& LoadLibPq()
{
    // An initialiser that throws leaves the static uninitialised: the next
    // call tries again and says the same.
    static const LibPq pq = Load();
    return pq;
}

// libpq's functions, loaded when a PostgreSQL ledger is first opened rather
// than when vadire-cli starts. libpq brings two dozen libraries with it
// (TLS, Kerberos, LDAP); loading them would cost every run of vadire-cli a
// few milliseconds of start-up, though most runs never open a ledger and
// most ledgers are SQLite files.
#pragma once

#include <libpq-fe.h>

struct LibPq {
    decltype(&::PQclear) PQclear;
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQexec) PQexec;
    decltype(&::PQexecParams) PQexecParams;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQftype) PQftype;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQnfields) PQnfields;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQsetClientEncoding) PQsetClientEncoding;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
};

// The functions of libpq.so.5, loaded on the first call. Throws
// SqlException (SqlFailure::Other) naming the library and the package that
// brings it when it cannot be loaded, on this call and every later one.
const LibPq& LoadLibPq();

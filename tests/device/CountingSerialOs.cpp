/*
 * Wraps another serial backend: each open that returns a valid handle bumps opens, and every
 * ClosePort call bumps closes before passing through.
 */
#include "tests/device/CountingSerialOs.h"

HANDLE CountingSerialOs::OpenPort(const char* path)
{
    const HANDLE h = m_inner.OpenPort(path);
    if (h != INVALID_HANDLE_VALUE)
        ++opens;
    return h;
}

void CountingSerialOs::ClosePort(HANDLE p)
{
    ++closes;
    m_inner.ClosePort(p);
}

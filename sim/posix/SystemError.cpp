/*
 * Turns a message and an errno value into a SimError that carries the system's text.
 */
#include "sim/posix/SystemError.h"

#include <cstring>

SimError SystemError(const std::string& what, int err)
{
    return SimError(what + ": " + std::strerror(err));
}

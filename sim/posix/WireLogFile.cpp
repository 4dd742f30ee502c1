/*
 * Opens the log for appending, creating it with mode 0644 if missing, and writes each entry in
 * full.
 */
#include "sim/posix/WireLogFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/posix/SystemError.h"

WireLogFile::WireLogFile(const std::string& path) : m_path(path)
{
    m_fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!m_fd)
        throw SystemError("cannot open log file " + path, errno);
}

void WireLogFile::Append(std::string_view entry)
{
    // A partial write continues from where it stopped, and EINTR retries the same bytes. An error
    // or a zero-byte write abandons the rest of the entry.
    while (!entry.empty()) {
        const ssize_t n = ::write(m_fd.Get(), entry.data(), entry.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Only the first failure is printed, so stderr does not get one message per line.
            if (!m_failureReported)
                std::fprintf(stderr, "vadire-terminal-sim: cannot write log file %s: %s\n",
                             m_path.c_str(), n < 0 ? std::strerror(errno) : "nothing written");
            m_failureReported = true;
            return;
        }
        entry.remove_prefix(static_cast<std::size_t>(n));
    }
}

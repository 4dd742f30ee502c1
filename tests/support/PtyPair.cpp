/*
 * Opens a pseudo-terminal master in raw mode and records the slave's path, so a backend can open
 * the slave while the test writes and reads on the master. WriteToPort loops until every byte is
 * written. ReadFromPort polls for up to timeoutMs for the first chunk, then 100 ms for each
 * further one. HangUp closes the master.
 */
#include "tests/support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

PtyPair::PtyPair()
{
    // O_NOCTTY keeps the master from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // it from passing through exec into children.
    m_master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_master || ::grantpt(m_master.Get()) != 0 || ::unlockpt(m_master.Get()) != 0)
        throw std::runtime_error("cannot create a pty");
    char name[128];
    if (::ptsname_r(m_master.Get(), name, sizeof name) != 0)
        throw std::runtime_error("ptsname_r failed");
    m_slavePath = name;
    termios tio{};
    ::tcgetattr(m_master.Get(), &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_master.Get(), TCSANOW, &tio);
}

void PtyPair::WriteToPort(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop resumes at the offset already
        // written.
        const ssize_t n = ::write(m_master.Get(), bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("write to pty master failed");
        done += static_cast<std::size_t>(n);
    }
}

std::string PtyPair::ReadFromPort(std::size_t count, int timeoutMs)
{
    std::string got;
    while (got.size() < count) {
        pollfd p{m_master.Get(), POLLIN, 0};
        // Example: with count 10, a first read of 4 bytes makes the next poll wait only 100 ms; if
        // nothing more comes, the 4 bytes are returned.
        if (::poll(&p, 1, got.empty() ? timeoutMs : 100) <= 0 || (p.revents & POLLIN) == 0)
            break;
        char buf[512];
        const ssize_t n = ::read(m_master.Get(), buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

void PtyPair::HangUp() { m_master.Reset(); }

/*
 * Opens a terminal device non-blocking and sets it to raw 9600 baud, 8 data bits, no parity, one
 * stop bit, no flow control. Send retries write until every byte is taken. The three read calls
 * share ReadUntil, which polls and appends until a condition on the received text holds or the
 * deadline passes, and they differ only in that condition. ExchangeLine does one open, write, read
 * and close with a fresh client. Failures throw std::runtime_error carrying strerror text.
 */
#include "tests/sim/SerialClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Fail reads errno, so it must run right after the call that failed.
void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

SerialClient::SerialClient(const std::string& path)
{
    // O_NONBLOCK keeps reads and writes from blocking, since waiting is done with poll. O_NOCTTY
    // keeps the port from becoming this process's controlling terminal.
    m_fd.Reset(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!m_fd)
        Fail("open " + path);
    termios tio{};
    if (::tcgetattr(m_fd.Get(), &tio) != 0)
        Fail("tcgetattr");
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    // Clears character size, parity, two stop bits and hardware flow control. CS8, CLOCAL and
    // CREAD then select 8 bits, ignore modem lines and turn the receiver on.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // With VMIN and VTIME both 0, read returns at once with whatever has arrived, possibly
    // nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(m_fd.Get(), TCSANOW, &tio) != 0)
        Fail("tcsetattr");
}

void SerialClient::Close() { m_fd.Reset(); }

void SerialClient::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // On EINTR or EAGAIN the same bytes are retried at once. A partial write removes only what
        // was taken.
        const ssize_t n = ::write(m_fd.Get(), bytes.data(), bytes.size());
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            Fail("write");
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void SerialClient::DiscardInput()
{
    if (::tcflush(m_fd.Get(), TCIFLUSH) != 0)
        Fail("tcflush");
}

bool SerialClient::WaitForHangUp(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Only the hang-up wakes this poll; bytes that arrive do not.
        pollfd p{m_fd.Get(), 0, 0};
        // A negative remaining time becomes 0, so poll returns at once after the deadline and the
        // call gives false.
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0 && (p.revents & POLLHUP) != 0)
            return true;
        if (ready == 0)
            return false;
        if (ready < 0 && errno != EINTR)
            Fail("poll");
    }
}

template <typename Done>
std::string SerialClient::ReadUntil(std::chrono::milliseconds limit, Done done)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::string received;
    // The condition is checked before any wait, so a condition that already holds returns an empty
    // string without reading.
    while (!done(received)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{m_fd.Get(), POLLIN, 0};
        // A poll timeout or error only loops back, and the deadline check then ends the loop.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        // A read of 0 bytes or a failed read adds nothing and the loop goes on.
        const ssize_t n = ::read(m_fd.Get(), buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

std::string SerialClient::ReadFor(std::chrono::milliseconds time)
{
    // The condition never holds, so this always waits the full time.
    return ReadUntil(time, [](const std::string&) { return false; });
}

std::string SerialClient::ReadCount(std::size_t count, std::chrono::milliseconds limit)
{
    // Whole reads are appended, so the result can be longer than count.
    return ReadUntil(limit, [count](const std::string& r) { return r.size() >= count; });
}

std::string SerialClient::ReadLine(std::chrono::milliseconds limit)
{
    // Bytes that came after CR LF in the same read are returned too.
    return ReadUntil(limit,
                     [](const std::string& r) { return r.find("\r\n") != std::string::npos; });
}

std::string ExchangeLine(const std::string& path, std::string_view line)
{
    SerialClient client(path);
    // ReadLine waits up to its 3 s default.
    client.Send(std::string(line) + "\r\n");
    return client.ReadLine();
}

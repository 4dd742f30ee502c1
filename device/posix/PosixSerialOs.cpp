// The serial backend for Linux and other POSIX systems: ttys and ptys
// through termios, with Windows semantics where the link relies on them
// (exclusive open, the whole buffer written, reads that return at once).
// One thread uses a backend at a time, as the serial link does.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "device/SerialOs.h"
#include "device/posix/PortHolder.h"
#include "device/posix/PosixCalls.h"
#include "device/posix/PosixLineSettings.h"
#include "device/posix/PosixPortOpen.h"
#include "device/posix/UucpLock.h"

namespace {

thread_local SPortHolder t_lastHolder;

// The thread's errno is this backend's last error, as GetLastError is on
// Windows: every failure leaves its code there, including those that have
// no failed system call behind them (settings the driver did not keep).
bool Fail(int error)
{
    errno = error;
    return false;
}

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

class PosixSerialOs final : public ISerialOs {
public:
    PosixSerialOs(PosixCalls& calls, std::string lockDirectory)
        : m_sys(calls), m_lockDirectory(std::move(lockDirectory))
    {
    }

    HANDLE OpenPort(const char* path) override
    {
        SOpenedPort opened;
        if (const int error =
                OpenPortExclusively(m_sys, path, m_lockDirectory, opened, t_lastHolder);
            error != 0) {
            Fail(error);
            return INVALID_HANDLE_VALUE;
        }
        PortRecord& record = m_ports[opened.fd];
        record = PortRecord{};
        record.exclusiveSetHere = opened.exclusiveSetHere;
        record.lock = std::move(opened.lock);
        return opened.fd;
    }

    bool GetLineState(HANDLE port, CommState& state) override
    {
        termios tio{};
        if (m_sys.tcgetattr(port, &tio) != 0)
            return Fail(errno);
        ReadLineSettings(tio, state);
        return true;
    }

    bool SetLineState(HANDLE port, const CommState& state) override
    {
        termios tio{};
        if (m_sys.tcgetattr(port, &tio) != 0)
            return Fail(errno);
        if (!WriteLineSettings(state, tio))
            return Fail(EINVAL);
        if (m_sys.tcsetattr(port, TCSANOW, &tio) != 0)
            return Fail(errno);
        termios now{};
        if (m_sys.tcgetattr(port, &now) != 0)
            return Fail(errno);
        if (!EssentialsMatch(tio, now))
            return Fail(EINVAL);
        return true;
    }

    bool GetTimeouts(HANDLE port, CommTimeouts& timeouts) override
    {
        auto it = m_ports.find(port);
        if (it == m_ports.end())
            return Fail(EBADF);
        timeouts = it->second.timeouts;
        return true;
    }

    bool SetTimeouts(HANDLE port, const CommTimeouts& timeouts) override
    {
        auto it = m_ports.find(port);
        if (it == m_ports.end())
            return Fail(EBADF);
        it->second.timeouts = timeouts;
        return true;
    }

    bool WritePort(HANDLE port, const void* data, DWORD length, DWORD& written) override
    {
        written = 0;
        const char* bytes = static_cast<const char*>(data);
        while (written < length) {
            const ssize_t n = m_sys.write(port, bytes + written, length - written);
            if (n > 0) {
                written += static_cast<DWORD>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The driver's buffer is full: wait for room, no time-out.
                if (!WaitFor(port, POLLOUT, -1))
                    return false;
                continue;
            }
            return Fail(n < 0 ? errno : EIO);
        }
        return true;
    }

    // Reads return at once with whatever has arrived: the only read
    // time-outs the serial link sets (interval MAXDWORD, both totals 0).
    // Any other time-outs are refused (EINVAL), never half kept.
    bool ReadPort(HANDLE port, void* buffer, DWORD size, DWORD& received) override
    {
        received = 0;
        CommTimeouts timeouts;
        if (!GetTimeouts(port, timeouts))
            return false;
        if (timeouts.ReadIntervalTimeout != MAXDWORD || timeouts.ReadTotalTimeoutMultiplier != 0 ||
            timeouts.ReadTotalTimeoutConstant != 0)
            return Fail(EINVAL);

        while (size > 0) {
            const ssize_t n = m_sys.read(port, buffer, size);
            if (n > 0) {
                // One read hands over everything the driver holds.
                received = static_cast<DWORD>(n);
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return Fail(errno);
            // Nothing has arrived, or the line is gone: a tty that was hung
            // up (the device unplugged, a pty's other side closed) also
            // reads 0 bytes, which must not pass for a quiet terminal.
            if (HungUp(port))
                return Fail(EIO);
            break;
        }
        return true;
    }

    void ClosePort(HANDLE port) override
    {
        PortRecord record;
        if (auto it = m_ports.find(port); it != m_ports.end()) {
            record = std::move(it->second);
            m_ports.erase(it);
        }
        // The exclusive flag belongs to the tty, not to this descriptor: it
        // would keep others out after the close. Cleared only where this
        // backend set it, never another holder's.
        if (record.exclusiveSetHere)
            m_sys.ioctl(port, TIOCNXCL, nullptr);
        m_sys.close(port);
        // The UUCP lock goes with the record, once the port is closed.
    }

    void Pause(DWORD milliseconds) override
    {
        // Sleep to just short of an absolute deadline (so an interrupted
        // sleep does not stretch), then wait out the rest on the clock: the
        // scheduler wakes a sleeper a tenth of a millisecond or more late,
        // which would add to every exchange.
        constexpr long kSpinNs = 500'000;
        const long long deadline =
            MonotonicNs() + static_cast<long long>(milliseconds) * 1'000'000LL;
        const long long wake = deadline - kSpinNs;
        timespec wakeAt{static_cast<time_t>(wake / 1'000'000'000LL),
                        static_cast<long>(wake % 1'000'000'000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr) == EINTR) {
        }
        while (MonotonicNs() < deadline) {
        }
    }

    // The thread's errno: the code of the backend's last failure, or of a
    // failed system call the caller made after it.
    DWORD LastError() override { return static_cast<DWORD>(errno); }

    std::string ErrorText(DWORD code) override
    {
        // Codes the system does not know have no text, as on Windows.
        if (code > static_cast<DWORD>(INT32_MAX) ||
            strerrordesc_np(static_cast<int>(code)) == nullptr)
            return {};
        char buffer[256];
        return strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    }

private:
    bool HungUp(HANDLE port)
    {
        pollfd p{port, POLLIN, 0};
        return m_sys.poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
    }

    bool WaitFor(HANDLE port, short events, int timeoutMs)
    {
        for (;;) {
            pollfd p{port, events, 0};
            const int ready = m_sys.poll(&p, 1, timeoutMs);
            if (ready > 0) {
                if ((p.revents & (POLLERR | POLLNVAL)) != 0)
                    return Fail(p.revents & POLLNVAL ? EBADF : EIO);
                return true;
            }
            if (ready < 0 && errno != EINTR)
                return Fail(errno);
        }
    }

    struct PortRecord {
        CommTimeouts timeouts;
        bool exclusiveSetHere = false;
        UucpLock lock;
    };

    PosixCalls& m_sys;
    const std::string m_lockDirectory;
    std::map<HANDLE, PortRecord> m_ports;
};

}  // namespace

ISerialOs& SystemSerialOs()
{
    static PosixSerialOs os(SystemPosixCalls(), DefaultUucpLockDirectory());
    return os;
}

std::unique_ptr<ISerialOs> MakePosixSerialOs(PosixCalls& calls, std::string lockDirectory)
{
    return std::make_unique<PosixSerialOs>(calls, std::move(lockDirectory));
}

SPortHolder LastPortHolder() { return t_lastHolder; }

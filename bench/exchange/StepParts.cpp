/*
 * Times one exchange step piece by piece against a serial port: the port path is resolved, the
 * UUCP lock taken, the device opened and claimed, the line set, a query written, the pause made
 * and the reply read, and then everything is released in reverse order. TimeOneStep records each
 * part through a lap closure that measures from the previous mark, so the parts add up to the
 * whole step. PrintStepParts repeats the step, gathers the samples of each part and the step
 * totals, and prints a nearest-rank median and p90 for each.
 */
#include "bench/exchange/StepParts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "device/SerialOs.h"
#include "device/posix/PosixLineSettings.h"
#include "device/posix/UucpLock.h"
#include "platform/posix/PortTarget.h"

namespace {

using Clock = std::chrono::steady_clock;

// The order is the order in which the laps are taken and the index into kNames; a new part needs
// its name at the same position.
enum Part {
    Resolve,
    Lock,
    Open,
    Termios,
    Write,
    PauseOvershoot,
    Read,
    Close,
    Unlock,
    LinkUnlock,
    kParts
};

constexpr std::array<const char*, kParts> kNames = {
    "port link resolved + its lock",
    "UUCP lock taken",
    "open, flock, exclusive, flush",
    "termios get/set/check",
    "write",
    "pause overshoot",
    "read",
    "exclusive cleared, close",
    "UUCP lock removed",
    "port link's lock dropped",
};

// Any failed part ends the whole benchmark, printing what together with errno's message.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::perror(what);
        std::exit(1);
    }
}

// Milliseconds taken by each part of one step.
std::array<double, kParts> TimeOneStep(const std::string& comPath, const std::string& lockDir,
                                       DWORD pauseMs)
{
    static const char kLine[] = "QZ_DEVTYPE\r\n";
    std::array<double, kParts> ms{};
    auto mark = Clock::now();
    auto lap = [&](Part part) {
        const auto now = Clock::now();
        ms[part] = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };

    // target and lock are optional so that reset can destroy them at a chosen moment, letting
    // their release be timed as parts of their own.
    std::optional<SPortTarget> target(std::in_place);
    std::string device;
    Check(ResolvePortTarget(comPath.c_str(), *target) == 0, "resolve");
    // The port path is followed to the real device, which is what the lock and the open both use.
    char* real = ::realpath(target->devicePath.c_str(), nullptr);
    Check(real != nullptr, "realpath");
    device = real;
    std::free(real);
    lap(Resolve);

    std::optional<UucpLock> lock(std::in_place);
    // Only Held aborts; any other result lets the step go on.
    Check(lock->Acquire(lockDir, device) != UucpLock::Result::Held, "uucp lock");
    lap(Lock);

    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    Check(fd >= 0, "open");
    // The owner of the port link, if there is one, must still be alive once the device is open.
    Check(!target->link || target->link->OwnerAlive(), "link owner");
    Check(::flock(fd, LOCK_EX | LOCK_NB) == 0, "flock");
    int exclusive = 0;
    // The step fails if some other process already holds exclusive mode; only then is exclusive
    // mode set.
    Check(::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive == 0, "TIOCGEXCL");
    Check(::ioctl(fd, TIOCEXCL, nullptr) == 0, "TIOCEXCL");
    ::tcflush(fd, TCIFLUSH);
    lap(Open);

    termios tio{};
    Check(::tcgetattr(fd, &tio) == 0, "tcgetattr");
    CommState state;
    ReadLineSettings(tio, state);
    // Only the speed and byte size are changed; everything else keeps the device's current
    // settings.
    state.BaudRate = 9600;
    state.ByteSize = 8;
    Check(WriteLineSettings(state, tio), "line settings");
    Check(::tcsetattr(fd, TCSANOW, &tio) == 0, "tcsetattr");
    termios now{};
    // The settings are read back and compared, so a driver that quietly dropped them ends the
    // step.
    Check(::tcgetattr(fd, &now) == 0 && EssentialsMatch(tio, now), "tcgetattr");
    lap(Termios);

    // sizeof minus one leaves out the terminating NUL.
    Check(::write(fd, kLine, sizeof kLine - 1) == static_cast<ssize_t>(sizeof kLine - 1), "write");
    lap(Write);

    SystemSerialOs().Pause(pauseMs);
    lap(PauseOvershoot);
    // The requested pause is subtracted, leaving only the overshoot; e.g. a 150.4 ms lap for a 150
    // ms pause counts as 0.4 ms.
    ms[PauseOvershoot] -= static_cast<double>(pauseMs);

    char reply[256];
    // A single read of up to 256 bytes; any positive count passes, so the reply need not be
    // complete.
    Check(::read(fd, reply, sizeof reply) > 0, "read");
    lap(Read);

    ::ioctl(fd, TIOCNXCL, nullptr);
    ::close(fd);
    lap(Close);

    // Release runs in the reverse order of acquisition: the UUCP lock first, then the port link.
    lock.reset();
    lap(Unlock);
    target.reset();
    lap(LinkUnlock);
    return ms;
}

// Nearest rank: the index q·(n−1)+0.5 is truncated, e.g. n=20 and q=0.9 give 17.6, so index 17. At
// least one value is needed.
double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace

void PrintStepParts(const std::string& comPath, int runs, double pauseMs)
{
    // The directory may be empty, which the heading prints as "none".
    const std::string lockDir = DefaultUucpLockDirectory();
    std::array<std::vector<double>, kParts> samples;
    std::vector<double> totals;
    for (int i = 0; i < runs; ++i) {
        // The pause is truncated to whole milliseconds for the sleep.
        const auto ms = TimeOneStep(comPath, lockDir, static_cast<DWORD>(pauseMs));
        double total = 0;
        for (int p = 0; p < kParts; ++p) {
            samples[p].push_back(ms[p]);
            total += ms[p];
        }
        // The total holds the overshoot but not the pause itself, so it is the step's time above
        // the pause.
        totals.push_back(total);
    }
    std::printf("parts of one step, same calls timed one by one (%d steps; lock directory %s):\n",
                runs, lockDir.empty() ? "none" : lockDir.c_str());
    for (int p = 0; p < kParts; ++p)
        std::printf("  %-32s median %6.3f ms  p90 %6.3f ms\n", kNames[p], Quantile(samples[p], 0.5),
                    Quantile(samples[p], 0.9));
    std::printf("  %-32s median %6.3f ms  p90 %6.3f ms\n", "all parts, above the pause",
                Quantile(totals, 0.5), Quantile(totals, 0.9));
}

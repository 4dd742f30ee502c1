// Wall time of one exchange step through CDeviceLink against the terminal
// simulator on a pseudo-terminal, what each part of a step costs, and the
// same exchange made by pyserial.
// Usage: exchange [N]   (N operations of each kind, default 20)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/exchange/StepParts.h"
#include "device/DeviceLink.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Subtracted from every figure to give the time above the pause, and handed to PrintStepParts as
// the pause to sleep.
constexpr double kPauseMs = 150.0;

struct Figures {
    double median;
    double p90;
};

// Sorts a copy and picks by nearest rank; e.g. 20 runs give the median at index 0.5·19+0.5 = 10,
// the 11th smallest. At least one value is needed.
Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.9)};
}

// Milliseconds per step of each run of op.
std::vector<double> TimeOperation(const std::string& port, DeviceOperation op, int runs, int steps)
{
    // One link serves every run of this operation.
    CDeviceLink link;
    link.SetPort(port);
    link.m_bRead = true;
    link.SetProductType("");
    link.SetMac("");
    std::vector<double> perStep;
    for (int i = 0; i < runs; ++i) {
        char* reply = nullptr;
        const auto start = Clock::now();
        const BOOL ok = link.Execute(op, &reply);
        const auto end = Clock::now();
        std::free(reply);
        if (!ok) {
            std::fprintf(stderr, "exchange failed\n");
            std::exit(1);
        }
        perStep.push_back(std::chrono::duration<double, std::milli>(end - start).count() / steps);
    }
    return perStep;
}

std::vector<double> TimePyserial(const std::string& path, int runs)
{
    // The path is put in single quotes for the shell that popen starts.
    const std::string command =
        "/usr/bin/python3 " PYSERIAL_SCRIPT " '" + path + "' " + std::to_string(runs);
    // pclose as the deleter closes the pipe and waits for the script when the function returns.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::vector<double> ms;
    // A failed popen yields no samples, which main reports as pyserial not being available.
    if (!pipe)
        return ms;
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe.get()) != nullptr)
        out += buf;
    // The script prints a list of seconds; brackets and commas become spaces so that stream
    // extraction reads each number, e.g. "[0.1502, 0.1507]" gives 150.2 and 150.7 ms.
    for (char& c : out)
        if (c == '[' || c == ']' || c == ',')
            c = ' ';
    std::istringstream in(out);
    for (double s; in >> s;)
        ms.push_back(s * 1000.0);
    return ms;
}

void Print(const char* what, const Figures& f)
{
    std::printf("%-28s median %8.3f ms  p90 %8.3f ms  overhead above the pause: median %6.3f ms  "
                "p90 %6.3f ms\n",
                what, f.median, f.p90, f.median - kPauseMs, f.p90 - kPauseMs);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    ScopedRuntimeDir runtime;
    SimulatorProcess sim;
    std::printf("exchange benchmark: %d runs each against the simulator on COM%u (%s)\n", runs,
                sim.ComNumber(), sim.PtyPath().c_str());

    const Figures one = Summarise(TimeOperation(sim.PortText(), ProductType, runs, 1));
    const Figures two = Summarise(TimeOperation(sim.PortText(), MacAddress, runs, 2));
    Print("one-step (ProductType read)", one);
    Print("two-step (MacAddress read)", two);
    // The step parts get the "\\.\COMn" path, while CDeviceLink is given the port text.
    PrintStepParts(sim.ComPath(), runs, kPauseMs);

    const std::vector<double> py = TimePyserial(sim.PtyPath(), runs);
    // No samples at all, whether popen failed or the script printed no numbers, ends the bench
    // here with status 0.
    if (py.empty()) {
        std::printf("pyserial: not available (python3-serial for /usr/bin/python3)\n");
        return 0;
    }
    const Figures ref = Summarise(py);
    Print("pyserial, same exchange", ref);
    // Both overheads are taken above the pause; e.g. 0.8 ms against 0.4 ms prints 2.00.
    std::printf("ratio of overheads (device link / pyserial), median: %.2f\n",
                (one.median - kPauseMs) / (ref.median - kPauseMs));
    return 0;
}

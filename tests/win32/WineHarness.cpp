/*
 * Links the Wine-side tests to the Linux side. Environment variables set by the test script give
 * the simulator's port and its log path, Linux paths are mapped onto drive Z:, and waits poll a
 * condition against a deadline. CWireLog counts the log's lines when it is made; later it rereads
 * the whole log and drops those lines, so a test sees only its own traffic. Received waits through
 * WaitFor and then compares exactly.
 */
#include "tests/win32/WineHarness.h"

#include "tests/support/WireLogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// A missing or empty variable records a failure but lets the test go on with an empty text.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        ADD_FAILURE() << name << " is not set; run the Windows tests through scripts/test-windows";
        return {};
    }
    return value;
}

// Builds a bracketed list of quoted lines and adds the separator only once the text holds more
// than the opening bracket: the lines a and b give ["a", "b"].
std::string Escaped(const std::vector<std::string>& lines)
{
    std::string text = "[";
    for (const std::string& line : lines)
        text += (text.size() > 1 ? ", " : "") + Quoted(line);
    return text + "]";
}

}  // namespace

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '\r'   ? std::string("\\r")
                  : c == '\n' ? std::string("\\n")
                              : std::string(1, c);
    return quoted + "\"";
}

::testing::AssertionResult WaitFor(const std::string& awaited, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen,
                                   std::chrono::milliseconds timeout)
{
    // done is checked before the clock, so a condition that already holds succeeds even with a
    // zero timeout; time is measured on the steady clock, with 20 ms between polls.
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= timeout) {
            return ::testing::AssertionFailure() << "waited " << timeout.count() << " ms for "
                                                 << awaited << "\n  saw: " << seen();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionSuccess();
}

std::string WinePath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

std::string SimulatorPort() { return Environment("VADIRE_SIM_PORT"); }

CWireLog::CWireLog() : m_strPath(WinePath(Environment("VADIRE_SIM_LOG")))
{
    // The lines already in the log at construction become the mark, and only lines after it count
    // as new.
    m_nMark = AllLines().size();
}

std::vector<std::string> CWireLog::AllLines() const
{
    std::ifstream log(m_strPath, std::ios::binary);
    return WireLogLines(log);
}

std::vector<std::string> CWireLog::NewLines() const
{
    std::vector<std::string> lines = AllLines();
    // min keeps the erase in range when the log holds fewer lines than the mark, and every line is
    // returned then.
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_nMark, lines.size())));
    return lines;
}

::testing::AssertionResult CWireLog::Received(const std::vector<std::string>& expected,
                                              std::chrono::milliseconds timeout) const
{
    std::vector<std::string> lines;
    const ::testing::AssertionResult arrived = WaitFor(
        std::to_string(expected.size()) + " lines at the simulator: " + Escaped(expected),
        [&] { return (lines = NewLines()).size() >= expected.size(); },
        [&] { return Escaped(lines); }, timeout);
    if (!arrived)
        return arrived;
    // Extra lines also fail here: the wait asked only for at least the expected count, but this
    // comparison is exact.
    if (lines != expected)
        return ::testing::AssertionFailure() << "the simulator received " << Escaped(lines)
                                             << " instead of " << Escaped(expected);
    return ::testing::AssertionSuccess();
}

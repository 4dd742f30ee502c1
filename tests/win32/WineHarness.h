// What the Windows tests need of the world outside Wine: Linux paths as
// Wine sees them, and the terminal simulator that scripts/test-windows runs
// on the Linux side (its COM port and its wire log).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Polls until done() holds, at most timeout. When time runs out, the
// failure names what was awaited and shows what seen() reports then, so a
// failing test says why without a rerun.
::testing::AssertionResult WaitFor(const std::string& awaited, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen,
                                   std::chrono::milliseconds timeout);

// A text in quotes with CR and LF shown as \r and \n, for a failure message.
std::string Quoted(const std::string& text);

// A Linux path on Wine's drive Z:, which maps the root: /a/b -> Z:\a\b.
std::string WinePath(const std::string& unixPath);

// The port text of the simulated terminal, such as "3" (VADIRE_SIM_PORT).
// The test fails when it is not set.
std::string SimulatorPort();

// The lines the simulator received after this object was made, as the
// exact bytes (CR LF included), from its JSON-lines log (VADIRE_SIM_LOG).
class CWireLog {
public:
    CWireLog();

    // Every line received since construction.
    std::vector<std::string> NewLines() const;
    // Waits until as many lines as expected have arrived, at most timeout,
    // and compares them; a failure shows both, CR and LF escaped.
    ::testing::AssertionResult Received(const std::vector<std::string>& expected,
                                        std::chrono::milliseconds timeout) const;

private:
    std::vector<std::string> AllLines() const;

    std::string m_strPath;
    std::size_t m_nMark = 0;
};

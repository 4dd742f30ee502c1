// A port-link directory of the test's own and terminal simulators in it,
// for runs of vadire-cli as a whole process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

// Waits (at most five seconds) until condition holds.
inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class CliFixture : public ::testing::Test {
protected:
    static std::vector<std::string> Args(std::initializer_list<std::string> args) { return args; }

    // Writes a plan file and returns its path.
    std::string Plan(const std::string& text)
    {
        const std::string path = files.Path() + "/plan" + std::to_string(++plans) + ".csv";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ScopedRuntimeDir runtime;
    TempDir files;
    int plans = 0;
};

// The UUCP lock file vadire-cli takes for a pseudo-terminal.
inline std::string LockFileOf(const std::string& ptyPath)
{
    return "/run/lock/LCK.." + ptyPath.substr(ptyPath.find_last_of('/') + 1);
}

// Runs a shell script that drives the built VADire program on a virtual X
// display (xvfb-run), with the program copied under another name so that
// its message boxes carry that name as their caption.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

// The programs a session needs, or an empty text when all are on PATH;
// otherwise which are missing, for a skip message.
std::string MissingSessionTools(const std::vector<std::string>& extra = {});

class XvfbSession {
public:
    // name: what the copied program is called.
    explicit XvfbSession(const std::string& name);

    const std::string& ProgramName() const { return m_name; }
    const std::string& ProgramPath() const { return m_exe; }
    // A folder of the session's own, for files the script writes.
    const std::string& WorkDir() const { return m_work.Path(); }

    // Runs script with bash under xvfb-run with args; true on exit status 0.
    // Output() holds what it printed.
    bool Run(const std::string& script, const std::vector<std::string>& args);
    const std::string& Output() const { return m_output; }

private:
    TempDir m_work;
    std::string m_name;
    std::string m_exe;
    std::string m_output;
};

/*
 * Runs a bash script under xvfb-run against a copy of the built program saved under a chosen name
 * in a temporary directory. Run writes the script there, quotes every argument, and keeps the
 * combined output, while MissingSessionTools lets a caller skip when a needed program is absent.
 */
#include "tests/app/XvfbSession.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

bool OnPath(const std::string& program)
{
    const std::string probe = "command -v " + program + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// One shell word, whatever it holds.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // Each single quote ends the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string MissingSessionTools(const std::vector<std::string>& extra)
{
    std::vector<std::string> tools{"xvfb-run", "xauth", "xdotool"};
    tools.insert(tools.end(), extra.begin(), extra.end());
    std::string missing;
    for (const std::string& tool : tools) {
        if (!OnPath(tool))
            missing += (missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}

XvfbSession::XvfbSession(const std::string& name) : m_name(name), m_exe(m_work.Path() + "/" + name)
{
    // m_work is declared before m_exe, so its directory already exists when m_exe is built from
    // its path.
    std::filesystem::copy_file(VADIRE_EXE_PATH, m_exe);
}

bool XvfbSession::Run(const std::string& script, const std::vector<std::string>& args)
{
    const std::string driver = m_work.Path() + "/driver.sh";
    const std::string log = m_work.Path() + "/driver.log";
    std::ofstream(driver) << script;
    std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' bash " + Quoted(driver);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " > " + Quoted(log) + " 2>&1";
    // status is a wait status, which is why WIFEXITED is checked before WEXITSTATUS is read below.
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    m_output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

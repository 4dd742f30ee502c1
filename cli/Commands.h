// vadire-cli's command line: the subcommands, their options and --help,
// parsed with CLI11. Anything it cannot take is a usage error (exit 2)
// before any port is touched.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

// args: after the program name, UTF-8. Returns the exit code.
int RunCli(const std::vector<std::string>& args);

// --port on command, required: the number as `ports` lists it, or COMn.
CLI::Option* AddPortOption(CLI::App& command, std::string& port);

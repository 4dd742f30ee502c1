// The command line of `provision`, `pool` and `ledger`: their options and
// --help, added to vadire-cli's parser (Commands.cpp).
#pragma once

#include <memory>

#include "cli/Operate.h"

namespace CLI {
class App;
}

class CProvisioningCommandLine {
public:
    explicit CProvisioningCommandLine(CLI::App& app);
    ~CProvisioningCommandLine();
    CProvisioningCommandLine(const CProvisioningCommandLine&) = delete;
    CProvisioningCommandLine& operator=(const CProvisioningCommandLine&) = delete;

    // Whether one of these subcommands was given.
    bool Parsed() const;
    // Runs it; the exit code. A usage error found after parsing (--ip with
    // --repeat) is reported here too.
    int Run(const SOptions& options) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

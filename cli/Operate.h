// The subcommands' work once their arguments are parsed. Each returns the
// process's exit code.
#pragma once

#include <string>

#include "cli/Request.h"

struct SOptions {
    bool json = false;
    bool yes = false;        // risky operations without the question
    bool keepGoing = false;  // batch: run on after a failed row
};

// read, write and clear: one operation.
int RunOperationCommand(const SRequest& request, const SOptions& options);

// batch PLAN.
int RunBatchCommand(const std::string& planPath, const SOptions& options);

// ports.
int RunPortsCommand(const SOptions& options);

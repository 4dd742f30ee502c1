// The line the simulator prints on standard output once its port is
// registered, "vadire-terminal-sim: COM<n> on <pty>\n", and its reading.
// Whoever starts the simulator waits for it: the tests through
// ParseReadyLine, the scripts through scripts/sim-ready.sh.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SReadyLine {
    unsigned comNumber = 0;
    std::string ptyPath;
};

// The line, with its newline.
std::string FormatReadyLine(const SReadyLine& ready);

// The first line of output when it is the ready line (what follows its
// newline is ignored); nothing for any other text.
std::optional<SReadyLine> ParseReadyLine(std::string_view output);

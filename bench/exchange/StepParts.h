// What each part of one exchange step costs: the same calls the POSIX
// serial backend makes, in its order, timed one by one against a port, so
// a reader sees where the device link's time above the pause goes.
#pragma once

#include <string>

// Prints one line per part (median and p90 over runs steps) and their sum.
// comPath is the path the device link forms ("\\.\COMn").
void PrintStepParts(const std::string& comPath, int runs, double pauseMs);

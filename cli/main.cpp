// vadire-cli: the VADire dialog's operations from the command line.
#include "cli/Commands.h"
#include "cli/Console.h"

int main(int argc, char** argv) { return RunCli(CommandLineUtf8(argc, argv)); }

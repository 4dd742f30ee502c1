// vadire-cli's exit codes: what a script learns of a run. The table in
// --help, the man page and the README lists the same.
#pragma once

enum class ExitCode : int {
    Success = 0,
    Failure = 1,   // the exchange with the terminal failed
    Usage = 2,     // bad arguments, unknown names, a bad plan file
    Refused = 3,   // input the dialog would refuse, an IP read
    Declined = 4,  // answered No, or a risky operation without a terminal or --yes
    Mismatch = 5,  // --verify read back another address
    NoAnswer = 6,  // the terminal said nothing, or a MAC reply holds no address
    Ledger = 7,    // provisioning: the ledger is missing, unusable, or could not take an outcome
    PoolExhausted = 8,  // provisioning: no address left in the pool, nothing sent
    Interrupted = 130,  // SIGINT (SIGTERM and SIGHUP end with 128 + their number)
};

inline int ToInt(ExitCode code) { return static_cast<int>(code); }

// The table for --help.
inline constexpr const char* kExitCodeTable =
    "Exit codes:\n"
    "  0    success\n"
    "  1    communication failure (the reason on stderr)\n"
    "  2    usage: bad arguments, unknown names, a bad plan file\n"
    "  3    refused input: control characters, no GBK form, a bad IP, an IP read,\n"
    "       a bad or overlapping pool range, a bad import list\n"
    "  4    declined: answered No, or a risky operation without a terminal and --yes\n"
    "  5    verification mismatch\n"
    "  6    no usable answer: the terminal said nothing, or a MAC reply holds no address\n"
    "  7    ledger error: no ledger, not usable, or an outcome it could not take\n"
    "  8    pool exhausted: no address left, nothing sent\n"
    "  130  interrupted";

// The dialog's question before a risky operation, asked on the terminal:
// "这个指令风险较大，是否继续(Y/N)?". y, Y or 是 is yes; anything else no.
#pragma once

#include <string>

enum class Confirmation { Yes, No, NoTerminal, Interrupted };

// Asks on stderr and reads the answer from stdin, when stdin is a terminal.
Confirmation ConfirmRisky();

bool IsYesAnswer(const std::string& answer);

/*
 * Asks the risky-operation question only on a terminal, and sorts the typed line, end of input or
 * a stop request into the four confirmation results.
 */
#include "cli/Confirm.h"

#include "cli/Console.h"
#include "frontend/OperatorTexts.h"

bool IsYesAnswer(const std::string& answer)
{
    return answer == "y" || answer == "Y" || answer == "是";
}

Confirmation ConfirmRisky()
{
    if (!StdinIsTerminal())
        return Confirmation::NoTerminal;
    WriteErr(std::string(optexts::kRiskyConfirm) + " ");
    const std::optional<std::string> answer = ReadAnswerLine();
    if (StopRequested() != 0) {
        WriteErr("\n");
        return Confirmation::Interrupted;
    }
    // At end of input no line end was typed, so one closes the prompt's line on stderr.
    if (!answer)
        WriteErr("\n");
    return answer && IsYesAnswer(*answer) ? Confirmation::Yes : Confirmation::No;
}

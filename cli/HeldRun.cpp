#include "cli/HeldRun.h"

#include "cli/RunRequest.h"

SOutcome RunHeld(CPortLease& lease, CDeviceLink& link, const SPrepared& prepared,
                 const ICodePage& codePage)
{
    if (lease.Acquire() == CPortLease::State::Refused) {
        SOutcome outcome;
        outcome.request = prepared.request;
        outcome.status = SOutcome::Status::Failure;
        outcome.code = ExitCode::Failure;
        outcome.failure = lease.RefusalFacts(StepCount(prepared));
        return outcome;
    }
    // No device: the link's own open says so, with the system's words.
    return RunPrepared(link, prepared, codePage);
}

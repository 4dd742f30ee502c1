// Runs a prepared request through the device link, as a press of the
// dialog runs it: the same setters, the same Execute, the same reply. The
// caller holds the port (PortLease.h) and has asked any question.
#pragma once

#include "cli/Outcome.h"
#include "device/DeviceLink.h"
#include "frontend/CodePage.h"

SOutcome RunPrepared(CDeviceLink& link, const SPrepared& prepared, const ICodePage& codePage);

// The outcome of a request refused before anything was sent.
SOutcome RefusedOutcome(const SRequest& request, const SRefusal& refusal);

// The steps an operation takes (for a failure met before its first step).
unsigned StepCount(const SPrepared& prepared);

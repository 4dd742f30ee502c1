// Runs a prepared request with its port held for the whole operation.
#pragma once

#include "cli/Outcome.h"
#include "cli/PortLease.h"
#include "device/DeviceLink.h"
#include "frontend/CodePage.h"

// Takes the lease (once); a port another program holds fails the operation
// with that holder named and nothing sent.
SOutcome RunHeld(CPortLease& lease, CDeviceLink& link, const SPrepared& prepared,
                 const ICodePage& codePage);

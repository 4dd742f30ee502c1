// Messages of vadire-cli's own on stderr. (Apart from Report.h, so that
// code which must not see the device link's names, the ledger's side of
// provisioning, can report too.)
#pragma once

#include <string>

// Each line prefixed "vadire-cli: ", with control characters made visible
// (device texts may be part of it).
void ReportDiagnostic(const std::string& message);

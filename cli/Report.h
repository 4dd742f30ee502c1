// Prints outcomes: results on stdout (as the dialog's result list shows
// them, or one JSON object each), diagnostics on stderr.
//
// Text, as the dialog's list: "通讯结果：" and the reply (control bytes but
// TAB as \xNN), for a MAC read also "MAC地址：" and the address; "通讯异常."
// for a failure, a refusal or a No. The reason, refusal or note goes to
// stderr.
#pragma once

#include <string>

#include "cli/Diagnostic.h"
#include "cli/Outcome.h"
#include "ports/SerialPortInfo.h"

void ReportOutcome(const SOutcome& outcome, bool json);

// One discovered port: number, display name, description, USB flag, open
// path, tab-separated (texts decoded from code page 936); or its JSON.
void ReportPort(const SSerInfo& port, bool json);

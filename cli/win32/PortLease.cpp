// Windows: each exchange opens the port without sharing, and nothing lasts
// between exchanges that could hold it longer; a device is named by its COM
// number alone.
#include "cli/PortLease.h"

struct CPortLease::Impl {};

CPortLease::CPortLease(unsigned) {}

CPortLease::~CPortLease() = default;

void CPortLease::Pin() {}

CPortLease::State CPortLease::Acquire() { return State::Held; }

SFailureFacts CPortLease::RefusalFacts(unsigned) const { return {}; }

std::optional<std::string> CPortLease::DeviceChanged() const { return std::nullopt; }

// A live COMn link in the current port-link directory, as a running
// simulator keeps one: the number held and the link made for as long as the
// returned lease lives.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/posix/ComPortNames.h"
#include "platform/posix/LinkDirectory.h"
#include "platform/posix/PortLinks.h"

inline portlinks::PortLinkLease LeaseLiveLink(unsigned comNumber, const std::string& target)
{
    UniqueFd directory;
    portlinks::PortLinkLease lease;
    if (portlinks::CreateLinkDirectory(comnames::PortLinkDirectory(), directory) != 0 ||
        lease.Claim(directory.Get(), comNumber) != 0 || lease.Link(target) != 0)
        throw std::runtime_error("cannot make a live link COM" + std::to_string(comNumber));
    return lease;
}

#include "platform/posix/PortTarget.h"

#include <cerrno>
#include <string_view>

#include "platform/posix/ComPortNames.h"
#include "platform/posix/LinkDirectory.h"

namespace {

// 0 with the link filled in when COMn is a live link; ENOENT when the
// directory is missing or unsafe, or holds no live link of that number.
int ResolveLink(unsigned comNumber, SPortTarget& target)
{
    UniqueFd directory;
    if (portlinks::OpenLinkDirectory(comnames::PortLinkDirectory(), directory) != 0)
        return ENOENT;
    portlinks::LinkView link(directory.Get(), comNumber);
    switch (link.GetState()) {
    case portlinks::LinkView::State::Absent: return ENOENT;
    case portlinks::LinkView::State::Unknown: return link.Error();
    case portlinks::LinkView::State::Live: break;
    }
    target.devicePath = link.Target();
    target.link = std::move(link);
    return 0;
}

}  // namespace

int ResolvePortTarget(const char* path, SPortTarget& target, const std::string& devRoot)
{
    target = SPortTarget{};
    const std::string_view text = path;
    if (!comnames::HasComDevicePrefix(text)) {
        target.devicePath = text;
        return 0;
    }
    const auto number = comnames::ParseComDevicePath(text);
    if (!number)
        return ENOENT;
    if (const int error = ResolveLink(*number, target); error != ENOENT)
        return error;
    const std::string tty = comnames::FixedTableTtyName(*number);
    if (tty.empty())
        return ENOENT;
    target.devicePath = devRoot + "/" + tty;
    return 0;
}

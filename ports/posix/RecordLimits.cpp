/*
 * Holds Linux port records to what Windows buffers can carry. DevicePathFits compares a path with
 * the path room of the detail buffer. FitDescription cuts a description on GBK character
 * boundaries so that it fits a property buffer together with its port suffix.
 */
#include "ports/posix/RecordLimits.h"

#include <cstddef>

#include "platform/CodePage936.h"
#include "ports/PortBranches.h"

namespace {

// The bytes of the GBK character at `at`; a lead byte at the very end
// stands alone.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    return (IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) ? 2 : 1;
}

}  // namespace

bool DevicePathFits(const std::string& devicePath)
{
    // The detail buffer, less the header in front of DevicePath, less one byte for the NUL.
    constexpr std::size_t kPathCapacity =
        kDetailBufferSize - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) - 1;
    return devicePath.size() <= kPathCapacity;
}

std::string FitDescription(std::string description, const std::string& portSuffix)
{
    constexpr std::size_t kTextCapacity = kPropertyBufferSize - 1;
    if (description.size() + portSuffix.size() <= kTextCapacity)
        return description;
    // With the suffix " (COM3)" of 7 bytes, room is 255 − 7 = 248. A two-byte character starting
    // at byte 247 would end at 249, so the cut falls at 247.
    const std::size_t room =
        kTextCapacity > portSuffix.size() ? kTextCapacity - portSuffix.size() : 0;
    std::size_t end = 0;
    while (end < description.size()) {
        const std::size_t next = end + CharacterLength(description, end);
        if (next > room)
            break;
        end = next;
    }
    // Blanks left at the cut are dropped, so the description does not end in spaces before "
    // (COMn)".
    while (end > 0 && description[end - 1] == ' ')
        --end;
    description.resize(end);
    return description;
}

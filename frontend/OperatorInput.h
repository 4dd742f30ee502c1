// The rules every front end applies to what the operator hands over and to
// what the terminal answers, the same in the dialog and in vadire-cli.
// Texts are UTF-8.
#pragma once

#include <optional>
#include <string>

#include "platform/PlatformTypes.h"

namespace dlglogic {

// CR and LF would end the line early and put a command on the wire that
// nobody chose; NUL and the other control characters (DEL too) are invisible
// in a field. Tabs are ordinary text the setters keep.
bool HoldsControlCharacter(const std::string& utf8);

// The refusals naming the field ("产品类型", "MAC地址", "串口号", ...).
std::string ControlCharacterMessage(const std::string& fieldName);
std::string UnencodableMessage(const std::string& fieldName);

// "%d.%d.%d.%d", the first field from the highest byte.
std::string FormatIp(DWORD dwAddress);

// The value of a MAC address reply: what follows "XP3301 A " without double
// quotes and line ends, or nothing when the reply lacks the key.
std::optional<std::string> MacFromReply(const std::string& reply);

}  // namespace dlglogic

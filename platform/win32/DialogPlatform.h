// On Windows the message-box types and standard ids come from the system.
#pragma once

#include "platform/win32/PlatformTypes.h"

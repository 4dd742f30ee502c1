// Opening a port for one exchange, exclusively, the way every holder of a
// port on Linux can be respected:
//   1. the path is resolved (PortTarget.h) to the real device;
//   2. its UUCP lock is taken (UucpLock.h); a live holder's lock refuses it;
//   3. the device is opened without becoming the controlling terminal; a
//      tty its holder set exclusive refuses this at once, except to root;
//   4. a port link's owner must still live now that the device is open;
//   5. flock, which every program locking as we do respects;
//   6. TIOCGEXCL: a tty already exclusive is refused, also to root; then
//      TIOCEXCL, which keeps out every other open but root's;
//   7. the input queue is emptied, as a freshly opened line has it.
// A program that holds a port without any of these locks cannot be told.
#pragma once

#include <string>

#include "device/posix/PortHolder.h"
#include "device/posix/PosixCalls.h"
#include "device/posix/UucpLock.h"

struct SOpenedPort {
    int fd = -1;
    bool exclusiveSetHere = false;  // TIOCNXCL is due on close
    UucpLock lock;                  // removed after the close
};

// The real device a port path names, as step 1 finds it: "\\.\COMn"
// through a live port link or the fixed table, any other path as itself,
// with every symbolic link followed (so "/dev/pts/5", "/dev/ttyUSB0"). This
// is the device an open locks and opens. 0, or an errno value: ENOENT when
// no device backs the path.
int ResolveDevicePath(const char* path, std::string& device);

// 0 with the port open; otherwise an errno value, EACCES when a holder
// refused it (holder says which), and nothing is left open or locked.
int OpenPortExclusively(PosixCalls& sys, const char* path, const std::string& lockDirectory,
                        SOpenedPort& port, SPortHolder& holder);

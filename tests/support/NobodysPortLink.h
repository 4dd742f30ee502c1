// A live COMn link to a device node in a runtime directory of nobody's, made
// and held by a process running as nobody: the port as an unprivileged
// operator finds it. Throws std::runtime_error when it cannot be set up.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/HolderProcess.h"
#include "tests/support/LiveLink.h"
#include "tests/support/TempDir.h"

class NobodysPortLink {
public:
    NobodysPortLink(unsigned comNumber, const std::string& target)
        : m_runtime(m_base.Path() + "/run")
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::chmod(m_base.Path().c_str(), 0711) != 0 ||
            ::mkdir(m_runtime.c_str(), 0700) != 0 ||
            ::chown(m_runtime.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            throw std::runtime_error("cannot make a runtime directory for nobody");
        const std::string runtime = m_runtime;
        m_linker = std::make_unique<HolderProcess>([runtime, comNumber, target] {
            if (const int error = BecomeNobody(); error != 0)
                return error;
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            static portlinks::PortLinkLease lease;
            try {
                lease = LeaseLiveLink(comNumber, target);
            } catch (...) {
                return EIO;
            }
            return 0;
        });
    }

    // The XDG_RUNTIME_DIR under which the link is found.
    const std::string& RuntimeDir() const { return m_runtime; }

private:
    TempDir m_base;
    std::string m_runtime;
    std::unique_ptr<HolderProcess> m_linker;
};

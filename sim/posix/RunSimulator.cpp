/*
 * Runs the simulator. It first optionally takes real-time scheduling, blocks the stop signals,
 * prepares the port-link directory, claims a COM number, and builds the responder and fault plan
 * once. Each pass of the outer loop then makes a fresh pseudo-terminal, watches its slave, links
 * the port to it and hands all of these to the server. A stop returns the signal's exit status. A
 * hang-up tears the pass down and waits out the down time before the next pass. Only the first
 * pass prints the ready line on stdout; later passes report the port's return on stderr.
 */
#include "sim/posix/RunSimulator.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/posix/ComPortNames.h"
#include "platform/posix/LinkDirectory.h"
#include "sim/FaultPlan.h"
#include "sim/ReadyLine.h"
#include "sim/ReplySchedule.h"
#include "sim/Responder.h"
#include "sim/posix/ClientWatch.h"
#include "sim/posix/PortLinkClaim.h"
#include "sim/posix/Pty.h"
#include "sim/posix/RealTimeScheduling.h"
#include "sim/posix/Server.h"
#include "sim/posix/StopSignals.h"
#include "sim/posix/SystemError.h"
#include "sim/posix/WireLogFile.h"

namespace {

UniqueFd PreparePortLinkDirectory(const std::string& directory)
{
    UniqueFd fd;
    // CreateLinkDirectory reports an errno value. EACCES and ENOTDIR are treated as a directory
    // that breaks the ownership and write rules, and the run is refused. Any other nonzero value
    // is reported as a plain system failure.
    const int err = portlinks::CreateLinkDirectory(directory, fd);
    if (err == EACCES || err == ENOTDIR)
        throw SimError("port-link directory " + directory +
                       " is unsafe: it must be a directory owned by you that nobody else can "
                       "write to; refusing to run");
    if (err != 0)
        throw SystemError("cannot create port-link directory " + directory, err);
    return fd;
}

Responder MakeResponder(const SimOptions& options)
{
    TerminalSettings factory = FactorySettings();
    // A MAC given in the options replaces the factory one; keepMac is passed on to the model
    // unchanged.
    if (options.mac)
        factory.mac = *options.mac;
    TerminalModel model(factory, options.keepMac);
    // Silent takes precedence over a fixed reply length, which takes precedence over the normal
    // terminal. The length argument is zero except in FixedLength mode.
    if (options.silent)
        return Responder(Responder::Mode::Silent, 0, std::move(model));
    if (options.replyBytes)
        return Responder(Responder::Mode::FixedLength, *options.replyBytes, std::move(model));
    return Responder(Responder::Mode::Terminal, 0, std::move(model));
}

// Waits out the time a cut line stays away. True when a stop signal came.
bool StoppedWhileDown(StopSignals& stop, unsigned downMs)
{
    // The deadline is fixed once, so a poll cut short waits only for the rest. For example, with
    // downMs 500 and an interruption after 200 ms, the next poll waits about 300 ms; a past
    // deadline is clamped to zero.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(downMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{stop.Fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0 && stop.Arrived())
            return true;
        // Arrived consumed a signal that is not a stop, such as the simulator's own SIGPIPE, so
        // waiting goes on for the time that is left.
        if (ready > 0)
            continue;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            throw SystemError("cannot wait for stop signals", errno);
    }
}

}  // namespace

int RunSimulator(const SimOptions& options)
{
    // A refusal is only a note; the simulator keeps running at normal priority.
    if (options.realTime) {
        if (const std::string refused = TakeRealTimeScheduling(); !refused.empty())
            std::fprintf(stderr,
                         "vadire-terminal-sim: note: %s; answers may come late while the machine "
                         "is busy\n",
                         refused.c_str());
    }
    // Built first so the stop signals are blocked before anything else is set up.
    StopSignals stop;
    const std::string directory = comnames::PortLinkDirectory();
    const UniqueFd directoryFd = PreparePortLinkDirectory(directory);
    std::unique_ptr<WireLogFile> log;
    if (!options.logPath.empty())
        log = std::make_unique<WireLogFile>(options.logPath);

    // The number, the terminal and the fault's line count carry on over a
    // hang-up; the line (pseudo-terminal, port link, replies on their way)
    // does not.
    PortLinkClaim claim(directoryFd.Get(), directory, options.comNumber);
    if (!claim.Note().empty())
        std::fprintf(stderr, "vadire-terminal-sim: note: %s\n", claim.Note().c_str());
    Responder responder = MakeResponder(options);
    FaultPlan faults(options.fault, options.faultOn);

    // The inner block ends before the hang-up message. The link is therefore removed, the
    // pseudo-terminal closed and pending replies dropped before the down time starts.
    for (bool first = true;; first = false) {
        {
            Pty pty;
            ClientWatch watch(pty.SlavePath());
            // The watch problem is reported only on the first pass, since a later pass would
            // repeat the same warning.
            if (first && !watch.Problem().empty())
                std::fprintf(stderr,
                             "vadire-terminal-sim: warning: %s; bytes a client leaves unread will "
                             "not be discarded when it closes the port\n",
                             watch.Problem().c_str());
            // Goes before the pseudo-terminal does, so nobody opens the old
            // device any more; its closing then makes the client's port fail.
            const LinkedPort linked(claim, pty.SlavePath());

            // Built anew for each pass, so replies still due when a line is cut do not reach the
            // next pseudo-terminal.
            ReplySchedule schedule(std::chrono::milliseconds(options.delayMs),
                                   options.wireTiming ? ReplySchedule::kWireBytesPerSecond : 0);

            if (first) {
                // Flushed at once so a parent reading the pipe sees the ready line without waiting
                // for more output.
                std::fputs(FormatReadyLine({claim.ComNumber(), pty.SlavePath()}).c_str(), stdout);
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "vadire-terminal-sim: COM%u is back on %s\n",
                             claim.ComNumber(), pty.SlavePath().c_str());
            }

            const Server::End end =
                Server(pty, watch, stop, responder, faults, schedule, log.get()).Run();
            // Returning here still runs the block's destructors, so the port link is removed on a
            // stop.
            if (end == Server::End::Stopped)
                return stop.ExitStatus();
        }
        std::fprintf(stderr, "vadire-terminal-sim: COM%u hung up; back in %u ms\n",
                     claim.ComNumber(), options.downMs);
        // A stop during the down time ends the run without bringing the port back.
        if (StoppedWhileDown(stop, options.downMs))
            return stop.ExitStatus();
    }
}

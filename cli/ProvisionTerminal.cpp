/*
 * Runs the steps for one terminal against the ledger and a device link of its own, gathering
 * everything into one STerminalResult. A CTerminalRun is built per terminal and run once. Run
 * checks the pool, holds the port, reads the current MAC and asks the ledger whether it is
 * verified; only then does it reserve, write, read back and record. Each stopping point sets
 * status, code and message through End and returns m_result.
 */
#include "cli/ProvisionTerminal.h"

#include <algorithm>

#include "cli/Console.h"
#include "cli/LedgerExitCode.h"
#include "cli/PortLease.h"
#include "cli/RunRequest.h"
#include "cli/posix/StopHold.h"
#include "device/DeviceLink.h"

namespace {

using Status = ProvisionStatus;

SPrepared PreparedMac(unsigned port, bool read, const std::string& value, const ICodePage& codePage)
{
    SRequest request;
    request.port = port;
    request.operation = CliOperation::Mac;
    request.read = read;
    request.value = value;
    // An address the ledger wrote is plain ASCII: nothing to refuse.
    return *Prepare(request, codePage).prepared;
}

// Only A–Z are folded, so "02:5a:c1:10:00:00" matches "02:5A:C1:10:00:00"; strings of different
// length never match.
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Keeps references to the plan, ledger and code page, which must outlive it; ProvisionTerminal
// uses it within a single full expression.
class CTerminalRun {
public:
    CTerminalRun(const STerminalPlan& plan, IAddressBook& book, const ICodePage& codePage)
        : m_plan(plan), m_book(book), m_codePage(codePage)
    {
        m_result.port = plan.port;
    }

    STerminalResult Run()
    {
        // Checked before the port is held or any byte is sent.
        if (!PoolHasAddress())
            return m_result;
        // The lease lives until Run returns, so it covers the read, the ledger check, the writes
        // and the read-back. Only Refused ends the run here; when no device backs the number, the
        // mac-read exchange reports it.
        CPortLease lease(m_plan.port);
        if (lease.Acquire() == CPortLease::State::Refused) {
            // The step count given is that of a MAC read, the first exchange that would have run.
            m_result.failure =
                lease.RefusalFacts(StepCount(PreparedMac(m_plan.port, true, "", m_codePage)));
            return End(Status::Failure, ExitCode::Failure, "");
        }
        const std::optional<SReply> current =
            Exchange(PreparedMac(m_plan.port, true, "", m_codePage), "mac-read");
        // Exchange has already set why (NoAnswer or Failure), and no address is taken.
        if (!current)
            return m_result;
        m_result.record.oldMac = *current->mac;
        if (!NotProvisionedYet())
            return m_result;

        // From the reservation until the outcome is recorded, a stop request
        // waits: the steps run to their end whatever happens. One that came
        // before the hold still ends the run here, with no address taken;
        // checked inside the hold, none can slip in between.
        const CStopHold hold;
        if (StopRequested() != 0)
            return End(Status::Interrupted, ExitCode::Interrupted,
                       "interrupted before an address was taken");
        const auto reserved = m_book.Reserve();
        if (!reserved)
            return LedgerFailed(reserved.Error());
        m_result.record.mac = *reserved;
        // Because Failed is set before any write, every early return from WriteAndReadBack leaves
        // Failed, so the address, which may have reached the terminal, is still recorded.
        m_result.status = Status::Failed;  // until the read-back says otherwise
        WriteAndReadBack();
        // Record runs however WriteAndReadBack ended, so each reserved address is followed by an
        // attempt to record it.
        Record();
        return m_result;
    }

private:
    // Ends the run (or a step of it) with status, code and a message for
    // stderr.
    STerminalResult& End(Status status, ExitCode code, std::string message)
    {
        m_result.status = status;
        m_result.code = code;
        if (!message.empty())
            m_result.messages.push_back(std::move(message));
        return m_result;
    }

    STerminalResult& LedgerFailed(const LedgerError& error)
    {
        const ExitCode code = ExitCodeOf(error);
        // ExitCodeOf picks the code. Only PoolExhausted keeps a status of its own; every other
        // ledger error becomes LedgerError with the ledger's message.
        return End(code == ExitCode::PoolExhausted ? Status::PoolExhausted : Status::LedgerError,
                   code, error.message);
    }

    bool PoolHasAddress()
    {
        const auto left = m_book.AddressesLeft();
        if (!left) {
            LedgerFailed(left.Error());
            return false;
        }
        if (*left == 0) {
            End(Status::PoolExhausted, ExitCode::PoolExhausted,
                "pool \"" + m_plan.pool + "\" has no address left; nothing sent");
            return false;
        }
        return true;
    }

    bool NotProvisionedYet()
    {
        const auto verified = m_book.IsVerified(m_result.record.oldMac);
        if (!verified) {
            LedgerFailed(verified.Error());
            return false;
        }
        // With --force, a verified address goes on to reservation like any other.
        if (*verified && !m_plan.force) {
            End(Status::AlreadyProvisioned, ExitCode::Success,
                m_result.record.oldMac +
                    " is verified in the ledger: this terminal is provisioned already; "
                    "no address taken (--force provisions it again)");
            return false;
        }
        return true;
    }

    // One operation through the device link; its reply kept under step.
    // Nothing when it failed or gave no usable answer (m_result says why).
    std::optional<SReply> Exchange(const SPrepared& prepared, const char* step)
    {
        const SOutcome outcome = RunPrepared(m_link, prepared, m_codePage);
        // The reply is kept even when the exchange failed, so the record shows what the terminal
        // sent.
        if (outcome.reply)
            m_result.record.replies.push_back({step, outcome.reply->bytes});
        if (outcome.code == ExitCode::Success)
            return outcome.reply;
        m_result.failure = outcome.failure;
        const bool taken = m_result.AddressTaken();
        // Once an address is taken, every failure becomes Failed whatever its code. Before that,
        // NoAnswer keeps its own status and anything else becomes Failure. Both keep the
        // exchange's exit code.
        End(taken                                ? Status::Failed
            : outcome.code == ExitCode::NoAnswer ? Status::NoAnswer
                                                 : Status::Failure,
            outcome.code, outcome.message);
        return std::nullopt;
    }

    void WriteAndReadBack()
    {
        SProvisionRecord& record = m_result.record;
        if (m_plan.productType) {
            // The product type is kept as given; the IP is kept as its wire value.
            record.productType = m_plan.productType->request.value;
            if (!Exchange(*m_plan.productType, "product-type-write"))
                return;
        }
        if (m_plan.ip) {
            record.ip = m_plan.ip->wireValue;
            if (!Exchange(*m_plan.ip, "ip-write"))
                return;
        }
        if (!Exchange(PreparedMac(m_plan.port, false, record.mac, m_codePage), "mac-write"))
            return;
        const std::optional<SReply> back =
            Exchange(PreparedMac(m_plan.port, true, "", m_codePage), "mac-read-back");
        if (!back)
            return;
        m_result.readBack = *back->mac;
        if (EqualIgnoringAsciiCase(m_result.readBack, record.mac)) {
            End(Status::Verified, ExitCode::Success, "");
        } else {
            End(Status::Mismatch, ExitCode::Mismatch,
                "wrote " + record.mac + " but read back " + m_result.readBack +
                    ": the terminal kept another address; " + record.mac +
                    " is not handed out again");
        }
    }

    void Record()
    {
        m_result.record.state = m_result.status;
        const auto recorded = m_book.Record(m_result.record);
        if (recorded) {
            m_result.recorded = true;
            return;
        }
        // The status stays as it was and only the code becomes Ledger. recorded stays false, which
        // makes ReportTerminal dump the outcome to stderr and ends a --repeat run.
        m_result.code = ExitCode::Ledger;
        m_result.messages.push_back(recorded.Error().message);
    }

    const STerminalPlan& m_plan;
    IAddressBook& m_book;
    const ICodePage& m_codePage;
    CDeviceLink m_link;
    STerminalResult m_result;
};

}  // namespace

STerminalResult ProvisionTerminal(const STerminalPlan& plan, IAddressBook& book,
                                  const ICodePage& codePage)
{
    return CTerminalRun(plan, book, codePage).Run();
}

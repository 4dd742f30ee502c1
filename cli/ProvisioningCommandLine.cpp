/*
 * Declares the provision, pool and ledger subcommands on a CLI11 app and turns what was parsed
 * into an SProvisionRequest or SLedgerRequest. The constructor binds options to the fields of a
 * private Impl. After the app has parsed, Parsed tells whether one of these subcommands was
 * chosen, and Run builds the request and hands it to RunProvisionCommand or RunLedgerCommand. Run
 * is meant only for when Parsed is true.
 */
#include "cli/ProvisioningCommandLine.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/PortArgument.h"
#include "cli/Provisioning.h"

namespace {

// One help text is shared by every --ledger option.
constexpr const char* kLedgerHelp =
    "the ledger: an SQLite file, or postgresql://... (default: VADIRE_LEDGER, else "
    "$XDG_DATA_HOME/vadire/ledger.sqlite3); never a password: use ~/.pgpass";

}  // namespace

// These pointers come from add_subcommand and are owned by the app, so the app must outlive this
// object.
struct CProvisioningCommandLine::Impl {
    CLI::App* provision = nullptr;
    CLI::App* poolAdd = nullptr;
    CLI::App* poolList = nullptr;
    CLI::App* ledgerInit = nullptr;
    CLI::App* ledgerImport = nullptr;
    CLI::App* ledgerExport = nullptr;

    // Port, product type and IP are bound as plain strings. Whether the optional ones were given
    // is read later from option counts, not from the text.
    std::string port;
    std::string productType;
    std::string ip;
    SProvisionRequest provisionRequest;
    SLedgerRequest ledgerRequest;
    std::string ledger;
    // Each subcommand's --ledger writes into the same ledger string; these handles let Ledger tell
    // a given option from an absent one.
    std::vector<CLI::Option*> ledgerOptions;  // one per subcommand

    void AddLedgerOption(CLI::App& command)
    {
        ledgerOptions.push_back(command.add_option("--ledger", ledger, kLedgerHelp));
    }

    // Returns nothing when no --ledger was counted, which leaves the default to the caller; an
    // explicitly given empty value is still returned.
    std::optional<std::string> Ledger() const
    {
        for (const CLI::Option* option : ledgerOptions)
            if (option->count() > 0)
                return ledger;
        return std::nullopt;
    }
};

CProvisioningCommandLine::CProvisioningCommandLine(CLI::App& app) : m_impl(std::make_unique<Impl>())
{
    Impl& m = *m_impl;
    SProvisionRequest& p = m.provisionRequest;
    SLedgerRequest& l = m.ledgerRequest;

    m.provision =
        app.add_subcommand("provision", "write the next free MAC address of a pool into a terminal "
                                        "(Linux)");
    AddPortOption(*m.provision, m.port);
    // With required, CLI11 rejects provision without --pool.
    m.provision->add_option("--pool", p.pool, "the pool the address comes from")->required();
    m.provision->add_option("--product-type", m.productType, "also write this product type first");
    CLI::Option* ip =
        m.provision->add_option("--ip", m.ip, "also write this IP address first (A.B.C.D)");
    m.provision->add_flag("--force", p.force,
                          "provision a terminal the ledger has as verified again");
    CLI::Option* repeat = m.provision->add_flag(
        "--repeat", p.repeat,
        "terminal after terminal on the same port: Enter for the next, q or end of input to stop");
    // CLI11 rejects a command line that has both --ip and --repeat.
    ip->excludes(repeat);
    m.AddLedgerOption(*m.provision);
    m.provision->footer(
        "Steps: the pool must have an address left; the terminal's MAC address is read; "
        "a terminal the ledger has as verified is left alone (unless --force); the "
        "lowest free address is reserved and committed; product type, IP and MAC are "
        "written; the MAC is read back; the outcome is recorded.\n\n" +
        std::string(kExitCodeTable) + "\n");

    CLI::App* pool =
        app.add_subcommand("pool", "define and list the address pools of the ledger (Linux)");
    // Exactly one of add or list must follow pool. The ledger command below has the same rule for
    // init, import and export.
    pool->require_subcommand(1, 1);
    m.poolAdd =
        pool->add_subcommand("add", "define a pool FIRST..LAST: one 24-bit prefix, unicast, apart "
                                    "from every other pool");
    m.poolAdd->add_option("NAME", l.pool, "the pool's name")->required();
    m.poolAdd
        ->add_option("FIRST", l.first, "its first address (02:5A:C1:10:00:00 or 02-5A-C1-10-00-00)")
        ->required();
    m.poolAdd->add_option("LAST", l.last, "its last address")->required();
    m.AddLedgerOption(*m.poolAdd);
    m.poolList = pool->add_subcommand("list", "each pool with its range and counts");
    m.AddLedgerOption(*m.poolList);

    CLI::App* ledger = app.add_subcommand("ledger", "create, fill and export the ledger (Linux)");
    ledger->require_subcommand(1, 1);
    m.ledgerInit =
        ledger->add_subcommand("init", "create the ledger (on an existing one: nothing changes)");
    m.AddLedgerOption(*m.ledgerInit);
    m.ledgerImport =
        ledger->add_subcommand("import", "record addresses in use elsewhere, never to be "
                                         "handed out");
    m.ledgerImport->add_option("FILE", l.file, "one MAC address per line; # comments")->required();
    m.AddLedgerOption(*m.ledgerImport);
    m.ledgerExport = ledger->add_subcommand("export", "every address of the ledger, on stdout");
    // Any other format is refused at parse time; without --format, csv is used.
    m.ledgerExport->add_option("--format", l.format, "csv (RFC 4180) or jsonl")
        ->check(CLI::IsMember({"csv", "jsonl"}))
        ->default_val("csv");
    m.AddLedgerOption(*m.ledgerExport);
}

CProvisioningCommandLine::~CProvisioningCommandLine() = default;

// Only the leaf subcommands are checked: pool and ledger each require one of their own, so neither
// parses alone.
bool CProvisioningCommandLine::Parsed() const
{
    const Impl& m = *m_impl;
    for (const CLI::App* command :
         {m.provision, m.poolAdd, m.poolList, m.ledgerInit, m.ledgerImport, m.ledgerExport})
        if (command->parsed())
            return true;
    return false;
}

int CProvisioningCommandLine::Run(const SOptions& options) const
{
    const Impl& m = *m_impl;
    if (m.provision->parsed()) {
        // The parsed fields are copied, which lets Run stay const and leaves the bound fields
        // untouched.
        SProvisionRequest request = m.provisionRequest;
        request.port = *ParsePortArgument(m.port);
        // Counting occurrences tells --product-type with an empty value apart from no option at
        // all; the same holds for --ip.
        if (m.provision->count("--product-type") > 0)
            request.productType = m.productType;
        if (m.provision->count("--ip") > 0)
            request.ip = m.ip;
        request.ledger = m.Ledger();
        return RunProvisionCommand(request, options.json);
    }
    SLedgerRequest request = m.ledgerRequest;
    request.ledger = m.Ledger();
    using Command = SLedgerRequest::Command;
    // Export is the case left when no other ledger subcommand parsed. That is only right because
    // Parsed was true and provision was not the one.
    request.command = m.poolAdd->parsed()        ? Command::PoolAdd
                      : m.poolList->parsed()     ? Command::PoolList
                      : m.ledgerInit->parsed()   ? Command::Init
                      : m.ledgerImport->parsed() ? Command::Import
                                                 : Command::Export;
    return RunLedgerCommand(request, options.json);
}

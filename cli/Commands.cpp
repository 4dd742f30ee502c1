/*
 * Builds the vadire-cli command line with CLI11, parses the arguments and hands control to the
 * runner of the one subcommand given. All subcommands write into one SParsed: read, write and
 * clear share its port and operation fields, which is safe only because exactly one subcommand is
 * accepted. Help, version and parse errors return before the stop handlers are installed, so
 * nothing runs on a bad command line.
 */
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Operate.h"
#include "cli/PortArgument.h"
#include "cli/ProvisioningCommandLine.h"
#include "cli/Report.h"

// The validator is built once and shared by every subcommand's --port. It returns an empty string
// to accept the text and an error message to reject it. The option is required.
CLI::Option* AddPortOption(CLI::App& command, std::string& port)
{
    // The number as listed, or COMn; nothing else.
    static const CLI::Validator portValidator(
        [](std::string& text) {
            return ParsePortArgument(text) ? std::string() : PortArgumentError(text);
        },
        "PORT");
    return command
        .add_option("--port", port, "the port: its number as `vadire-cli ports` lists it, or COMn")
        ->required()
        ->check(portValidator);
}

namespace {

struct SParsed {
    SOptions options;
    std::string port;
    std::string operation;
    std::string value;
    std::string plan;
    bool readLines = false;  // clear --read
    bool verify = false;
};

// Dereferences both parsed values without a check. This relies on the port validator and the
// IsMember check having accepted them, so it must only be called after a successful parse.
SRequest RequestOf(const SParsed& parsed, bool read)
{
    SRequest request;
    request.port = *ParsePortArgument(parsed.port);
    request.operation = *OperationFromName(parsed.operation);
    request.read = read;
    request.value = parsed.value;
    request.verify = parsed.verify;
    return request;
}

}  // namespace

int RunCli(const std::vector<std::string>& args)
{
    SParsed parsed;
    CLI::App app("Reads and writes a weighing terminal's settings over a serial line, as the "
                 "VADire dialog does, from a script.",
                 "vadire-cli");
    app.set_version_flag("--version", std::string(VADIRE_VERSION), "print the version and exit");
    app.add_flag("--json", parsed.options.json, "print each result as one JSON object per line");
    // Exactly one subcommand, which lets the dispatch below treat the last case as batch.
    app.require_subcommand(1, 1);
    // Options the subcommand does not know, such as --json, are passed back to the main command,
    // so they may come after the subcommand name.
    app.fallthrough();
    app.footer(std::string(kExitCodeTable) + "\n");

    CLI::App* ports =
        app.add_subcommand("ports", "list the serial ports, as the dialog finds them");
    ports->footer("One port per line, tab-separated: number, display name, description, USB (1/0), "
                  "open path.\n\n" +
                  std::string(kExitCodeTable) + "\n");

    CLI::App* read = app.add_subcommand("read", "read a setting from the terminal");
    read->add_option("OPERATION", parsed.operation,
                     "product-type or mac (ip: reading is not supported)")
        ->required()
        ->check(CLI::IsMember({"product-type", "mac", "ip"}));
    AddPortOption(*read, parsed.port);

    CLI::App* write = app.add_subcommand("write", "write a setting to the terminal");
    write->add_option("OPERATION", parsed.operation, "product-type, mac or ip")
        ->required()
        ->check(CLI::IsMember({"product-type", "mac", "ip"}));
    write->add_option("VALUE", parsed.value, "the value, as typed into the dialog's field")
        ->required();
    AddPortOption(*write, parsed.port);
    write->add_flag("--verify", parsed.verify, "mac only: read the address back and compare it");

    CLI::App* clear = app.add_subcommand("clear", "clear a configuration memory (asks first)");
    clear->add_option("MEMORY", parsed.operation, "ad-eeprom or main-eeprom")
        ->required()
        ->check(CLI::IsMember({"ad-eeprom", "main-eeprom"}));
    AddPortOption(*clear, parsed.port);
    clear->add_flag("--read", parsed.readLines,
                    "send the dialog's Read lines instead of its Write lines");
    clear->add_flag("--yes", parsed.options.yes, "do not ask (needed without a terminal)");

    CLI::App* batch = app.add_subcommand("batch", "run a plan of operations from a CSV file");
    batch->add_option("PLAN", parsed.plan, "CSV rows: port,operation,direction,value")->required();
    batch->add_flag("--keep-going", parsed.options.keepGoing, "run on after a failed row");
    batch->add_flag("--yes", parsed.options.yes, "allow the plan's risky rows (the clears)");

    // Adds the provisioning subcommand to app, so it has to exist before parse.
    const CProvisioningCommandLine provisioning(app);

    // CLI11 expects the program name as argv[0]. The pointers stay valid while args lives, which
    // covers the whole parse.
    std::vector<const char*> argv{"vadire-cli"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    try {
        // The help and version exceptions are caught before ParseError, because CLI11 derives them
        // from it. Caught in the other order, help would be reported as a usage error.
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion&) {
        WriteOut(std::string(VADIRE_VERSION) + "\n");
        return ToInt(ExitCode::Success);
    } catch (const CLI::ParseError& e) {
        ReportDiagnostic(e.what());
        ReportDiagnostic("用 --help 查看用法。");
        return ToInt(ExitCode::Usage);
    }

    InstallStopHandlers();
    if (ports->parsed())
        return RunPortsCommand(parsed.options);
    if (read->parsed())
        return RunOperationCommand(RequestOf(parsed, true), parsed.options);
    if (write->parsed())
        return RunOperationCommand(RequestOf(parsed, false), parsed.options);
    // For clear, the direction comes from --read: without it, the Write lines are sent.
    if (clear->parsed())
        return RunOperationCommand(RequestOf(parsed, parsed.readLines), parsed.options);
    if (provisioning.Parsed())
        return provisioning.Run(parsed.options);
    // Every other subcommand has been ruled out, and one is required, so only batch remains.
    return RunBatchCommand(parsed.plan, parsed.options);
}

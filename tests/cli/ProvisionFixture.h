// vadire-cli's provisioning as a whole process, against a ledger of either
// backend (LedgerFixture.h: an SQLite file, or a database of the test
// program's private PostgreSQL cluster) and terminal simulators on real
// pseudo-terminals. Every run gets --ledger and XDG directories of the
// test's own, so its journal is in the test's temporary directory; the test
// reads the ledger through the library with another journal directory, so
// reading never replays what a run left in its journal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/CliProcess.h"
#include "tests/ledger/support/LedgerFixture.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"

using Lines = std::vector<std::string>;

// The first address of the test pool is the one the dialog's command table
// writes, so a first terminal's lines are the table's lines.
inline constexpr const char* kFirstMac = "02:5A:C1:01:02:03";

// kFirstMac + offset, in the ledger's form.
std::string MacAt(unsigned offset);

// The lines a provisioning puts on the wire, taken from the dialog's command
// table: MAC read; product type and IP writes when given (the table's
// values: "Marlin 3200", 192.168.1.20); MAC write of mac; MAC read back.
// (ProvisionLines.cpp: the table's header names the device link's operation
// MacAddress, which the ledger's address type shares.)
Lines ProvisionLines(const std::string& mac, bool productTypeAndIp = false);

template <typename Base> class ProvisionFixtureOf : public Base {
protected:
    // Arguments and environment for vadire-cli: --ledger for this case's
    // ledger (unless args name one), the test's XDG directories.
    SCliLaunch Launch(std::vector<std::string> args) const
    {
        bool named = false;
        for (const std::string& arg : args)
            named = named || arg == "--ledger";
        if (!named)
            args.insert(args.end(), {"--ledger", this->m_location.target});
        SCliLaunch launch;
        launch.args = std::move(args);
        launch.env = {"XDG_STATE_HOME=" + StateHome(),
                      "XDG_DATA_HOME=" + this->m_dir.Path() + "/xdg-data"};
        return launch;
    }
    SCliResult Cli(std::vector<std::string> args) const
    {
        return RunCliProcess(Launch(std::move(args)));
    }

    // ledger init and pool "shop" of count addresses from kFirstMac.
    void InitWithPool(unsigned count)
    {
        const SCliResult init = Cli({"ledger", "init"});
        ASSERT_EQ(init.exitCode, 0) << init.err;
        const SCliResult pool = Cli({"pool", "add", "shop", kFirstMac, MacAt(count - 1)});
        ASSERT_EQ(pool.exitCode, 0) << pool.err;
    }

    SCliResult ProvisionOn(const SimulatorProcess& sim, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args{"provision", "--port", sim.PortText(), "--pool", "shop"};
        args.insert(args.end(), more.begin(), more.end());
        return Cli(args);
    }

    std::vector<LedgerRecord> Records()
    {
        const auto ledger = this->OpenOrFail();
        if (!ledger)
            return {};
        auto records = ledger->Records();
        EXPECT_TRUE(records.Ok());
        return records ? *records : std::vector<LedgerRecord>{};
    }

    PoolCounts Shop()
    {
        const auto ledger = this->OpenOrFail();
        const auto pools =
            ledger ? ledger->Pools() : Result<std::vector<PoolCounts>>(std::vector<PoolCounts>{});
        EXPECT_TRUE(pools.Ok() && pools->size() == 1);
        return pools.Ok() && !pools->empty() ? pools->front() : PoolCounts{};
    }

    // The state of mac in the ledger; "" when it holds no such address.
    std::string StateOf(const std::string& mac)
    {
        for (const LedgerRecord& record : Records())
            if (record.mac.Text() == mac)
                return record.state;
        return "";
    }

    std::string StateHome() const { return this->m_dir.Path() + "/xdg-state"; }

    // Outcomes vadire-cli keeps in its journal.
    std::size_t CliJournalEntries() const
    {
        std::size_t count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(StateHome(), error))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    ScopedRuntimeDir m_runtime;
};

class Provision : public ProvisionFixtureOf<LedgerFixture> {};

template <typename Row> class ProvisionTable : public ProvisionFixtureOf<LedgerTableFixture<Row>> {
};

/*
 * Keeps outcomes as one JSON file each in a per-ledger directory and reads them back. Keep creates
 * the private directory, tags the outcome's JSON with the ledger id and writes it durably under a
 * unique name. Entries lists that directory and skips hidden and non-JSON names. It reports every
 * other file with either its parsed outcome or the reason it could not be used. Remove deletes one
 * entry durably.
 */
#include "ledger/OutcomeJournal.h"

#include "ledger/LedgerLocation.h"
#include "ledger/OutcomeJson.h"
#include "ledger/PrivateFiles.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string FileNameFor(const Outcome& outcome)
{
    // Unique within this machine: the address, the time, this process and a
    // counter. The time leads after the address so names sort oldest first.
    static std::atomic<unsigned> counter{0};
    std::string mac = outcome.mac.Text();
    // The colons are stripped, so "02:5A:C1:01:02:03" becomes "025AC1010203" in the file name.
    mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Gives, for example, the nanosecond count, "-025AC1010203-", the process id, "-", the counter
    // and ".json". Sorting by path therefore orders entries by write time for as long as the
    // counts have equally many digits.
    return std::to_string(nanos) + "-" + mac + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".json";
}

}  // namespace

std::optional<std::string> DefaultStateDirectory()
{
    // Only an absolute XDG_STATE_HOME counts. An unset, empty or relative value falls through to
    // the home directory.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/vadire";
    if (const auto home = HomeDirectory())
        return *home + "/.local/state/vadire";
    return std::nullopt;
}

OutcomeJournal::OutcomeJournal(const std::string& stateDirectory, const std::string& ledgerId)
    : m_directory(stateDirectory + "/journal/" + ledgerId), m_ledgerId(ledgerId)
{
}

Result<std::string> OutcomeJournal::Keep(const Outcome& outcome) const
{
    if (const auto made = MakePrivateDirectories(m_directory); !made)
        return made.Error();
    nlohmann::json entry = OutcomeToJson(outcome);
    // The id written inside the file lets Entries reject a file that sits in this directory but
    // was kept for another ledger.
    entry["ledger_id"] = m_ledgerId;
    const std::string name = FileNameFor(outcome);
    if (const auto written = WriteFileDurably(m_directory, name, entry.dump() + "\n"); !written)
        return written.Error();
    return m_directory + "/" + name;
}

std::vector<OutcomeJournal::Entry> OutcomeJournal::Entries() const
{
    std::vector<Entry> entries;
    std::error_code error;
    // The error_code overload makes a directory that does not exist yet, or cannot be read, yield
    // an empty list instead of throwing.
    for (const auto& file : std::filesystem::directory_iterator(m_directory, error)) {
        const std::string name = file.path().filename().string();
        if (name.starts_with(".") || !name.ends_with(".json"))
            continue;  // a write cut short by a crash, or not ours
        Entry entry{file.path().string(), std::nullopt, {}};
        std::ifstream in(entry.path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const nlohmann::json json = nlohmann::json::parse(content.str(), nullptr, false);
        // The checks run in order, so each entry records the first problem found. An entry with an
        // empty problem carries an outcome.
        if (json.is_discarded())
            entry.problem = "not JSON";
        else if (!json.contains("ledger_id") || json["ledger_id"] != m_ledgerId)
            entry.problem = "kept for another ledger";
        else if (!(entry.outcome = OutcomeFromJson(json)))
            entry.problem = "not an outcome";
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

Result<void> OutcomeJournal::Remove(const std::string& path) const
{
    return RemoveFileDurably(path);
}

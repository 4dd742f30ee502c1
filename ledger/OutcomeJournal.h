// Outcomes that could not be written into their ledger (database gone,
// disk full), kept on this machine until the next open of that ledger
// writes them in. One file per outcome, written durably, under
// $XDG_STATE_HOME/vadire/journal/<ledger id>/ (else ~/.local/state/...),
// directories 0700, files 0600. Keyed by the ledger's id, so a ledger
// reached by another path or URI still finds its entries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ledger/LedgerError.h"
#include "ledger/LedgerTypes.h"

// $XDG_STATE_HOME/vadire, else ~/.local/state/vadire; nothing without
// either.
std::optional<std::string> DefaultStateDirectory();

class OutcomeJournal {
public:
    OutcomeJournal(const std::string& stateDirectory, const std::string& ledgerId);

    // Keeps outcome; the path of its entry.
    Result<std::string> Keep(const Outcome& outcome) const;

    struct Entry {
        std::string path;
        std::optional<Outcome> outcome;  // nothing: the file could not be read
        std::string problem;             // why not
    };
    // Every entry of this ledger, oldest first.
    std::vector<Entry> Entries() const;

    Result<void> Remove(const std::string& path) const;

    const std::string& Directory() const { return m_directory; }

private:
    std::string m_directory;
    std::string m_ledgerId;
};

// Creating and opening a ledger: where it is, whether it is one, and the
// journal written into it before anything else.
#include "ledger/Ledger.h"

#include "ledger/LedgerGuard.h"
#include "ledger/LedgerSchema.h"
#include "ledger/LedgerStatements.h"
#include "ledger/OutcomeJournal.h"
#include "ledger/PostgresConnection.h"
#include "ledger/PrivateFiles.h"
#include "ledger/SqliteConnection.h"
#include "ledger/Station.h"
#include "ledger/StoredText.h"
#include "ledger/WriteRetry.h"
#include "platform/HexText.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

std::string NoLedgerAt(const LedgerLocation& location)
{
    return "no ledger at " + location.Display() + "; create one with `vadire-cli ledger init`";
}

// The directory is checked, not the file, because Init calls this before the file exists. When the
// type cannot be determined, the check is skipped rather than failed.
void RefuseNetworkFileSystem(const std::string& path, const LedgerOptions& options)
{
    const auto type = options.fileSystemType(std::filesystem::path(path).parent_path().string());
    if (!type)
        return;
    if (const auto name = NetworkFileSystemName(*type))
        Fail(LedgerErrorKind::NetworkFs, path + " is on a network file system (" + *name +
                                             "), where SQLite's locking is not reliable "
                                             "and two benches could be handed the same address; "
                                             "keep a shared ledger in PostgreSQL "
                                             "(--ledger postgresql://HOST/DATABASE)");
}

// Every SqlException becomes a Fail with a message naming the ledger. A corrupt file is reported
// as not SQLite, any PostgreSQL failure as unreachable, and other SQLite failures by KindOf.
std::unique_ptr<SqlConnection> Connect(const LedgerLocation& location, const LedgerOptions& options)
{
    try {
        if (location.backend == LedgerBackend::Postgres)
            return PostgresConnection::Connect(location.target);
        return SqliteConnection::Open(location.target, options.busyTimeout);
    } catch (const SqlException& e) {
        if (e.failure == SqlFailure::Corrupt)
            Fail(LedgerErrorKind::Corrupt,
                 location.Display() + " is not an SQLite database (" + e.text + ")");
        if (location.backend == LedgerBackend::Postgres)
            Fail(LedgerErrorKind::Unreachable,
                 "cannot reach the ledger at " + location.Display() + ": " + e.text);
        Fail(KindOf(e.failure), "cannot open the ledger " + location.Display() + ": " + e.text);
    }
}

// An existing SQLite ledger file; refuses a missing one without creating it.
void RequireLedgerFile(const LedgerLocation& location)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes. ENOTDIR covers a path whose
    // parent is itself a file.
    if (::stat(location.target.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Fail(LedgerErrorKind::NotFound, NoLedgerAt(location));
        Fail(LedgerErrorKind::Io,
             "cannot open the ledger " + location.Display() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        Fail(LedgerErrorKind::BadInput, location.Display() + " is not a file");
}

// Rethrows a Result's error as a LedgerException. This lets Result-returning helpers run inside a
// Guarded body, which turns the exception back into the same error.
template <typename T> T ValueOrFail(Result<T> result)
{
    if (!result)
        throw LedgerException{result.Error()};
    if constexpr (!std::is_void_v<T>)
        return std::move(result.Value());
}

std::string NewLedgerId()
{
    std::array<unsigned char, 16> bytes{};
    // getrandom may return fewer bytes than asked, or fail with EINTR. The loop keeps asking for
    // the rest until all 16 bytes are filled, giving 32 hex digits.
    for (std::size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno != EINTR)
            Fail(LedgerErrorKind::Io,
                 std::string("no random bytes for the ledger id: ") + std::strerror(errno));
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Whether it created the schema.
bool InitSchema(SqlConnection& connection, const LedgerLocation& location)
{
    if (ReadLedgerId(connection, location.Display()))
        return false;
    // WAL keeps readers and the writer apart; it is a property of the file
    // and cannot be set inside a transaction.
    if (connection.Dialect() == SqlDialect::Sqlite)
        connection.Run("PRAGMA journal_mode = WAL");
    return InWriteTransaction(connection, [&] {
        if (ReadLedgerId(connection, location.Display()))
            return false;  // another station was quicker
        CreateLedgerSchema(connection, NewLedgerId(), UtcNow());
        return true;
    });
}

// Removes the SQLite file Init created when Init fails after all.
class CreatedFile {
public:
    explicit CreatedFile(std::string path) : m_path(std::move(path)) {}
    ~CreatedFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    void Keep() { m_path.clear(); }

private:
    std::string m_path;
};

}  // namespace

Result<bool> Ledger::Init(const LedgerLocation& location, const LedgerOptions& options)
{
    return Guarded(location.Display(), [&] {
        if (location.backend == LedgerBackend::Postgres)
            return InitSchema(*Connect(location, options), location);
        RefuseNetworkFileSystem(location.target, options);
        ValueOrFail(
            MakePrivateDirectories(std::filesystem::path(location.target).parent_path().string()));
        // Only a file this call made, as CreatePrivateFile's true result marks it, is handed to
        // CreatedFile. So a failing Init never deletes a ledger file that was already there.
        CreatedFile created(ValueOrFail(CreatePrivateFile(location.target)) ? location.target : "");
        RequireLedgerFile(location);
        // If InitSchema throws, created is destroyed before Keep and unlinks the new file, and the
        // throw then reaches Guarded.
        const bool initialised = InitSchema(*Connect(location, options), location);
        created.Keep();
        return initialised;
    });
}

Result<std::unique_ptr<Ledger>> Ledger::Open(const LedgerLocation& location,
                                             const LedgerOptions& options)
{
    auto opened = Guarded(location.Display(), [&] {
        if (location.backend == LedgerBackend::Sqlite) {
            // RequireLedgerFile runs first, so a missing SQLite file is reported as no ledger
            // rather than handed to SqliteConnection::Open.
            RequireLedgerFile(location);
            RefuseNetworkFileSystem(location.target, options);
        }
        std::unique_ptr<SqlConnection> connection = Connect(location, options);
        const auto id = ReadLedgerId(*connection, location.Display());
        if (!id)
            Fail(LedgerErrorKind::NotFound, NoLedgerAt(location));
        // Without any state directory the Ledger gets an empty string, which makes ReplayJournal
        // return at once.
        const auto state =
            options.stateDirectory ? options.stateDirectory : DefaultStateDirectory();
        return std::unique_ptr<Ledger>(
            new Ledger(location, std::move(connection), *id, state.value_or("")));
    });
    if (!opened)
        return opened.Error();
    // The journal is replayed on each successful open, before the ledger is returned. A replay
    // failure makes Open fail, and the Ledger just opened is destroyed.
    if (auto replayed = (*opened)->ReplayJournal(); !replayed)
        return replayed.Error();
    return opened;
}

Ledger::Ledger(LedgerLocation location, std::unique_ptr<SqlConnection> connection, std::string id,
               std::string stateDirectory)
    : m_location(std::move(location)), m_connection(std::move(connection)), m_id(std::move(id)),
      m_stateDirectory(std::move(stateDirectory))
{
}

Ledger::~Ledger() = default;

Result<void> Ledger::ReplayJournal()
{
    if (m_stateDirectory.empty())
        return {};
    const OutcomeJournal journal(m_stateDirectory, m_id);
    return Guarded(m_location.Display(), [&] {
        // Each entry is settled in its own write transaction. An unreadable entry is recorded in
        // kept and its file left in place.
        for (const OutcomeJournal::Entry& entry : journal.Entries()) {
            if (!entry.outcome) {
                m_replay.kept.push_back(entry.path + ": " + entry.problem);
                continue;
            }
            const bool written = InWriteTransaction(
                *m_connection, [&] { return ApplyOutcome(*m_connection, *entry.outcome); });
            // ApplyOutcome returns false when no row matches the mac in state reserved. A row in
            // any other state counts as applied before; otherwise the entry stays in the journal.
            if (written) {
                ++m_replay.written;
            } else if (const auto state = StateOf(*m_connection, entry.outcome->mac);
                       state && *state != "reserved") {
                ++m_replay.alreadyThere;
            } else {
                m_replay.kept.push_back(entry.path + ": " + entry.outcome->mac.Text() +
                                        " was never reserved in this ledger");
                continue;
            }
            // A failed removal only adds to kept. The outcome is already in the ledger, so a later
            // replay finds it already there.
            if (const auto removed = journal.Remove(entry.path); !removed)
                m_replay.kept.push_back(entry.path + ": written into the ledger, but " +
                                        removed.Error().message);
        }
    });
}

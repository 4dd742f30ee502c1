/*
 * Runs a throwaway PostgreSQL server for the tests. The constructor picks the highest-numbered
 * installed server and makes a temporary directory. It then forks a guardian, runs initdb as the
 * owning user, appends socket-only settings and starts the server. Start and Stop call pg_ctl and
 * track m_running, and Stop falls back to killing the postmaster by the PID in postmaster.pid. The
 * destructor stops and kills the server, then closes the guardian's pipe, which makes the guardian
 * remove the directory. Uri and CreateDatabase build connection strings to the socket in that
 * directory.
 */
#include "tests/ledger/support/PostgresCluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The newest installed server's programs (/usr/lib/postgresql/N/bin).
std::string ServerBinDirectory()
{
    std::string best;
    int bestVersion = -1;
    std::error_code error;
    // With the error_code overload, a missing /usr/lib/postgresql yields no entries and leads to
    // the throw below.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string version = entry.path().filename().string();
        if (!std::filesystem::exists(entry.path() / "bin/initdb"))
            continue;
        // atoi reads the directory name, so "16" gives 16 and a non-numeric name gives 0. With 14
        // and 16 both installed, 16's bin wins, and ties keep the first one seen.
        const int number = std::atoi(version.c_str());
        if (number > bestVersion) {
            bestVersion = number;
            best = (entry.path() / "bin").string();
        }
    }
    if (best.empty())
        throw std::runtime_error(
            "no PostgreSQL server installed (scripts/install-deps installs it)");
    return best;
}

// Runs argv in dir as the cluster's owner; its output goes to log. The exit
// status.
int RunAsOwner(std::vector<std::string> argv, const std::string& dir, const std::string& log)
{
    // As root, the command is wrapped in runuser so it runs as the postgres user. args[0] then
    // becomes the absolute path execv needs.
    if (::geteuid() == 0)
        argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    // These pointers point into the strings of the by-value argv, which stay alive until execv.
    // The trailing nullptr terminates the list as execv requires.
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The log is opened in the child, so the parent's descriptors are untouched. O_APPEND lets
        // successive commands share one log, and O_CLOEXEC drops only the original descriptor at
        // exec, not the dup2 copies.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        // The child exits with 126 if chdir fails and 127 if exec fails. The parent treats both,
        // like any non-zero status, as failure.
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal reports -1, which callers also treat as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Signal 0 only probes whether the process exists. Pids of 0 or less are refused because kill
// would then address a process group or every process.
bool Alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// Immediate shutdown by signal, then SIGKILL if it lingers.
void KillPostmaster(pid_t pid)
{
    if (!Alive(pid))
        return;
    ::kill(pid, SIGQUIT);
    // Waits up to 500 × 10 ms = 5 s for the postmaster to exit after SIGQUIT before forcing it
    // with SIGKILL.
    for (int i = 0; i < 500 && Alive(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Alive(pid))
        ::kill(pid, SIGKILL);
}

// The end of a log, for an exception's message: the directory, logs and
// all, is gone by the time anyone reads it.
std::string Tail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only the last 1500 bytes are kept, so a long log does not swamp the exception message.
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

// As a unique_ptr deleter, this finishes the connection on every way out of CreateDatabase, throws
// included.
struct ConnectionCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};

}  // namespace

PostgresCluster::PostgresCluster(bool durable) : m_bin(ServerBinDirectory())
{
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the path of the directory it
    // created.
    std::string pattern = (std::filesystem::temp_directory_path() / "vadire-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_directory = pattern;
    // The guardian is forked as soon as the directory exists. If a later step throws, the write
    // end is never closed, so the directory is removed at the latest when this process ends.
    StartGuardian();
    if (::geteuid() == 0) {
        const passwd* owner = ::getpwnam("postgres");
        // Chowning the directory lets the postgres user, which runs initdb and the server, create
        // data/ and the logs inside it.
        if (!owner || ::chown(m_directory.c_str(), owner->pw_uid, owner->pw_gid) != 0)
            throw std::runtime_error("no postgres user to own the test cluster");
        m_superuser = "postgres";
    } else {
        const passwd* self = ::getpwuid(::geteuid());
        // Without root, the superuser role is named after the current user, or "postgres" if that
        // user has no passwd entry.
        m_superuser = self ? self->pw_name : "postgres";
    }
    const std::string data = m_directory + "/data";
    const std::string log = m_directory + "/commands.log";
    // Trust authentication lets any role, including the roles tests create, connect over the
    // socket without a password. --no-sync skips flushing the new cluster to disk.
    if (RunAsOwner({m_bin + "/initdb", "-D", data, "-U", m_superuser, "--auth=trust", "--no-sync",
                    "--no-instructions", "--encoding=UTF8", "--locale=C"},
                   m_directory, log) != 0)
        throw std::runtime_error("initdb failed: " + Tail(log));
    std::ofstream conf(data + "/postgresql.conf", std::ios::app);
    // The settings are appended at the end, so they override earlier lines in the file. An empty
    // listen_addresses opens no TCP port.
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = '" << m_directory << "'\n"
         << "shared_buffers = 16MB\n"
         // Without fsync a commit still reaches the kernel before it returns,
         // so a server killed by a test keeps it; only a power cut would not.
         << (durable ? "" : "fsync = off\nfull_page_writes = off\n");
    conf.close();
    Start();
}

PostgresCluster::~PostgresCluster()
{
    try {
        Stop();
    } catch (...) {
    }
    // Stop does nothing when m_running is false. This kill also catches a postmaster still running
    // after Stop returned or threw.
    KillPostmaster(PostmasterPid());
    // The guardian sees the pipe close, removes the directory and ends.
    if (m_guardPipe >= 0)
        ::close(m_guardPipe);
    // Waiting for the guardian means the directory is already gone when the destructor returns.
    if (m_guardian > 0)
        ::waitpid(m_guardian, nullptr, 0);
}

void PostgresCluster::StartGuardian()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    m_guardian = ::fork();
    if (m_guardian < 0)
        throw std::runtime_error("fork failed");
    if (m_guardian == 0) {
        ::close(fds[1]);
        // Hold no pipe of whoever runs the tests open.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        char byte;
        // read returns 0 only at end of file, which comes once every write end is closed, by the
        // destructor or by this process ending. An error return of -1 just loops.
        while (::read(fds[0], &byte, 1) != 0) {
        }
        // The PID is read from the file at this moment, so the guardian finds whatever postmaster
        // is running then, even one started after the fork.
        KillPostmaster(PostmasterPid());
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
        ::_exit(0);
    }
    ::close(fds[0]);
    m_guardPipe = fds[1];
}

pid_t PostgresCluster::PostmasterPid() const
{
    std::ifstream pidFile(m_directory + "/data/postmaster.pid");
    long pid = 0;
    // A missing file or a non-numeric first field gives -1, which Alive and KillPostmaster treat
    // as no process.
    return pidFile >> pid ? static_cast<pid_t>(pid) : -1;
}

void PostgresCluster::Start()
{
    // m_running only reflects calls made through this object, so repeated Start calls are no-ops.
    if (m_running)
        return;
    // The server writes its own log, as the cluster's owner.
    const std::string log = m_directory + "/commands.log";
    const std::string serverLog = m_directory + "/server.log";
    // -w makes pg_ctl wait until the server accepts connections, for up to 60 seconds.
    if (RunAsOwner({m_bin + "/pg_ctl", "-D", m_directory + "/data", "-l", serverLog, "-w", "-t",
                    "60", "start"},
                   m_directory, log) != 0)
        throw std::runtime_error("pg_ctl start failed: " + Tail(log) + Tail(serverLog));
    m_running = true;
}

void PostgresCluster::Stop()
{
    if (!m_running)
        return;
    // In immediate mode the server stops as if it crashed. If pg_ctl fails, the postmaster is
    // killed instead, and m_running is cleared either way.
    if (RunAsOwner(
            {m_bin + "/pg_ctl", "-D", m_directory + "/data", "-m", "immediate", "-w", "stop"},
            m_directory, m_directory + "/commands.log") != 0)
        KillPostmaster(PostmasterPid());
    m_running = false;
}

std::string PostgresCluster::Uri(const std::string& name, const std::string& role) const
{
    return "postgresql:///" + name + "?host=" + m_directory +
           "&user=" + (role.empty() ? m_superuser : role);
}

std::string PostgresCluster::CreateDatabase(const std::string& name)
{
    const std::unique_ptr<PGconn, ConnectionCloser> admin(PQconnectdb(Uri("postgres").c_str()));
    if (PQstatus(admin.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") +
                                 PQerrorMessage(admin.get()));
    // The quoted identifier keeps the name exactly as given. The quoted string has to be released
    // with PQfreemem.
    char* quoted = PQescapeIdentifier(admin.get(), name.c_str(), name.size());
    const std::string sql = std::string("CREATE DATABASE ") + quoted;
    PQfreemem(quoted);
    PGresult* result = PQexec(admin.get(), sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message is copied before PQclear frees the result it belongs to.
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (!ok)
        throw std::runtime_error("CREATE DATABASE failed: " + error);
    return Uri(name);
}

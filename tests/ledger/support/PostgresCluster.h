// A private PostgreSQL cluster for the ledger tests and benchmark: initdb in
// a temporary directory (as the unprivileged postgres user when run as
// root, since initdb refuses root), trust authentication, listening only on
// a Unix socket in that directory, no TCP. Stopped and removed when the
// object goes; a guardian process does the same, by the postmaster's PID,
// if this process dies without running destructors (a crash, a ctest
// timeout).
#pragma once

#include <string>
#include <sys/types.h>

class PostgresCluster {
public:
    // durable: fsync as in production (for figures); otherwise off, which
    // changes nothing a test can observe short of a power cut. Commits are
    // synchronous either way: a stopped server keeps what it committed.
    explicit PostgresCluster(bool durable = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates an empty database; its URI.
    std::string CreateDatabase(const std::string& name);
    // The URI of database name over the socket, as the superuser or as
    // role.
    std::string Uri(const std::string& name, const std::string& role = {}) const;

    // pg_ctl stop -m immediate (the server gone as in a crash), and start.
    void Stop();
    void Start();

    const std::string& Directory() const { return m_directory; }

private:
    void StartGuardian();
    pid_t PostmasterPid() const;

    std::string m_directory;  // socket, data/ and log
    std::string m_superuser;  // the role initdb made
    std::string m_bin;        // PostgreSQL's programs
    pid_t m_guardian = -1;
    int m_guardPipe = -1;  // the guardian acts when this closes
    bool m_running = false;
};

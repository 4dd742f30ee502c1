/*
 * POSIX console I/O: writes that retry interrupted and partial writes, a byte-by-byte answer read
 * from stdin, and stop-signal handling. The handlers record only the first signal. StopRequested
 * maps it to a shell-style exit code, and ReadAnswerLine gives up once a signal has interrupted
 * it.
 */
#include "cli/Console.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

volatile sig_atomic_t g_stopSignal = 0;

void NoteStop(int signal)
{
    // Keeps the first signal, so a later SIGTERM does not replace a SIGINT.
    if (g_stopSignal == 0)
        g_stopSignal = signal;
}

void WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a closed pipe or full disk: nothing more to say there
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

std::vector<std::string> CommandLineUtf8(int argc, char** argv)
{
    // Drops argv[0], the program name; an argc of 0 gives an empty list.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void WriteOut(std::string_view utf8) { WriteAll(STDOUT_FILENO, utf8); }

void WriteErr(std::string_view utf8) { WriteAll(STDERR_FILENO, utf8); }

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::optional<std::string> ReadAnswerLine()
{
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        // An interrupt with no stop noted is retried, while one after a stop signal ends the read
        // with nothing.
        if (n < 0 && errno == EINTR && g_stopSignal == 0)
            continue;
        if (n <= 0)
            return std::nullopt;
        if (c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void InstallStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait for an answer ends at once
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// SIGINT (2) gives 130.
int StopRequested() { return g_stopSignal == 0 ? 0 : 128 + g_stopSignal; }

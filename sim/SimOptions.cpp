/*
 * Parses the simulator's command line into SimOptions. A Parser walks the arguments once, taking
 * each option's value either after '=' in the same argument or from the next argument, and checks
 * ranges and formats as it goes; combinations of options are checked after all arguments are read.
 * The first problem stops parsing and comes back as a message with no options; on success the
 * message is empty. SimUsage and SimHelp give the texts shown to the user.
 */
#include "sim/SimOptions.h"

#include <limits>

#include "sim/ValueSyntax.h"

namespace {

// The largest --delay-ms and --down-ms: 600,000 ms is ten minutes.
constexpr unsigned kMaxDelayMs = 600'000;
// Far beyond what one read of the device link takes (256 bytes), small
// enough to keep in memory per reply.
constexpr std::size_t kMaxReplyBytes = 1u << 20;
// Far beyond any session: a line count that never comes.
constexpr unsigned long long kMaxFaultLine = 999'999'999'999ULL;

// Plain decimal digits only, with no sign or blanks; at most 12 digits keeps the value below
// 10^12, far from overflow, and still reaches kMaxFaultLine.
std::optional<unsigned long long> ParseDecimal(std::string_view text)
{
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// Single quotes around a value echoed in an error, so an empty value or one with blanks stays
// visible.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

class Parser {
public:
    explicit Parser(std::span<const std::string_view> args) : m_args(args) {}

    ParsedOptions Run()
    {
        SimOptions options;
        bool downMsGiven = false;
        while (m_next < m_args.size()) {
            const std::string_view arg = m_args[m_next++];
            std::string_view name = arg;
            std::optional<std::string_view> inlineValue;
            // Only an argument starting with "--" splits at '=': "--com=7" gives the name "--com"
            // and the value "7", while "-h=1" stays one unknown name.
            if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
                name = arg.substr(0, equals);
                inlineValue = arg.substr(equals + 1);
            }

            // Help takes an inline value too, since it is never checked; parsing goes on, so a
            // later argument can still fail.
            if (name == "--help" || name == "-h") {
                options.showHelp = true;
            } else if (name == "--wire-timing" && !inlineValue) {
                options.wireTiming = true;
            } else if (name == "--silent" && !inlineValue) {
                options.silent = true;
            } else if (name == "--keep-mac" && !inlineValue) {
                options.keepMac = true;
            } else if (name == "--mac") {
                const auto value = Value(name, inlineValue);
                if (!value)
                    return Fail();
                if (!IsValidMacAddress(*value)) {
                    m_error = "--mac needs six hex octets joined by ':', not " + Quoted(*value);
                    return Fail();
                }
                options.mac = std::string(*value);
            } else if (name == "--realtime" && !inlineValue) {
                options.realTime = true;
            } else if (name == "--com") {
                // COM numbers start at 1, so 0 is rejected.
                const auto value = Number(name, inlineValue, 1, kMaxComNumber);
                if (!value)
                    return Fail();
                options.comNumber = static_cast<unsigned>(*value);
            } else if (name == "--delay-ms") {
                const auto value = Number(name, inlineValue, 0, kMaxDelayMs);
                if (!value)
                    return Fail();
                options.delayMs = static_cast<unsigned>(*value);
            } else if (name == "--reply-bytes") {
                // At least one byte, so a given value is never 0 and always counts as set in the
                // --silent check below.
                const auto value = Number(name, inlineValue, 1, kMaxReplyBytes);
                if (!value)
                    return Fail();
                options.replyBytes = static_cast<std::size_t>(*value);
            } else if (name == "--fault") {
                const auto value = Value(name, inlineValue);
                if (!value)
                    return Fail();
                const auto kind = ParseFaultKind(*value);
                if (!kind) {
                    m_error = "--fault needs one of hangup, nul-gbk, 4k, late, unsolicited, not " +
                              Quoted(*value);
                    return Fail();
                }
                options.fault = *kind;
            } else if (name == "--fault-on") {
                const auto value = Number(name, inlineValue, 1, kMaxFaultLine);
                if (!value)
                    return Fail();
                options.faultOn = static_cast<std::uint64_t>(*value);
            } else if (name == "--down-ms") {
                const auto value = Number(name, inlineValue, 0, kMaxDelayMs);
                if (!value)
                    return Fail();
                options.downMs = static_cast<unsigned>(*value);
                // Tracked apart from the value, since 0 is a valid --down-ms and the value alone
                // cannot show whether it was given.
                downMsGiven = true;
            } else if (name == "--log") {
                const auto value = Value(name, inlineValue);
                if (!value)
                    return Fail();
                // "--log=" gives an empty value, and so does an empty next argument; both are
                // refused here.
                if (value->empty()) {
                    m_error = "--log needs a file name";
                    return Fail();
                }
                options.logPath = std::string(*value);
            } else if (name == "--wire-timing" || name == "--silent" || name == "--keep-mac" ||
                       name == "--realtime") {
                // Reached only when a flag carries an inline value, such as "--realtime=yes".
                m_error = std::string(name) + " takes no value";
                return Fail();
            } else {
                // Quotes the whole argument as typed, any inline value included.
                m_error = "unknown argument " + Quoted(arg);
                return Fail();
            }
        }
        // These checks run after every argument is read, so the order in which options were given
        // does not matter.
        if (options.silent && options.replyBytes) {
            m_error = "--silent and --reply-bytes cannot be used together";
            return Fail();
        }
        if (options.faultOn && options.fault == FaultKind::None) {
            m_error = "--fault-on needs --fault";
            return Fail();
        }
        if (options.faultOn && options.fault == FaultKind::Unsolicited) {
            m_error = "--fault-on does not apply to --fault unsolicited, which follows the port's "
                      "opens and closes";
            return Fail();
        }
        // --down-ms needs --fault hangup, whichever of the two came first.
        if (downMsGiven && options.fault != FaultKind::Hangup) {
            m_error = "--down-ms applies to --fault hangup only";
            return Fail();
        }
        return {options, {}};
    }

private:
    std::optional<std::string_view> Value(std::string_view name,
                                          std::optional<std::string_view> inlineValue)
    {
        // An inline value is used even when empty: "--com=" then fails in the number check, not as
        // a missing value.
        if (inlineValue)
            return inlineValue;
        if (m_next >= m_args.size()) {
            m_error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so "--log --silent" logs to a file
        // named "--silent".
        return m_args[m_next++];
    }

    std::optional<unsigned long long> Number(std::string_view name,
                                             std::optional<std::string_view> inlineValue,
                                             unsigned long long low, unsigned long long high)
    {
        const auto text = Value(name, inlineValue);
        if (!text)
            return std::nullopt;
        const auto value = ParseDecimal(*text);
        // "--delay-ms 700000" parses but lies above 600000, giving "--delay-ms needs a whole
        // number from 0 to 600000, not '700000'".
        if (!value || *value < low || *value > high) {
            m_error = std::string(name) + " needs a whole number from " + std::to_string(low) +
                      " to " + std::to_string(high) + ", not " + Quoted(*text);
            return std::nullopt;
        }
        return value;
    }

    // The message is the one the failing step set just before.
    ParsedOptions Fail() const { return {std::nullopt, m_error}; }

    std::span<const std::string_view> m_args;
    std::size_t m_next = 0;
    std::string m_error;
};

}  // namespace

// A fresh Parser per call, so no position or message carries over between parses.
ParsedOptions ParseSimOptions(std::span<const std::string_view> args) { return Parser(args).Run(); }

std::string_view SimUsage()
{
    // Adjacent literals join into one string with static storage, so the returned view stays
    // valid.
    return "usage: vadire-terminal-sim [--com N] [--delay-ms MS] [--wire-timing] [--log FILE] "
           "[--silent] [--reply-bytes N] [--mac ADDRESS] [--keep-mac] "
           "[--fault KIND [--fault-on N] [--down-ms MS]] [--realtime]";
}

std::string_view SimHelp()
{
    // Built once, on the first call, and kept in a static so the returned view outlives the call.
    static const std::string help =
        std::string(SimUsage()) + "\n" +
        "Plays a weighing terminal on a pseudo-terminal registered as COM<n>.\n"
        "  --com N          take COM<n> (1-9999); default: the lowest free number\n"
        "  --delay-ms MS    answer each line MS ms after it arrived (default 20)\n"
        "  --wire-timing    send replies at the pace of a 9600 8N1 line\n"
        "  --log FILE       append one JSON line per received line to FILE\n"
        "  --silent         never answer\n"
        "  --reply-bytes N  answer every line with N pattern bytes\n"
        "  --mac ADDRESS    the terminal's own MAC address (02:5A:C1:00:00:01 if not\n"
        "                   given), also after its settings are cleared\n"
        "  --keep-mac       accept a MAC address write but keep the old address\n"
        "  --fault KIND     behave like a faulty terminal:\n"
        "      hangup       cut the line when a line arrives: the client's port fails;\n"
        "                   COM<n> is gone for --down-ms, then back on a new pty\n"
        "      nul-gbk      answer with NUL bytes and invalid GBK sequences in the line\n"
        "      4k           answer with 4096 bytes\n"
        "      late         answer only after 300 ms\n"
        "      unsolicited  send a weight report every 50 ms while no client holds the\n"
        "                   port, and once 30 ms after a client opens it\n"
        "  --fault-on N     the fault hits only the Nth line received (not for\n"
        "                   unsolicited); default: every line\n"
        "  --down-ms MS     after a hang-up, how long COM<n> stays away (default 500)\n"
        "  --realtime       run with real-time scheduling (SCHED_FIFO) where permitted, so\n"
        "                   that a busy machine does not make the answers late; where it\n"
        "                   is not permitted, say so and run as usual";
    return help;
}

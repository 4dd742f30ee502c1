// Where the ledger is, and that its password never shows.
#include "ledger/LedgerLocation.h"
#include "ledger/UriRedaction.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct Redaction {
    const char* name;
    const char* uri;
    const char* shown;
};

// Listed by its name, not as bytes.
void PrintTo(const Redaction& c, std::ostream* os) { *os << c.name; }

const Redaction kRedactions[] = {
    {"NoPassword", "postgresql://station@db.lan/ledger", "postgresql://station@db.lan/ledger"},
    {"UserInfo", "postgresql://station:s3cret@db.lan:5433/ledger",
     "postgresql://station:***@db.lan:5433/ledger"},
    {"ShortScheme", "postgres://u:s3cret@/ledger?host=/run/pg",
     "postgres://u:***@/ledger?host=/run/pg"},
    {"QuestionMarkInPassword", "postgresql://u:a?b@db/ledger", "postgresql://u:***@db/ledger"},
    {"QueryParameter", "postgresql:///ledger?user=u&password=s3cret&sslmode=require",
     "postgresql:///ledger?user=u&password=***&sslmode=require"},
    {"EncodedKey", "postgresql:///ledger?pass%77ord=s3cret", "postgresql:///ledger?pass%77ord=***"},
    {"Both", "postgresql://u:one@db/ledger?password=two",
     "postgresql://u:***@db/ledger?password=***"},
    {"AtAfterPath", "postgresql://db/ledger?application_name=a@b",
     "postgresql://db/ledger?application_name=a@b"},
};

class UriRedactionTest : public ::testing::TestWithParam<Redaction> {};

TEST_P(UriRedactionTest, ShowsTheUriWithoutItsPasswords)
{
    EXPECT_EQ(RedactUri(GetParam().uri), GetParam().shown);
    EXPECT_EQ(UriHasPassword(GetParam().uri), std::string(GetParam().uri) != GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Uris, UriRedactionTest, ::testing::ValuesIn(kRedactions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UriRedaction, AServerMessageQuotingThePasswordLosesItToo)
{
    const std::string uri = "postgresql://u:p%40ss@db/ledger";
    const std::string message = RedactSecrets(
        "connection to \"postgresql://u:p%40ss@db/ledger\" failed: password \"p@ss\" rejected",
        uri);
    EXPECT_THAT(message, Not(HasSubstr("p@ss")));
    EXPECT_THAT(message, Not(HasSubstr("p%40ss")));
    EXPECT_THAT(message, HasSubstr("postgresql://u:***@db/ledger"));
}

TEST(UriRedaction, AMaskThatCompletesAnotherPasswordIsMaskedToo)
{
    // "password=two" masked gives "password=***", which holds "sword=**".
    const std::string uri = "postgresql://u:sword=**@db/ledger?password=two";
    const std::string message = RedactSecrets("rejected: password=two", uri);
    EXPECT_THAT(message, Not(HasSubstr("sword=**")));
    EXPECT_THAT(message, Not(HasSubstr("two")));
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(LedgerLocationChoice, OptionThenEnvironmentThenTheDataDirectory)
{
    const ScopedEnv data("XDG_DATA_HOME", "/srv/data");
    const ScopedEnv home("HOME", "/home/tech");
    {
        const ScopedEnv env("VADIRE_LEDGER", nullptr);
        EXPECT_EQ(ChooseLedgerLocation(std::nullopt)->target, "/srv/data/vadire/ledger.sqlite3");
        EXPECT_EQ(ChooseLedgerLocation(std::string("/tmp/x/../l.sqlite3"))->target,
                  "/tmp/l.sqlite3");
    }
    {
        const ScopedEnv env("VADIRE_LEDGER", "postgresql://u:s3cret@db/ledger");
        const auto chosen = ChooseLedgerLocation(std::nullopt);
        EXPECT_EQ(chosen->backend, LedgerBackend::Postgres);
        EXPECT_EQ(chosen->Display(), "postgresql://u:***@db/ledger");
        EXPECT_EQ(ChooseLedgerLocation(std::string("/tmp/l.sqlite3"))->backend,
                  LedgerBackend::Sqlite);
    }
    {
        const ScopedEnv relative("XDG_DATA_HOME", "relative/data");
        const ScopedEnv env("VADIRE_LEDGER", "");
        EXPECT_EQ(ChooseLedgerLocation(std::nullopt)->target,
                  "/home/tech/.local/share/vadire/ledger.sqlite3");
    }
}

TEST(LedgerLocationChoice, APasswordOnTheCommandLineIsRefusedWithoutEchoingIt)
{
    const auto chosen = ChooseLedgerLocation(std::string("postgresql://u:s3cret@db/ledger"));
    ASSERT_FALSE(chosen.Ok());
    EXPECT_EQ(chosen.Error().kind, LedgerErrorKind::BadInput);
    EXPECT_THAT(chosen.Error().message, Not(HasSubstr("s3cret")));
    EXPECT_THAT(chosen.Error().message, HasSubstr(".pgpass"));
}

}  // namespace

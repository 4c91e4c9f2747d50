// AUTH through PAM (libpam-wrapper's pam_matrix) and the teachers' group (libnss-wrapper), the
// throttle on failed logins, tokens, and the passwords the consoles fetch.
#include "DaemonRig.h"

namespace {

constexpr const char *Rooms = "[R101]\nLehrer = 127.0.0.1\nPCs = r101-pc01,10.1.1.1,\nNetz = 10.1.1.0/24\n";

struct LoginCase
{
    const char *name;
    const char *user;
    const char *password;
    const char *antwort;
};

void PrintTo(const LoginCase &c, std::ostream *out) { *out << c.name; }

class DaemonLogin : public ::testing::TestWithParam<LoginCase>
{
protected:
    static void SetUpTestSuite()
    {
        daemon = new DaemonRig(Rooms);
        ASSERT_TRUE(daemon->start());
    }
    static void TearDownTestSuite() { delete daemon; }
    static inline DaemonRig *daemon = nullptr;
};

TEST_P(DaemonLogin, NeedsThePasswordAndTheTeachersGroup)
{
    const LoginCase &c = GetParam();
    auto console = daemon->console();
    console->send(request(QStringLiteral("AUTH"), {}, QString::fromUtf8(c.user), QString::fromUtf8(c.password)));
    EXPECT_EQ(console->nextAntwort(), QString::fromUtf8(c.antwort));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DaemonLogin,
    ::testing::Values(LoginCase{"teacher", "lehrer", "geheim", "OK"},
                      LoginCase{"wrong_password", "lehrer", "Geheim", "ERROR: authentication failed"},
                      LoginCase{"pupil_with_right_password", "schueler", "schule", "ERROR: authentication failed"},
                      LoginCase{"unknown_account", "hacker", "geheim", "ERROR: authentication failed"},
                      LoginCase{"empty_password", "lehrer", "", "ERROR: authentication failed"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DaemonAccounts, FailedLoginsAreJournalledAndThrottledPerSource)
{
    DaemonRig daemon(Rooms, "FehlversucheProQuelle = 3\n");
    ASSERT_TRUE(daemon.start());
    auto console = daemon.console();
    for (int i = 0; i < 3; ++i) {
        console->send(request(QStringLiteral("AUTH"), {}, QStringLiteral("lehrer"), QStringLiteral("rate%1").arg(i)));
        EXPECT_EQ(console->nextAntwort(), u"ERROR: authentication failed");
    }
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("AUTH from lehrer: wrong credentials")));
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("too many failed logins from 127.0.0.1")));
    console->send(request(QStringLiteral("AUTH")));
    EXPECT_EQ(console->nextAntwort(), u"ERROR: authentication failed") << "the throttle let a login through";
    EXPECT_FALSE(daemon.journal().contains(u"rate1")) << "a password reached the journal";
}

TEST(DaemonAccounts, PasswordsGoOnlyToTeachersOverTls)
{
    DaemonRig daemon(Rooms);
    ASSERT_TRUE(daemon.start());
    auto secure = daemon.encryptedConsole();
    secure->send(request(QStringLiteral("GZWP")));
    EXPECT_EQ(secure->nextAntwort(), u"zwAgent7");
    secure->send(request(QStringLiteral("GVTP")));
    EXPECT_EQ(secure->nextAntwort(), u"nvcSceert");
    secure->send(request(QStringLiteral("GZWP"), {}, QStringLiteral("schueler"), QStringLiteral("schule")));
    EXPECT_EQ(secure->nextAntwort(), u"ERROR: authentication failed");

    auto clear = daemon.console();
    clear->send(request(QStringLiteral("GZWP")) + request(QStringLiteral("GCLR")));
    EXPECT_EQ(clear->nextAntwort(), u"R101");
    EXPECT_TRUE(daemon.journal().contains(u"passwords only over TLS"));
    EXPECT_FALSE(daemon.journal().contains(u"zwAgent7"));
}

TEST(DaemonAccounts, TokenModeHandsOutATokenAndRefusesAWrongOne)
{
    DaemonRig daemon(Rooms, "Tokenmodus = an\nTokenMinuten = 30\n");
    ASSERT_TRUE(daemon.start());
    auto console = daemon.encryptedConsole();
    console->send(request(QStringLiteral("AUTH")));
    ASSERT_TRUE(console->nextAntwort());
    const QString token = console->lastMember(QStringLiteral("TOKEN"));
    EXPECT_EQ(console->lastMember(QStringLiteral("TOKENTIME")), u"30");
    ASSERT_EQ(token.size(), 32);
    auto withToken = [&](const QString &value) {
        console->send(WriteServerMessage({{QStringLiteral("BEFEHL"), QStringLiteral("GRST")},
                                          {QStringLiteral("BENUTZER"), QStringLiteral("lehrer")},
                                          {QStringLiteral("TOKEN"), value}}));
        return console->nextAntwort().value_or(QString());
    };
    // No resolver is configured here, so the room has no URL filter to report.
    EXPECT_EQ(withToken(token), u"R101,on,on,off,45");
    const QChar otherLast = token.back() == u'0' ? u'1' : u'0';
    EXPECT_EQ(withToken(token.left(31) + otherLast), u"ERROR: authentication failed");
    EXPECT_FALSE(daemon.journal().contains(token));
}

} // namespace

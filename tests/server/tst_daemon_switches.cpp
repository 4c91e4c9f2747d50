// The switches on the real nftables: PCs in network namespaces behind the test's namespace as
// their router, where the daemon runs; "outside" and an intranet host behind it as well, the
// intranet host with the school's resolver and the URL filter's (dnsmasq each). IPv4 and IPv6
// everywhere, except that R102 has no IPv6 network in rooms.conf.
#include "DaemonRig.h"
#include "NetnsRig.h"
#include "ResolverRig.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr quint16 WebPort = 8080;
const QString Outside = QStringLiteral("198.51.100.2");
const QString IntranetHost = QStringLiteral("10.20.0.2");
const QString IntranetService = QStringLiteral("10.20.0.3");
// The school's resolver is one of the services; the filter's is not, and must work all the same.
const QString SchoolResolver = QStringLiteral("10.20.0.53");
const QString FilterResolver = QStringLiteral("10.20.0.54");
const QString Outside6 = QStringLiteral("2001:db8:100::2");
const QString IntranetHost6 = QStringLiteral("fd20::2");
const QString IntranetService6 = QStringLiteral("fd20::3");
const QString SchoolResolver6 = QStringLiteral("fd20::53");
const QString FilterResolver6 = QStringLiteral("fd20::54");
// An address on R101's wire that belongs to no room: the router has a route to it there.
const QString Unassigned = QStringLiteral("10.1.77.5");
// R101's second console, on R101's wire but outside its networks.
const QString WireConsole = QStringLiteral("10.1.77.6");

constexpr const char *Rooms = R"([R101]
Lehrer = 127.0.0.1 10.1.77.6
PCs = r101-pc01,10.1.1.1,00:11:22:33:44:01
Netz = 10.1.1.0/24 fd01:1::/64
Reset = 2
Standard = on,on,off

[R102]
PCs = r102-pc01,10.1.2.1,00:11:22:33:45:01
Netz = 10.1.2.0/24
Reset = 0

[WLAN Oberstufe]
Netz = 10.40.0.0/24
Reset = 2
)";

class DaemonSwitches : public ::testing::Test
{
protected:
    // The hosts are made once for the program and go with its namespace at the end.
    static void SetUpTestSuite()
    {
        static const bool made = makeHosts();
        ASSERT_TRUE(made);
    }
    static bool makeHosts()
    {
        for (const char *path : {"/proc/sys/net/ipv4/ip_forward", "/proc/sys/net/ipv6/conf/all/forwarding"}) {
            QFile forward(QString::fromLatin1(path));
            if (!forward.open(QIODevice::WriteOnly) || forward.write("1") != 1)
                return false;
        }
        // Static, so they live as long as the namespace they are joined to.
        static Host hosts[5];
        pc1 = &hosts[0];
        pc2 = &hosts[1];
        outside = &hosts[2];
        intranet = &hosts[3];
        tablet = &hosts[4];
        bool made = pc1->create(QStringLiteral("r101"), QStringLiteral("10.1.1.1"), QStringLiteral("10.1.1.254"))
                    && tablet->create(QStringLiteral("wlan"), QStringLiteral("10.40.0.5"), QStringLiteral("10.40.0.254"))
                    && pc2->create(QStringLiteral("r102"), QStringLiteral("10.1.2.1"), QStringLiteral("10.1.2.254"))
                    && outside->create(QStringLiteral("out"), Outside, QStringLiteral("198.51.100.1"))
                    && intranet->create(QStringLiteral("intra"), IntranetHost, QStringLiteral("10.20.0.1"));
        made = made && pc1->addIpv6(QStringLiteral("r101"), QStringLiteral("fd01:1::1"), QStringLiteral("fd01:1::fe"))
               && pc2->addIpv6(QStringLiteral("r102"), QStringLiteral("fd01:2::1"), QStringLiteral("fd01:2::fe"))
               && outside->addIpv6(QStringLiteral("out"), Outside6, QStringLiteral("2001:db8:100::1"))
               && intranet->addIpv6(QStringLiteral("intra"), IntranetHost6, QStringLiteral("fd20::1"));
        for (const QString &address : {IntranetService, SchoolResolver, FilterResolver})
            made = made && intranet->addAddress(address + QStringLiteral("/24"));
        for (const QString &address : {IntranetService6, SchoolResolver6, FilterResolver6})
            made = made && intranet->addAddress(address + QStringLiteral("/64"));
        // A flat piece of network on R101's wire: the router reaches 10.1.77.0/24 there too.
        made = made && RunProgram({QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.1.77.254/24"),
                                   QStringLiteral("dev"), QStringLiteral("r101")})
               && pc1->addAddress(Unassigned + QStringLiteral("/24")) && pc1->addAddress(WireConsole + QStringLiteral("/24"));
        for (auto [host, address] : {std::pair{outside, Outside}, {intranet, IntranetHost}, {intranet, IntranetService},
                                     {outside, Outside6}, {intranet, IntranetHost6}, {intranet, IntranetService6}})
            made = made && host->listen(address, WebPort) >= 0;
        // IPv6 neighbours are found only once the links' own addresses have settled.
        return made && QTest::qWaitFor([] { return pc1->canConnect(Outside6, WebPort, 200); }, 10000);
    }

    explicit DaemonSwitches(const QByteArray &moreServerLines = {})
        : daemon{Rooms, "Schulnetz = 10.0.0.0/8 fd00::/8\nDienste = " + IntranetService.toUtf8() + ' ' + SchoolResolver.toUtf8() + ' '
                            + IntranetService6.toUtf8() + ' ' + SchoolResolver6.toUtf8() + '\n' + moreServerLines}
    {
    }

    void SetUp() override { ASSERT_TRUE(daemon.start(minuteMs)); }

    QString ask(const QByteArray &request)
    {
        if (!m_console)
            m_console = daemon.console();
        m_console->send(request);
        return m_console->nextAntwort().value_or(QStringLiteral("<no reply>"));
    }
    // A switch gets no reply; the room query after it does, and is answered after the switch.
    QString switchAndAsk(const QString &befehl, const QString &room, const QString &room2 = {})
    {
        ServerMembers rooms{{QStringLiteral("RAUM"), room}};
        if (!room2.isEmpty())
            rooms.append({QStringLiteral("RAUM2"), room2});
        if (!m_console)
            m_console = daemon.console();
        m_console->send(request(befehl, rooms));
        return ask(request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), room}}));
    }

    static inline Host *pc1 = nullptr;
    static inline Host *pc2 = nullptr;
    static inline Host *outside = nullptr;
    static inline Host *intranet = nullptr;
    static inline Host *tablet = nullptr; // a device in the WLAN group's network
    int minuteMs = 60000;
    DaemonRig daemon;
    std::unique_ptr<Console> m_console;
};

TEST_F(DaemonSwitches, InternetOffCutsTheOutsideOnlyAndOnBringsItBack)
{
    ASSERT_TRUE(pc1->canConnect(Outside, WebPort));
    EXPECT_EQ(switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101")), u"R101,off,on,off,2");
    EXPECT_FALSE(pc1->canConnect(Outside, WebPort));
    EXPECT_TRUE(pc1->canConnect(IntranetHost, WebPort));
    EXPECT_TRUE(pc2->canConnect(Outside, WebPort)) << "the other room was switched too";

    EXPECT_EQ(switchAndAsk(QStringLiteral("INON"), QStringLiteral("R101")), u"R101,on,on,off,2");
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort));
}

TEST_F(DaemonSwitches, EachSwitchHoldsForIpv6AsForIpv4)
{
    struct Family
    {
        const char *name;
        QString outside, intranet, service;
    };
    const Family families[] = {{"IPv4", Outside, IntranetHost, IntranetService}, {"IPv6", Outside6, IntranetHost6, IntranetService6}};
    for (const Family &f : families)
        ASSERT_TRUE(pc1->canConnect(f.outside, WebPort)) << f.name;
    EXPECT_EQ(switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101")), u"R101,off,on,off,2");
    for (const Family &f : families) {
        EXPECT_EQ(pc1->connect(f.outside, WebPort, 500), Host::Connect::Refused) << f.name;
        EXPECT_TRUE(pc1->canConnect(f.intranet, WebPort)) << f.name;
    }
    EXPECT_EQ(switchAndAsk(QStringLiteral("IROF"), QStringLiteral("R101")), u"R101,off,off,off,2");
    for (const Family &f : families) {
        EXPECT_EQ(pc1->connect(f.intranet, WebPort, 500), Host::Connect::Refused) << f.name;
        EXPECT_TRUE(pc1->canConnect(f.service, WebPort)) << f.name;
    }
    EXPECT_EQ(ask(request(QStringLiteral("SRST"))), u"R101,on,on,off,2");
    for (const Family &f : families)
        EXPECT_TRUE(pc1->canConnect(f.outside, WebPort) && pc1->canConnect(f.intranet, WebPort)) << f.name;
}

// The daemon cannot switch what rooms.conf does not name: a room without an IPv6 network has
// none forwarded, whatever addresses its PCs have.
TEST_F(DaemonSwitches, ARoomWithoutAnIpv6NetworkIsClosedOverIpv6)
{
    EXPECT_TRUE(pc2->canConnect(Outside, WebPort));
    EXPECT_FALSE(pc2->canConnect(Outside6, WebPort, 500));
    EXPECT_FALSE(pc2->canConnect(IntranetHost6, WebPort, 500));
}

TEST_F(DaemonSwitches, APcThatTakesAnAddressOutsideItsRoomGetsNothingForwarded)
{
    EXPECT_EQ(switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101")), u"R101,off,on,off,2");
    for (const QString &to : {Outside, IntranetHost})
        EXPECT_EQ(pc1->connect(to, WebPort, 500, Unassigned), Host::Connect::NoAnswer) << to.toStdString();
    // Nor with its room open: only the room's own addresses are forwarded from its wire.
    EXPECT_EQ(switchAndAsk(QStringLiteral("INON"), QStringLiteral("R101")), u"R101,on,on,off,2");
    EXPECT_EQ(pc1->connect(Outside, WebPort, 500, Unassigned), Host::Connect::NoAnswer);
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort));
}

// r101 carries R101 alone: its switches hold for all that enters there, its console included.
TEST_F(DaemonSwitches, ARoomsOwnInterfaceIsSwitchedWhateverTheSource)
{
    EXPECT_EQ(pc1->connect(Outside, WebPort, 2000, WireConsole), Host::Connect::Made);
    EXPECT_EQ(switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101")), u"R101,off,on,off,2");
    EXPECT_EQ(pc1->connect(Outside, WebPort, 500, WireConsole), Host::Connect::Refused);
    EXPECT_EQ(switchAndAsk(QStringLiteral("INON"), QStringLiteral("R101")), u"R101,on,on,off,2");
    EXPECT_EQ(pc1->connect(Outside, WebPort, 2000, WireConsole), Host::Connect::Made);
}

// `nft flush ruleset` is the first line of Debian's nftables.conf: a reload of the system's
// firewall removes the daemon's table with every other.
TEST_F(DaemonSwitches, AFlushedRulesetIsRebuiltAtOnceAndASwitchAnsweredOnlyInForce)
{
    EXPECT_EQ(switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101")), u"R101,off,on,off,2");
    ASSERT_TRUE(RunProgram({QStringLiteral("nft"), QStringLiteral("flush"), QStringLiteral("ruleset")}));
    // A switch right after it: answered only once its rule holds, the other room's with it.
    EXPECT_EQ(switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R102")), u"R102,off,on,off,0");
    EXPECT_EQ(pc2->connect(Outside, WebPort, 500), Host::Connect::Refused);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pc1->connect(Outside, WebPort, 200) == Host::Connect::Refused; }, 2000));
    EXPECT_LT(clock.elapsed(), 2000);
    QTest::qWait(1500); // a floor check or two more
    EXPECT_EQ(daemon.journal().count(QStringLiteral("wiederhergestellt")), 1) << daemon.journal().toStdString();

    // Nobody's flush: the table left alone is not rebuilt again.
    ASSERT_TRUE(RunProgram({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("element"), QStringLiteral("inet"),
                            QStringLiteral("minipt"), QStringLiteral("internet_off_v4"), QStringLiteral("{ 10.1.1.0/24 }")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pc1->connect(Outside, WebPort, 200) == Host::Connect::Refused; }, 2000))
        << "a changed set was not noticed";
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("von außen geändert")));
}

TEST_F(DaemonSwitches, IntranetOffKeepsTheServicesAndTheInternetAndTakesTheSecondRoom)
{
    EXPECT_EQ(switchAndAsk(QStringLiteral("IROF"), QStringLiteral("R101"), QStringLiteral("R102")), u"R101,on,off,off,2");
    for (Host *pc : {pc1, pc2}) {
        EXPECT_FALSE(pc->canConnect(IntranetHost, WebPort));
        EXPECT_TRUE(pc->canConnect(IntranetService, WebPort));
        EXPECT_TRUE(pc->canConnect(Outside, WebPort));
    }
    // R102's defaults ask for the URL filter, but without a resolver there is none to report.
    EXPECT_EQ(switchAndAsk(QStringLiteral("IRON"), QStringLiteral("R102")), u"R102,on,on,off,0");
    EXPECT_TRUE(pc2->canConnect(IntranetHost, WebPort));
    EXPECT_FALSE(pc1->canConnect(IntranetHost, WebPort));
}

TEST_F(DaemonSwitches, EveryBlockedConnectionIsRefusedAtOnceNotLeftHanging)
{
    // A browser opens many connections at once. Each must fail at once: the router answers only
    // a handful of them a second with an ICMP error, and the rest would wait for a retry.
    const std::pair<const char *, QString> cases[] = {{"INOF", Outside}, {"IROF", IntranetHost}};
    for (const auto &[befehl, address] : cases) {
        switchAndAsk(QString::fromLatin1(befehl), QStringLiteral("R101"));
        for (int attempt = 0; attempt < 20; ++attempt)
            EXPECT_EQ(pc1->connect(address, WebPort, 500), Host::Connect::Refused) << befehl << ", attempt " << attempt;
    }
}

TEST_F(DaemonSwitches, ARestartRebuildsTheTableFromTheSavedState)
{
    switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R102"));
    m_console.reset();
    daemon.stop();
    EXPECT_FALSE(pc2->canConnect(Outside, WebPort)) << "a stopped daemon opened the room";
    // Whatever happened to the table while the daemon was away, its state file is the truth.
    ASSERT_TRUE(RunProgram({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), QStringLiteral("minipt")}));
    EXPECT_TRUE(pc2->canConnect(Outside, WebPort));
    ASSERT_TRUE(daemon.start(minuteMs));
    EXPECT_FALSE(pc2->canConnect(Outside, WebPort));
    EXPECT_EQ(ask(request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}})), u"R102,off,on,off,0");
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort));
}

TEST_F(DaemonSwitches, RemovingTheRulesOpensEveryRoomAndKeepsTheirState)
{
    switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101"));
    m_console.reset();
    daemon.stop();
    const QString program = qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-server");
    // Twice: a second removal, as when the package's removal is run again, finds nothing and is content.
    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(RunProgram({program, QStringLiteral("--remove-rules")})) << run;
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort));
    // Removing is not purging: a daemon installed again switches the rooms as they were.
    ASSERT_TRUE(daemon.start(minuteMs));
    EXPECT_FALSE(pc1->canConnect(Outside, WebPort));
}

TEST_F(DaemonSwitches, WithoutAResolverThereIsNoUrlFilterAndTheRoomStatusSaysSo)
{
    // R102's defaults ask for the filter; R101's do not, and UFON cannot give it one.
    EXPECT_EQ(ask(request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}})), u"R102,on,on,off,0");
    EXPECT_EQ(switchAndAsk(QStringLiteral("UFON"), QStringLiteral("R101")), u"R101,on,on,off,2");
    EXPECT_TRUE(daemon.journal().contains(u"room R101: no URL filter")) << daemon.journal().toStdString();
    EXPECT_EQ(ask(request(QStringLiteral("SRST"))), u"R101,on,on,off,2");
}

TEST_F(DaemonSwitches, SrstBringsTheDefaultsBackAtOnce)
{
    switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101"));
    EXPECT_EQ(ask(request(QStringLiteral("SRST"))), u"R101,on,on,off,2");
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort));
}

// Where the daemon may not change the firewall it can record the switches only, and says so: a
// switch is saved and reported, but nftables is not touched and the PC's connections go on.
// An administrator's networks may overlap (a school network and a part of it, a service network
// and one of its addresses); the daemon starts all the same and switches as before.
TEST_F(DaemonSwitches, OverlappingSchoolNetworksAndServicesStillStart)
{
    daemon.stop();
    DaemonRig overlapping(Rooms, "Schulnetz = 10.0.0.0/8 10.1.0.0/16\nDienste = " + IntranetService.toUtf8() + ' '
                                     + IntranetService.toUtf8() + "/24\n");
    ASSERT_TRUE(overlapping.start()) << overlapping.journal().toStdString();
    auto console = overlapping.console();
    console->send(request(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})
                  + request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(console->nextAntwort(), u"R101,off,on,off,2");
    EXPECT_FALSE(pc1->canConnect(Outside, WebPort));
}

TEST_F(DaemonSwitches, WithTheFirewallOffASwitchIsRecordedOnlyAndSaidToBe)
{
    daemon.stop();
    ASSERT_TRUE(RunProgram({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), QStringLiteral("minipt")}));
    DaemonRig recording(Rooms, "Firewall = aus\n");
    ASSERT_TRUE(recording.start());
    EXPECT_TRUE(recording.journal().contains(u"Firewall=aus: the internet, intranet and URL filter switches are recorded only"));
    auto console = recording.console();
    console->send(request(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})
                  + request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(console->nextAntwort(), u"R101,off,on,off,2");
    EXPECT_TRUE(recording.waitForJournal(QStringLiteral("room R101: internet off, intranet on, URL filter off recorded only")));
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort));
    QProcess nft;
    nft.start(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("table"), QStringLiteral("inet"), QStringLiteral("minipt")});
    ASSERT_TRUE(nft.waitForFinished(10000));
    EXPECT_NE(nft.exitCode(), 0) << "the table was made: " << nft.readAllStandardOutput().toStdString();
}

// The school's resolver knows every name; the filter blocks two of them, each in its own way,
// and asks the school's resolver for the rest.
struct NameCase
{
    const char *name;
    const char *unfiltered;
    const char *filtered;
};
constexpr NameCase Names[] = {
    {"spiele.example", "203.0.113.80", "0.0.0.0"},
    {"chat.example", "203.0.113.81", "NXDOMAIN"},
    {"schule.example", "203.0.113.10", "203.0.113.10"},
};

class DaemonUrlFilter : public DaemonSwitches
{
protected:
    DaemonUrlFilter()
        : DaemonSwitches("Filter = " + FilterResolver.toUtf8() + ' ' + FilterResolver6.toUtf8() + '\n')
    {
    }

    static void SetUpTestSuite()
    {
        DaemonSwitches::SetUpTestSuite();
        school = std::make_unique<Resolver>();
        filter = std::make_unique<Resolver>();
        ASSERT_TRUE(school->start(*intranet, SchoolResolver,
                                  {QStringLiteral("--listen-address=") + SchoolResolver6,
                                   QStringLiteral("--host-record=spiele.example,203.0.113.80"),
                                   QStringLiteral("--host-record=chat.example,203.0.113.81"),
                                   QStringLiteral("--host-record=schule.example,203.0.113.10")}));
        ASSERT_TRUE(filter->start(*intranet, FilterResolver,
                                  {QStringLiteral("--listen-address=") + FilterResolver6, QStringLiteral("--address=/spiele.example/0.0.0.0"), QStringLiteral("--address=/chat.example/"),
                                   QStringLiteral("--server=") + SchoolResolver}));
    }
    // Before the application goes: the resolvers are processes it watches.
    static void TearDownTestSuite()
    {
        school.reset();
        filter.reset();
    }

    // What a PC hears back when it asks the school's resolver, as its configuration says.
    static QString resolved(Host *pc, const char *name, const QString &server = SchoolResolver)
    {
        return said(LookUp(*pc, QString::fromLatin1(name), server));
    }
    static QString said(const std::optional<DnsAnswer> &answer)
    {
        if (!answer)
            return QStringLiteral("no answer");
        if (answer->rcode == 3)
            return QStringLiteral("NXDOMAIN");
        if (answer->rcode != 0)
            return QStringLiteral("rcode %1").arg(answer->rcode);
        return answer->addresses.join(u' ');
    }
    static void expectFiltered(Host *pc, bool filtered, const char *when)
    {
        for (const NameCase &entry : Names)
            EXPECT_EQ(resolved(pc, entry.name).toStdString(), filtered ? entry.filtered : entry.unfiltered) << entry.name << ", " << when;
    }

    static inline std::unique_ptr<Resolver> school;
    static inline std::unique_ptr<Resolver> filter;
};

TEST_F(DaemonUrlFilter, OnTheFilterAnswersTheRoomsQueriesOffTheSchoolsResolverDoes)
{
    // At start each room as its defaults say: R101 without the filter, R102 with it.
    expectFiltered(pc1, false, "R101 at start");
    expectFiltered(pc2, true, "R102 at start");

    EXPECT_EQ(switchAndAsk(QStringLiteral("UFON"), QStringLiteral("R101")), u"R101,on,on,on,2");
    expectFiltered(pc1, true, "R101 on");

    EXPECT_EQ(switchAndAsk(QStringLiteral("UFOF"), QStringLiteral("R101"), QStringLiteral("R102")), u"R101,on,on,off,2");
    expectFiltered(pc1, false, "R101 off");
    expectFiltered(pc2, false, "R102 off as the second room");
    EXPECT_TRUE(filter->log().contains(u"query[A] chat.example from 10.1.1.1")) << filter->log().toStdString();
}

TEST_F(DaemonUrlFilter, TheRoomsIpv6QueriesAreFilteredToo)
{
    EXPECT_EQ(resolved(pc1, "chat.example", SchoolResolver6), u"203.0.113.81");
    EXPECT_EQ(switchAndAsk(QStringLiteral("UFON"), QStringLiteral("R101")), u"R101,on,on,on,2");
    EXPECT_EQ(resolved(pc1, "chat.example", SchoolResolver6), u"NXDOMAIN");
    EXPECT_EQ(resolved(pc1, "spiele.example", SchoolResolver6), u"0.0.0.0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return filter->log().contains(u"query[A] chat.example from fd01:1::1"); }, 2000))
        << filter->log().toStdString();
}

// A resolver library may keep its source port: the kernel then sees one flow, and a redirection
// acts on a flow's first packet only.
TEST_F(DaemonUrlFilter, AFlowThatBeganBeforeASwitchFollowsIt)
{
    const int flow = pc1->datagramFlow(SchoolResolver, 53);
    ASSERT_GE(flow, 0);
    auto ask = [&] {
        const std::optional<QByteArray> reply = Host::exchangeOn(flow, DnsQueryForA(QStringLiteral("chat.example")));
        return said(reply ? ReadDnsAnswer(*reply) : std::nullopt);
    };
    EXPECT_EQ(ask(), u"203.0.113.81");
    EXPECT_EQ(switchAndAsk(QStringLiteral("UFON"), QStringLiteral("R101")), u"R101,on,on,on,2");
    EXPECT_EQ(ask(), u"NXDOMAIN");
    EXPECT_EQ(switchAndAsk(QStringLiteral("UFOF"), QStringLiteral("R101")), u"R101,on,on,off,2");
    EXPECT_EQ(ask(), u"203.0.113.81");
    close(flow);
}

// UDP is closed as TCP is, in both families: with the intranet off and no filter, the filter's
// resolver (no service) is out of reach.
TEST_F(DaemonUrlFilter, IntranetOffClosesUdpOverBothFamilies)
{
    for (const QString &server : {FilterResolver, FilterResolver6})
        EXPECT_EQ(resolved(pc1, "schule.example", server), u"203.0.113.10") << server.toStdString();
    EXPECT_EQ(switchAndAsk(QStringLiteral("IROF"), QStringLiteral("R101")), u"R101,on,off,off,2");
    for (const QString &server : {FilterResolver, FilterResolver6})
        EXPECT_EQ(resolved(pc1, "schule.example", server), u"no answer") << server.toStdString();
    for (const QString &server : {SchoolResolver, SchoolResolver6})
        EXPECT_EQ(resolved(pc1, "schule.example", server), u"203.0.113.10") << server.toStdString();
}

TEST_F(DaemonUrlFilter, ARestartKeepsTheFilter)
{
    switchAndAsk(QStringLiteral("UFON"), QStringLiteral("R101"));
    m_console.reset();
    daemon.stop();
    ASSERT_TRUE(RunProgram({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), QStringLiteral("minipt")}));
    expectFiltered(pc1, false, "without the table");
    ASSERT_TRUE(daemon.start(minuteMs));
    expectFiltered(pc1, true, "after the restart");
    EXPECT_EQ(ask(request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"R101,on,on,on,2");
}

TEST_F(DaemonUrlFilter, TheFilterStillAnswersWithTheInternetAndTheIntranetOff)
{
    switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101"));
    EXPECT_EQ(switchAndAsk(QStringLiteral("IROF"), QStringLiteral("R101")), u"R101,off,off,off,2");
    expectFiltered(pc1, false, "filter off: the school's resolver is a service");
    EXPECT_EQ(switchAndAsk(QStringLiteral("UFON"), QStringLiteral("R101")), u"R101,off,off,on,2");
    expectFiltered(pc1, true, "filter on: its resolver is not a service, yet it is the room's DNS now");
    EXPECT_FALSE(pc1->canConnect(IntranetHost, WebPort));
}

// A blocked WLAN group forwards nothing, to the internet or the school, and nothing of the rooms
// changes; opened, it goes through again. The consoles get the group's name from GGRP.
TEST_F(DaemonSwitches, AWlanGroupBlockedForwardsNothingAndOpenedEverythingAgain)
{
    EXPECT_EQ(ask(request(QStringLiteral("GGRP"))), u"Oberstufe");
    EXPECT_EQ(ask(request(QStringLiteral("GGRP"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"Oberstufe");
    ASSERT_TRUE(tablet->canConnect(Outside, WebPort));
    switchAndAsk(QStringLiteral("WLOF"), QStringLiteral("Oberstufe"));
    EXPECT_FALSE(tablet->canConnect(Outside, WebPort));
    EXPECT_EQ(tablet->connect(IntranetHost, WebPort, 500), Host::Connect::Refused) << "refused at once, not left hanging";
    EXPECT_TRUE(pc1->canConnect(Outside, WebPort)) << "a room is no part of the group";
    switchAndAsk(QStringLiteral("WLON"), QStringLiteral("Oberstufe"));
    EXPECT_TRUE(tablet->canConnect(Outside, WebPort));
    EXPECT_TRUE(tablet->canConnect(IntranetHost, WebPort));
    // An unknown group switches nothing and is said so.
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("WLON Oberstufe: OK")));
    switchAndAsk(QStringLiteral("WLOF"), QStringLiteral("Unterstufe"));
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("WLOF Unterstufe: NO")));
    EXPECT_TRUE(tablet->canConnect(Outside, WebPort));
}

// A console that waits for a word on every request: a switch in force is "OK", one that cannot
// be carried out "FEHLER" with its reason for the teacher.
class DaemonConfirming : public DaemonSwitches
{
protected:
    DaemonConfirming()
        : DaemonSwitches("Bestaetigungen = an\n")
    {
    }
};

TEST_F(DaemonConfirming, ASwitchIsConfirmedOnlyInForceAndARefusalSaysWhy)
{
    auto console = daemon.console();
    console->send(request(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(console->nextAntwort(), u"OK");
    EXPECT_FALSE(pc1->canConnect(Outside, WebPort));
    console->send(request(QStringLiteral("UFON"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(console->nextAntwort(), u"FEHLER");
    EXPECT_EQ(console->lastMember(QStringLiteral("GRUND")), u"kein Filter für R101 (Filter= fehlt in minipt-server.conf)");
}

class DaemonReset : public DaemonSwitches
{
protected:
    DaemonReset() { minuteMs = 400; }
};

TEST_F(DaemonReset, TheRoomsOwnResetRestoresItsDefaultsAlsoAcrossARestart)
{
    switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101"));
    EXPECT_FALSE(pc1->canConnect(Outside, WebPort));
    m_console.reset();
    daemon.stop();
    ASSERT_TRUE(daemon.start(minuteMs));
    // Reset = 2 minutes of 400 ms, counted from the switch, not from the restart.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pc1->canConnect(Outside, WebPort, 200); }, 5000));
    EXPECT_EQ(ask(request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"R101,on,on,off,2");
    EXPECT_TRUE(daemon.journal().contains(u"own reset after 2 minutes") || daemon.journal().contains(u"fell due"));
}

// An administrator lowers Reset while a countdown of the old length is saved: after the
// restart the room waits no longer than its Reset says now.
TEST_F(DaemonReset, ALoweredResetShortensASavedCountdown)
{
    switchAndAsk(QStringLiteral("INOF"), QStringLiteral("R101"));
    m_console.reset();
    daemon.stop();
    QFile state(daemon.path(QStringLiteral("state/zustand.ini")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(state.readAll());
    state.close();
    const QString inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs);
    text.replace(QRegularExpression(QStringLiteral("ResetUm=[^\\n]*")), QStringLiteral("ResetUm=") + inAnHour);
    ASSERT_TRUE(text.contains(inAnHour)) << text.toStdString();
    ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    state.write(text.toUtf8());
    state.close();

    ASSERT_TRUE(daemon.start(minuteMs));
    EXPECT_FALSE(pc1->canConnect(Outside, WebPort, 200));
    // Reset = 2 minutes of 400 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pc1->canConnect(Outside, WebPort, 200); }, 4000));
}

TEST_F(DaemonReset, AWlanGroupStaysBlockedAcrossARestartUntilItsOwnReset)
{
    switchAndAsk(QStringLiteral("WLOF"), QStringLiteral("Oberstufe"));
    EXPECT_FALSE(tablet->canConnect(Outside, WebPort, 200));
    m_console.reset();
    daemon.stop();
    ASSERT_TRUE(RunProgram({QStringLiteral("nft"), QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), QStringLiteral("minipt")}));
    ASSERT_TRUE(daemon.start(minuteMs));
    EXPECT_FALSE(tablet->canConnect(Outside, WebPort, 200)) << "the saved state rebuilt the group's block";
    // Reset = 2 minutes of 400 ms: the group's default (open) comes back by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tablet->canConnect(Outside, WebPort, 200); }, 5000));
    EXPECT_TRUE(daemon.journal().contains(u"WLAN Oberstufe: own reset after 2 minutes") || daemon.journal().contains(u"fell due"))
        << daemon.journal().toStdString();
}

} // namespace

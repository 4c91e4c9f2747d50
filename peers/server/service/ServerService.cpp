#include "peers/server/service/ServerService.h"

#include "peers/server/core/CredentialFile.h"
#include "peers/server/service/KeyPair.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <algorithm>
#include <cstdlib>

namespace {

// How often the firewall is compared with the kernel when no event said it changed.
constexpr int FirewallCheckFloorMs = 1000;

QList<PcEntry> everyPc(const ConfiguredRooms &rooms)
{
    QList<PcEntry> pcs;
    for (const QString &room : rooms.computerRooms())
        pcs += rooms.pcs(room);
    return pcs;
}

QHash<QString, SwitchStates> defaultsOf(const ConfiguredRooms &rooms)
{
    QHash<QString, SwitchStates> defaults;
    for (const RoomConfig &room : rooms.all()) {
        if (room.computerRoom)
            defaults.insert(room.name, room.defaults);
    }
    return defaults;
}

DispatchPolicy policyOf(const ServerConfig &config, int minuteMs)
{
    DispatchPolicy policy;
    policy.tokenMode = config.tokenMode;
    policy.tokenMinutes = config.tokenMinutes;
    policy.minuteMs = minuteMs;
    policy.secretsOnlyOverTls = true;
    policy.failedLoginsAllowed = config.failedLoginsPerSource;
    policy.failedLoginWindowMs = 60000;
    // A console sends its password with every request; PAM is asked again after five minutes.
    policy.verifiedPasswordMs = 5 * 60000;
    return policy;
}

} // namespace

ServerService::ServerService(ServerConfig config, QList<RoomConfig> rooms, QList<WlanGroupConfig> wlanGroups, int minuteMs,
                             const ServerJournal &journal)
    : m_config(std::move(config))
    , m_minuteMs(minuteMs)
    , m_journal(journal)
    , m_rooms(std::move(rooms))
    , m_wlanGroups(std::move(wlanGroups))
    , m_store(m_config.stateDir + QStringLiteral("/zustand.ini"))
    , m_switches(m_rooms, m_wlanGroups, m_config, m_store, m_firewall, journal)
    , m_tableWatch(FirewallCheckFloorMs)
    , m_printers(m_rooms, journal)
    , m_accounts(m_config.teachersGroup)
    , m_secrets(m_config.agentPasswordFile, m_config.vncPlainFile, m_config.vncPasswordFile, journal)
    , m_requests(m_secrets)
    , m_limits(ServerAgentLimits(m_config.agentPort))
    , m_relay(m_requests, m_limits, m_rooms.all(), m_config.commandsRelayed, m_config.wakePort, journal)
    , m_presence(m_requests, m_limits, everyPc(m_rooms), m_config.loginPollSeconds * 1000, &journal)
    , m_files(m_config.files.service.isEmpty() ? nullptr : std::make_unique<FileService>(m_config.files.service, journal))
    , m_dispatch(ServerBackends{m_rooms, m_presence, m_switches, m_printers, m_accounts, m_secrets, m_relay, &m_switches, m_files.get()},
                 policyOf(m_config, minuteMs))
{
    QObject::connect(&m_dispatch, &ServerDispatch::logLine, [this](const QString &line) { m_journal.note(line); });
    QObject::connect(&m_dispatch, &ServerDispatch::roomChanged, [this](const QString &room) { rememberReset(room); });
    QObject::connect(&m_tableWatch, &NftTableWatch::mayHaveChanged, [this] { m_switches.keepInForce(); });
}

void ServerService::checkFirewall()
{
    m_switches.keepInForce();
}

ServerService::~ServerService() = default;

Status ServerService::loadTls()
{
    if (const Status key = CheckCredentialFile(m_config.key); !key)
        return key;
    QFile certificateFile(CredentialFile(m_config.certificate));
    QFile keyFile(CredentialFile(m_config.key));
    if (!certificateFile.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("%1: %2").arg(certificateFile.fileName(), certificateFile.errorString()));
    if (!keyFile.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("%1: %2").arg(keyFile.fileName(), keyFile.errorString()));
    // The first certificate is the server's; the rest is its chain up to the school's CA.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
    if (chain.isEmpty())
        return Failure(QStringLiteral("%1: kein PEM-Zertifikat").arg(certificateFile.fileName()));
    const QByteArray keyPem = keyFile.readAll();
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        return Failure(QStringLiteral("%1: kein privater PEM-Schlüssel (RSA oder EC)").arg(keyFile.fileName()));
    if (const Status pair = CheckKeyPair(chain.first(), keyPem); !pair)
        return Failure(QStringLiteral("%1 und %2: %3").arg(certificateFile.fileName(), keyFile.fileName(), pair.reason()));
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setLocalCertificateChain(chain);
    m_tls.setPrivateKey(key);
    m_tls.setPeerVerifyMode(QSslSocket::VerifyNone); // consoles prove themselves with AUTH, not with certificates
    return Succeeded();
}

Status ServerService::prepare()
{
    QStringList faults;
    if (const Status tls = loadTls(); !tls)
        faults << tls.reasons();
    for (const QString &secret : {m_secrets.agentFile(), m_secrets.vncFile()}) {
        if (const Status usable = CheckCredentialFile(secret); !usable)
            faults << usable.reasons();
    }
    QHash<QString, bool> wlanDefaults;
    for (const WlanGroupConfig &group : std::as_const(m_wlanGroups))
        wlanDefaults.insert(group.name, group.open);
    if (const Status loaded = m_store.load(defaultsOf(m_rooms), wlanDefaults); !loaded)
        faults << loaded.reasons();
    if (!faults.isEmpty())
        return Failure(faults);
    return Succeeded();
}

Status ServerService::start()
{
    if (!QDir().mkpath(m_config.stateDir))
        return Failure(QStringLiteral("%1: cannot create the state folder").arg(m_config.stateDir));
    if (const Status switches = m_switches.start(); !switches)
        return Failure(QStringLiteral("nftables: %1").arg(switches.reason()));
    if (m_config.firewall && !m_tableWatch.start())
        m_journal.warning(QStringLiteral("nftables: die Änderungen der Firewall sind nicht zu hören; die Tabelle wird "
                                         "jede Sekunde geprüft"));
    resumeResets();

    ListenerSettings settings;
    settings.address = m_config.listen;
    settings.tlsPort = m_config.tlsPort;
    if (m_config.plainPort)
        settings.plainPort = m_config.port;
    settings.connectionsPerSource = m_config.connectionsPerSource;
    settings.confirmEveryRequest = m_config.confirmEveryRequest;
    settings.tls = m_tls;
    m_listener = std::make_unique<ServerListener>(m_dispatch, m_journal, settings);
    if (const Status listening = m_listener->listen(); !listening)
        return listening;
    if (m_config.plainPort)
        m_journal.warning(QStringLiteral("the plain port %1 is open (Klartext=an); passwords cross the network unencrypted there")
                              .arg(m_listener->plainPort()));
    m_presence.start();
    m_journal.note(QStringLiteral("listening on %1, TLS port %2; %3 computer rooms")
                       .arg(m_config.listen.toString())
                       .arg(m_listener->tlsPort())
                       .arg(m_rooms.computerRooms().size()));
    return Succeeded();
}

// A reset that fell due while the daemon was down is done now; one still ahead counts on.
void ServerService::resumeResets()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &room : m_store.rooms()) {
        const std::optional<QDateTime> at = m_store.resetAt(room);
        if (!at)
            continue;
        // A Reset lowered since the countdown began: the room waits no longer than it says now.
        const QString groupPrefix = QLatin1String(WlanSectionPrefix);
        const int minutes = room.startsWith(groupPrefix) ? m_switches.resetMinutes(room.mid(groupPrefix.size()))
                                                         : m_rooms.resetMinutes(room);
        if (minutes <= 0) {
            rememberReset(room);
            continue;
        }
        const qint64 remaining = std::min(now.msecsTo(*at), qint64(minutes) * m_minuteMs);
        if (remaining <= 0) {
            m_journal.note(QStringLiteral("%1: its reset fell due while the server was down").arg(room));
            m_dispatch.restoreDefaults(room);
        } else {
            m_dispatch.resets().resume(room, remaining);
        }
    }
}

void ServerService::rememberReset(const QString &room)
{
    const qint64 remaining = m_dispatch.resets().remainingMs(room);
    const std::optional<QDateTime> at = remaining >= 0 ? std::optional<QDateTime>(QDateTime::currentDateTimeUtc().addMSecs(remaining))
                                                       : std::nullopt;
    // A countdown that runs on as saved needs no second write: the switch saved its state
    // already, and each write waits for the disk.
    const std::optional<QDateTime> saved = m_store.resetAt(room);
    if (at.has_value() == saved.has_value() && (!at || std::abs(saved->msecsTo(*at)) < 1000))
        return;
    m_store.setResetAt(room, at);
    if (const Status saved = m_store.save(); !saved)
        m_journal.error(QStringLiteral("room %1: the state is not saved: %2").arg(room, saved.reason()));
}

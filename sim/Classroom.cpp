#include "Classroom.h"

#include "HostilePictures.h"

#include "Agent.h"
#include "RandomFaults.h"
#include "ScreenPicture.h"
#include "ServerDaemon.h"
#include "TlsMaterial.h"
#include "VncScreen.h"
#include "WakeOnLanListener.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <optional>

namespace sim {
namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.setPermissions(permissions);
    return true;
}

QByteArray readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

} // namespace

Classroom::Classroom(ClassroomOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_world(std::make_unique<World>(m_options))
{
    connect(m_world.get(), &World::logLine, this, &Classroom::logLine);
    const HostilePicture kinds[] = {HostilePicture::Progressive8K, HostilePicture::Cut, HostilePicture::Header60000,
                                    HostilePicture::Noise};
    const int hostile = std::min(m_options.hostilePictures, int(m_world->pcs().size()));
    for (int i = 0; i < hostile; ++i) {
        const HostilePicture kind = kinds[i % 4];
        m_world->setScreenJpeg(i, hostilePicture(kind, QSize(8000, 8000)));
    }
}

Classroom::~Classroom() = default;

bool Classroom::prepareTls(QString *error, QSslConfiguration &configuration)
{
    QByteArray certificatePem;
    QByteArray keyPem;
    if (!m_options.certFile.isEmpty() || !m_options.keyFile.isEmpty()) {
        certificatePem = readFile(m_options.certFile, error);
        if (certificatePem.isEmpty())
            return false;
        keyPem = readFile(m_options.keyFile, error);
        if (keyPem.isEmpty())
            return false;
        m_caPath = m_options.caFile;
    } else {
        const auto material = makeTlsMaterial(error);
        if (!material)
            return false;
        QString folder = m_options.tlsDir;
        if (folder.isEmpty()) {
            m_tlsDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/minipt-classroom-XXXXXX"));
            if (!m_tlsDir->isValid()) {
                *error = QStringLiteral("cannot create a folder for the certificates");
                return false;
            }
            folder = m_tlsDir->path();
        } else if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("cannot create %1").arg(folder);
            return false;
        }
        const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto secret = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        m_caPath = folder + QStringLiteral("/ca.pem");
        if (!writeFile(m_caPath, material->caCertificatePem, readable, error)
            || !writeFile(folder + QStringLiteral("/server.pem"), material->certificatePem, readable, error)
            || !writeFile(folder + QStringLiteral("/server.key"), material->privateKeyPem, secret, error))
            return false;
        certificatePem = material->certificatePem;
        keyPem = material->privateKeyPem;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificatePem, QSsl::Pem);
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        *error = QStringLiteral("the TLS certificate or key cannot be read");
        return false;
    }
    configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return true;
}

// The console knows one agent port and one VNC port for all PCs, so every PC listens on the same
// port: the wanted one, or (wanted 0) random high ports until one binds on every PC address.
template <typename Listener>
std::optional<quint16> listenOnEveryPc(std::vector<std::unique_ptr<Listener>> &listeners, int wanted,
                                       const QString &what, QString *error)
{
    if (wanted > 0) {
        for (auto &listener : listeners) {
            if (!listener->listen(quint16(wanted), error))
                return std::nullopt;
        }
        return quint16(wanted);
    }
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 60000));
        QString ignored;
        bool all = true;
        for (auto &listener : listeners) {
            if (!listener->listen(port, &ignored)) {
                all = false;
                break;
            }
        }
        if (all)
            return port;
        for (auto &listener : listeners)
            listener->close();
    }
    *error = QStringLiteral("no free %1 port binds on every PC address").arg(what);
    return std::nullopt;
}

bool Classroom::simulatesPc(int pc) const
{
    return !m_options.realAgents.contains(m_world->pcs()[size_t(pc)].address);
}

bool Classroom::listenAgents(QString *error)
{
    for (const QString &address : m_options.realAgents) {
        if (m_world->pcIndexByAddress(address) < 0) {
            *error = QStringLiteral("no PC has the address %1 (--real-agent)").arg(address);
            return false;
        }
    }
    for (int i = 0; i < int(m_world->pcs().size()); ++i) {
        if (!simulatesPc(i))
            continue;
        auto agent = std::make_unique<Agent>(i, *m_world, m_journal, m_options, m_painters);
        connect(agent.get(), &Agent::logLine, this, &Classroom::logLine);
        m_agents.push_back(std::move(agent));
    }
    // The first picture a thread draws loads its fonts, which takes a loaded machine a second:
    // done now, the first polls of a console find the painters warm. They stay for the run.
    m_painters.setExpiryTimeout(-1);
    if (!m_agents.empty()) {
        for (int i = 0; i < m_painters.maxThreadCount(); ++i)
            m_painters.start([size = m_options.screenSize] { (void)drawScreen(PcState{}, size, QDateTime::currentDateTime()); });
    }
    const auto port = listenOnEveryPc(m_agents, m_options.agentPort, QStringLiteral("agent"), error);
    m_agentPort = port.value_or(0);
    return port.has_value();
}

bool Classroom::listenVncScreens(QString *error)
{
    if (m_options.vncPort < 0)
        return true;
    for (int i = 0; i < int(m_world->pcs().size()); ++i) {
        if (!simulatesPc(i))
            continue;
        auto screen = std::make_unique<VncScreen>(i, *m_world, m_journal, m_options);
        connect(screen.get(), &VncScreen::logLine, this, &Classroom::logLine);
        m_vncScreens.push_back(std::move(screen));
    }
    const auto port = listenOnEveryPc(m_vncScreens, m_options.vncPort, QStringLiteral("VNC"), error);
    m_vncPort = port.value_or(0);
    return port.has_value();
}

bool Classroom::start(QString *error)
{
    if (!m_journal.open(m_options.journalPath, error))
        return false;

    QSslConfiguration tls;
    if (m_options.tlsPort >= 0 && !prepareTls(error, tls))
        return false;
    m_server = std::make_unique<ServerDaemon>(*m_world, m_journal, m_options);
    connect(m_server.get(), &ServerDaemon::logLine, this, &Classroom::logLine);
    if (!m_server->listen(m_options.serverPort, m_options.tlsPort, tls, error))
        return false;

    if (!listenAgents(error) || !listenVncScreens(error))
        return false;

    if (m_options.wolPort >= 0) {
        m_wol = std::make_unique<WakeOnLanListener>(*m_world, m_journal);
        connect(m_wol.get(), &WakeOnLanListener::logLine, this, &Classroom::logLine);
        if (!m_wol->listen(m_options.listenAddress, quint16(m_options.wolPort), error))
            return false;
    }

    if (m_options.randomFaultsMs > 0) {
        m_randomFaults = std::make_unique<RandomFaults>(*this, m_options.randomSeed);
        connect(m_randomFaults.get(), &RandomFaults::logLine, this, &Classroom::logLine);
        m_randomFaults->start(m_options.randomFaultsMs);
    }
    return true;
}

bool Classroom::resetPending(const QString &room) const
{
    return m_server && m_server->dispatch().resetPending(room);
}

quint16 Classroom::serverPort() const
{
    return m_server ? m_server->plainPort() : 0;
}

quint16 Classroom::tlsPort() const
{
    return m_server ? m_server->tlsPort() : 0;
}

quint16 Classroom::wolPort() const
{
    return m_wol ? m_wol->port() : 0;
}

void Classroom::stopServer()
{
    m_server->stop();
}

void Classroom::startServer()
{
    m_server->start();
}

void Classroom::setAccount(const QString &user, const QString &password)
{
    m_options.accounts.insert(user, password);
}

void Classroom::setServerFaults(Faults faults)
{
    m_options.serverFaults = faults;
    if (m_server)
        m_server->setFaults(faults);
}

Faults Classroom::serverFaults() const
{
    return m_options.serverFaults;
}

Agent *Classroom::agentAt(const QString &address) const
{
    for (const auto &agent : m_agents) {
        if (agent->address() == address)
            return agent.get();
    }
    return nullptr;
}

bool Classroom::setAgentFaults(const QString &address, Faults faults)
{
    if (m_world->pcIndexByAddress(address) < 0)
        return false;
    m_options.agentFaults.insert(address, faults);
    if (Agent *agent = agentAt(address))
        agent->setFaults(faults);
    Q_EMIT logLine(QStringLiteral("agent %1 faults: %2").arg(address, formatFaults(faults)));
    return true;
}

int Classroom::vncViewers(const QString &address) const
{
    const int pc = m_world->pcIndexByAddress(address);
    for (const auto &screen : m_vncScreens) {
        if (screen->pcIndex() == pc)
            return screen->viewerCount();
    }
    return 0;
}

bool Classroom::agentListening(const QString &address) const
{
    const Agent *agent = agentAt(address);
    return agent && agent->isListening();
}

} // namespace sim

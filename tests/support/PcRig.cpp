#include "support/PcRig.h"

#include "base/ui/ButtonPanel.h"
#include "pcs/AgentPoller.h"
#include "pcs/PictureDecoder.h"
#include "pcs/ui/PcSubsystem.h"
#include "server/LoginPolling.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"

#include <QJsonObject>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

sim::ClassroomOptions classroomOptions(int pcCount, const std::function<void(sim::ClassroomOptions &)> &tweak)
{
    sim::ClassroomOptions options = sim::ClassroomOptions::defaults();
    options.rooms = {{QStringLiteral("R101"), pcCount, true, 45}};
    options.ownRoom = QStringLiteral("R101");
    options.serverPort = -1;
    options.tlsPort = -1;
    options.wolPort = -1;
    options.agentPort = 0;
    options.vncPort = 0;
    options.agentPassword.clear();
    options.loginChurnMs = 0;
    options.screenSize = QSize(640, 400);
    options.faultPauseMs = 40;
    if (tweak)
        tweak(options);
    return options;
}

std::unique_ptr<sim::Classroom> startClassroom(sim::ClassroomOptions options)
{
    auto classroom = std::make_unique<sim::Classroom>(std::move(options));
    QString error;
    EXPECT_TRUE(classroom->start(&error)) << qPrintable(error);
    return classroom;
}

QStringList configLines(const sim::Classroom &classroom, const QStringList &extraLines)
{
    // Port 1 on loopback: nothing listens, so no server reply ever changes the room under test.
    QStringList lines{QStringLiteral("[Programm]"),
                      QStringLiteral("ServerIP=127.0.0.1"),
                      QStringLiteral("Port=1"),
                      QStringLiteral("UseAuth=0"),
                      QStringLiteral("debug=1"),
                      QStringLiteral("Netzwerk_delayTime=10"),
                      QStringLiteral("TCPTimeout_CL=400"),
                      QStringLiteral("TCPTimeout_SE=60000"),
                      QStringLiteral("GetInfoLoop=600000"),
                      QStringLiteral("LoginsAbfragen=0"),
                      QStringLiteral("TestScreenIP=127.42.1.1")};
    // A key given by the test replaces the rig's own line for it.
    for (const QString &extra : extraLines) {
        const QString key = extra.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        lines.removeIf([&](const QString &line) { return line.startsWith(key, Qt::CaseInsensitive); });
        lines << extra;
    }
    lines << QStringLiteral("[ZeigWart]") << QStringLiteral("Port=%1").arg(classroom.agentPort())
          << QStringLiteral("UseAuth=0");
    return lines;
}

} // namespace

PcRig::PcRig(int pcCount, const QStringList &extraLines, const std::function<void(sim::ClassroomOptions &)> &tweak)
    : m_classroom(startClassroom(classroomOptions(pcCount, tweak)))
{
    // The fixture writes its configuration when it is made; it is made again with the lines
    // that know the agent port.
    console.writeFile(QStringLiteral("mini_pt.cfg"),
                      configLines(*m_classroom, extraLines).join(QLatin1Char('\n')).toUtf8() + '\n');
    console.start();
    m_pcs = &console.program->pcSubsystem();
    // Ticks come from the test; the own address is set by the tests that need one.
    m_pcs->Timer_GetinfoAbfragen()->stop();
    m_pcs->poller().setOwnAddress(QStringLiteral("127.0.0.9"));
    window().buttonPanel().PrimaryButton(PcListFunction)->setEnabled(true);
}

PcRig::~PcRig() = default;

RoomModel &PcRig::rooms() const
{
    return m_pcs->rooms();
}

void PcRig::loadRoom()
{
    std::vector<PcEntry> pcs;
    for (const sim::PcState &pc : world().pcs())
        pcs.push_back({pc.name, pc.address, pc.mac});
    rooms().CurrentRoom = QStringLiteral("R101");
    rooms().replaceCurrentRoomPcs(pcs);
}

QString PcRig::address(int pc) const
{
    return m_classroom->world().pcs()[std::size_t(pc)].address;
}

bool PcRig::waitIdle(int waitMs)
{
    const AgentPoller &poller = m_pcs->poller();
    const PictureDecoder &decoder = m_pcs->decoder();
    // Pictures are decoded on worker threads after the polls end; idle is when they are shown.
    return QTest::qWaitFor([&] { return poller.isIdle() && decoder.isIdle(); }, waitMs);
}

bool PcRig::tick(int waitMs)
{
    m_pcs->poller().Timer_GetinfoAbfragenTimer();
    return waitIdle(waitMs);
}

QStringList PcRig::agentCommands(int pc) const
{
    QStringList commands;
    const QString listener = QStringLiteral("agent ") + address(pc);
    for (const QJsonObject &entry : m_classroom->journal()) {
        if (entry.value(QStringLiteral("listener")).toString() != listener)
            continue;
        const QJsonObject request =
            QJsonDocument::fromJson(entry.value(QStringLiteral("request")).toString().toUtf8()).object();
        commands << request.value(QStringLiteral("BEFEHL")).toString();
    }
    return commands;
}

int PcRig::logCount(const QString &prefix) const
{
    const QStringList entries = log();
    return int(std::count_if(entries.cbegin(), entries.cend(), [&](const QString &e) { return e.startsWith(prefix); }));
}

#include "support/ClassroomConsole.h"

#include "server/HostIdentity.h"

#include <QTest>

#include <gtest/gtest.h>

sim::ClassroomOptions ClassroomConsole::testOptions()
{
    sim::ClassroomOptions options = sim::ClassroomOptions::defaults();
    options.serverPort = 0;
    options.tlsPort = 0;
    options.agentPort = 0;
    options.vncPort = 0;
    options.wolPort = -1;
    // Without a login dialog the console logs in as the user running it, with no password.
    options.accounts.insert(ReadUserName(), QString());
    options.minuteMs = 1000;
    options.screenSize = QSize(320, 240);
    options.faultPauseMs = 100;
    options.slowReplyMs = 800;
    return options;
}

ClassroomConsole::ClassroomConsole(sim::ClassroomOptions options)
    : classroom(std::make_unique<sim::Classroom>(std::move(options)))
{
    QString error;
    EXPECT_TRUE(classroom->start(&error)) << error.toStdString();
}

QStringList ClassroomConsole::config(const QStringList &programm, const QStringList &zeigwart) const
{
    // Extra lines come first: the first occurrence of a key is the one that counts.
    QStringList lines{QStringLiteral("[Programm]")};
    lines << programm;
    lines << QStringLiteral("ServerIP=127.0.0.1")
          << QStringLiteral("Port=%1").arg(classroom->serverPort())
          << QStringLiteral("SSLPort=%1").arg(classroom->tlsPort())
          << QStringLiteral("TestScreenIP=127.42.1.1");
    lines << QStringLiteral("[ZeigWart]");
    lines << zeigwart;
    lines << QStringLiteral("Port=%1").arg(classroom->agentPort());
    return lines;
}

ConsoleFixture &ClassroomConsole::makeConsole(const QStringList &programm, const QStringList &zeigwart)
{
    console = std::make_unique<ConsoleFixture>(config(programm, zeigwart));
    return *console;
}

QStringList ClassroomConsole::serverRequests() const
{
    QStringList requests;
    for (const QJsonObject &entry : classroom->journal()) {
        if (!entry.value(QStringLiteral("listener")).toString().startsWith(QStringLiteral("agent"))
            && entry.value(QStringLiteral("listener")).toString() != QStringLiteral("wol"))
            requests << entry.value(QStringLiteral("request")).toString();
    }
    return requests;
}

QStringList ClassroomConsole::agentRequests(const QString &address) const
{
    QStringList requests;
    const QString listener = QStringLiteral("agent ") + address;
    for (const QJsonObject &entry : classroom->journal()) {
        if (entry.value(QStringLiteral("listener")).toString() == listener)
            requests << entry.value(QStringLiteral("request")).toString();
    }
    return requests;
}

bool ClassroomConsole::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

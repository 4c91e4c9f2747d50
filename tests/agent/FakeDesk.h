#pragma once

#include "peers/agent/core/SeatControl.h"
#include "peers/agent/core/SessionDesk.h"

#include <QObject>
#include <QStringList>

// The graphical session as the agent sees it, recording what it is asked to do.
class FakeDesk : public SessionDesk
{
public:
    bool present() const override { return helperThere; }
    void setLock(LockMode mode) override { lock = mode; ++calls; }
    void showMessage(const QString &text) override { messages << text; ++calls; }
    QByteArray latestScreen() override { ++screenAsked; return screen; }
    void openUrl(const QString &url) override { urls << url; ++calls; }
    void runCommand(const QString &command) override { commands << command; ++calls; }

    bool helperThere = true;
    QByteArray screen;
    LockMode lock = LockMode::None;
    QStringList messages, urls, commands;
    int calls = 0;
    int screenAsked = 0;
};

// logind as the agent sees it: a user, and the calls it received.
class FakeSeat : public SeatControl
{
public:
    void askActiveUser(QObject *, std::function<void(const QString &user)> answer) override { answer(user); }
    void askIsActiveSessionProcess(QObject *, quint32 pid, std::function<void(bool active)> answer) override
    {
        answer(activeProcesses.contains(pid));
    }
    void watchActiveSession(QObject *, std::function<void()> changed) override { activeSessionChanged = std::move(changed); }
    void terminateActiveSession() override { calls << QStringLiteral("TerminateSession"); }
    void reboot() override { calls << QStringLiteral("Reboot"); }
    void powerOff() override { calls << QStringLiteral("PowerOff"); }

    QString user = QStringLiteral("anna");
    QStringList calls;
    QList<quint32> activeProcesses;
    // Call to play another session becoming the active one.
    std::function<void()> activeSessionChanged = [] {};
};

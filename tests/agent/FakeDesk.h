#pragma once

#include "peers/agent/core/SeatControl.h"
#include "peers/agent/core/SessionDesk.h"

#include <QObject>
#include <QStringList>

#include <vector>

// The graphical session as the agent sees it, recording what it is asked to do.
class FakeDesk : public SessionDesk
{
public:
    bool present() const override { return helperThere; }
    void setLock(LockMode mode) override { lock = mode; ++calls; }
    LockState lockState() const override { return state; }
    void showMessage(const QString &text) override { messages << text; ++calls; }
    void askScreen(QObject *, std::function<void(const QByteArray &jpeg)> answer) override
    {
        ++screenAsked;
        answer(screen);
    }
    void openUrl(const QString &url) override { urls << url; ++calls; }
    void runCommand(const QString &command) override { commands << command; ++calls; }

    bool helperThere = true;
    QByteArray screen;
    LockMode lock = LockMode::None;
    LockState state = LockState::Off;
    QStringList messages, urls, commands;
    int calls = 0;
    int screenAsked = 0;
};

// logind as the agent sees it: a user, and the calls it received.
class FakeSeat : public SeatControl
{
public:
    void askActiveUser(QObject *, std::function<void(const QString &user)> answer) override { answer(user); }
    void askActiveDisplay(QObject *, std::function<void(const QString &display)> answer) override { answer(display); }
    void askIsActiveSessionProcess(QObject *, quint32 pid, std::function<void(bool active)> answer) override
    {
        answer(activeProcesses.contains(pid));
    }
    // Every watcher is told, as logind's signal reaches every one.
    void watchActiveSession(QObject *, std::function<void()> changed) override { watchers.push_back(std::move(changed)); }
    void terminateActiveSession() override { calls << QStringLiteral("TerminateSession"); }
    void reboot(bool overrideInhibitors) override { calls << QStringLiteral("Reboot") + (overrideInhibitors ? "!" : ""); }
    void powerOff(bool overrideInhibitors) override { calls << QStringLiteral("PowerOff") + (overrideInhibitors ? "!" : ""); }

    QString user = QStringLiteral("anna");
    QString display;
    QStringList calls;
    QList<quint32> activeProcesses;
    std::vector<std::function<void()>> watchers;
    // Call to play another session becoming the active one.
    void activeSessionChanged()
    {
        for (const auto &watcher : watchers)
            watcher();
    }
};

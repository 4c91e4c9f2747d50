#pragma once

#include "FakeDesk.h"
#include "common/AgentExchange.h"
#include "common/AgentRequestBuilder.h"
#include "common/LogSink.h"
#include "common/MessageBuilder.h"
#include "common/MessageRecord.h"
#include "common/ReversePairs.h"
#include "peers/agent/core/AgentConfig.h"
#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/AgentServer.h"
#include "peers/agent/core/PasswordCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Requests as the console builds them, with the password in its pair-reversed form.
class ConsoleRequests : public AgentRequestBuilder
{
public:
    explicit ConsoleRequests(std::optional<QByteArray> password) : m_password(std::move(password)) {}
    QByteArray BuildAgentMessage(const QString &befehl, const QString &text) const override
    {
        return AgentRequestText(befehl, text, m_password ? &*m_password : nullptr);
    }

private:
    std::optional<QByteArray> m_password;
};

class LogLines : public LogSink
{
public:
    void WriteLog(const QString &text) override { lines << text; }
    QStringList lines;
};

// One agent on 127.0.0.1 with a fake session and seat, its password "geheim-16-Zeichen"
// in an MD5 file, and its journal kept in `journal`.
struct AgentRig
{
    static inline const QByteArray Password = "geheim16Zeichen!";

    explicit AgentRig(AgentConfig base = {}, SessionDesk *deskOverride = nullptr, SeatControl *seatOverride = nullptr)
        : config(std::move(base))
    {
        config.passwordFile = dir.filePath(QStringLiteral("zw.md5"));
        QFile md5(config.passwordFile);
        if (md5.open(QIODevice::WriteOnly))
            md5.write(QCryptographicHash::hash(Password, QCryptographicHash::Md5).toHex() + "\r\n");
        check = std::make_unique<PasswordCheck>(config.passwordFile);
        server = std::make_unique<AgentServer>(
            AgentContext{config, *check, journal, deskOverride ? *deskOverride : desk, seatOverride ? *seatOverride : seat});
        EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }

    // One exchange of the console's own code against this agent; the outcome, and the reply.
    struct Result
    {
        AgentExchange::Outcome outcome = AgentExchange::Outcome::NotReached;
        std::optional<QJsonObject> reply;
        QByteArray picture;
    };
    Result exchange(const QString &command, const QString &text = {}, std::optional<QByteArray> password = Password)
    {
        ConsoleRequests requests(password);
        LogLines log;
        AgentLimits limits;
        limits.port = server->port();
        limits.connectMs = 2000;
        limits.replyMs = 2000;
        const AgentExchange::Kind kind = command == u"GINF"   ? AgentExchange::Kind::Info
                                         : command == u"GSCR" ? AgentExchange::Kind::Screen
                                                              : AgentExchange::Kind::Command;
        AgentExchange exchange(QStringLiteral("127.0.0.1"), command, requests.BuildAgentMessage(command, text), kind,
                               limits, requests, log, dir.filePath(QStringLiteral("picture.jpg")));
        Result result;
        QObject::connect(&exchange, &AgentExchange::replyReceived, [&](const myTJSONData &reply) {
            if (reply.Valid)
                result.reply = reply.Root;
        });
        QObject::connect(&exchange, &AgentExchange::pictureReceived, [&](const QString &file) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                result.picture = f.readAll();
        });
        QSignalSpy finished(&exchange, &AgentExchange::finished);
        exchange.start();
        if (finished.wait(10000))
            result.outcome = finished.first().first().value<AgentExchange::Outcome>();
        return result;
    }

    QTemporaryDir dir;
    AgentConfig config;
    QStringList journalLines;
    AgentJournal journal{[this](const QString &line) { journalLines << line; }};
    FakeDesk desk;
    FakeSeat seat;
    std::unique_ptr<PasswordCheck> check;
    std::unique_ptr<AgentServer> server;
};

#pragma once

#include "support/EndsWithTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A bus of our own with python3-dbusmock's logind template on it, so logind calls are real D-Bus
// calls that the test can count, and nothing on the machine is ever rebooted.
class PrivateLogind
{
public:
    PrivateLogind()
    {
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        endsWithTest(m_bus);
        m_bus.start();
        if (!m_bus.waitForStarted(5000) || !QTest::qWaitFor([this] { return m_bus.canReadLine(); }, 10000))
            return;
        address = QString::fromUtf8(m_bus.readLine().trimmed());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        m_mock.setProcessEnvironment(environment);
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's own interpreter: the python3-dbusmock package lives there.
        endsWithTest(m_mock);
        m_mock.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                      QStringLiteral("--template"), QStringLiteral("logind")});
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, address));
        // ready() tells the test whether it came up.
        (void)QTest::qWaitFor(
            [this] {
                return connection->isConnected()
                       && connection->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value();
            },
            20000);
    }

    ~PrivateLogind()
    {
        if (connection)
            QDBusConnection::disconnectFromBus(address);
        for (QProcess *process : {&m_mock, &m_bus}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(1000);
        }
    }

    bool ready() const
    {
        return connection && connection->isConnected()
               && connection->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value();
    }

    QDBusMessage mock(const QString &method, const QVariantList &arguments = {},
                      const QString &path = QStringLiteral("/org/freedesktop/login1")) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), path,
                                                           QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(arguments);
        return connection->call(call, QDBus::Block, 5000);
    }

    // A session on seat0, made the active one.
    bool addActiveSession(const QString &id, uint uid, const QString &user) const
    {
        return mock(QStringLiteral("AddSession"), {id, QStringLiteral("seat0"), uid, user, true}).type()
               == QDBusMessage::ReplyMessage;
    }

    // Session `id` becomes an X11 session on `display` (":5"), as logind shows a graphical login.
    bool setX11Display(const QString &id, const QString &display) const
    {
        const QVariantMap properties{{QStringLiteral("Type"), QStringLiteral("x11")},
                                     {QStringLiteral("Display"), display}};
        return mock(QStringLiteral("UpdateProperties"), {QStringLiteral("org.freedesktop.login1.Session"), properties},
                    QStringLiteral("/org/freedesktop/login1/session/") + id)
                   .type()
               == QDBusMessage::ReplyMessage;
    }

    // The template has no GetSessionByPID: this one tells that process `pid` belongs to session
    // `id`, and every other process to no session, as logind does for a process outside any login.
    bool answerSessionByPid(quint32 pid, const QString &id) const
    {
        const QString code = QStringLiteral(
                                 "if args[0] == %1:\n"
                                 "    ret = dbus.ObjectPath('/org/freedesktop/login1/session/%2')\n"
                                 "else:\n"
                                 "    raise dbus.exceptions.DBusException('no session for that process', "
                                 "name='org.freedesktop.login1.NoSessionForPID')")
                                 .arg(pid)
                                 .arg(id);
        return mock(QStringLiteral("AddMethod"), {QStringLiteral("org.freedesktop.login1.Manager"),
                                                  QStringLiteral("GetSessionByPID"), QStringLiteral("u"),
                                                  QStringLiteral("o"), code})
                   .type()
               == QDBusMessage::ReplyMessage;
    }

    // The logind methods called since the last clearCalls(), each as "Name(arguments)".
    QStringList calls() const;
    void clearCalls() const { mock(QStringLiteral("ClearCalls")); }

    QString address;
    std::unique_ptr<QDBusConnection> connection;

private:
    QProcess m_bus;
    QProcess m_mock;
};

inline QStringList PrivateLogind::calls() const
{
    QStringList shown;
    const QDBusMessage reply = mock(QStringLiteral("GetCalls"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return shown;
    // a(tsav): time, method, arguments.
    const QDBusArgument calls = reply.arguments().constFirst().value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QString method;
        calls.beginStructure();
        calls >> time >> method;
        QStringList arguments;
        calls.beginArray();
        while (!calls.atEnd()) {
            QDBusVariant argument;
            calls >> argument;
            arguments << argument.variant().toString();
        }
        calls.endArray();
        calls.endStructure();
        shown << method + u'(' + arguments.join(u',') + u')';
    }
    calls.endArray();
    return shown;
}

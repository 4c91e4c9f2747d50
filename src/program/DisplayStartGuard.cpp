#include "program/DisplayStartGuard.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

// One guard at a time, during QApplication's constructor, on the main thread.
QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;
QString failureMessage;
bool guarding = false;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QByteArray message = (failureMessage + u'\n').toLocal8Bit();
        std::fputs(message.constData(), stderr);
        std::fflush(stderr);
        // Qt is half way through its constructor: nothing may be torn down from here.
        std::_Exit(1);
    }
    heldMessages.append({type, QByteArray(context.category), QByteArray(context.file),
                          QByteArray(context.function), context.line, text});
}

void release()
{
    if (!guarding)
        return;
    guarding = false;
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::exchange(heldMessages, {});
    for (const HeldMessage &held : messages) {
        const QMessageLogger logger(held.file.constData(), held.line, held.function.constData(),
                                    held.category.constData());
        switch (held.type) {
        case QtDebugMsg: logger.debug().noquote() << held.text; break;
        case QtInfoMsg: logger.info().noquote() << held.text; break;
        case QtWarningMsg: logger.warning().noquote() << held.text; break;
        case QtCriticalMsg: logger.critical().noquote() << held.text; break;
        case QtFatalMsg: break; // never held
        }
    }
}

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

} // namespace

DisplayStartGuard::DisplayStartGuard(const QString &platform)
{
    const QString asked = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    failureMessage = QStringLiteral("minipt: ") + noDisplayMessage(asked, qEnvironmentVariable("DISPLAY"));
    guarding = true;
    previousHandler = qInstallMessageHandler(holdMessage);
}

DisplayStartGuard::~DisplayStartGuard()
{
    release();
}

void DisplayStartGuard::started()
{
    release();
}

QString noDisplayMessage(const QString &platform, const QString &display)
{
    // "xcb", "xcb:option" or a list such as "wayland;xcb": the desktop platforms need a display.
    const QString first = platform.section(u';', 0, 0).section(u':', 0, 0);
    if (!first.isEmpty() && first != u"xcb" && !first.startsWith(u"wayland"))
        return QStringLiteral("Keine grafische Anzeige gefunden: die Qt-Plattform %1 lässt sich nicht starten.")
            .arg(quoted(first));
    if (display.isEmpty())
        return QStringLiteral("Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt). "
                              "miniPT braucht eine Desktop-Sitzung.");
    return QStringLiteral("Keine grafische Anzeige gefunden: die Anzeige %1 (DISPLAY) ist nicht erreichbar.")
        .arg(quoted(display));
}

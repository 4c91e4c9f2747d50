#include "pcs/PcMenuAction.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "common/TextTrim.h"
#include "base/LoginValues.h"
#include "common/ReversePairs.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

QString PcMenuCaption(PcMenuAction action)
{
    switch (action) {
    case PcMenuAction::Zeigen: return QStringLiteral("Zeigen");
    case PcMenuAction::Verbinden: return QStringLiteral("Verbinden");
    case PcMenuAction::Sperren: return QStringLiteral("Sperren");
    case PcMenuAction::Freigeben: return QStringLiteral("Freigeben");
    case PcMenuAction::Logout: return QStringLiteral("Logout");
    case PcMenuAction::Reboot: return QStringLiteral("Reboot");
    case PcMenuAction::PowerOff: return QStringLiteral("Power Off");
    }
    return {};
}

QString PcMenuAgentCommand(int action, const Settings &settings)
{
    switch (action) {
    case int(PcMenuAction::Sperren):
        return settings.mitUhr ? QStringLiteral("SPEU") : QStringLiteral("SPER");
    case int(PcMenuAction::Freigeben): return QStringLiteral("FREI");
    case int(PcMenuAction::Logout): return QStringLiteral("LOUT");
    case int(PcMenuAction::Reboot): return QStringLiteral("REBO");
    case int(PcMenuAction::PowerOff): return QStringLiteral("POFF");
    default: return {};
    }
}

namespace {

// The text file holds the password pair-reversed on one line. Lines are joined with CR LF as on
// the school's Windows share, but the line end after the last line is not part of the password:
// left in, it would be reversed into the middle of an odd-length password.
std::optional<QByteArray> readVncTextFile(const Settings &settings, Log &log)
{
    const QString local = settings.Laufwerke.toLocalPath(settings.VNCTextPfadAbsolut);
    if (!QFileInfo(local).isFile()) {
        log.WriteLog(QStringLiteral("FEHLER: Datei nicht gefunden: ") + settings.VNCTextPfadAbsolut);
        return std::nullopt;
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        log.WriteLog(QStringLiteral("File handling error occurred: ") + file.errorString());
        return QByteArray();
    }
    QByteArray joined;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        joined += line + "\r\n";
    }
    if (file.error() != QFileDevice::NoError) {
        log.WriteLog(QStringLiteral("File handling error occurred: ") + file.errorString());
        return QByteArray();
    }
    joined.chop(2);
    return joined;
}

} // namespace

std::optional<QByteArray> ViewerPassword(const Settings &settings, const LoginValues &login, Log &log)
{
    const std::optional<QByteArray> stored = settings.PassVomServer ? login.VncPassword
                                                                    : readVncTextFile(settings, log);
    if (!stored)
        return std::nullopt;
    return TrimBlanksAndControls(ReversePairs(*stored));
}

ViewerLaunch BuildViewerLaunch(const Settings &settings, const LoginValues &login,
                               const QString &address, bool viewOnly, Log &log)
{
    ViewerLaunch launch;
    launch.program = settings.Laufwerke.toLocalPath(settings.UltraVNCPfad);
    launch.arguments << address + QLatin1Char(':') + QString::number(settings.VNCPort);
    if (viewOnly)
        launch.arguments << QStringLiteral("-viewonly");
    launch.loggedCommandLine = settings.UltraVNCPfad + QLatin1Char(' ') + launch.arguments.join(QLatin1Char(' '));

    if (const std::optional<QByteArray> password = ViewerPassword(settings, login, log))
        launch.arguments << QStringLiteral("-password") << QString::fromUtf8(*password);
    return launch;
}

bool ExternalViewerPresent(const Settings &settings, const QString &viewerPath)
{
    return QFileInfo(settings.Laufwerke.toLocalPath(viewerPath)).isFile();
}

QString ViewerChoiceText(bool externalViewer)
{
    return externalViewer
               ? QStringLiteral("Dieses Programm wird für \"Zeigen\" und \"Verbinden\" gestartet.")
               : QStringLiteral("Kein Programm unter diesem Pfad: \"Zeigen\" und \"Verbinden\" öffnen den "
                                "eingebauten VNC-Viewer.");
}

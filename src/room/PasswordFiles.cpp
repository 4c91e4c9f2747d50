#include "room/PasswordFiles.h"

#include "base/Settings.h"
#include "base/SettingsFile.h"
#include "common/TextTrim.h"

#include <QFile>
#include <QFileInfo>

AgentPasswordLoad LoadAgentPasswordAtStart(Settings &settings)
{
    settings.ZWPassDatei = zwPassFile(settings.ZWPassWinPfad);
    AgentPasswordLoad result;
    if (!settings.ZeigWartUseAuth || settings.PassVomServer)
        return result;

    const QString localPath = settings.Laufwerke.toLocalPath(settings.ZWPassDatei);
    if (!QFileInfo(localPath).isFile()) {
        if (settings.debug)
            result.missingFileMessage =
                QStringLiteral("Die Datei mit dem ZeigWart-Passwort wurde nicht gefunden!\r\r")
                + settings.ZWPassDatei;
        return result;
    }

    QFile file(localPath);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        result.checkLog += QStringLiteral("File handling error occurred: ") + file.errorString()
                           + QLatin1Char('\r');
    result.password = TrimBlanksAndControls(content);
    result.checkLog += result.password.size() == 16
                           ? QStringLiteral("ZeigWart-Passwort geladen: ") + settings.ZWPassDatei
                           : QStringLiteral("FEHLER? ZeigWart-Passwort hat falsche Länge: ")
                                 + settings.ZWPassDatei;
    return result;
}

QString CheckVncTextFile(const Settings &settings)
{
    const QString localPath = settings.Laufwerke.toLocalPath(settings.VNCTextWinPfad);
    return QFileInfo::exists(localPath)
               ? QStringLiteral("VNC-Passwort-Text gefunden\r")
               : QStringLiteral("VNC-Passwort-Text nicht gefunden: ") + settings.VNCTextWinPfad
                     + QLatin1Char('\r');
}

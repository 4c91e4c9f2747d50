#include "room/ui/PasswordButtons.h"

#include "base/Settings.h"
#include "base/ui/ModalUi.h"
#include "room/NewPasswords.h"
#include "room/PasswordFiles.h"

void BT_zw_passClick(const Settings &settings, ModalUi &modal)
{
    const QString hashFile = QString::fromLatin1(AgentPasswordHashFile);
    const bool confirmed = modal.askQuestion(
        QStringLiteral("Zeigwartdaemon / Zeigwart - Passwort neu setzen:"),
        QStringLiteral("Es wird ein neues ZW-Passwort mit md5-Hash erzeugt und am Server abgespeichert:\r\r")
            + settings.ZWPassDatei + u'\r' + hashFile + u'\r' + u'\r'
            + QStringLiteral("Danach den neuen md5-Hash an die Clients verteilen!"),
        ModalUi::Buttons::YesCancel);
    if (!confirmed)
        return;

    if (const auto error = WriteAgentPasswordFiles(settings, NewAgentPassword())) {
        modal.showMessage(error->message(), ModalUi::Icon::Error);
        return;
    }
    modal.showMessage(QStringLiteral("Die beiden Dateien wurden geschrieben.\r\r"
                                     "Der neue md5-Hash muss nun an die Clients verteilt werden."));
}

void BT_EditVNCTextClick(const Settings &settings, ModalUi &modal)
{
    const std::optional<QString> entered =
        modal.askText(QStringLiteral("X11VNC Passwort-Datei: ") + settings.VNCTextWinPfad,
                      QStringLiteral("Bitte geben Sie das X11VNC Passwort im Klartext ein"),
                      QString(), true);
    if (!entered)
        return;

    if (const auto error = WriteVncTextPasswordFile(settings, *entered)) {
        modal.showMessage(error->message(), ModalUi::Icon::Error);
        return;
    }
    modal.showMessage(QStringLiteral("Das Passwort wurde in der Datei gespeichert:\r\r")
                      + settings.VNCTextWinPfad + u'\r' + u'\r'
                      + QStringLiteral("Bitte überprüfen Sie die Rechte an der Datei am server,")
                      + u'\r'
                      + QStringLiteral("so dass diese nur für die Gruppe \"teachers\" lesbar ist!")
                      + u'\r'
                      + QStringLiteral("Von Windows aus können die Rechte leider nicht korrekt gesetzt werden."));
}

#include "room/NewPasswords.h"

#include "base/Settings.h"
#include "room/PasswordFiles.h"
#include "server/ReversePairs.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {
// The password files protect every PC of the room; other users on the server must not read them.
constexpr QFileDevice::Permissions OwnerAndGroupRead =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;

std::optional<PasswordFileError> writeLine(const Settings &settings, const QString &windowsPath,
                                           QByteArrayView line)
{
    if (auto reason = WriteOneLineFile(settings.Laufwerke.toLocalPath(windowsPath), line))
        return PasswordFileError{windowsPath, *reason};
    return std::nullopt;
}
} // namespace

QByteArray NewAgentPassword()
{
    constexpr int alphabetSize = int(sizeof(AgentPasswordAlphabet)) - 1;
    QByteArray password(AgentPasswordLength, '\0');
    for (char &c : password)
        c = AgentPasswordAlphabet[QRandomGenerator::system()->bounded(alphabetSize)];
    return password;
}

QByteArray AgentPasswordHash(QByteArrayView password)
{
    return QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex();
}

QString PasswordFileError::message() const
{
    return QStringLiteral("Fehler!\r\rDie Datei konnte nicht geschrieben werden:\r\r") + path
           + QStringLiteral("\r\r") + reason;
}

std::optional<QString> WriteOneLineFile(const QString &localPath, QByteArrayView line)
{
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Narrowed before anything is written, so the content is never readable by others, not even
    // while the file is being replaced.
    if (!file.setPermissions(OwnerAndGroupRead) || file.write(line.data(), line.size()) < 0
        || file.write("\r\n", 2) < 0) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<PasswordFileError> WriteAgentPasswordFiles(const Settings &settings,
                                                         QByteArrayView password)
{
    if (auto error = writeLine(settings, settings.ZWPassDatei, password))
        return error;
    return writeLine(settings, QString::fromLatin1(AgentPasswordHashFile),
                     AgentPasswordHash(password));
}

std::optional<PasswordFileError> WriteVncTextPasswordFile(const Settings &settings,
                                                          const QString &password)
{
    return writeLine(settings, settings.VNCTextWinPfad, ReversePairs(password.toUtf8()));
}

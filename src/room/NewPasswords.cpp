#include "room/NewPasswords.h"

#include "base/Settings.h"
#include "room/PasswordFiles.h"
#include "common/ReversePairs.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QFile>
#include <QStringList>

#include <array>

namespace {
// A new password file may be read by its owner and group only. A replaced one keeps its group
// and the owner's and group's read and write bits; what others or execute bits allowed before
// is not carried over to a password.
constexpr FileModes PasswordFileModes{.kept = 0660, .forNewFile = 0640};

// The bytes of a file before it is replaced, to put them back if its partner cannot be written.
struct Previous
{
    bool existed = false;
    bool readable = false;
    QByteArray content;
};

Previous readPrevious(const QString &localPath)
{
    Previous previous;
    QFile file(localPath);
    previous.existed = file.exists();
    if (previous.existed && file.open(QIODevice::ReadOnly)) {
        previous.content = file.readAll();
        previous.readable = file.error() == QFileDevice::NoError;
    }
    return previous;
}

// Puts the file back as it was; true when it is (again) what it was before.
bool restore(const QString &localPath, const Previous &previous)
{
    const Previous now = readPrevious(localPath);
    if (now.existed == previous.existed && now.content == previous.content)
        return true;
    if (!previous.existed)
        return QFile::remove(localPath);
    return previous.readable && ReplacePasswordFile(localPath, previous.content, FileWriteCalls::system());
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


Status ReplacePasswordFile(const QString &localPath, QByteArrayView content, const FileWriteCalls &calls)
{
    return WriteFileSafely(localPath, content, calls, PasswordFileModes);
}

Status WriteOneLineFile(const QString &localPath, QByteArrayView line, const FileWriteCalls &calls)
{
    return ReplacePasswordFile(localPath, line.toByteArray() + "\r\n", calls);
}

QString PasswordFileError::message() const
{
    QString text = QStringLiteral("Fehler!\r\rDie Datei konnte nicht geschrieben werden:\r\r") + path
                   + QStringLiteral("\r\r") + reason;
    if (!state.isEmpty())
        text += QStringLiteral("\r\r") + state;
    return text;
}

std::optional<PasswordFileError> WriteAgentPasswordFiles(const Settings &settings, QByteArrayView password,
                                                         const FileWriteCalls &calls)
{
    // The pair belongs together: the console's next start uses the password, the PCs check the
    // hash. Either both are replaced or both stay as they were.
    struct Target
    {
        QString windowsPath;
        QString localPath;
        QByteArray line;
        Previous previous;
    };
    std::array<Target, 2> targets{{{settings.ZWPassDatei, {}, password.toByteArray(), {}},
                                   {QString::fromLatin1(AgentPasswordHashFile), {}, AgentPasswordHash(password), {}}}};
    for (Target &target : targets) {
        target.localPath = settings.Laufwerke.toLocalPath(target.windowsPath);
        target.previous = readPrevious(target.localPath);
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Status written = WriteOneLineFile(targets[i].localPath, targets[i].line, calls);
        if (written)
            continue;
        QStringList changed;
        for (std::size_t j = 0; j <= i; ++j) {
            if (!restore(targets[j].localPath, targets[j].previous))
                changed << targets[j].windowsPath;
        }
        const QString state =
            changed.isEmpty()
                ? QStringLiteral("Beide Dateien sind unverändert:\r") + targets[0].windowsPath + u'\r'
                      + targets[1].windowsPath
                : QStringLiteral("ACHTUNG! Neu geschrieben und nicht wiederhergestellt:\r")
                      + changed.join(u'\r')
                      + QStringLiteral("\rPasswort und Hash passen nicht zusammen. Bitte das Passwort erneut "
                                       "setzen, bevor die mini-PT neu gestartet wird.");
        return PasswordFileError{targets[i].windowsPath, written.reason(), state};
    }
    return std::nullopt;
}

std::optional<PasswordFileError> WriteVncTextPasswordFile(const Settings &settings, const QString &password,
                                                          const FileWriteCalls &calls)
{
    const QString &path = settings.VNCTextWinPfad;
    const QString localPath = settings.Laufwerke.toLocalPath(path);
    const Previous previous = readPrevious(localPath);
    const Status written = WriteOneLineFile(localPath, ReversePairs(password.toUtf8()), calls);
    if (written)
        return std::nullopt;
    const Previous now = readPrevious(localPath);
    const bool unchanged = now.existed == previous.existed && now.content == previous.content;
    return PasswordFileError{path, written.reason(),
                             unchanged ? QStringLiteral("Die Datei ist unverändert.")
                                       : QStringLiteral("ACHTUNG! Die Datei wurde verändert, das alte Passwort "
                                                        "ist nicht mehr darin.")};
}

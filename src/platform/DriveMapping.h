#pragma once

#include <QChar>
#include <QHash>
#include <QString>

// Windows paths stay as written in settings and texts; every file access sends them through
// this mapping. "X:\rest" becomes the folder configured for drive X (section "Laufwerke" of
// the main configuration file, key = the letter) + "/rest" with backslashes turned into "/".
// Drive H defaults to the user's home folder; an unmapped drive yields a path that does not
// exist, so the file simply counts as missing.
class DriveMapping
{
public:
    DriveMapping();

    void setFolder(QChar letter, const QString &folder);
    QString folder(QChar letter) const;

    QString toLocalPath(const QString &windowsPath) const;

private:
    QHash<QChar, QString> m_folders; // upper-case letter → local folder
};

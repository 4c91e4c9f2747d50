#pragma once

#include "room/DistributionFolder.h"

#include <QString>
#include <QStringList>

#include <functional>

// What copying a set of dropped items into the distribution folder came to, told in one box at
// the end instead of one box per failure: what went wrong, which links were left out, and on a
// full disk what was and was not copied (nothing more is tried once the disk is full).
class CopySummary
{
public:
    // folderShown: the folder as the teacher knows it, for "Kein Platz auf …".
    explicit CopySummary(QString folderShown);

    // The reports a copy gives into this summary; `log` takes what is only logged.
    CopyReports reports(std::function<void(const QString &)> log);

    // One dropped item (its name as shown) is copied between these two.
    void beginItem(const QString &name);
    void endItem();
    // An item not even started because the disk was already full.
    void notTried(const QString &name);

    bool diskFull() const { return m_diskFull; }
    // The text of the box; empty when everything was copied and nothing was left out.
    QString message() const;

private:
    QString m_folder;
    QString m_current;
    bool m_currentFailed = false;
    bool m_diskFull = false;
    QStringList m_copied;
    QStringList m_notCopied;
    QStringList m_errors;
    QStringList m_links;
};

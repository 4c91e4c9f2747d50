#include "room/CopySummary.h"

#include <utility>

CopySummary::CopySummary(QString folderShown)
    : m_folder(std::move(folderShown))
{
}

CopyReports CopySummary::reports(std::function<void(const QString &)> log)
{
    CopyReports reports;
    reports.error = [this](const QString &text) {
        m_errors << text;
        m_currentFailed = true;
    };
    reports.skipped = [log = std::move(log)](const QString &text) {
        if (log)
            log(text);
    };
    reports.linkLeftOut = [this](const QString &link) { m_links << link; };
    reports.noSpace = [this](const QString &) {
        m_diskFull = true;
        m_currentFailed = true;
    };
    reports.stopped = [this] { return m_diskFull; };
    return reports;
}

void CopySummary::beginItem(const QString &name)
{
    m_current = name;
    m_currentFailed = false;
}

void CopySummary::endItem()
{
    (m_currentFailed ? m_notCopied : m_copied) << m_current;
}

void CopySummary::notTried(const QString &name)
{
    m_notCopied << name;
}

QString CopySummary::message() const
{
    QStringList parts;
    if (m_diskFull) {
        const auto listed = [](const QStringList &names) {
            return names.isEmpty() ? QStringLiteral("(keine)") : names.join(u'\r');
        };
        parts << QStringLiteral("Kein Platz auf ") + m_folder + QStringLiteral("\r\rKopiert:\r") + listed(m_copied)
                     + QStringLiteral("\r\rNicht kopiert:\r") + listed(m_notCopied);
    }
    if (!m_errors.isEmpty())
        parts << QStringLiteral("Fehler\r\r") + m_errors.join(u'\r');
    if (!m_links.isEmpty())
        parts << QStringLiteral("Verweise (Links) werden nicht ausgeteilt, ausgelassen:\r") + m_links.join(u'\r');
    return parts.join(QStringLiteral("\r\r"));
}

#include "Journal.h"

#include <QDateTime>
#include <QJsonDocument>

namespace sim {

bool Journal::open(const QString &path, QString *error)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("cannot open journal %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void Journal::record(const QString &listener, const QString &peer, const QByteArray &request)
{
    QJsonObject entry{
        {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
        {QStringLiteral("listener"), listener},
        {QStringLiteral("peer"), peer},
        {QStringLiteral("request"), QString::fromUtf8(request)},
    };
    m_entries << entry;
    if (m_file.isOpen()) {
        m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        m_file.flush();
    }
}

} // namespace sim

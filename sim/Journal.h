#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace sim {

// Every request the simulated peers receive, one JSON object per line: time, listener, peer
// address and the request text exactly as it arrived. It is a test tool, so passwords and tokens
// are recorded as they came.
class Journal
{
public:
    // An empty path keeps the journal in memory only.
    bool open(const QString &path, QString *error);
    void record(const QString &listener, const QString &peer, const QByteArray &request);
    const QList<QJsonObject> &entries() const { return m_entries; }

private:
    QFile m_file;
    QList<QJsonObject> m_entries;
};

} // namespace sim

#include "pcs/ScreenPictures.h"

#include "pcs/PictureDecoder.h"

#include "common/PictureDigest.h"

#include <QFile>

bool ScreenPictures::take(int index, const QString &fileName)
{
    if (index < 0 || index >= m_pictures.size())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_pictures[index] = file.readAll();
    m_digests[index] = PictureDigest(m_pictures[index]);
    m_received[index] = PictureClockMs();
    Q_EMIT changed(index);
    return true;
}

void ScreenPictures::clear(int index)
{
    if (index < 0 || index >= m_pictures.size() || m_pictures[index].isEmpty())
        return;
    m_pictures[index].clear();
    m_digests[index].clear();
    m_received[index] = 0;
    Q_EMIT changed(index);
}

bool ScreenPictures::renew(int index)
{
    if (index < 0 || index >= m_pictures.size() || m_pictures[index].isEmpty())
        return false;
    m_received[index] = PictureClockMs();
    Q_EMIT changed(index);
    return true;
}

void ScreenPictures::reset(int count)
{
    m_pictures = QList<QByteArray>(std::max(0, count));
    m_digests = QList<QByteArray>(std::max(0, count));
    m_received = QList<qint64>(std::max(0, count));
    Q_EMIT changed(-1);
}

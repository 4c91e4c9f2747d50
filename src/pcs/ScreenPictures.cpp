#include "pcs/ScreenPictures.h"

#include <QFile>

bool ScreenPictures::take(int index, const QString &fileName)
{
    if (index < 0 || index >= m_pictures.size())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_pictures[index] = file.readAll();
    Q_EMIT changed(index);
    return true;
}

void ScreenPictures::clear(int index)
{
    if (index < 0 || index >= m_pictures.size() || m_pictures[index].isEmpty())
        return;
    m_pictures[index].clear();
    Q_EMIT changed(index);
}

void ScreenPictures::reset(int count)
{
    m_pictures = QList<QByteArray>(std::max(0, count));
    Q_EMIT changed(-1);
}

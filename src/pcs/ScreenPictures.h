#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// The last screen picture of each PC as it arrived (JPEG), for everything that shows it: the
// thumbnails, the class view's tiles, the full-size window. Each reads it at the size it needs.
class ScreenPictures : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes PC i's picture from the file; false when it cannot be read (the old one stays).
    bool take(int index, const QString &fileName);
    void clear(int index);
    // PC i's agent said its screen is unchanged: the picture counts as just arrived. False when
    // there is none to renew.
    bool renew(int index);
    // A new PC list: no pictures.
    void reset(int count);
    QByteArray jpeg(int index) const { return m_pictures.value(index); }
    // The lower-case hex SHA-256 of PC i's picture, "" when there is none.
    QByteArray digest(int index) const { return m_digests.value(index); }
    // When PC i's picture arrived, on PictureClockMs(); 0 when there is none.
    qint64 receivedMs(int index) const { return m_received.value(index); }

Q_SIGNALS:
    // PC i's picture changed or was blanked; -1: all of them.
    void changed(int index);

private:
    QList<QByteArray> m_pictures;
    QList<QByteArray> m_digests;
    QList<qint64> m_received;
};

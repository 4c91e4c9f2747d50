#include "peers/server/core/ServerJournal.h"

void ServerJournal::note(const QString &line) const
{
    QString clean = line;
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    m_writer(clean);
}

#include "common/ReversePairs.h"

QByteArray ReversePairs(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size());
    const qsizetype pairBytes = text.size() - text.size() % 2;
    for (qsizetype start = pairBytes - 2; start >= 0; start -= 2)
        result.append(text.sliced(start, 2));
    if (pairBytes < text.size())
        result.append(text.back());
    return result;
}

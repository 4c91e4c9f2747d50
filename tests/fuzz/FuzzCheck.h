#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property is a finding like a crash: say what broke, then abort so that libFuzzer
// keeps the input and the replay test fails on it.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "broken property at %s:%d: %s\n  %s\n", __FILE__, __LINE__,       \
                         #condition, fuzz::detailText(detail).constData());                         \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

inline QByteArray detailText(const char *text)
{
    return QByteArray(text);
}
inline QByteArray detailText(const QString &text)
{
    return text.toUtf8();
}
inline QByteArray detailText(const QByteArray &text)
{
    return text.toPercentEncoding(" {}[]\"',:;=.$+-_/");
}

} // namespace fuzz

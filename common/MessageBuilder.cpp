#include "common/MessageBuilder.h"

#include <utility>
#include <vector>

namespace {

// Exactly these eight are escaped; every other byte, control characters and UTF-8 sequences
// included, goes out as it is.
void appendQuoted(QByteArray &out, const QByteArray &value)
{
    out += '"';
    for (const char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    out += '"';
}

} // namespace

QByteArray SerialiseMessage(const MessageMembers &members)
{
    QByteArray out = "{ ";
    bool first = true;
    for (const auto &[name, value] : members) {
        if (!first)
            out += ", ";
        first = false;
        appendQuoted(out, name);
        out += " : ";
        appendQuoted(out, value);
    }
    out += " }";
    return out;
}

namespace {
template <typename Text>
struct Chars;

template <>
struct Chars<QByteArray>
{
    static char at(const QByteArray &t, qsizetype i) { return t.at(i); }
    static QByteArray mask() { return CredentialMask.toByteArray(); }
    static QByteArray lit(const char *latin1) { return QByteArray(latin1); }
};

template <>
struct Chars<QString>
{
    static char at(const QString &t, qsizetype i)
    {
        const char16_t c = t.at(i).unicode();
        return c < 128 ? static_cast<char>(c) : '\x7f';
    }
    static QString mask() { return QString::fromLatin1(CredentialMask); }
    static QString lit(const char *latin1) { return QString::fromLatin1(latin1); }
};

template <typename Text>
qsizetype skipBlanks(const Text &text, qsizetype i)
{
    while (i < text.size() && static_cast<unsigned char>(Chars<Text>::at(text, i)) <= 32)
        ++i;
    return i;
}

// Index just past the closing quote of the string that opens at `open`, honouring backslash
// escapes; -1 when the text ends inside the string.
template <typename Text>
qsizetype stringEnd(const Text &text, qsizetype open)
{
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const char c = Chars<Text>::at(text, i);
        if (c == '\\')
            ++i;
        else if (c == '"')
            return i + 1;
    }
    return -1;
}

// Length of the member name "PASS" or "TOKEN" (quotes included) starting at i, 0 if there is none.
// An opening quote after a backslash belongs to a value, where names can only appear escaped.
template <typename Text>
qsizetype secretNameAt(const Text &text, qsizetype i)
{
    if (Chars<Text>::at(text, i) != '"' || (i > 0 && Chars<Text>::at(text, i - 1) == '\\'))
        return 0;
    for (const char *name : {"\"PASS\"", "\"TOKEN\""}) {
        const Text quoted = Chars<Text>::lit(name);
        if (text.sliced(i).startsWith(quoted))
            return quoted.size();
    }
    return 0;
}

// Deliberately not a JSON walk: a log line may start with text holding a stray quote, which
// would put a walker out of step and let a secret through. In valid JSON a quoted PASS or
// TOKEN followed by a colon is always a member name, so matching that pattern anywhere masks
// the same values, and garbage errs on the side of masking.
template <typename Text>
Text maskText(const Text &text)
{
    Text out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype nameLength = secretNameAt(text, i);
        const qsizetype colon = nameLength > 0 ? skipBlanks(text, i + nameLength) : -1;
        if (colon < 0 || colon >= text.size() || Chars<Text>::at(text, colon) != ':') {
            out += text.at(i);
            ++i;
            continue;
        }
        const qsizetype valueStart = skipBlanks(text, colon + 1);
        out += text.sliced(i, valueStart - i);
        i = valueStart;
        if (i >= text.size())
            break;
        if (Chars<Text>::at(text, i) == '"') {
            // A value cut off by the end of the text is masked to the end all the same.
            const qsizetype valueEnd = stringEnd(text, i);
            const Text quote = Chars<Text>::lit("\"");
            out += quote + Chars<Text>::mask() + (valueEnd < 0 ? Text() : quote);
            i = valueEnd < 0 ? text.size() : valueEnd;
        } else {
            // A bare value (number, literal): masked up to where the member ends.
            qsizetype valueEnd = i;
            while (valueEnd < text.size()) {
                const char c = Chars<Text>::at(text, valueEnd);
                if (c == ',' || c == '}' || c == ']' || static_cast<unsigned char>(c) <= 32)
                    break;
                ++valueEnd;
            }
            if (valueEnd > i)
                out += Chars<Text>::mask();
            i = valueEnd;
        }
    }
    return out;
}
} // namespace

QByteArray MaskCredentials(const QByteArray &text)
{
    return maskText(text);
}

QString MaskCredentials(const QString &text)
{
    return maskText(text);
}

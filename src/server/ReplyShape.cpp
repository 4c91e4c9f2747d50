#include "server/ReplyShape.h"

#include "common/SplitList.h"

#include <QStringList>

#include <algorithm>

namespace {
// The one-word answers of the server's switches and queries; never a name, a list or a secret.
bool isStatusWord(const QString &answer)
{
    static const QStringList words{QStringLiteral("OK"),     QStringLiteral("NO"),     QStringLiteral("DENY"),
                                   QStringLiteral("KEINE"),  QStringLiteral("ACCEPT"), QStringLiteral("REJECT")};
    return words.contains(answer) || answer.startsWith(QLatin1String("ERROR"));
}

// A command's result told as a sentence ("OK: an 3 von 3 Benutzern ausgeteilt: ..."), as the
// server's file exchange answers; never a list, which has commas.
bool isResultSentence(const QString &answer)
{
    return answer.startsWith(QLatin1String("OK: ")) || answer.startsWith(QLatin1String("FEHLER: "));
}

// Nothing at all, or at least one word of `items` comma items: other words of a fitting reply
// are skipped by its handler.
bool hasWordsOf(const QString &answer, qsizetype items)
{
    const QStringList words = SplitList(answer, QLatin1Char(' '));
    return words.isEmpty() || std::any_of(words.cbegin(), words.cend(), [items](const QString &word) {
               return SplitList(word, QLatin1Char(',')).size() == items;
           });
}
} // namespace

bool ReplyFits(ReplyShape shape, const QString &answer)
{
    switch (shape) {
    case ReplyShape::Any:
        return true;
    case ReplyShape::Names:
        return !isStatusWord(answer);
    case ReplyShape::Secret:
        return !answer.isEmpty() && !isStatusWord(answer);
    case ReplyShape::RoomStatus:
        return answer == QLatin1String("DENY") || answer == QLatin1String("NO")
               || SplitList(answer, QLatin1Char(',')).size() == 5;
    case ReplyShape::PcTriples:
        return hasWordsOf(answer, 3);
    case ReplyShape::PrinterState:
        return answer == QLatin1String("ACCEPT") || answer == QLatin1String("REJECT")
               || answer == QLatin1String("KEINE");
    case ReplyShape::LoginPairs:
        return hasWordsOf(answer, 2);
    case ReplyShape::CommandResult:
        return !answer.isEmpty() && !answer.contains(QLatin1Char(','))
               && (isStatusWord(answer) || isResultSentence(answer) || !answer.contains(QLatin1Char(' ')));
    }
    return false;
}

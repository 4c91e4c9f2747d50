// Lists in one text: splitting never fails, plain items hold neither blanks nor the delimiter,
// and comma text written back by JoinCommaText splits into the very same items.
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "common/SplitList.h"

#include <algorithm>

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

QString listText(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QStringLiteral("] [")) + QLatin1Char(']');
}

// The one list comma text cannot carry: a single empty item is written as "", which is read
// as no item at all (an empty configuration value must mean an empty list).
bool representable(const QStringList &items)
{
    return !(items.size() == 1 && items.front().isEmpty());
}

} // namespace

int fuzz::split_list(const uint8_t *data, size_t size)
{
    InputCursor input(data, size);
    const uint8_t choice = input.byte();
    // Mostly the comma of real lists; now and then another delimiter, blanks included.
    const QChar delimiter = choice < 192 ? QLatin1Char(',') : QChar(char16_t(choice - 192 + 32 - 8));
    const QString text = QString::fromUtf8(input.rest());

    const QStringList items = SplitList(text, delimiter);
    if (std::all_of(text.begin(), text.end(), isBlank) && !text.contains(delimiter))
        FUZZ_CHECK(items.isEmpty(), text);
    for (const QString &item : items) {
        // Only quoted items can hold the delimiter, blanks or quotes; each came from the text.
        if (item.contains(delimiter) || std::any_of(item.begin(), item.end(), isBlank) || item.contains(u'"'))
            FUZZ_CHECK(text.contains(u'"'), text + QStringLiteral(" -> ") + listText(items));
    }

    if (delimiter != QLatin1Char(',') || !representable(items))
        return 0;
    const QString joined = JoinCommaText(items);
    const QStringList back = SplitList(joined, QLatin1Char(','));
    FUZZ_CHECK(back == items, listText(items) + QStringLiteral(" -> ") + joined + QStringLiteral(" -> ") + listText(back));
    // Written twice, the text is the same: nothing is quoted that need not be.
    FUZZ_CHECK(JoinCommaText(back) == joined, joined);
    return 0;
}

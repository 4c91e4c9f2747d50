#include "base/AdminRule.h"

#include "common/TextTrim.h"
#include "common/SplitList.h"

bool IsAdminUser(const QString &adminUsers, const QString &userName)
{
    if (adminUsers == QLatin1String("*"))
        return true;
    const QStringList items = SplitList(adminUsers, QLatin1Char(','));
    return std::any_of(items.begin(), items.end(), [&](const QString &item) {
        return TrimBlanksAndControls(item) == userName;
    });
}

#include "base/ui/ColorCode.h"

std::optional<QColor> colorFromCode(int code)
{
    const auto bits = static_cast<quint32>(code);
    if (bits & 0xFF000000u)
        return std::nullopt;
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

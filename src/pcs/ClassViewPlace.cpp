#include "pcs/ClassViewPlace.h"

#include "common/IniFile.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString Section = QStringLiteral("Klassenansicht");
// Larger than any desktop of today; a bigger number is a typing error, not a window.
constexpr int LargestCoordinate = 100000;

std::optional<int> readNumber(const IniFile &ini, const QString &key)
{
    const std::optional<QString> text = ini.value(Section, key);
    if (!text)
        return std::nullopt;
    const std::optional<int> number = IniFile::parseInteger(*text);
    if (!number || *number < -LargestCoordinate || *number > LargestCoordinate)
        return std::nullopt;
    return number;
}

} // namespace

ClassViewPlace ReadClassViewPlace(const IniFile &ini)
{
    ClassViewPlace place;
    const auto left = readNumber(ini, QStringLiteral("xpos"));
    const auto top = readNumber(ini, QStringLiteral("ypos"));
    const auto width = readNumber(ini, QStringLiteral("Breite"));
    const auto height = readNumber(ini, QStringLiteral("Hoehe"));
    if (left && top && width && height && *width > 0 && *height > 0)
        place.geometry = QRect(*left, *top, *width, *height);
    if (const auto tile = readNumber(ini, QStringLiteral("Kachelbreite")))
        place.tileWidth = ClampTileWidth(*tile);
    return place;
}

void WriteClassViewPlace(const ClassViewPlace &place, IniFile &ini)
{
    if (place.geometry.isValid()) {
        ini.writeInteger(Section, QStringLiteral("xpos"), place.geometry.left());
        ini.writeInteger(Section, QStringLiteral("ypos"), place.geometry.top());
        ini.writeInteger(Section, QStringLiteral("Breite"), place.geometry.width());
        ini.writeInteger(Section, QStringLiteral("Hoehe"), place.geometry.height());
    }
    ini.writeInteger(Section, QStringLiteral("Kachelbreite"), ClampTileWidth(place.tileWidth));
}

ClassViewPlace LoadClassViewPlace(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return ReadClassViewPlace(IniFile::load(path));
}

bool SaveClassViewPlace(const ClassViewPlace &place, const QString &path, QString *errorText)
{
    // An unreadable per-user file is left alone: saving over it would lose the teacher's keys.
    Result<IniFile> ini = IniFile::read(path);
    if (!ini) {
        if (errorText)
            *errorText = ini.reason();
        return false;
    }
    WriteClassViewPlace(place, *ini);
    const Status saved = ini->save(path);
    if (!saved && errorText)
        *errorText = saved.reason();
    return bool(saved);
}

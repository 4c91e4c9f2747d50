#include "base/Settings.h"

#include <algorithm>
#include <array>

namespace {
// Same order as PanelFunction 1…13.
constexpr std::array<int Settings::*, PanelFunctionCount> buttonKeys = {
    &Settings::InternetButton,  &Settings::IntranetButton,   &Settings::URLFilterButton,
    &Settings::ScreenLockButton, &Settings::DruckerButton,   &Settings::WLANButton,
    &Settings::AusteilenButton, &Settings::EinsammelnButton, &Settings::NachrichtButton,
    &Settings::PowerButton,     &Settings::BefehlButton,     &Settings::WOLButton,
    &Settings::PCListButton,
};
} // namespace

int *buttonOrderField(Settings &settings, int function)
{
    return &(settings.*buttonKeys.at(function - 1));
}

int buttonOrderValue(const Settings &settings, int function)
{
    return settings.*buttonKeys.at(function - 1);
}

void clampThumbnailSize(Settings &settings)
{
    settings.ThumbnailWidth = std::clamp(settings.ThumbnailWidth, MinThumbnailWidth, MaxThumbnailWidth);
    settings.ThumbnailHeight = std::clamp(settings.ThumbnailHeight, MinThumbnailHeight, MaxThumbnailHeight);
}

void clampLayoutValues(Settings &settings)
{
    settings.Skalierung = std::clamp(settings.Skalierung, MinSkalierung, MaxSkalierung);
    settings.Spalten = std::clamp(settings.Spalten, 1, MaxSpalten);
    settings.HeightWin = std::clamp(settings.HeightWin, 0, MaxHeightWin);
    settings.xpos = std::clamp(settings.xpos, -MaxWindowOffset, MaxWindowOffset);
    settings.ypos = std::clamp(settings.ypos, -MaxWindowOffset, MaxWindowOffset);
}

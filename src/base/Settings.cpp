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

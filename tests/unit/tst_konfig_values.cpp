#include "base/SettingsFile.h"
#include "settings/KonfigValues.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
TEST(KonfigValues, TypedNumbers)
{
    struct Case { const char *typed; int expected; };
    const Case cases[] = {
        {"42", 42}, {" 42 ", 42}, {"-20", -20}, {"+7", 7}, {"$1F", 31}, {"0x10", 16},
        {"", -1}, {"   ", -1}, {"abc", -1}, {"1.5", -1}, {"12a", -1}, {"99999999999", -1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(konfigNumberFromText(QString::fromUtf8(c.typed), -1), c.expected) << c.typed;
}

TEST(KonfigValues, ClampsOfTheSave)
{
    struct Case { int tcpIn, tcpOut, spaltenIn, spaltenOut, skalIn, skalOut; };
    const Case cases[] = {
        {300, 1000, 0, 1, 25, 100},
        {999, 1000, 14, 13, 250, 100},
        {1000, 1000, 1, 1, 30, 30},
        {5000, 5000, 13, 13, 200, 200},
        {-5, 1000, -3, 1, 29, 100},
        {1001, 1001, 2, 2, 201, 100},
    };
    for (const Case &c : cases) {
        Settings settings;
        settings.TCPTimeout_SE = c.tcpIn;
        settings.Spalten = c.spaltenIn;
        settings.Skalierung = c.skalIn;
        settings.TCPTimeout_CL = -1; // only the three keys are checked
        clampKonfigNumbers(settings);
        EXPECT_EQ(settings.TCPTimeout_SE, c.tcpOut) << c.tcpIn;
        EXPECT_EQ(settings.Spalten, c.spaltenOut) << c.spaltenIn;
        EXPECT_EQ(settings.Skalierung, c.skalOut) << c.skalIn;
        EXPECT_EQ(settings.TCPTimeout_CL, -1);
    }
}

// Typed into the dialog by any user: the thumbnail size ends up where the panel can draw it.
TEST(KonfigValues, ThumbnailSizeIsKeptDrawable)
{
    struct Case { int widthIn, widthOut, heightIn, heightOut; };
    const Case cases[] = {
        {-10, 40, 20, 30}, {0, 40, 0, 30}, {39, 40, 29, 30}, {40, 40, 30, 30},
        {200, 200, 150, 150}, {1920, 1920, 1200, 1200}, {1921, 1920, 1201, 1200},
        {2147483647, 1920, -2147483647 - 1, 30},
    };
    for (const Case &c : cases) {
        Settings settings;
        settings.ThumbnailWidth = c.widthIn;
        settings.ThumbnailHeight = c.heightIn;
        clampKonfigNumbers(settings);
        EXPECT_EQ(settings.ThumbnailWidth, c.widthOut) << c.widthIn;
        EXPECT_EQ(settings.ThumbnailHeight, c.heightOut) << c.heightIn;
    }
}

// Every number and flag a save writes must have exactly one control, or a save would write back
// a value the administrator cannot see; and no control may be bound to a key a save never writes.
TEST(KonfigValues, ControlsCoverExactlyTheWrittenKeys)
{
    Settings probe;
    QSet<const void *> bound;
    for (const KonfigNumber &n : konfigNumbers()) {
        EXPECT_FALSE(bound.contains(&(probe.*n.field))) << n.control;
        bound.insert(&(probe.*n.field));
    }
    for (const KonfigFlag &f : konfigFlags()) {
        EXPECT_FALSE(bound.contains(&(probe.*f.field))) << f.control;
        bound.insert(&(probe.*f.field));
    }

    QSet<const void *> written;
    for (const auto order : {adminSaveOrder(), userSaveOrder()})
        for (const SettingsKey *key : order)
            std::visit(
                [&](auto field) {
                    if constexpr (!std::is_same_v<decltype(field), QString Settings::*>)
                        written.insert(&(probe.*field));
                },
                key->field);
    EXPECT_EQ(bound, written);
}
} // namespace

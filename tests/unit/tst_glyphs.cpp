// The panel's pictures are compiled in as resources; a typo in a file name or an SVG feature the
// renderer does not know would only show up as an empty button, so every glyph is loaded and
// rendered here at the smallest size the panel scaling allows.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const char *const panelGlyphs[] = {
    "bt_i_green",   "bt_i_red",      "bt_r_green",     "bt_r_red",      "bt_u_aktiv",
    "bt_u_frei",    "bt_l_green",    "bt_l_red",       "bt_d_green",    "bt_d_red",
    "bt_wlan_blau", "bt_wlan_green", "bt_wlan_red",    "bt_austeilen",  "bt_einsammeln",
    "bt_nachricht", "bt_power",      "bt_befehl",      "bt_wol",        "bt_unten",
    "bt_oben",      "minipt",
};

// The panel scales 72-pixel glyphs down to 30 % at the least.
constexpr int smallSize = 22;

QString resourcePath(const char *name)
{
    return QStringLiteral(":/glyphs/%1.svg").arg(QLatin1String(name));
}

QImage renderGlyph(const char *name, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(name));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

class GlyphTest : public ::testing::TestWithParam<const char *> {};

TEST_P(GlyphTest, LoadsAtDesignSize)
{
    QSvgRenderer renderer(resourcePath(GetParam()));
    ASSERT_TRUE(renderer.isValid()) << GetParam();
    EXPECT_EQ(renderer.defaultSize(), QSize(72, 72));
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 72, 72));
}

TEST_P(GlyphTest, SmallRenderingShowsASymbolOnItsTile)
{
    const QImage image = renderGlyph(GetParam(), smallSize);
    int opaque = 0;
    QSet<QRgb> opaqueColours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++opaque;
                opaqueColours.insert(pixel);
            }
        }
    }
    EXPECT_GT(opaque, 0) << GetParam();
    // A tile of one colour alone would mean the symbol got lost (e.g. drawn outside the view).
    EXPECT_GE(opaqueColours.size(), 2) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Panel, GlyphTest, ::testing::ValuesIn(panelGlyphs));

// Colour alone must not tell the two states of a button apart: in grey, at the small size, the
// pictures still have to differ in shape.
struct StatePair
{
    const char *first;
    const char *second;
};

void PrintTo(const StatePair &pair, std::ostream *out)
{
    *out << pair.first << " / " << pair.second;
}

class GlyphStatePairTest : public ::testing::TestWithParam<StatePair> {};

TEST_P(GlyphStatePairTest, StatesDifferInShapeNotOnlyInColour)
{
    const QImage first = renderGlyph(GetParam().first, smallSize);
    const QImage second = renderGlyph(GetParam().second, smallSize);
    int differing = 0;
    for (int y = 0; y < smallSize; ++y) {
        for (int x = 0; x < smallSize; ++x) {
            const bool lightFirst = qGray(first.pixel(x, y)) > 200 && qAlpha(first.pixel(x, y)) > 200;
            const bool lightSecond = qGray(second.pixel(x, y)) > 200 && qAlpha(second.pixel(x, y)) > 200;
            if (lightFirst != lightSecond)
                ++differing;
        }
    }
    // A few pixels of anti-aliasing noise do not count; a real mark (slash, padlock, chevron)
    // changes far more than 20 of the 484 pixels.
    EXPECT_GT(differing, 20) << GetParam().first << " / " << GetParam().second;
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, GlyphStatePairTest,
    ::testing::Values(StatePair{"bt_i_green", "bt_i_red"}, StatePair{"bt_r_green", "bt_r_red"},
                      StatePair{"bt_u_aktiv", "bt_u_frei"}, StatePair{"bt_l_green", "bt_l_red"},
                      StatePair{"bt_d_green", "bt_d_red"}, StatePair{"bt_wlan_green", "bt_wlan_red"},
                      StatePair{"bt_wlan_blau", "bt_wlan_red"}, StatePair{"bt_unten", "bt_oben"}));

} // namespace

// Names and texts that come from peers, shown by the real window offscreen: never as markup,
// never as a shortcut, and cut for display, in every place a teacher sees them.
#include "base/PeerText.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/PanelFunctions.h"
#include "pcs/AgentDelivery.h"
#include "pcs/PcTexts.h"
#include "pcs/PictureDecoder.h"
#include "pcs/ui/ClassView.h"
#include "pcs/ui/ClassViewTile.h"
#include "pcs/ui/PcMenu.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/PictureWindow.h"
#include "server/RoomModel.h"
#include "server/ui/TAuswahlForm.h"
#include "support/PcRig.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

struct PeerTextCase
{
    const char *what;
    QString text;
};

// What the teacher reads where a caption doubles '&' to show it.
QString shownCaption(QString caption)
{
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The tooltip as Qt renders it: rich text when it looks like markup.
QString renderedToolTip(const QString &tip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText();
}

class PeerTexts : public ::testing::TestWithParam<PeerTextCase> {};

TEST_P(PeerTexts, ShownAsTheyCameAndCutInEveryPlace)
{
    const PeerTextCase &c = GetParam();
    const QString shown = PeerShown(c.text);
    PcRig rig(2, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("PCMenueSperrVisible=1")});
    std::vector<PcEntry> pcs;
    for (const sim::PcState &pc : rig.world().pcs())
        pcs.push_back({pc.name, pc.address, pc.mac});
    pcs[0].name = c.text; // a PC name from the server
    rig.rooms().CurrentRoom = QStringLiteral("R101");
    rig.rooms().replaceCurrentRoomPcs(pcs);
    rig.window().buttonPanel().PrimaryButton(PcListFunction)->click();
    ASSERT_TRUE(rig.tick());
    rig.rooms().setPcUser(1, c.text); // a user an agent reports

    // The thumbnails' captions and the PC menu: no shortcut, the text itself, cut.
    PcPanel &panel = rig.pcs().panel();
    for (int pc = 0; pc < 2; ++pc) {
        const QString line = PcEntryLine(rig.rooms(), pc);
        EXPECT_EQ(shownCaption(panel.ThumbCheck[pc]->text()), PeerShown(line)) << c.what;
        EXPECT_TRUE(QKeySequence::mnemonic(panel.ThumbCheck[pc]->text()).isEmpty()) << c.what;
        const QMenu *item = rig.pcs().menu().item(pc);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(shownCaption(item->title()), PeerShown(PcShortText(rig.rooms(), pc))) << c.what;
        EXPECT_TRUE(QKeySequence::mnemonic(item->title()).isEmpty()) << c.what;
    }
    // 64 of the widest letters, not a screen's width.
    EXPECT_LT(rig.window().mainMenu().Menu_PC->sizeHint().width(), 1000) << c.what;

    // The class view's tiles: a tooltip that renders as the text, never as markup or a picture.
    ClassView &view = rig.pcs().classView();
    view.open();
    for (int pc = 0; pc < 2; ++pc) {
        const QString tip = view.tile(pc)->toolTip();
        EXPECT_TRUE(renderedToolTip(tip).startsWith(PeerShown(rig.rooms().PcNames[pc])))
            << c.what << ": " << qPrintable(renderedToolTip(tip).left(200));
        EXPECT_TRUE(renderedToolTip(tip).contains(PeerShown(PcWho(rig.rooms(), pc)))) << c.what;
        EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << c.what;
        EXPECT_LE(view.tile(pc)->accessibleName().size(), 2 * PeerTextShownLength + 3) << c.what;
    }
    view.close();

    // The full picture's window title, as the window system gets it.
    panel.showFullPicture(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.pictureWindow() && panel.pictureWindow()->isVisible(); }));
    EXPECT_EQ(panel.pictureWindow()->windowHandle()->title(), PeerShown(PcEntryLine(rig.rooms(), 0))) << c.what;
    panel.pictureWindow()->close();

    // The status bar after a command that missed the PC.
    rig.classroom().setAgentFaults(rig.address(0), sim::Fault::Refuse);
    AgentDelivery *delivery = rig.pcs().SendToPCs({rig.address(0)}, QStringLiteral("SPER"), QString());
    QSignalSpy finished(delivery, &AgentDelivery::finished);
    ASSERT_TRUE(finished.wait(5000));
    const auto *status = rig.window().findChild<QLabel *>(QStringLiteral("StatusText"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    // The line counts the PCs it missed; their names are in its tooltip.
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("nicht erreicht: 1"))) << c.what;
    EXPECT_EQ(renderedToolTip(status->toolTip()), QStringLiteral("Nicht erreicht: ") + shown) << c.what;

    // The room and group chooser.
    TAuswahlForm chooser;
    chooser.setChoices({c.text, QStringLiteral("R102")});
    const QList<QRadioButton *> choices = chooser.findChildren<QRadioButton *>();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(shownCaption(choices[0]->text()), shown) << c.what;
    EXPECT_TRUE(QKeySequence::mnemonic(choices[0]->text()).isEmpty()) << c.what;

}

INSTANTIATE_TEST_SUITE_P(
    Table, PeerTexts,
    ::testing::Values(PeerTextCase{"bold", QStringLiteral("<b>Lehrer</b>-PC")},
                      PeerTextCase{"heading and local picture",
                                   QStringLiteral("<h1 style=\"color:red\">Lehrer-PC</h1><img src=\"/tmp/x.png\">")},
                      PeerTextCase{"entity", QStringLiteral("A&amp;B")},
                      PeerTextCase{"shortcut and title mark", QStringLiteral("&Neustart [*]")},
                      PeerTextCase{"200,000 characters", QString(200000, QLatin1Char('W'))}),
    [](const auto &info) { return std::to_string(info.index); });

struct CutCase
{
    const char *name;
    QString text;
    QString shown;
};

class PeerShownTable : public ::testing::TestWithParam<CutCase> {};

TEST_P(PeerShownTable, CutsAtSixtyFourAndBlanksControlCharacters)
{
    const CutCase &c = GetParam();
    EXPECT_EQ(PeerShown(c.text), c.shown) << c.name;
    EXPECT_LE(PeerShown(c.text).size(), PeerTextShownLength) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PeerShownTable,
    ::testing::Values(
        CutCase{"short", QStringLiteral("anna"), QStringLiteral("anna")},
        CutCase{"exactly 64", QString(64, QLatin1Char('a')), QString(64, QLatin1Char('a'))},
        CutCase{"65", QString(65, QLatin1Char('a')), QString(63, QLatin1Char('a')) + QChar(0x2026)},
        // A character outside the basic plane is never split in two.
        CutCase{"surrogate at the cut", QString(62, QLatin1Char('a')) + QStringLiteral("\U0001F600\U0001F600"),
                QString(62, QLatin1Char('a')) + QChar(0x2026)},
        CutCase{"line breaks", QStringLiteral("a\r\nb\tc"), QStringLiteral("a  b c")}),
    [](const auto &info) { return std::to_string(info.index); });

} // namespace

// The one PC selection that the list, the thumbnails and the class view share: what clicks
// with and without Ctrl or Shift tick, the selection buttons, and a new PC list.
#include "pcs/PcSelection.h"
#include "server/RoomModel.h"
#include "support/CaseName.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Click = PcSelection::Click;

void loadPcs(RoomModel &rooms, int count)
{
    std::vector<PcEntry> pcs;
    for (int i = 0; i < count; ++i)
        pcs.push_back({QStringLiteral("pc%1").arg(i), QStringLiteral("127.42.1.%1").arg(i + 1), QString()});
    rooms.replaceCurrentRoomPcs(pcs);
}

// "x" for a ticked PC, "." for an unticked one.
QString ticks(const PcSelection &selection)
{
    QString text;
    for (int i = 0; i < selection.count(); ++i)
        text += selection.isTicked(i) ? u'x' : u'.';
    return text;
}

struct ClickCase
{
    const char *name;
    const char *start; // "x"/"." per PC
    std::vector<std::pair<int, Click>> clicks;
    const char *expected;
};

class ClickTable : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTable, Ticks)
{
    const ClickCase &c = GetParam();
    RoomModel rooms;
    loadPcs(rooms, int(strlen(c.start)));
    PcSelection selection(rooms);
    for (int i = 0; i < selection.count(); ++i)
        selection.setTicked(i, c.start[i] == 'x');
    for (const auto &[index, kind] : c.clicks)
        selection.click(index, kind);
    EXPECT_EQ(ticks(selection), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClickTable,
    ::testing::Values(
        ClickCase{"a plain click ticks that PC alone", "xxxxxx", {{2, Click::Alone}}, "..x..."},
        ClickCase{"ctrl adds and removes", "......", {{2, Click::Alone}, {4, Click::Toggle}, {2, Click::Toggle}}, "....x."},
        ClickCase{"shift adds the range from the last click", "x.....", {{4, Click::Toggle}, {1, Click::Range}}, "xxxxx."},
        ClickCase{"shift backwards and again", "......", {{3, Click::Alone}, {5, Click::Range}, {1, Click::Range}}, ".xxxxx"},
        ClickCase{"shift without an earlier click ticks that PC", "......", {{4, Click::Range}}, "....x."},
        ClickCase{"clicks beyond the PCs change nothing", "x.x...", {{-1, Click::Alone}, {6, Click::Toggle}, {99, Click::Range}}, "x.x..."}),
    CaseName());

TEST(PcSelection, ButtonsAddressesAndANewList)
{
    RoomModel rooms;
    loadPcs(rooms, 5);
    PcSelection selection(rooms);
    QObject::connect(&rooms, &RoomModel::pcListChanged, &selection, &PcSelection::reset);
    QSignalSpy changed(&selection, &PcSelection::changed);

    EXPECT_EQ(selection.tickedAddresses(), rooms.PcAddresses); // every PC at first
    selection.setAll(true); // nothing changes, nothing is announced
    EXPECT_EQ(changed.count(), 0);

    rooms.setPcLogin(1, QStringLiteral("srv.b"));
    rooms.setPcUser(3, QStringLiteral("agent.d*"));
    selection.tickLoggedIn();
    EXPECT_EQ(ticks(selection), QStringLiteral(".x.x."));
    EXPECT_EQ(selection.tickedAddresses(), (QStringList{rooms.PcAddresses[1], rooms.PcAddresses[3]}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), -1);

    selection.toggle(4);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 4);
    selection.setAll(false);
    EXPECT_TRUE(selection.tickedAddresses().isEmpty());

    loadPcs(rooms, 3); // a new PC list: all ticked again, no anchor
    EXPECT_EQ(ticks(selection), QStringLiteral("xxx"));
    EXPECT_EQ(selection.anchor(), -1);
    EXPECT_FALSE(selection.isTicked(3));
}

} // namespace

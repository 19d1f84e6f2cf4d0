// The wheel order on the third tab: the boxes show the order, the slot table follows it,
// and the boxes are read back, by exact names only, when the close picture closes the
// dialog and at no other time.

#include "settings_fixture.h"

#include <array>
#include <functional>

namespace settings_test {
namespace {

// Drives the settings dialog in the simulation and checks that the six wheel-order boxes and the
// shared state agree in both directions. A row starts the program with an order, opens the dialog,
// may edit a box and close it, then compares snapshots of the shared fields. Tools are numbered
// from 1 in the sequence of this list, so entry n stands for tool n + 1, and the expected numbers
// in the tables below rest on that sequence.
const QStringList Names = {"マーカー", "直線", "四角", "楕円", "塗りつぶし",
                           "消しゴム", "ドット", "カット", "カットセーブ", "スライドショー"};

// Pairs each place with its settings line for startWith(). It relies on the six orders lying on
// consecutive lines: in {1, 2, 3, 4, 9, 6} the 9 goes to LineWheelOrder1 + 4.
std::vector<std::pair<int, int>> orderLines(const std::array<int, 6> &order)
{
    std::vector<std::pair<int, int>> lines;
    for (int place = 0; place < 6; ++place)
        lines.push_back({LineWheelOrder1 + place, order[size_t(place)]});
    return lines;
}

std::array<int16_t, 6> wheelOrder()
{
    return {shared.WheelOrder1, shared.WheelOrder2, shared.WheelOrder3,
            shared.WheelOrder4, shared.WheelOrder5, shared.WheelOrder6};
}

// Indexed by tool, unlike wheelOrder(), which is indexed by place: element 8 is the slot of tool
// 9.
std::array<int16_t, 10> slotTable()
{
    return {shared.ModeWheelSlot1, shared.ModeWheelSlot2, shared.ModeWheelSlot3, shared.ModeWheelSlot4,
            shared.ModeWheelSlot5, shared.ModeWheelSlot6, shared.ModeWheelSlot7, shared.ModeWheelSlot8,
            shared.ModeWheelSlot9, shared.ModeWheelSlot10};
}

TEST_F(SettingsTest, TheBoxesShowTheOrderAndTheSlotsFollowIt)
{
    struct Case {
        const char *name;
        std::array<int, 6> order;
        QStringList texts;
        std::array<int16_t, 10> slotTable;
    };
    // A slot holds 20 times the last place, counted from 1, that names its tool, and 0 if none
    // does. In {1, 2, 1, 4, 5, 6} tool 1 stands at places 1 and 3, so its slot is 60, while tool 3
    // has lost its place and gets 0.
    const Case cases[] = {
        {"defaults", {1, 2, 3, 4, 5, 6}, {"マーカー", "直線", "四角", "楕円", "塗りつぶし", "消しゴム"},
         {20, 40, 60, 80, 100, 120, 0, 0, 0, 0}},
        {"the marker twice: the later place wins", {1, 2, 1, 4, 5, 6},
         {"マーカー", "直線", "マーカー", "楕円", "塗りつぶし", "消しゴム"}, {60, 40, 0, 80, 100, 120, 0, 0, 0, 0}},
        {"the last four tools", {7, 8, 9, 10, 10, 7},
         {"ドット", "カット", "カットセーブ", "スライドショー", "スライドショー", "ドット"},
         {0, 0, 0, 0, 0, 0, 120, 40, 60, 100}},
        {"numbers outside the list show the starting text", {12, 2, 11, 4, -1, 6},
         {"Combo1", "直線", "Combo1", "楕円", "Combo1", "消しゴム"}, {0, 40, 0, 80, 0, 120, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Tears the fixture down and sets it up again, so that no slot or window of the previous
        // row can satisfy this one.
        restart();
        startWith(orderLines(c.order));
        openDialog();
        for (int place = 0; place < 6; ++place) {
            controls::ComboBox *box = dialog().カーソルモード[size_t(place)];
            EXPECT_EQ(box->Text(), c.texts[place]) << place;
            // Asserted rather than expected, because the loop below reads ten entries by index.
            ASSERT_EQ(box->ListCount(), 10);
            for (int n = 0; n < 10; ++n)
                EXPECT_EQ(box->List(n), Names[n]);
        }
        EXPECT_EQ(slotTable(), c.slotTable);
    }
}

// Cut-save leaves the order: its slot goes back to 0 at the next rebuild.
TEST_F(SettingsTest, ARemovedToolLosesItsSlot)
{
    startWith(orderLines({1, 2, 3, 4, 9, 6}));
    openDialog();
    EXPECT_EQ(shared.ModeWheelSlot9, 100);
    // List index 4 is tool 5, which takes over the fifth place from tool 9.
    dialog().カーソルモード[4]->setListIndex(4);
    click(dialog().Picばつ);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(shared.WheelOrder5, 5);
    // The slots are looked at only after reopening, since that is when they are rebuilt; tool 5
    // then has 5 * 20 = 100.
    openDialog();
    EXPECT_EQ(shared.ModeWheelSlot9, 0);
    EXPECT_EQ(shared.ModeWheelSlot5, 100);
}

TEST_F(SettingsTest, ThePlacesAreReadBackByExactNamesOnClosing)
{
    struct Case {
        const char *name;
        int place;
        QString typed;      // typed into the box; empty: chosen from its list
        int listChoice;     // the list's entry chosen
        int16_t expected;   // the place's tool afterwards
    };
    // List choices count from 0 and tools from 1, so choice 8 gives tool 9. A text that matches no
    // name exactly leaves the place its starting tool, which is the place index plus one: 2 for
    // place 1.
    const Case cases[] = {
        {"cut-save from the list", 2, {}, 8, 9},
        {"cut from the list", 3, {}, 7, 8},
        {"slideshow from the list", 0, {}, 9, 10},
        {"cut typed exactly", 1, "カット", -1, 8},
        {"cut-save typed exactly", 5, "カットセーブ", -1, 9},
        {"a trailing space", 1, "カット ", -1, 2},
        {"the marker without its last character", 4, "マーカ", -1, 5},
        {"a leading space", 0, " ドット", -1, 1},
        {"half-width katakana", 3, "ｶｯﾄ", -1, 4},
        {"empty", 5, "", -1, 6},
        {"the starting text", 2, "Combo1", -1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        controls::ComboBox *box = dialog().カーソルモード[size_t(c.place)];
        // The sign of listChoice picks the path; -1 marks a row that types its text.
        if (c.listChoice >= 0) {
            // The drop button offers the list; the choice goes into the box.
            sim().queuePopupChoice(c.listChoice);
            // Tabs count from 0. The box's tab has to be in front for a click at screen
            // coordinates to reach its drop button.
            dialog().SSTab1->setTab(2);
            clickAt(windows::screenRect(box->hWnd()).topLeft() + box->dropButton().center());
            EXPECT_EQ(box->Text(), Names[c.listChoice]);
        } else {
            box->setText(c.typed);
        }
        // Nothing changes before the close picture.
        EXPECT_EQ(wheelOrder(), (std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}));
        click(dialog().Picばつ);
        EXPECT_FALSE(dialogOpen());
        std::array<int16_t, 6> expected = {1, 2, 3, 4, 5, 6};
        // One element differs from the starting order, so the comparison also catches a close that
        // disturbs the other five places.
        expected[size_t(c.place)] = c.expected;
        EXPECT_EQ(wheelOrder(), expected);
    }
}

// Escape, wherever the keyboard is in the dialog, closes it as the close picture does:
// the boxes are read back.
TEST_F(SettingsTest, EscapeClosesLikeTheClosePicture)
{
    // The control is looked up through a function because each row opens a new dialog; a pointer
    // stored in the table could not serve them all.
    struct Case {
        const char *name;
        std::function<HWND(Form5 &)> focus;
    };
    const Case cases[] = {
        {"a check box", [](Form5 &d) { return d.ホイール1連打->hWnd(); }},
        {"a combo box", [](Form5 &d) { return d.カーソルモード[0]->hWnd(); }},
        {"a button", [](Form5 &d) { return d.Explore->hWnd(); }},
        {"a bar", [](Form5 &d) { return d.AlphaBlend->hWnd(); }},
        {"the tabs", [](Form5 &d) { return d.SSTab1->hWnd(); }},
        {"the background", [](Form5 &d) { return d.hWnd(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        // A pending edit tells reading back from merely closing: tool 8 must arrive in the second
        // place.
        dialog().カーソルモード[1]->setText(QStringLiteral("カット"));
        SetFocus(c.focus(dialog()));
        sim().tapKey(VK_ESCAPE);
        sim().settle();
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(wheelOrder(), (std::array<int16_t, 6>{1, 8, 3, 4, 5, 6}));
    }
}

TEST_F(SettingsTest, OtherWaysOfClosingDropTheEdits)
{
    // The action receives the fixture, since some rows act on the dialog and others on the
    // toolbar.
    struct Case {
        const char *name;
        std::function<void(SettingsTest &)> close;
    };
    const Case cases[] = {
        {"Explore", [](SettingsTest &t) { t.click(t.dialog().Explore); }},
        {"mouse settings", [](SettingsTest &t) { t.click(t.dialog().マウス設定); }},
        {"web link", [](SettingsTest &t) { t.click(t.dialog().Label4); }},
        {"the settings button again", [](SettingsTest &t) { t.toolbar().設定_Click(); }},
        {"a capture from the toolbar", [](SettingsTest &t) {
             // Simulated time moves on after the click, so that work it left for later can run
             // before the order is compared.
             t.toolbar().マーカー_Click();
             t.sim().advance(200);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        // Index 9 is tool 10, so a wrongly kept edit would show as 10 in the first place instead
        // of 1.
        dialog().カーソルモード[0]->setListIndex(9);
        c.close(*this);
        EXPECT_EQ(wheelOrder(), (std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}));
    }
}

}  // namespace
}  // namespace settings_test

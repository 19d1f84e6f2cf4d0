// The toolbar window: where the show routine puts it, the tray icon's messages, close
// requests that hide it against the exit command, and its translucency.

#include "../support/program_fixture.h"

#include "platform/windows.h"
#include "toolbar/toolbar_controls.h"
#include "toolbar/toolbar_pictures.h"

#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The helpers are public because the request functions of the close table reach them through a
// ToolbarTest reference, which protected access would not allow.
class ToolbarTest : public ProgramTest {
public:
    // A settings file with the toolbar position, the start-up option and translucency.
    void writeToolbarSettings(long long left, long long top, int showAtStartup,
                              int opacity = 255, int alphaOn = 0)
    {
        // The order is that of the lines in the file, 25 values in all: left and top come first,
        // opacity is the 11th, alphaOn the 15th and showAtStartup the 24th. A value put in or
        // taken out shifts the meaning of those after it.
        writeSettings(settingsOf({left, top, 0, 0, 3, 2, 0, 0, 0, 0, opacity, 0, 0, 1, alphaOn,
                                  1, 2, 3, 4, 5, 6, 0, 0, showAtStartup, 0}));
    }

    HWND toolbarWindow() { return toolbarForm().hWnd(); }
};

// ---- Placement -----------------------------------------------------------------------

struct PlacementCase {
    const char *name;
    QSize screen;
    long long savedLeft, savedTop;  // in the settings file, with ShowMainAtStartup 1
    // When set, the toolbar starts hidden and the show routine runs from the tray on
    // this position instead (as a toolbar hidden there earlier would have it).
    std::optional<QPoint> positionBeforeShow;
    // The corner of the shown window, and also what the shared position must hold afterwards.
    QPoint expected;
};

// Covers both ways to the show routine: at start-up with the saved position, and from the tray
// with a position set in memory. The second is needed for tops such as -8 or 500, because the load
// does not keep the saved top.
TEST_F(ToolbarTest, ShowRoutinePlacementTable)
{
    // Centring is (screen - window) / 2 with halves going to the even number: width 1025 gives
    // 437.5 and so 438, while 1027 gives 438.5 and also 438. With the left at 0, a top of -9 is
    // centred and -8 is kept. With a left other than 0, the parked top becomes 0 and the left
    // stays.
    const PlacementCase cases[] = {
        {"saved (437,120) comes back at the top edge", {1024, 768}, 437, 120, {}, {437, 0}},
        {"saved (0,0) is centred", {1024, 768}, 0, 0, {}, {437, 365}},
        {"saved (0,120) is centred: the load parks the top", {1024, 768}, 0, 120, {}, {437, 365}},
        {"odd screen: 437.5 and 365.5 go to the even 438 and 366", {1025, 769}, 0, 0, {},
         {438, 366}},
        {"odd screen: 438.5 and 366.5 go to the even 438 and 366", {1027, 771}, 0, 0, {},
         {438, 366}},
        {"a negative left edge is kept", {1024, 768}, -5, 300, {}, {-5, 0}},
        {"(0, -9) from the tray is centred", {1024, 768}, 0, 0, QPoint(0, -9), {437, 365}},
        {"(0, -8) from the tray stays", {1024, 768}, 0, 0, QPoint(0, -8), {0, -8}},
        {"(200, -601) from the tray comes to the top edge", {1280, 1024}, 0, 0, QPoint(200, -601),
         {200, 0}},
        {"(300, 500) from the tray stays", {1280, 1024}, 0, 0, QPoint(300, 500), {300, 500}},
    };
    for (const PlacementCase &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh world for each row: the screen size can be replaced only before a window or
        // timer exists, and the framework itself calls SetUp just once for the whole table.
        TearDown();
        SetUp();
        setScreenSize(row.screen);
        // Rows from the tray start with the option off; otherwise the show routine would already
        // have run on the saved position.
        const bool viaTray = row.positionBeforeShow.has_value();
        writeToolbarSettings(row.savedLeft, row.savedTop, viaTray ? 0 : 1);
        startProgram();
        if (viaTray) {
            EXPECT_FALSE(toolbarOnScreen()) << row.name;
            // Set after the start, since loading the settings fills the same two fields.
            shared.MainFormLeftPx = row.positionBeforeShow->x();
            shared.MainFormTopPx = row.positionBeforeShow->y();
            sim().trayMouse(5, 513);
        }
        EXPECT_EQ(toolbarRect(), QRect(row.expected, QSize(150, 38))) << row.name;
        // The routine writes the corrected position back, so a later close request saves the place
        // where the toolbar really is, not the one it was asked for.
        EXPECT_EQ(QPoint(shared.MainFormLeftPx, shared.MainFormTopPx), row.expected) << row.name;
        EXPECT_TRUE(toolbarForm().Visible()) << row.name;
        EXPECT_TRUE(toolbarWindow()->topmost) << row.name;
        // The flag is 0 for a shown toolbar and -1 for a hidden one.
        EXPECT_EQ(shared.MainFormHidden, 0) << row.name;
    }
}

// With the start-up option off the toolbar is not hidden in the window system's sense. It is moved
// out of sight, which is why Visible() and toolbarOnScreen() differ here.
TEST_F(ToolbarTest, ParkedToolbarStaysAboveTheScreen)
{
    writeToolbarSettings(437, 120, 0);
    startProgram();
    // Main's Show leaves the record visible, but wholly above the screen.
    EXPECT_TRUE(toolbarForm().Visible());
    // The saved left of 437 is kept, but the saved top of 120 gives way to -600. With a height of
    // 38 the window ends at -562, well above the screen.
    EXPECT_EQ(toolbarRect(), QRect(437, -600, 150, 38));
    EXPECT_FALSE(toolbarOnScreen());
    EXPECT_EQ(shared.MainFormHidden, -1);
    EXPECT_TRUE(toolbarWindow()->topmost);
    EXPECT_TRUE(toolbarForm().Timer1.Enabled());
    EXPECT_EQ(toolbarForm().Timer1.Interval(), 20);
    // The whole record is searched, because it is enough that Text1 had the focus at some moment
    // of the start; it need not be the last to get it.
    const auto &focused = sim().focusedWindows;
    EXPECT_NE(std::find(focused.begin(), focused.end(), QStringLiteral("Text1")), focused.end());
}

// ---- Tray messages -------------------------------------------------------------------

struct TrayCase {
    const char *name;
    // The Windows mouse message that the icon reports, passed on by trayMouse() together with the
    // icon's number 5.
    int mouseMessage;
    bool shows;
    bool popsUpMenu;
};

TEST_F(ToolbarTest, TrayMessageTable)
{
    const TrayCase cases[] = {
        {"513 left press shows", 513, true, false},
        {"517 right release pops up the menu", 517, false, true},
        {"512 move does nothing", 512, false, false},
        {"514 left release does nothing", 514, false, false},
        {"515 double click does nothing", 515, false, false},
        {"516 right press does nothing", 516, false, false},
        {"518 does nothing", 518, false, false},
        {"0 does nothing", 0, false, false},
    };
    // Each message meets a newly started program with its toolbar parked and no menu recorded, so
    // that no row can pass or fail through an earlier one.
    for (const TrayCase &row : cases) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        startProgram();
        sim().trayMouse(5, row.mouseMessage);
        EXPECT_EQ(toolbarOnScreen(), row.shows) << row.name;
        // No choice is queued for the menu, so it opens and closes without a command and the
        // program must go on running.
        EXPECT_EQ(sim().popupMenus.size(), row.popsUpMenu ? 1u : 0u) << row.name;
        EXPECT_FALSE(sim().hasExited()) << row.name;
    }
}

TEST_F(ToolbarTest, TrayMenuHideAndShowKeepTheIcon)
{
    startProgram();
    sim().trayMouse(5, 513);
    ASSERT_TRUE(toolbarOnScreen());
    const QRect shownAt = toolbarRect();

    // The choice has to be queued before the right release that opens the menu. Entries count from
    // 0 and the separator counts too: 0 shows, 1 hides, 2 is the separator and 3 exits.
    sim().queuePopupChoice(1);  // Inkveil を消す
    sim().trayMouse(5, 517);
    // The menu really hides the window, unlike the start-up, which leaves it visible above the
    // screen.
    EXPECT_FALSE(toolbarForm().Visible());
    EXPECT_EQ(shared.MainFormHidden, -1);
    EXPECT_EQ(sim().trayIcons.count(5), 1u);
    EXPECT_TRUE(toolbarForm().Timer1.Enabled());

    sim().queuePopupChoice(2);  // the separator does nothing
    sim().trayMouse(5, 517);
    EXPECT_FALSE(toolbarForm().Visible());

    sim().queuePopupChoice(0);  // Inkveil を表示する
    sim().trayMouse(5, 517);
    EXPECT_TRUE(toolbarOnScreen());
    // Hiding keeps the position, so the toolbar returns to the same place and is not moved to the
    // top edge like a parked one.
    EXPECT_EQ(toolbarRect(), shownAt);
    EXPECT_EQ(shared.MainFormHidden, 0);
}

// Real mouse movement over the toolbar reaches the same handler as the tray's reports
// but never looks like one.
TEST_F(ToolbarTest, RealMouseMovesNeverMatchTheTrayMessages)
{
    // A tray report reaches the handler as a mouse move whose x is the message number, such as
    // 513. The window is 150 pixels wide, so a real move over it gives at most 149, or 2249 at 15
    // twips to the pixel, and the two ranges do not meet.
    startProgram();
    sim().trayMouse(5, 513);
    const QRect shownAt = toolbarRect();
    // Were the show routine to run again, it would move the window here.
    shared.MainFormLeftPx = 10;
    shared.MainFormTopPx = 10;

    // The sweep goes one pixel beyond each edge, so that entering and leaving the window are
    // covered too.
    for (int y = shownAt.top() - 1; y <= shownAt.bottom() + 1; ++y)
        for (int x = shownAt.left() - 1; x <= shownAt.right() + 1; ++x)
            sim().mouseMove(QPoint(x, y));
    sim().settle();
    // And the handler itself, for every x of the window in twips.
    for (int x = 0; x < 150 * 15; ++x)
        toolbarForm().Form_MouseMove(0, 0, float(x), 100.0f);

    // A move taken for 513 would have put the window at (10, 10), and one taken for 517 would have
    // opened the menu.
    EXPECT_EQ(toolbarRect(), shownAt);
    EXPECT_TRUE(sim().popupMenus.empty());
}

TEST_F(ToolbarTest, TrayIconRecord)
{
    startProgram();
    const NOTIFYICONDATAA &record = toolbarForm().TrayIconData;
    // The size of the classic 32-bit record: six fields of 4 bytes and a tip of 64, which leaves
    // 63 bytes for text before the closing zero.
    EXPECT_EQ(record.cbSize, 88u);
    EXPECT_EQ(record.hWnd, toolbarWindow());
    EXPECT_EQ(record.uID, 5u);
    // The sum of the message (1), icon (2) and tip (4) flags: those three fields of the record are
    // to be used.
    EXPECT_EQ(record.uFlags, 7u);
    // 512 is WM_MOUSEMOVE, so the icon's reports arrive at the toolbar as mouse moves.
    EXPECT_EQ(record.uCallbackMessage, 512u);
    EXPECT_STREQ(record.szTip, "Inkveil: ホットキーはオフ (SetUp で選択)");
    ASSERT_NE(record.hIcon, nullptr);
    EXPECT_FALSE(record.hIcon->isNull());
    EXPECT_EQ(sim().trayAddCount, 1);
}

// Without a notification area the toolbar is the only way in: it is shown at start as if
// the start-up option were on, and the option itself is left as it was.
TEST_F(ToolbarTest, WithoutATrayTheToolbarIsShownAtStart)
{
    for (bool trayAvailable : {true, false}) {
        SCOPED_TRACE(trayAvailable ? "tray" : "no tray");
        // Set before the start, because the program adds its icon while starting.
        sim().trayAvailable = trayAvailable;
        // The start-up option is off in both rounds, so a toolbar on the screen can come only from
        // the absent tray.
        writeToolbarSettings(0, 0, 0);
        startProgram();
        EXPECT_EQ(toolbarOnScreen(), !trayAvailable);
        EXPECT_EQ(shared.MainFormHidden == 0, !trayAvailable);
        // Had the program switched the option on to show the toolbar, the next close would save
        // that as the user's choice.
        EXPECT_EQ(shared.ShowMainAtStartup, 0);
        // The icon is asked for once in either case, also where there is no tray to take it.
        EXPECT_EQ(sim().trayAddCount, 1);
        restart();
    }
}

// ---- Close requests ------------------------------------------------------------------

struct CloseCase {
    const char *name;
    // Run with the toolbar on the screen and a settings dialog loaded.
    std::function<void(ToolbarTest &)> request;
    bool ends;
};

TEST_F(ToolbarTest, CloseRequestsHideButOnlyTheExitCommandEnds)
{
    const CloseCase cases[] = {
        {"the close box",
         [](ToolbarTest &t) {
             // closeBoxRect() is relative to the window, so the window's corner is added to get a
             // screen position.
             t.clickAt(t.toolbarRect().topLeft() + toolbar::closeBoxRect().center());
         },
         false},
        {"a close message", [](ToolbarTest &t) { SendMessageA(t.toolbarWindow(), WM_CLOSE, 0, 0); },
         false},
        {"an unload", [](ToolbarTest &t) { t.toolbarForm().Unload(); }, false},
        {"the exit command from the tray menu",
         [](ToolbarTest &t) {
             t.sim().queuePopupChoice(3);
             t.sim().trayMouse(5, 517);
         },
         true},
    };
    for (const CloseCase &row : cases) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        startProgram();
        sim().trayMouse(5, 513);
        ASSERT_TRUE(toolbarOnScreen()) << row.name;
        // No settings are written by starting or showing, so content found later comes from the
        // request.
        ASSERT_EQ(settingsContent(), QByteArray()) << row.name;
        // Without a dialog in place the check for a null Form5 below would prove nothing.
        forms::Form5 = new Form5;
        forms::Form5->Load();

        row.request(*this);
        sim().settle();

        // Every close request writes the settings and drops the settings dialog.
        EXPECT_TRUE(settingsContent().startsWith("437\r\n365\r\n")) << row.name;
        EXPECT_EQ(forms::Form5, nullptr) << row.name;
        EXPECT_EQ(shared.MainFormHidden, -1) << row.name;
        // After the exit there is no Form1, so toolbarForm() may be used only in the other branch,
        // behind its null check.
        if (row.ends) {
            EXPECT_EQ(sim().exitCode, 0) << row.name;
            EXPECT_EQ(forms::Form1, nullptr) << row.name;
            EXPECT_TRUE(sim().trayIcons.empty()) << row.name;
        } else {
            EXPECT_FALSE(sim().hasExited()) << row.name;
            ASSERT_NE(forms::Form1, nullptr) << row.name;
            EXPECT_TRUE(toolbarForm().isLoaded()) << row.name;
            EXPECT_FALSE(toolbarForm().Visible()) << row.name;
            EXPECT_EQ(sim().trayIcons.count(5), 1u) << row.name;
            EXPECT_TRUE(toolbarForm().Timer1.Enabled()) << row.name;
            EXPECT_EQ(toolbarForm().ExitRequested, 0) << row.name;
            // And the toolbar comes back where it was.
            sim().trayMouse(5, 513);
            // Back at the centred place and not at the top edge, so hiding through a close request
            // does not park the toolbar.
            EXPECT_EQ(toolbarRect(), QRect(437, 365, 150, 38)) << row.name;
        }
    }
}

TEST_F(ToolbarTest, DraggingTheTitleBarMovesTheWindow)
{
    startProgram();
    sim().trayMouse(5, 513);
    // Row 8 of the window is title bar, since the client area begins at row 17.
    const QPoint grab = toolbarRect().topLeft() + QPoint(40, 8);
    sim().mouseMove(grab);
    sim().mouseDown(1);
    // The moves are queued ahead and play while settle() runs. Each target is measured from the
    // grab point, so the first move leaves no trace and the end is (-100, 200) from the start.
    sim().schedule(10, [this, grab] { sim().mouseMove(grab + QPoint(30, 10)); });
    sim().schedule(20, [this, grab] { sim().mouseMove(grab + QPoint(-100, 200)); });
    sim().schedule(30, [this] { sim().mouseUp(1); });
    sim().settle();
    EXPECT_EQ(toolbarRect(), QRect(437 - 100, 365 + 200, 150, 38));

    // The new place is what the next close request saves.
    SendMessageA(toolbarWindow(), WM_CLOSE, 0, 0);
    // 437 - 100 = 337 and 365 + 200 = 565: the dragged place is saved although no show routine ran
    // in between.
    EXPECT_TRUE(settingsContent().startsWith("337\r\n565\r\n"));
}

// ---- Buttons -------------------------------------------------------------------------

TEST_F(ToolbarTest, ButtonsSitInTheClientAreaWithTheirColours)
{
    startProgram();
    Form1 &form = toolbarForm();
    // The rectangles overlap by one pixel column, so that neighbours share a border: the first
    // covers columns 1 to 41 and the second starts at 41. An empty toolTip asks only that there is
    // some text.
    struct ButtonCase {
        const char *name;
        controls::CommandButton *button;
        QRect rect;  // window pixels: the client area starts at (1, 17)
        QColor colour;
        QString toolTip;
    } cases[] = {
        {"マーカー", form.マーカー, {1, 17, 41, 20}, {192, 255, 192}, {}},
        {"バッファ1", form.バッファ1, {41, 17, 21, 20}, {230, 254, 255}, "Buffer №1"},
        {"バッファ2", form.バッファ2, {61, 17, 21, 20}, {230, 254, 255}, "Buffer №2"},
        {"バッファ3", form.バッファ3, {81, 17, 21, 20}, {230, 254, 255}, "Buffer №3"},
        {"ホワイトボード", form.ホワイトボード, {101, 17, 23, 20}, {224, 224, 224}, "White Board"},
        {"設定", form.設定, {123, 17, 25, 20}, {255, 255, 216}, "SetUp"},
    };
    for (const ButtonCase &row : cases) {
        ASSERT_NE(row.button, nullptr) << row.name;
        EXPECT_EQ(row.button->hWnd()->rect, row.rect) << row.name;
        EXPECT_EQ(row.button->BackColor(), row.colour) << row.name;
        EXPECT_FALSE(row.button->Picture().isNull()) << row.name;
        if (!row.toolTip.isEmpty())
            EXPECT_EQ(row.button->toolTip(), row.toolTip) << row.name;
        else
            EXPECT_FALSE(row.button->toolTip().isEmpty()) << row.name;
        // An empty function here would mean a button that nothing is connected to.
        EXPECT_TRUE(static_cast<bool>(row.button->Click)) << row.name;
    }
    // The focus sink lies below the visible area.
    EXPECT_EQ(form.Text1Window->rect, QRect(1, 57, 25, 18));
    EXPECT_EQ(form.widget()->size(), QSize(150, 38));
}

TEST_F(ToolbarTest, ButtonClickNeedsPressAndReleaseInside)
{
    startProgram();
    sim().trayMouse(5, 513);
    int clicks = 0;
    // Takes the place of the program's own handler, so that clicks are counted and no settings
    // dialog opens over the button.
    toolbarForm().設定->Click = [&clicks] { ++clicks; };
    // Column 130 and row 25 lie in this button, which covers columns 123 to 147 and rows 17 to 36.
    const QPoint inside = toolbarRect().topLeft() + QPoint(130, 25);

    clickAt(inside);
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released elsewhere: no click.
    sim().mouseMove(inside);
    sim().mouseDown(1);
    // Row 65 is below the whole window, which is 38 high.
    sim().mouseMove(inside + QPoint(0, 40));
    sim().mouseUp(1);
    sim().settle();
    EXPECT_EQ(clicks, 1);

    // The right button makes no click.
    sim().mouseMove(inside);
    sim().mouseDown(2);
    sim().mouseUp(2);
    sim().settle();
    EXPECT_EQ(clicks, 1);
}

// Every click on a command button is a click, however quickly it follows the one before:
// as presses the input makes, and as a double-click message a window may be sent.
TEST_F(ToolbarTest, AQuickSecondClickOnAButtonIsAClick)
{
    startProgram();
    sim().trayMouse(5, 513);
    int clicks = 0;
    toolbarForm().設定->Click = [&clicks] { ++clicks; };
    const QPoint inside = toolbarRect().topLeft() + QPoint(130, 25);
    sim().mouseMove(inside);
    // At 50 ms apart the presses are close enough to pair up as double clicks. A button that
    // swallowed the second of each pair would count 3.
    for (int i = 0; i < 6; ++i) {
        sim().mouseDown(1);
        sim().mouseUp(1);
        sim().advance(50);
    }
    EXPECT_EQ(clicks, 6);

    HWND button = toolbarForm().設定->hWnd();
    const LPARAM centre = MAKELPARAM(5, 5);
    // The same order as Windows sends for a double click: the second press comes as
    // WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN. Each of the two presses must count, so 6
    // becomes 8.
    windows::dispatch(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    windows::dispatch(button, WM_LBUTTONUP, 0, centre);
    windows::dispatch(button, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    windows::dispatch(button, WM_LBUTTONUP, 0, centre);
    EXPECT_EQ(clicks, 8);
}

// ---- Opacity -------------------------------------------------------------------------

struct OpacityCase {
    const char *name;
    int opacity;
    bool layered;  // the routine added the layered style
    // An untouched window has 255, so the row for 255 differs from the rejected ones only in the
    // layered flag.
    int alpha;
};

// Calls the opacity routine directly on a started program. Values from 0 to 255 are applied;
// others leave the style and the alpha as they were, without a message box.
TEST_F(ToolbarTest, OpacityTable)
{
    const OpacityCase cases[] = {
        {"128 is half transparent", 128, true, 128},
        {"255 is opaque, still layered", 255, true, 255},
        {"0 is a byte too", 0, true, 0},
        {"300 changes nothing", 300, false, 255},
        {"-1 changes nothing", -1, false, 255},
        {"32767 changes nothing", 32767, false, 255},
    };
    for (const OpacityCase &row : cases) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        startProgram();
        // The setting is a signed 16-bit number, so 32767 is the largest it can hold. As a byte,
        // -1 would turn into 255; the missing layered style shows that it was rejected instead.
        shared.MainFormOpacity = int16_t(row.opacity);
        toolbarForm().フォーム1の不透明度を指定();
        const HWND window = toolbarWindow();
        EXPECT_EQ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0, row.layered)
            << row.name;
        EXPECT_EQ(window->layeredAlphaSet, row.layered) << row.name;
        EXPECT_EQ(int(window->alpha), row.alpha) << row.name;
        EXPECT_TRUE(sim().messageBoxes.empty()) << row.name;
    }
}

TEST_F(ToolbarTest, TranslucencyIsAppliedEachTimeTheToolbarIsShown)
{
    writeToolbarSettings(100, 100, 0, 128, 1);
    startProgram();
    // Loading the settings does not touch the window: the style comes with the first show.
    EXPECT_EQ(toolbarWindow()->exStyle & WS_EX_LAYERED, 0);
    sim().trayMouse(5, 513);
    EXPECT_TRUE(toolbarWindow()->exStyle & WS_EX_LAYERED);
    EXPECT_EQ(toolbarWindow()->alpha, 128);

    // A later change of the opacity reaches the window at the next show.
    toolbarForm().mnu_消す_Click();
    // Changed while the toolbar is hidden, so the 200 seen afterwards was applied by the show
    // itself.
    shared.MainFormOpacity = 200;
    sim().trayMouse(5, 513);
    EXPECT_EQ(toolbarWindow()->alpha, 200);
}

TEST_F(ToolbarTest, WithoutTranslucencyTheShowLeavesTheWindowOpaque)
{
    // An opacity of 128 is stored but its switch is off, and the toolbar is shown at start: the
    // number alone must have no effect.
    writeToolbarSettings(100, 100, 1, 128, 0);
    startProgram();
    EXPECT_TRUE(toolbarOnScreen());
    EXPECT_EQ(toolbarWindow()->exStyle & WS_EX_LAYERED, 0);
    EXPECT_EQ(toolbarWindow()->alpha, 255);
}

}  // namespace

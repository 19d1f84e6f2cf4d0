// The settings dialog: what its Load makes of the settings (the repairs, the exclusive
// pairs, the toolbar's opacity), every option's handler, the translucency formulas,
// dragging, and which windows close it when.

#include "settings_fixture.h"
#include "../support/interface_language.h"

#include <QFontMetrics>
#include <QGroupBox>

#include <functional>
#include <optional>

namespace settings_test {
namespace {

// ---- Load --------------------------------------------------------------------------

// The design's rectangles are sized for a narrower font than the Japanese one here, and
// English takes more letters: in either language every caption keeps to its control's
// width (a check box's to its lines beside the box), every wheel order item to its box's
// field, whatever font the desktop has.
TEST_F(SettingsTest, EveryTextFitsItsControl)
{
    for (const language::Language shown : {language::Language::Japanese, language::Language::English}) {
        // Set before startWith(), so that the program and its dialog are created in this language.
        // It lasts until the end of the pass, after the restart() at the bottom.
        InterfaceLanguage guard(shown);
        const char *languageName = shown == language::Language::English ? "English: " : "Japanese: ";
        startWith();
        openDialog();
        const QList<QWidget *> all = dialog().widget()->findChildren<QWidget *>();
        // Counts the controls measured in this language. Without it the test would pass if the
        // casts below matched nothing.
        int checked = 0;
        for (QWidget *widget : all) {
            if (auto *label = dynamic_cast<controls::Label *>(widget)) {
                // A label's caption is measured as a single line, in the font the control letters
                // with, and may fill the width exactly.
                EXPECT_LE(QFontMetrics(label->letteringFont()).horizontalAdvance(label->Caption()), label->width())
                    << languageName << label->objectName().toStdString();
                ++checked;
            } else if (auto *button = dynamic_cast<controls::CommandButton *>(widget)) {
                // Two pixels of the button's width are kept free of lettering.
                EXPECT_LE(QFontMetrics(button->letteringFont()).horizontalAdvance(button->Caption()),
                          button->width() - 2)
                    << languageName << button->objectName().toStdString();
                ++checked;
            } else if (auto *box = dynamic_cast<controls::CheckBox *>(widget)) {
                // The lines' letters keep inside; the space above the first line's and below
                // the last line's may overhang.
                const QRect beside(0, 0, box->width() - 17, box->height());
                const QFontMetrics metrics(box->letteringFont());
                // The result may be larger than the rectangle passed in: higher when the caption
                // wraps to too many lines, wider when a single word cannot be broken. The two
                // checks below catch one case each.
                const QRect needed = metrics.boundingRect(beside, Qt::AlignVCenter | Qt::TextWordWrap, box->Caption());
                // The blank part of a line's height around the letters. With a line height of 15
                // and letters 11 high it is 4, so two lines needing 30 pixels still pass in a box
                // 26 high.
                const int spare = metrics.height() - metrics.tightBoundingRect(box->Caption()).height();
                EXPECT_LE(needed.height() - spare, box->height()) << languageName << box->objectName().toStdString();
                EXPECT_LE(needed.width(), beside.width()) << languageName << box->objectName().toStdString();
                ++checked;
            } else if (auto *combo = dynamic_cast<controls::ComboBox *>(widget)) {
                // What is left for the item's text after the drop button and 3 pixels of edge. The
                // whole list is measured, not just the item now chosen.
                const int field = combo->width() - combo->dropButton().width() - 3;
                for (int i = 0; i < combo->ListCount(); ++i)
                    EXPECT_LE(QFontMetrics(combo->letteringFont()).horizontalAdvance(combo->List(i)), field)
                        << languageName << combo->objectName().toStdString() << " " << combo->List(i).toStdString();
                ++checked;
            }
        }
        EXPECT_GT(checked, 40) << "the dialog's controls were not found";
        restart();
    }
}

// The hotkey frame's tip: as it always was where the key state sees every program, and
// where it sees only the program's own windows, how the hotkeys reach it from the others.
TEST_F(SettingsTest, TheHotkeyFrameSaysHowTheHotkeysReachTheProgram)
{
    struct Case {
        const char *name;
        bool ownWindowsOnly;
        QString tip;
    };
    const Case cases[] = {
        {"every program's keys", false, QStringLiteral("Check to start a capture with the hotkey")},
        {"the program's own windows only", true,
         QStringLiteral("Check to start a capture with the hotkey. From other programs the hotkeys "
                        "reach Inkveil through the desktop's global shortcuts where it offers "
                        "them; elsewhere bind inkveil --capture to a key in the desktop's settings")},
    };
    // The expected tips are the English ones, so the language is fixed for the whole test.
    InterfaceLanguage guard(language::Language::English);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWith();
        // Set on the running simulation before the dialog opens, so that it is in force when the
        // dialog gives the frame its tip.
        sim().keysOfOwnWindowsOnly = c.ownWindowsOnly;
        openDialog();
        // Both tips begin with the same words, so the frame is found whichever of them it shows.
        // Comparing whole lists also demands exactly one such frame: none or two would fail.
        QStringList tips;
        for (QGroupBox *frame : dialog().widget()->findChildren<QGroupBox *>())
            if (frame->toolTip().startsWith(QLatin1String("Check to start")))
                tips << frame->toolTip();
        EXPECT_EQ(tips, QStringList{c.tip});
        restart();
    }
}

TEST_F(SettingsTest, OpensBelowTheToolbarOnTheFirstTab)
{
    // The saved left of 437 comes through to the dialog, while the saved top of 120 must leave no
    // trace in its place.
    startWith({{LineLeft, 437}, {LineTop, 120}});
    openDialog();
    EXPECT_TRUE(dialog().Visible());
    // The load put the toolbar's top at 0; the dialog opens 50 pixels below it.
    EXPECT_EQ(windows::screenRect(dialog().hWnd()), QRect(437, 50, 220, 296));
    EXPECT_EQ(dialog().SSTab1->Tab(), 0);
    EXPECT_EQ(dialog().SSTab1->TabCaption(0), QStringLiteral("No.1"));
    EXPECT_EQ(dialog().SSTab1->TabCaption(1), QStringLiteral("No.2"));
    EXPECT_EQ(dialog().SSTab1->TabCaption(2), QStringLiteral("No.3"));
    EXPECT_EQ(dialog().Label1[0]->Caption(), QStringLiteral("Inkveil v" INKVEIL_VERSION));
    EXPECT_EQ(dialog().Label4->Caption(), Form5::WebAddress);
    EXPECT_TRUE(Form5::WebAddress.startsWith(QStringLiteral("https://")));
}

// Below the toolbar, moved as little as keeps the whole dialog on the 1024 x 768 screen.
TEST_F(SettingsTest, OpensWhollyOnTheScreenWhereverTheToolbarIs)
{
    // The dialog is 220 x 296, so its left can be at most 1024 - 220 = 804 and its top at most 768
    // - 296 = 472. A toolbar at 804 just fits; one at 850 is brought back to 804, and a top of 600
    // + 50 = 650 to 472.
    const struct {
        const char *name;
        QPoint toolbar;
        QPoint dialog;
    } cases[] = {
        {"at the left edge", {0, 0}, {0, 50}},
        {"with just room to the right", {804, 0}, {804, 50}},
        {"near the right edge", {850, 0}, {804, 50}},
        {"at the right edge", {874, 0}, {804, 50}},
        {"near the bottom", {437, 600}, {437, 472}},
        {"in the bottom-right corner", {874, 730}, {804, 472}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith({{LineLeft, c.toolbar.x()}, {LineTop, c.toolbar.y()}});
        // The load sets the toolbar's top to 0, so the case's top cannot come from the file and
        // the window is moved by hand. SWP_NOSIZE makes the two zero sizes count for nothing.
        SetWindowPos(toolbar().hWnd(), HWND_TOPMOST, c.toolbar.x(), c.toolbar.y(), 0, 0, SWP_NOSIZE);
        // Makes sure the toolbar really stands where the case says, as otherwise the dialog's
        // place would prove nothing.
        ASSERT_EQ(windows::screenRect(toolbar().hWnd()).topLeft(), c.toolbar);
        openDialog();
        EXPECT_EQ(windows::screenRect(dialog().hWnd()), QRect(c.dialog, QSize(220, 296)));
    }
}

// Places near the 32-bit limits (only from a hand-edited file, or a toolbar recorded
// off any screen) are worked out without overflow; the dialog still opens on the screen.
TEST_F(SettingsTest, PlacesNearTheLimitsKeepTheDialogOnTheScreen)
{
    // A pixel is 15 twips, so 143165577 is the first left whose twips, 2147483655, pass the 32-bit
    // limit of 2147483647. The smallest value is written as a subtraction because 2147483648 does
    // not fit an int literal before the minus sign is applied.
    const struct {
        const char *name;
        int32_t left, top;
        QPoint dialog;
    } cases[] = {
        {"left beyond the twips range", 143165577, 0, {804, 50}},
        {"left at the largest value", 2147483647, 0, {804, 50}},
        {"left at the smallest value", -2147483647 - 1, 0, {0, 50}},
        {"top whose 50 below overflows", 0, 2147483647 - 10, {0, 472}},
        {"top at the smallest value", 0, -2147483647 - 1, {0, 0}},
        {"both at the largest value", 2147483647, 2147483647, {804, 472}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        // Written straight into the shared state after the start, so that neither the file nor the
        // toolbar's load can change the extreme values on the way.
        shared.MainFormLeftPx = c.left;
        shared.MainFormTopPx = c.top;
        // As the palette loads it: without the toolbar saving its own place first.
        forms::Form5 = new Form5;
        dialog().Load();
        dialog().Show();
        sim().settle();
        EXPECT_EQ(windows::screenRect(dialog().hWnd()), QRect(c.dialog, QSize(220, 296)));
    }
}


TEST_F(SettingsTest, LoadRepairsAndRewritesTheOptions)
{
    // One row gives the settings file and what the program must hold and show once the dialog has
    // loaded. An absent file is kept apart from a file with no special lines, which would be an
    // empty list.
    struct Case {
        const char *name;
        std::optional<std::vector<std::pair<int, int>>> file;  // none: no settings file
        int32_t markerAlpha;
        QString alphaLabel;
        int16_t opacityBar;
        QString opacityLabel;
        int16_t opacity;
        int toolbarAlpha;  // -1: never made layered
        int16_t wheel1, wheel4, home, backwardPaletteOff, backwardReverses;
    };
    // The opacities are whole percentages of 255 rounded up: 200 shows as 78 %, and 78 % gives
    // 198.9, so 199 is stored. 20 would be 7 %, is raised to 10 % and becomes 25.5, so 26. 164 is
    // 64 % and comes back as 164. With translucency off the stored 200 gives way to 255.
    const Case cases[] = {
        {"fresh start", std::nullopt, 40, "40%", 100, "100%", 255, -1, 0, 0, 0, 0, 0},
        {"opacity 200, translucency on", {{{LineOpacity, 200}, {LineAlphaOn, 1}}}, 40, "40%", 78, "78%",
         199, 199, 0, 0, 0, 0, 0},
        {"opacity 200, translucency off", {{{LineOpacity, 200}}}, 40, "40%", 100, "100%", 255, -1, 0, 0,
         0, 0, 0},
        {"opacity 20 opens at 10 %", {{{LineOpacity, 20}, {LineAlphaOn, 1}}}, 40, "40%", 10, "10%", 26,
         26, 0, 0, 0, 0, 0},
        {"opacity 164 stays", {{{LineOpacity, 164}, {LineAlphaOn, 1}}}, 40, "40%", 64, "64%", 164, 164,
         0, 0, 0, 0, 0},
        {"marker 4 becomes 40", {{{LineMarkerAlpha, 4}}}, 40, "40%", 100, "100%", 255, -1, 0, 0, 0, 0, 0},
        {"marker 5 stays", {{{LineMarkerAlpha, 5}}}, 5, "5%", 100, "100%", 255, -1, 0, 0, 0, 0, 0},
        {"marker 250 held at 100", {{{LineMarkerAlpha, 250}}}, 100, "100%", 100, "100%", 255, -1, 0, 0, 0,
         0, 0},
        {"both wheel hotkeys: the single press stays", {{{LineWheel1, 1}, {LineWheel4, 1}}}, 40, "40%",
         100, "100%", 255, -1, 1, 0, 0, 0, 0},
        {"four presses alone", {{{LineWheel4, -1}}}, 40, "40%", 100, "100%", 255, -1, 0, 1, 0, 0, 0},
        {"a ticked -1 becomes 1", {{{LineHome, -1}}}, 40, "40%", 100, "100%", 255, -1, 0, 0, 1, 0, 0},
        {"palette on the turn away drops the reverse", {{{LineBackwardReverses, 1}}}, 40, "40%", 100,
         "100%", 255, -1, 0, 0, 0, 0, 0},
        {"both backward options become 1", {{{LineBackwardPaletteOff, -1}, {LineBackwardReverses, 5}}},
         40, "40%", 100, "100%", 255, -1, 0, 0, 0, 1, 1},
        {"no palette, no reverse: a -1 stays", {{{LineBackwardPaletteOff, -1}}}, 40, "40%", 100, "100%",
         255, -1, 0, 0, 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.file) {
            startWith(*c.file);
        } else {
            // With no file the program is started through the base fixture instead of startWith(),
            // and the toolbar's menu handler is called by hand.
            ProgramTest::startProgram();
            toolbar().mnu_表示_Click();
        }
        // Given a value other than 0 so that the check for 0 further down proves that opening the
        // dialog clears it.
        shared.DrawEnabled = -1;
        openDialog();
        Form5 &d = dialog();
        EXPECT_EQ(shared.MarkerAlphaPercent, c.markerAlpha);
        EXPECT_EQ(d.AlphaBlend->Value(), c.markerAlpha);
        EXPECT_EQ(d.Label2[0]->Caption(), c.alphaLabel);
        EXPECT_EQ(d.フォーム不透明度->Value(), c.opacityBar);
        EXPECT_EQ(d.Label2[3]->Caption(), c.opacityLabel);
        EXPECT_EQ(shared.MainFormOpacity, c.opacity);
        const WindowRecord &toolbarWindow = *toolbar().hWnd();
        if (c.toolbarAlpha >= 0) {
            EXPECT_TRUE(toolbarWindow.layeredAlphaSet);
            EXPECT_EQ(int(toolbarWindow.alpha), c.toolbarAlpha);
        } else {
            // Stricter than an alpha of 255: with translucency off at the load, the toolbar's
            // window must not have been made layered at all.
            EXPECT_FALSE(toolbarWindow.layeredAlphaSet);
        }
        EXPECT_EQ(shared.DrawEnabled, 0);
        EXPECT_EQ(shared.HotkeyWheel1, c.wheel1);
        EXPECT_EQ(shared.HotkeyWheel4, c.wheel4);
        EXPECT_EQ(shared.HotkeyHome, c.home);
        EXPECT_EQ(shared.BackwardPaletteOff, c.backwardPaletteOff);
        EXPECT_EQ(shared.BackwardReverses, c.backwardReverses);
        // The boxes show 0 or 1 whatever nonzero number the variable holds.
        EXPECT_EQ(d.ホイール1連打->Value(), c.wheel1 != 0 ? 1 : 0);
        EXPECT_EQ(d.ホイール4連打->Value(), c.wheel4 != 0 ? 1 : 0);
        // This box is the reverse of its variable: it is ticked while BackwardPaletteOff is 0. In
        // the last row the variable stays at -1 and the box is unticked.
        EXPECT_EQ(d.奥側の回転->Value(), c.backwardPaletteOff == 0 ? 1 : 0);
        EXPECT_EQ(d.逆回転でも使用->Value(), c.backwardReverses != 0 ? 1 : 0);
        // The file was written before the dialog opened, from the values the program read.
        EXPECT_EQ(settingsContent().count("\r\n"), 25);
    }
}

TEST_F(SettingsTest, LoadShowsTheOtherOptionsAndTheMarkers)
{
    // The Home line is left out on purpose of the check below: its box must stay unticked while
    // the five others are ticked, which shows that the boxes do not take each other's lines.
    startWith({{LineShiftCtrl, 1}, {LineNoPaletteAtOrigin, 1}, {LineShowMain, 1}, {LineStartWithMarker, 1},
               {LineAlphaOn, 1}, {LinePenColor, 11}, {LinePenWidth, 3}});
    openDialog();
    Form5 &d = dialog();
    for (controls::CheckBox *box : {d.シフトコントロール, d.設定表示, d.メインフォーム表示, d.マーカー起動, d.アルファオン})
        EXPECT_EQ(box->Value(), 1) << box->objectName().toStdString();
    EXPECT_EQ(d.Homeキー->Value(), 0);
    // 190 twips are 12.67 pixels, rounded to 13, and 13 x 15 gives 195. The width marker's 930
    // twips are exactly 62 pixels and stay as they are.
    EXPECT_EQ(leftTwips(d.Label3[0]), 195);  // 190 twips, on whole pixels
    EXPECT_EQ(leftTwips(d.Label3[1]), 930);
}

// ---- The handlers ------------------------------------------------------------------

using Variable = int16_t SharedState::*;

TEST_F(SettingsTest, OptionHandlersWriteTheirVariables)
{
    // Boxes and variables are named by pointers to members, because the dialog is created anew for
    // each case. A plain pointer to a control would not outlast the restart; these are applied to
    // the dialog of the moment.
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> file;
        std::vector<controls::CheckBox *Form5::*> clicks;
        std::vector<std::pair<Variable, int16_t>> expected;
        std::vector<std::pair<controls::CheckBox *Form5::*, int16_t>> boxes;
    };
    // Two pairs exclude each other. Ticking one wheel option clears the other, but unticking it
    // does not bring the other back. Ticking the reverse order sets BackwardPaletteOff to 1 and
    // unticks the palette's box; unticking it again leaves the 1 in place, so both can be off
    // together.
    const Case cases[] = {
        {"one wheel press on", {}, {&Form5::ホイール1連打},
         {{&SharedState::HotkeyWheel1, 1}, {&SharedState::HotkeyWheel4, 0}}, {{&Form5::ホイール4連打, 0}}},
        {"four presses take over from one", {{LineWheel1, 1}}, {&Form5::ホイール4連打},
         {{&SharedState::HotkeyWheel4, 1}, {&SharedState::HotkeyWheel1, 0}}, {{&Form5::ホイール1連打, 0}}},
        {"one press takes over from four", {{LineWheel4, 1}}, {&Form5::ホイール1連打},
         {{&SharedState::HotkeyWheel1, 1}, {&SharedState::HotkeyWheel4, 0}}, {{&Form5::ホイール4連打, 0}}},
        {"four presses off", {{LineWheel4, 1}}, {&Form5::ホイール4連打},
         {{&SharedState::HotkeyWheel4, 0}, {&SharedState::HotkeyWheel1, 0}}, {{&Form5::ホイール1連打, 0}}},
        {"Home on and off and on", {}, {&Form5::Homeキー, &Form5::Homeキー, &Form5::Homeキー},
         {{&SharedState::HotkeyHome, 1}}, {}},
        {"Shift+Ctrl on", {}, {&Form5::シフトコントロール}, {{&SharedState::HotkeyShiftCtrl, 1}}, {}},
        {"Shift+Ctrl off", {{LineShiftCtrl, 1}}, {&Form5::シフトコントロール},
         {{&SharedState::HotkeyShiftCtrl, 0}}, {}},
        {"no palette at the corner", {}, {&Form5::設定表示}, {{&SharedState::NoPaletteAtOrigin, 1}}, {}},
        {"toolbar at start-up off", {{LineShowMain, 1}}, {&Form5::メインフォーム表示},
         {{&SharedState::ShowMainAtStartup, 0}}, {}},
        {"start with the marker", {}, {&Form5::マーカー起動}, {{&SharedState::StartWithMarker, 1}}, {}},
        {"reverse order takes over from the palette", {}, {&Form5::逆回転でも使用},
         {{&SharedState::BackwardReverses, 1}, {&SharedState::BackwardPaletteOff, 1}},
         {{&Form5::奥側の回転, 0}}},
        {"both turned off", {}, {&Form5::逆回転でも使用, &Form5::逆回転でも使用},
         {{&SharedState::BackwardReverses, 0}, {&SharedState::BackwardPaletteOff, 1}},
         {{&Form5::奥側の回転, 0}}},
        {"the palette takes over from the reverse order", {{LineBackwardPaletteOff, 1}, {LineBackwardReverses, 1}},
         {&Form5::奥側の回転},
         {{&SharedState::BackwardPaletteOff, 0}, {&SharedState::BackwardReverses, 0}},
         {{&Form5::逆回転でも使用, 0}}},
        {"palette off by unticking it", {}, {&Form5::奥側の回転},
         {{&SharedState::BackwardPaletteOff, 1}, {&SharedState::BackwardReverses, 0}},
         {{&Form5::逆回転でも使用, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith(c.file);
        openDialog();
        // The clicks run in the order listed, on the same dialog, so a box named three times is
        // turned on, off and on again.
        for (controls::CheckBox *Form5::*box : c.clicks)
            click(dialog().*box);
        for (const auto &[variable, value] : c.expected)
            EXPECT_EQ(shared.*variable, value);
        // These are mostly the partner boxes: they must follow the change on the screen as well as
        // in the variables.
        for (const auto &[box, value] : c.boxes)
            EXPECT_EQ((dialog().*box)->Value(), value);
        EXPECT_TRUE(dialogOpen());
    }
}

TEST_F(SettingsTest, ColourAndWidthButtonsMoveTheirMarkers)
{
    startWith();
    openDialog();
    struct Colour {
        controls::CommandButton *Form5::*button;
        int32_t index;
        int markerTwips;
    };
    // Listed from left to right by the marker's place. The index does not follow that order: black
    // stands first but has index 11, and the others count from 1 to 10.
    const Colour colours[] = {
        {&Form5::黒, 11, 190}, {&Form5::灰, 1, 420}, {&Form5::白, 2, 650}, {&Form5::赤, 3, 880},
        {&Form5::緑, 4, 1140}, {&Form5::青, 5, 1380}, {&Form5::黄, 6, 1600}, {&Form5::マゼンタ, 7, 1840},
        {&Form5::シアン, 8, 2080}, {&Form5::オレンジ, 9, 2330}, {&Form5::茶, 10, 2570},
    };
    // The dialog stays open through the whole list, so each click has to move the marker away from
    // where the previous one left it.
    for (const Colour &c : colours) {
        click(dialog().*c.button);
        EXPECT_EQ(shared.PenColorIndex, c.index);
        EXPECT_EQ(dialog().Label3[0]->x(), pixelsFromTwips(c.markerTwips)) << c.index;
    }
    const std::pair<controls::CommandButton *Form5::*, int> widths[] = {
        {&Form5::ポイント小, 240}, {&Form5::ポイント中, 600}, {&Form5::ポイント大, 930}};
    // The width index starts at 1, hence i + 1 for the three buttons.
    for (int i = 0; i < 3; ++i) {
        click(dialog().*widths[i].first);
        EXPECT_EQ(shared.PenWidthIndex, i + 1);
        EXPECT_EQ(dialog().Label3[1]->x(), pixelsFromTwips(widths[i].second));
    }
    controls::HScrollBar *bar = dialog().AlphaBlend;
    // rightArrow() is measured from the bar's own corner, so the bar's place on the screen is
    // added before clicking. One click is one step, from the default of 40 to 41.
    clickAt(windows::screenRect(bar->hWnd()).topLeft() + bar->rightArrow().center());
    EXPECT_EQ(shared.MarkerAlphaPercent, 41);
    EXPECT_EQ(dialog().Label2[0]->Caption(), QStringLiteral("41%"));
}

// ---- The toolbar's translucency ----------------------------------------------------

TEST_F(SettingsTest, OpacityFollowsTheBarWhileTranslucencyIsOn)
{
    struct Case {
        int16_t percent;
        int16_t opacity;
    };
    // Rounding up shows in several rows: 50 % is 127.5 and becomes 128, 11 % is 28.05 and becomes
    // 29, 99 % is 252.45 and becomes 253. The bar opens at 50 and each row differs from the value
    // before it, so each one is a real change.
    const Case cases[] = {{10, 26}, {50, 128}, {64, 164}, {100, 255}, {11, 29}, {99, 253}};
    startWith({{LineAlphaOn, 1}, {LineOpacity, 128}});
    openDialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        dialog().フォーム不透明度->setValue(c.percent);
        EXPECT_EQ(shared.MainFormOpacity, c.opacity);
        EXPECT_EQ(dialog().Label2[3]->Caption(), QString::number(c.percent) + QStringLiteral("%"));
        EXPECT_EQ(int(toolbar().hWnd()->alpha), c.opacity);
    }
    // 10 % survives a reopening.
    dialog().フォーム不透明度->setValue(10);
    // The stored 26 is 10.2 % and reads back as 10. Rounded down to 25 it would be 9.8 %, which is
    // below the bar's lowest setting.
    openDialog();
    EXPECT_EQ(dialog().フォーム不透明度->Value(), 10);
    EXPECT_EQ(shared.MainFormOpacity, 26);
}

TEST_F(SettingsTest, TranslucencyOffHoldsTheBarAtFullOpacity)
{
    startWith({{LineAlphaOn, 1}, {LineOpacity, 128}});
    openDialog();
    Form5 &d = dialog();
    // The starting point must be a half-transparent toolbar, or the change to 255 below would show
    // nothing.
    ASSERT_EQ(int(toolbar().hWnd()->alpha), 128);
    // Unlike a load with translucency off, this leaves the toolbar layered, with an alpha of 255.
    click(d.アルファオン);
    EXPECT_EQ(shared.MainFormAlphaOn, 0);
    EXPECT_EQ(shared.MainFormOpacity, 255);
    EXPECT_EQ(d.フォーム不透明度->Value(), 100);
    EXPECT_EQ(d.Label2[3]->Caption(), QStringLiteral("100%"));
    EXPECT_EQ(int(toolbar().hWnd()->alpha), 255);

    // The bar snaps back while translucency is off.
    controls::HScrollBar *bar = d.フォーム不透明度;
    // The arrow asks for 99; the value, the opacity and the label must all be back at full once
    // the click is over.
    clickAt(windows::screenRect(bar->hWnd()).topLeft() + bar->leftArrow().center());
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_EQ(shared.MainFormOpacity, 255);
    EXPECT_EQ(d.Label2[3]->Caption(), QStringLiteral("100%"));

    // Turning translucency on again does not bring back the earlier 128. The bar is still at 100,
    // so a single step gives 99 % and an opacity of 253.
    click(d.アルファオン);
    EXPECT_EQ(shared.MainFormAlphaOn, 1);
    clickAt(windows::screenRect(bar->hWnd()).topLeft() + bar->leftArrow().center());
    EXPECT_EQ(bar->Value(), 99);
    EXPECT_EQ(shared.MainFormOpacity, 253);
    EXPECT_EQ(int(toolbar().hWnd()->alpha), 253);
}

// ---- Dragging ----------------------------------------------------------------------

// A press of any button on the title or the background drags the dialog until that
// button goes up.
TEST_F(SettingsTest, TheTitleAndTheBackgroundDragTheDialog)
{
    // The point to press is worked out by a function, since it depends on where the dialog stands
    // and the dialog is new in each round.
    struct Case {
        const char *name;
        std::function<QPoint(Form5 &)> pressAt;
    };
    // The background is pressed one pixel inside the top left corner, clear of the controls.
    const Case cases[] = {
        {"title", [](Form5 &d) { return windows::screenRect(d.Label1[0]->hWnd()).center(); }},
        {"background", [](Form5 &d) { return windows::screenRect(d.hWnd()).topLeft() + QPoint(1, 1); }},
    };
    const struct {
        const char *name;
        int button;
    } buttons[] = {{"left", 1}, {"right", 2}, {"middle", 4}};
    for (const Case &c : cases) {
        for (const auto &b : buttons) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(b.name);
            restart();
            startWith();
            openDialog();
            const QRect before = windows::screenRect(dialog().hWnd());
            const QPoint from = c.pressAt(dialog());
            sim().mouseMove(from);
            // The moves and the release are queued before the button goes down, so they arrive
            // even if the press does not return until the drag is over. The offsets count from the
            // pressed point, not from the previous move.
            sim().schedule(10, [this, from] { sim().mouseMove(from + QPoint(40, 30)); });
            sim().schedule(20, [this, from] { sim().mouseMove(from + QPoint(60, 80)); });
            // The button number is copied into the function, so the queued release does not depend
            // on the loop's variable.
            sim().schedule(30, [this, button = b.button] { sim().mouseUp(button); });
            // Moves after the release leave the dialog where it was let go.
            sim().schedule(40, [this, from] { sim().mouseMove(from + QPoint(90, 90)); });
            sim().mouseDown(b.button);
            // Runs past the last queued step at 40, so that the move after the release has also
            // taken place before the dialog is measured.
            sim().advance(50);
            // The dialog has followed the last move before the release, (60, 80). Adding the moves
            // up would give (100, 110), and following the late one (90, 90).
            EXPECT_EQ(windows::screenRect(dialog().hWnd()), before.translated(60, 80));
        }
    }
}

// ---- Which windows close the dialog ------------------------------------------------

TEST_F(SettingsTest, ToolbarButtonsCloseTheDialogAndHotkeysLeaveIt)
{
    // The actions take the fixture as a parameter, so the table's functions need to capture
    // nothing.
    struct Case {
        const char *name;
        std::function<void(SettingsTest &)> start;
        bool stays;
    };
    const Case cases[] = {
        {"capture button", [](SettingsTest &t) { t.toolbar().マーカー_Click(); }, false},
        {"whiteboard", [](SettingsTest &t) { t.toolbar().ホワイトボード_Click(); }, false},
        {"stored buffer",
         [](SettingsTest &t) {
             // Stored with the right button held (the dialog stays), then shown.
             t.sim().keyDown(VK_RBUTTON);
             t.toolbar().バッファ2_Click();
             t.sim().keyUp(VK_RBUTTON);
             // A failed ASSERT leaves just this function. The second click is then skipped, and
             // the test goes on to its own checks without the capture that click would start.
             ASSERT_TRUE(t.dialogOpen());
             t.toolbar().バッファ2_Click();
         },
         false},
        {"Home hotkey",
         [](SettingsTest &t) {
             t.sim().tapKey(VK_HOME);
             t.sim().advance(40);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The Home hotkey is on in each case, though just the last one presses it, so the cases
        // differ in nothing but how the capture is started.
        startWith({{LineHome, 1}});
        openDialog();
        c.start(*this);
        sim().advance(200);
        // A capture must be running in every case, so that a dialog left open cannot be explained
        // by an action that did nothing.
        EXPECT_TRUE(capturing());
        EXPECT_EQ(dialogOpen(), c.stays);
    }
}

// The palette loads the dialog hidden for the wheel slots; that instance, Load and all,
// stays until a toolbar button closes it.
TEST_F(SettingsTest, ThePaletteLoadsTheDialogHidden)
{
    // The third wheel order line is set to 9, and the opacity to a value that loading changes, so
    // that both leave marks showing whether the dialog's Load has run.
    startWith({{LineHome, 1}, {LineOpacity, 200}, {LineAlphaOn, 1}, {LineWheelOrder1 + 2, 9}});
    sim().tapKey(VK_HOME);
    sim().advance(40);
    ASSERT_TRUE(capturing());
    // Starting by hotkey has not created the dialog, so the one found later comes from opening the
    // palette.
    ASSERT_FALSE(dialogOpen());
    canvas().キャプチャ中の設定画面表示();
    sim().settle();
    ASSERT_TRUE(paletteOpen());
    ASSERT_TRUE(dialogOpen());
    // dialogOpen() is true for a dialog that is loaded, even while it is not visible.
    EXPECT_FALSE(dialog().Visible());
    // Slot 9 has a place because the third line names it, and slot 3, which no longer has one,
    // holds 0.
    EXPECT_EQ(shared.ModeWheelSlot9, 60);
    EXPECT_EQ(shared.ModeWheelSlot3, 0);
    // 200 turned into 78 % and back gives 199, the same repair as when the dialog is opened by the
    // user.
    EXPECT_EQ(shared.MainFormOpacity, 199);
    // Kept to compare identities: closing and reopening the palette, and later ending the capture,
    // must leave this very instance in forms::Form5 instead of loading another.
    const Form5 *hidden = forms::Form5;
    palette().フォーム4を閉じる();
    canvas().キャプチャ中の設定画面表示();
    sim().settle();
    EXPECT_EQ(forms::Form5, hidden);
    palette().Pic終了_Click();
    sim().advance(1000);
    ASSERT_FALSE(capturing());
    EXPECT_EQ(forms::Form5, hidden);
    // The capture has ended by now, so this click starts a new one from the toolbar, and that is
    // what closes the hidden dialog.
    toolbar().マーカー_Click();
    sim().advance(200);
    EXPECT_FALSE(dialogOpen());
}

}  // namespace
}  // namespace settings_test

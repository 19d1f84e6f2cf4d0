// The start of a capture: the toolbar's hotkey polling and four-press detector, the
// capture button's screenshot variant, and what the canvas does when it loads.

#include "../support/capture_fixture.h"

#include "files/bmp.h"
#include "files/files.h"
#include "toolbar/toolbar_controls.h"
#include "wheel/mouse_wheel.h"

#include <QDir>

#include <functional>
#include <set>
#include <vector>

namespace capture {
namespace {

using platform::SimBackend;

// A press of the wheel button at `atMs` from now, held for 30 ms.
void wheelPressAt(SimBackend &sim, int atMs, int holdMs = 30)
{
    sim.schedule(atMs, [&sim] { sim.mouseDown(4); });
    sim.schedule(atMs + holdMs, [&sim] { sim.mouseUp(4); });
}

class HotkeyTest : public CaptureTest {
protected:
    // Plays `input` in the started program, waits `waitMs` and checks whether a capture
    // started and, if so, that the screen was copied at most `latestCopyMs` after the
    // input began.
    void expectCaptureStart(const std::function<void(SimBackend &)> &input, int waitMs, bool starts,
                            int latestCopyMs)
    {
        std::vector<qint64> copies;
        forms::store().Picture1.surfaceChanged = [&](QRect) { copies.push_back(sim().monotonicMs()); };
        const qint64 start = sim().monotonicMs();
        input(sim());
        sim().advance(waitMs);
        forms::store().Picture1.surfaceChanged = nullptr;
        EXPECT_EQ(capturing(), starts);
        EXPECT_EQ(toolbar().Timer1.Enabled(), !starts);
        if (starts) {
            ASSERT_FALSE(copies.empty());
            EXPECT_LE(copies.front() - start, latestCopyMs);
        } else {
            EXPECT_TRUE(copies.empty());
        }
    }
};

// Each hotkey and combination: whether it starts a capture, and how soon the screen is
// copied after the input began (the detection, then StartCapture's first 50 ms wait).
TEST_F(HotkeyTest, EachHotkeyStartsACaptureOnlyWhenEnabled)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> settings;
        std::function<void(SimBackend &)> input;
        int waitMs;
        bool starts;
        int latestCopyMs;  // when it starts: the copy comes at most this long after the input
    };
    const Case cases[] = {
        {"Shift alone", {{LineHotkeyShiftCtrl, 1}}, [](SimBackend &s) { s.keyDown(VK_SHIFT); },
         500, false, 0},
        {"Ctrl alone", {{LineHotkeyShiftCtrl, 1}}, [](SimBackend &s) { s.keyDown(VK_CONTROL); },
         500, false, 0},
        {"Shift and Ctrl", {{LineHotkeyShiftCtrl, 1}},
         [](SimBackend &s) {
             s.keyDown(VK_SHIFT);
             s.keyDown(VK_CONTROL);
         },
         20, true, 20 + 50},
        {"Shift and Ctrl, option off", {},
         [](SimBackend &s) {
             s.keyDown(VK_SHIFT);
             s.keyDown(VK_CONTROL);
         },
         500, false, 0},
        {"Shift and Ctrl, option -1", {{LineHotkeyShiftCtrl, -1}},
         [](SimBackend &s) {
             s.keyDown(VK_SHIFT);
             s.keyDown(VK_CONTROL);
         },
         500, false, 0},
        {"Home tapped between two polls", {{LineHotkeyHome, 1}},
         [](SimBackend &s) { s.tapKey(VK_HOME); }, 20, true, 20 + 50},
        {"Home, option off", {}, [](SimBackend &s) { s.tapKey(VK_HOME); }, 500, false, 0},
        {"one wheel press", {{LineHotkeyWheel1, 1}}, [](SimBackend &s) { wheelPressAt(s, 0); },
         20, true, 20 + 50},
        {"one wheel press, both wheel options", {{LineHotkeyWheel1, 1}, {LineHotkeyWheel4, 1}},
         [](SimBackend &s) { wheelPressAt(s, 0); }, 20, true, 20 + 50},
        {"one wheel press, four-press option", {{LineHotkeyWheel4, 1}},
         [](SimBackend &s) { wheelPressAt(s, 0); }, 3000, false, 0},
        // Released and pressed again before the first pause, pressed once more during it,
        // and a last time once a poll after the pause has seen the button up.
        {"four quick presses", {{LineHotkeyWheel4, 1}},
         [](SimBackend &s) {
             for (int at : {0, 120, 280, 650})
                 wheelPressAt(s, at);
         },
         1200, true, 20 + 720 + 50},
        {"three presses, the last after the pause", {{LineHotkeyWheel4, 1}},
         [](SimBackend &s) {
             for (int at : {0, 120, 600})
                 wheelPressAt(s, at);
         },
         1200, true, 20 + 640 + 50},
        {"two presses", {{LineHotkeyWheel4, 1}},
         [](SimBackend &s) {
             for (int at : {0, 120})
                 wheelPressAt(s, at);
         },
         4000, false, 0},
        {"four presses, option off", {},
         [](SimBackend &s) {
             for (int at : {0, 120, 280, 650})
                 wheelPressAt(s, at);
         },
         3000, false, 0},
        {"four presses evenly 120 ms apart", {{LineHotkeyWheel4, 1}},
         [](SimBackend &s) {
             for (int at : {0, 120, 240, 360})
                 wheelPressAt(s, at);
         },
         4000, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram(c.settings);
        expectCaptureStart(c.input, c.waitMs, c.starts, c.latestCopyMs);
        restart();
    }
}

// A shortcut of the desktop reported pressed (and released, where `releaseAfterMs` is
// not negative) at `atMs` from now.
void shortcutAt(SimBackend &sim, const char *id, int atMs, int releaseAfterMs = -1)
{
    const QString name = QString::fromLatin1(id);
    sim.schedule(atMs, [&sim, name] { sim.activateShortcut(name); });
    if (releaseAfterMs >= 0)
        sim.schedule(atMs + releaseAfterMs, [&sim, name] { sim.deactivateShortcut(name); });
}

// Where the key state cannot see other programs' keys, the desktop's global shortcuts
// stand in for the enabled hotkeys: each enabled hotkey is bound, and an activation does
// what the hotkey's press does at the hotkey timer's next tick, also when the desktop
// never reports the shortcut released.
TEST_F(HotkeyTest, ADesktopShortcutActsAsItsHotkey)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> settings;
        QStringList bound;
        std::function<void(SimBackend &)> input;
        int waitMs;
        bool starts;
        int latestCopyMs;
    };
    const Case cases[] = {
        {"Home, released", {{LineHotkeyHome, 1}}, {"home"},
         [](SimBackend &s) { shortcutAt(s, "home", 0, 5); }, 40, true, 20 + 50},
        {"Home, never released", {{LineHotkeyHome, 1}}, {"home"},
         [](SimBackend &s) { shortcutAt(s, "home", 0); }, 40, true, 20 + 50},
        {"Shift+Ctrl, never released", {{LineHotkeyShiftCtrl, 1}}, {"shift-ctrl"},
         [](SimBackend &s) { shortcutAt(s, "shift-ctrl", 0); }, 40, true, 20 + 50},
        {"one wheel press", {{LineHotkeyWheel1, 1}}, {"wheel-button"},
         [](SimBackend &s) { shortcutAt(s, "wheel-button", 0, 30); }, 40, true, 20 + 50},
        {"four wheel presses", {{LineHotkeyWheel4, 1}}, {"wheel-button-four"},
         [](SimBackend &s) {
             for (int at : {0, 120, 280, 650})
                 shortcutAt(s, "wheel-button-four", at, 30);
         },
         1200, true, 20 + 720 + 50},
        {"one press of the four-press shortcut", {{LineHotkeyWheel4, 1}}, {"wheel-button-four"},
         [](SimBackend &s) { shortcutAt(s, "wheel-button-four", 0, 30); }, 3000, false, 0},
        {"every hotkey on", {{LineHotkeyWheel1, 1}, {LineHotkeyHome, 1}, {LineHotkeyShiftCtrl, 1}},
         {"wheel-button", "home", "shift-ctrl"},
         [](SimBackend &s) { shortcutAt(s, "shift-ctrl", 0, 5); }, 40, true, 20 + 50},
        {"Home's shortcut, Home off", {{LineHotkeyShiftCtrl, 1}}, {"shift-ctrl"},
         [](SimBackend &s) { shortcutAt(s, "home", 0); }, 500, false, 0},
        {"no hotkey on", {}, {}, [](SimBackend &s) { shortcutAt(s, "home", 0); }, 500, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram(c.settings);
        QStringList bound;
        for (const platform::GlobalShortcut &shortcut : sim().boundShortcuts())
            bound << shortcut.id;
        EXPECT_EQ(bound, c.bound);
        expectCaptureStart(c.input, c.waitMs, c.starts, c.latestCopyMs);
        // A shortcut the desktop never released holds no key beyond the tick that saw it.
        EXPECT_FALSE(sim().isAnyKeyDown());
        restart();
    }
}

// The settings dialog's hotkey boxes bind the desktop's shortcuts anew.
TEST_F(HotkeyTest, ChangingAHotkeyRebindsTheShortcuts)
{
    startProgram({{LineHotkeyHome, 1}});
    ASSERT_EQ(sim().boundShortcuts().size(), 1u);
    shared.HotkeyShiftCtrl = 1;
    shared.HotkeyHome = 0;
    toolbar().HotkeysChanged();
    ASSERT_EQ(sim().boundShortcuts().size(), 1u);
    EXPECT_EQ(sim().boundShortcuts()[0].id, QStringLiteral("shift-ctrl"));
    const std::vector<int> keys{VK_LSHIFT, VK_LCONTROL};
    EXPECT_EQ(sim().boundShortcuts()[0].keys, keys);
}

// The detector's remaining polls still run once the capture is open: a wheel button
// held after the fourth press copies the screen again and shows the same canvas again.
TEST_F(HotkeyTest, WheelHeldAfterTheFourthPressStartsTheCaptureAgain)
{
    struct Case {
        const char *name;
        int lastHoldMs;
        bool copiedAgain;
    };
    const Case cases[] = {
        {"released at once", 30, false},
        {"held on", 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineHotkeyWheel4, 1}});
        // The moments the first-capture picture was written (its first filling also
        // resizes it, which reports the same moment).
        std::set<qint64> copies;
        forms::store().Picture1.surfaceChanged = [&](QRect) { copies.insert(sim().monotonicMs()); };
        for (int at : {0, 120, 280})
            wheelPressAt(sim(), at);
        wheelPressAt(sim(), 650, c.lastHoldMs);
        Form2 *opened = nullptr;
        sim().schedule(1000, [&] { opened = forms::Form2; });
        sim().advance(4000);
        ASSERT_TRUE(capturing());
        EXPECT_EQ(forms::Form2, opened);
        EXPECT_EQ(copies.size() > 1, c.copiedAgain) << copies.size() << " copies";
        restart();
    }
}

// The capture starts from the screen as it was, pixel for pixel, and stays frozen while
// the desktop behind it changes.
TEST_F(HotkeyTest, CanvasShowsTheFrozenScreen)
{
    const QImage before = patterned(sim().screenSize(), 1);
    sim().setDesktop(before);
    startProgram({{LineHotkeyHome, 1}});
    sim().tapKey(VK_HOME);
    sim().advance(20);
    ASSERT_TRUE(capturing());

    sim().setDesktop(patterned(sim().screenSize(), 2));
    sim().advance(100);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), before)) << "the canvas";
    EXPECT_TRUE(samePixels(forms::store().消しゴム用Pic.Image(), before)) << "the eraser's picture";
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(samePixels(*screen->image, before)) << "what the user sees";
    ReleaseDC(nullptr, screen);

    // Covering the screen, on top of everything.
    EXPECT_EQ(rectOf(canvas().hWnd()), QRect(QPoint(0, 0), sim().screenSize()));
    EXPECT_TRUE(canvas().hWnd()->visible);
    EXPECT_TRUE(canvas().hWnd()->topmost);
    EXPECT_EQ(windows::stackingOrder().back(), canvas().hWnd());
}

// What the load handler sets up besides the picture.
TEST_F(HotkeyTest, LoadPreparesTheCapture)
{
    QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
    for (const char *name : {"2005_1121_1324_43.bmp", "2006_0103_0905_07.bmp"})
        ASSERT_TRUE(files::createEmptyFile(programFolder() + "/PicSave/" + name));
    startProgram({{LineHotkeyHome, 1}});
    shared.PenWidthIndex = 3;
    shared.ShapeInProgress = 1;
    shared.WheelPosition = 60;
    shared.RotateCount = 2;
    sim().mouseMove({300, 200});
    sim().settle();
    sim().tapKey(VK_HOME);
    sim().advance(20);
    ASSERT_TRUE(capturing());

    EXPECT_EQ(shared.DrawEnabled, -1);
    EXPECT_EQ(shared.RotateCount, 0);
    EXPECT_EQ(shared.MagnifyLevel, 1);
    EXPECT_EQ(shared.ShapeInProgress, 0);
    EXPECT_EQ(shared.WheelPosition, 0);
    EXPECT_TRUE(canvas().Timer1.Enabled());
    EXPECT_TRUE(canvas().Timer2.Enabled());
    EXPECT_EQ(canvas().Timer1.Interval(), 10);
    EXPECT_EQ(canvas().Timer2.Interval(), 500);
    EXPECT_EQ(canvas().Picture1->DrawWidth, 8);
    EXPECT_EQ(canvas().Picture1->DrawMode, 10);
    EXPECT_EQ(canvas().Picture1->ScaleMode(), 1);
    EXPECT_EQ(QPoint(shared.StrokeX0, shared.StrokeY0), QPoint(300, 200));
    EXPECT_EQ(QPoint(shared.StrokeX1, shared.StrokeY1), QPoint(300, 200));
    ASSERT_EQ(canvas().List1.ListCount(), 2);
    EXPECT_EQ(canvas().List1.List(0), QStringLiteral("2005_1121_1324_43.bmp"));

    // The left Alt pressed and released, the wheel message registered, the hook in place,
    // the input-method display hidden.
    const std::vector<std::pair<int, bool>> alt = {{VK_LMENU, false}, {VK_LMENU, true}};
    EXPECT_EQ(sim().sentKeys, alt);
    EXPECT_EQ(UINT(shared.WheelMessageId), RegisterWindowMessageA("MSWHEEL_ROLLMSG"));
    EXPECT_EQ(shared.HookedHwnd, canvas().hWnd());
    EXPECT_EQ(GetWindowLongA(canvas().hWnd(), GWL_WNDPROC),
              reinterpret_cast<LONG_PTR>(&MouseWheel::WheelWndProc));
    EXPECT_EQ(sim().inputMethodDisplay, std::vector<bool>{false});
    // The capture holds the keyboard, so that no key reaches the program behind it.
    EXPECT_EQ(sim().keyboardHolder, canvas().hWnd());
}

// The mode a capture starts in, and the pointer and pen that mode gets.
TEST_F(HotkeyTest, EachModeStartsWithItsOwnPointer)
{
    struct Case {
        const char *name;
        int16_t selected;
        int16_t startWithMarker;
        int16_t mode;
        int image;  // -1 Image1, else Image2(image); -2 none set
        int16_t drawStyle;
        int16_t drawWidth;
        int16_t scaleMode;
    };
    const Case cases[] = {
        {"marker", ModeMarker, 0, ModeMarker, -1, 0, 5, 1},
        {"line", ModeLine, 0, ModeLine, 2, 0, 5, 1},
        {"rectangle", ModeRectangle, 0, ModeRectangle, 3, 0, 5, 1},
        {"ellipse", ModeEllipse, 0, ModeEllipse, 4, 0, 5, 1},
        {"fill, in pixels", ModeFill, 0, ModeFill, 6, 0, 5, 3},
        {"eraser", ModeEraser, 0, ModeEraser, 7, 0, 5, 1},
        {"cut-save, dotted and thin", ModeCutSave, 0, ModeCutSave, 8, 2, 1, 1},
        {"cut, dotted and thin", ModeCut, 0, ModeCut, 9, 2, 1, 1},
        {"slideshow", ModeSlideshow, 0, ModeSlideshow, 10, 0, 5, 1},
        {"start with the marker", ModeEllipse, 1, ModeMarker, -1, 0, 5, 1},
        {"a code without a tool", 7, 0, 7, -2, 0, 5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineStartWithMarker, c.startWithMarker}});
        shared.PenWidthIndex = 2;
        openCapture(c.selected);
        EXPECT_EQ(shared.CurrentMode, c.mode);
        EXPECT_EQ(shared.SelectedMode, c.selected);
        const PictureBox &box = *canvas().Picture1;
        if (c.image == -2) {
            EXPECT_EQ(box.MousePointer(), 0);
        } else {
            const Form3 &store = forms::store();
            const CursorPicture &expected = c.image < 0 ? store.Image1 : store.Image2[size_t(c.image)];
            EXPECT_EQ(box.MousePointer(), 99);
            EXPECT_EQ(box.MouseIcon().image, expected.image);
            EXPECT_EQ(box.MouseIcon().hotSpot, expected.hotSpot);
        }
        EXPECT_EQ(box.DrawStyle, c.drawStyle);
        EXPECT_EQ(box.DrawWidth, c.drawWidth);
        EXPECT_EQ(box.ScaleMode(), c.scaleMode);
        restart();
    }
}

// The capture button clicked with the right button held saves the screen instead.
TEST_F(HotkeyTest, ScreenshotVariantWritesAFileAndOpensNoCanvas)
{
    sim().setLocalDateTime(QDateTime(QDate(2005, 11, 21), QTime(13, 24, 43)));
    const QImage desktop = patterned(sim().screenSize(), 3);
    sim().setDesktop(desktop);
    startProgram({{LineShowMainAtStartup, 1}});
    ASSERT_TRUE(toolbar().Visible());
    const QRect button = rectOf(toolbar().マーカー->hWnd());

    sim().mouseMove(QPoint(5, sim().screenSize().height() - 5));
    sim().mouseDown(2);
    clickAt(button.center());
    sim().mouseUp(2);
    sim().advance(100);

    EXPECT_FALSE(capturing());
    EXPECT_EQ(forms::Form2, nullptr);
    EXPECT_TRUE(toolbar().Visible());
    EXPECT_EQ(shared.DrawEnabled, -1);
    const QString path = programFolder() + QStringLiteral("/PicSave/2005_1121_1324_43.bmp");
    const std::optional<QImage> written = bmp::load(path);
    ASSERT_TRUE(written.has_value()) << path.toStdString();
    // The toolbar was hidden for the shot: the file is the desktop alone.
    EXPECT_TRUE(samePixels(*written, desktop));
    ASSERT_TRUE(sim().clipboard.has_value());
    EXPECT_TRUE(samePixels(*sim().clipboard, desktop));
    EXPECT_TRUE(sim().messageBoxes.empty());
}

// A file that cannot be written is reported, and the program carries on.
TEST_F(HotkeyTest, ScreenshotThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(files::createEmptyFile(programFolder() + QStringLiteral("/PicSave")));
    startProgram({{LineShowMainAtStartup, 1}});
    const QRect button = rectOf(toolbar().マーカー->hWnd());
    sim().mouseMove(QPoint(5, sim().screenSize().height() - 5));
    sim().mouseDown(2);
    clickAt(button.center());
    sim().mouseUp(2);
    sim().advance(100);

    EXPECT_FALSE(capturing());
    EXPECT_TRUE(toolbar().Visible());
    ASSERT_EQ(sim().messageBoxes.size(), 1u);
    EXPECT_TRUE(sim().messageBoxes[0].text.contains(programFolder() + QStringLiteral("/PicSave/")));
    EXPECT_TRUE(sim().messageBoxes[0].text.endsWith(QStringLiteral(": Not a directory。")));
    EXPECT_EQ(sim().messageBoxes[0].title, QStringLiteral("Inkveil"));
    EXPECT_EQ(shared.DrawEnabled, -1);
    EXPECT_TRUE(files::exists(programFolder() + QStringLiteral("/PicSave")));
    EXPECT_FALSE(files::isFolder(programFolder() + QStringLiteral("/PicSave")));
}

// A plain click of the capture button opens the canvas on the screen.
TEST_F(HotkeyTest, CaptureButtonOpensTheCanvas)
{
    const QImage desktop = patterned(sim().screenSize(), 4);
    sim().setDesktop(desktop);
    startProgram({{LineShowMainAtStartup, 1}});
    clickAt(rectOf(toolbar().マーカー->hWnd()).center());
    ASSERT_TRUE(capturing());
    EXPECT_FALSE(toolbar().Visible());
    EXPECT_FALSE(toolbar().Timer1.Enabled());
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), desktop));
}

}  // namespace
}  // namespace capture

// The palette over the canvas: the origin trigger, where the palette opens, the cursor
// held inside it, the ways it closes and what closing puts back, dragging, its timer.

#include "../support/capture_fixture.h"

#include "controls/controls.h"

#include <functional>

namespace capture {
namespace {

using PaletteTest = CaptureTest;

constexpr QSize PaletteSize(194, 308);

// Moving the cursor exactly into the screen's corner opens the palette in every tool,
// unless the option turns the corner off; the magnifier's states never open it.
TEST_F(PaletteTest, ScreenOriginOpensThePaletteInToolModes)
{
    struct Case {
        const char *name;
        int16_t mode;
        int16_t noPaletteAtOrigin;
        QPoint to;
        bool opens;
    };
    const Case cases[] = {
        {"marker", ModeMarker, 0, {0, 0}, true},
        {"line", ModeLine, 0, {0, 0}, true},
        {"rectangle", ModeRectangle, 0, {0, 0}, true},
        {"ellipse", ModeEllipse, 0, {0, 0}, true},
        {"fill", ModeFill, 0, {0, 0}, true},
        {"eraser", ModeEraser, 0, {0, 0}, true},
        {"cut-save", ModeCutSave, 0, {0, 0}, true},
        {"cut", ModeCut, 0, {0, 0}, true},
        {"slideshow", ModeSlideshow, 0, {0, 0}, true},
        {"next to the corner", ModeMarker, 0, {1, 0}, false},
        {"option on", ModeMarker, 1, {0, 0}, false},
        {"option -1", ModeLine, -1, {0, 0}, false},
        {"magnifier ready", ModeMagnifierReady, 0, {0, 0}, false},
        {"magnified", ModeMagnified, 0, {0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineHotkeyHome, 1}, {LineNoPaletteAtOrigin, c.noPaletteAtOrigin}});
        sim().mouseMove({300, 300});
        openCapture(c.mode < ModeMagnifierReady ? c.mode : ModeMarker);
        shared.CurrentMode = c.mode;
        sim().mouseMove(c.to);
        sim().settle();
        EXPECT_EQ(paletteOpen(), c.opens);
        EXPECT_EQ(QPoint(canvas().CursorPos.x, canvas().CursorPos.y), c.to);
        restart();
    }
}

// The Ctrl key on the canvas opens the palette in every tool, whatever the corner
// option says; in the magnifier's states it does nothing.
TEST_F(PaletteTest, CtrlOnTheCanvasOpensThePaletteInToolModes)
{
    struct Case {
        const char *name;
        int16_t mode;
        int16_t noPaletteAtOrigin;
        bool opens;
    };
    const Case cases[] = {
        {"marker", ModeMarker, 0, true},
        {"slideshow, corner off", ModeSlideshow, 1, true},
        {"magnifier ready", ModeMagnifierReady, 0, false},
        {"magnified", ModeMagnified, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineHotkeyHome, 1}, {LineNoPaletteAtOrigin, c.noPaletteAtOrigin}});
        openCapture(c.mode < ModeMagnifierReady ? c.mode : ModeMarker);
        shared.CurrentMode = c.mode;
        sim().tapKey(VK_CONTROL);
        sim().settle();
        EXPECT_EQ(paletteOpen(), c.opens);
        EXPECT_TRUE(capturing());
        restart();
    }
}

// Opening: the visible screen becomes the canvas picture and the snapshot the palette
// closes back onto; the canvas timers stop while it is open.
TEST_F(PaletteTest, OpeningSnapshotsTheScreen)
{
    startProgram({{LineHotkeyHome, 1}, {LinePaletteLeft, 300}, {LinePaletteTop, 200}});
    openCapture(ModeMarker);
    // Something drawn on the visible surface only, as the tools draw.
    canvas().Picture1->setAutoRedraw(false);
    canvas().Picture1->setScaleMode(3);
    canvas().Picture1->Line(10, 10, 200, 120, RGB(0, 0, 255), PictureBox::LineKind::FilledBox);
    const QImage shown = canvas().Picture1->surface().copy();

    canvas().キャプチャ中の設定画面表示();
    sim().settle();
    ASSERT_TRUE(paletteOpen());
    EXPECT_TRUE(samePixels(forms::store().バッファPic1.Image(), shown));
    EXPECT_TRUE(samePixels(canvas().Picture1->Image(), shown));
    EXPECT_EQ(sim().cursorPos(), QPoint(300 + 92, 200 + 138));
    EXPECT_FALSE(sim().busyCursor);
    EXPECT_EQ(shared.PaletteOpen, 1);
    EXPECT_EQ(shared.DrawEnabled, 0);
    EXPECT_FALSE(canvas().Timer1.Enabled());
    EXPECT_FALSE(canvas().Timer2.Enabled());
    EXPECT_TRUE(palette().Timer1.Enabled());
    // Above the canvas.
    EXPECT_EQ(windows::stackingOrder().back(), palette().hWnd());
}

// Where it opens: at the remembered position, or, when that is exactly (0, 0), centred
// across and at (screen height - 492) / 2; the cursor is held inside it.
TEST_F(PaletteTest, OpensAtItsPlaceAndHoldsTheCursor)
{
    struct Case {
        const char *name;
        QSize screen;
        QPoint saved;
        QPoint at;
    };
    const Case cases[] = {
        {"remembered", {1024, 768}, {300, 200}, {300, 200}},
        {"none remembered", {1024, 768}, {0, 0}, {415, 138}},
        {"none remembered, full HD", {1920, 1080}, {0, 0}, {863, 294}},
        {"only the left remembered", {1024, 768}, {50, 0}, {50, 0}},
        {"only the top remembered", {1024, 768}, {0, 60}, {0, 60}},
        {"remembered half off the right edge", {1024, 768}, {900, 200}, {900, 200}},
        // A place where the palette would miss the screen counts as none, however far
        // off it is: the sums of the place and the size must not overflow on the way.
        {"remembered just off the right edge", {1024, 768}, {1024, 200}, {415, 138}},
        {"left beyond the twips range", {1024, 768}, {143165577, 200}, {415, 138}},
        {"left at the largest value", {1024, 768}, {2147483647, 200}, {415, 138}},
        {"top near the largest value", {1024, 768}, {300, 2147483600}, {415, 138}},
        {"both at the smallest value", {1024, 768}, {-2147483647 - 1, -2147483647 - 1}, {415, 138}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(c.screen);
        startProgram({{LineHotkeyHome, 1}, {LinePaletteLeft, c.saved.x()}, {LinePaletteTop, c.saved.y()}});
        openCapture();
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        ASSERT_TRUE(paletteOpen());
        const QRect expected(c.at, PaletteSize);
        EXPECT_EQ(rectOf(palette().hWnd()), expected);
        ASSERT_TRUE(sim().confinement.has_value());
        // The cursor is held in the part of the palette on the screen.
        EXPECT_EQ(*sim().confinement, expected.intersected(QRect(QPoint(0, 0), c.screen)));
        EXPECT_TRUE(expected.contains(sim().cursorPos()));
        // The cursor cannot be pushed out.
        sim().mouseMove({c.screen.width() - 1, c.screen.height() - 1});
        EXPECT_TRUE(expected.contains(sim().cursorPos()));
        restart();
    }
}

// Every way of closing: the palette is gone, the canvas shows the snapshot again and
// runs its timers, and the capture goes on or ends as the command says.
TEST_F(PaletteTest, EachCloseCommandRestoresTheCanvas)
{
    enum class Close { CrossIcon, CloseLabel, ExitIcon, CtrlKey, EscapeKey, CloseButton };
    struct Case {
        const char *name;
        Close close;
        bool captureEnds;
        bool leavesMagnified;  // from the magnified view, back to the ready state
    };
    const Case cases[] = {
        {"cross icon", Close::CrossIcon, false, true},
        {"Close label", Close::CloseLabel, false, true},
        {"hidden Close button", Close::CloseButton, false, true},
        {"Ctrl key", Close::CtrlKey, false, false},
        {"exit icon", Close::ExitIcon, true, false},
        {"Escape key", Close::EscapeKey, true, false},
    };
    for (const bool magnified : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(magnified ? "from the magnified view" : "from a tool");
            startProgram({{LineHotkeyHome, 1}, {LinePaletteLeft, 400}, {LinePaletteTop, 100}});
            openCapture(ModeLine);
            if (magnified)
                shared.CurrentMode = ModeMagnified;
            canvas().キャプチャ中の設定画面表示();
            sim().settle();
            ASSERT_TRUE(paletteOpen());
            const QImage snapshot = forms::store().バッファPic1.Image();
            // The canvas is drawn on meanwhile (as a palette command would), so the
            // restore shows.
            canvas().Picture1->setAutoRedraw(false);
            canvas().Picture1->setScaleMode(3);
            canvas().Picture1->Line(0, 0, 500, 300, RGB(255, 255, 0), PictureBox::LineKind::FilledBox);

            const QPoint origin = rectOf(palette().hWnd()).topLeft();
            switch (c.close) {
            case Close::CrossIcon: clickAt(origin + QPoint(184, 9)); break;
            case Close::CloseLabel: clickAt(origin + QPoint(97, 299)); break;
            case Close::ExitIcon: clickAt(origin + QPoint(9, 10)); break;
            case Close::CtrlKey: sim().tapKey(VK_CONTROL); break;
            case Close::EscapeKey: sim().tapKey(VK_ESCAPE); break;
            case Close::CloseButton: palette().閉じる_Click(); break;
            }
            sim().settle();
            EXPECT_FALSE(paletteOpen());
            EXPECT_EQ(forms::Form4, nullptr);
            EXPECT_EQ(shared.PaletteOpen, 0);
            EXPECT_FALSE(sim().confinement.has_value());
            EXPECT_EQ(QPoint(shared.PaletteLeftPx, shared.PaletteTopPx), QPoint(400, 100));
            EXPECT_EQ(capturing(), !c.captureEnds);
            if (!c.captureEnds) {
                EXPECT_TRUE(samePixels(canvas().Picture1->surface(), snapshot));
                EXPECT_TRUE(canvas().Timer1.Enabled());
                EXPECT_TRUE(canvas().Timer2.Enabled());
                EXPECT_EQ(shared.DrawEnabled, -1);
                EXPECT_EQ(shared.MarkerArmed, 0);
                const QPoint cursor = sim().cursorPos();
                EXPECT_EQ(QPoint(shared.StrokeX0, shared.StrokeY0), cursor);
                EXPECT_EQ(QPoint(shared.StrokeX1, shared.StrokeY1), cursor);
                const int16_t expectedMode = !magnified ? ModeLine
                    : c.leavesMagnified                ? ModeMagnifierReady
                                                       : ModeMagnified;
                EXPECT_EQ(shared.CurrentMode, expectedMode);
                if (magnified && c.leavesMagnified)
                    EXPECT_EQ(canvas().Picture1->MouseIcon().image, forms::store().Image2[0].image);
                // The canvas has the keyboard again: Escape ends the capture.
                sim().tapKey(VK_ESCAPE);
                sim().settle();
                EXPECT_FALSE(capturing());
            }
            restart();
        }
    }
}

// Dragging by the title or the background, with any button, moves the window until that
// button goes up; the cursor is then held inside the new place, and closing remembers it.
TEST_F(PaletteTest, DraggingMovesTheWindowAndTheConfinement)
{
    struct Case {
        const char *name;
        QPoint grab;  // in the palette
    };
    const Case cases[] = {
        {"by the title", {96, 10}},
        {"by the background", {150, 280}},
    };
    const struct {
        const char *name;
        int button;
    } buttons[] = {{"left", 1}, {"right", 2}, {"middle", 4}};
    for (const Case &c : cases) {
        for (const auto &b : buttons) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(b.name);
            startProgram({{LineHotkeyHome, 1}, {LinePaletteLeft, 300}, {LinePaletteTop, 200}});
            openCapture();
            canvas().キャプチャ中の設定画面表示();
            sim().settle();
            ASSERT_TRUE(paletteOpen());
            const QPoint start = QPoint(300, 200) + c.grab;
            sim().mouseMove(start);
            sim().settle();
            sim().schedule(10, [&] { sim().mouseMove(start + QPoint(100, 40)); });
            sim().schedule(20, [&] { sim().mouseMove(start + QPoint(250, 90)); });
            sim().schedule(30, [&, button = b.button] { sim().mouseUp(button); });
            sim().mouseDown(b.button);
            sim().settle();
            const QRect moved(QPoint(550, 290), PaletteSize);
            EXPECT_EQ(rectOf(palette().hWnd()), moved);
            ASSERT_TRUE(sim().confinement.has_value());
            EXPECT_EQ(*sim().confinement, moved);
            EXPECT_TRUE(paletteOpen());
            palette().Picばつ_Click();
            EXPECT_EQ(QPoint(shared.PaletteLeftPx, shared.PaletteTopPx), moved.topLeft());
            restart();
        }
    }
}

// The palette timer shows the time in the title and arms the paging keys: the first
// poll that sees Page Down (or, only without it, Page Up) arms it.
TEST_F(PaletteTest, TimerShowsTheClockAndArmsThePagingKeys)
{
    sim().setLocalDateTime(QDateTime(QDate(2006, 1, 3), QTime(9, 5, 7)));
    startProgram({{LineHotkeyHome, 1}});
    openCapture();
    canvas().キャプチャ中の設定画面表示();
    sim().settle();
    ASSERT_TRUE(paletteOpen());
    const qint64 opened = sim().monotonicMs();
    EXPECT_EQ(palette().Label1->Caption(), QStringLiteral("Inkveil  9:05:07"));
    // Five ticks on, the title shows the time of the fifth.
    sim().advance(2500);
    EXPECT_EQ(sim().monotonicMs(), opened + 2500);
    EXPECT_EQ(palette().Label1->Caption(),
              QStringLiteral("Inkveil  ") + sim().localDateTime().time().toString(QStringLiteral("H:mm:ss")));
    EXPECT_NE(palette().Label1->Caption(), QStringLiteral("Inkveil  9:05:07"));

    EXPECT_EQ(palette().PageDownArmed, 0);
    EXPECT_EQ(palette().PageUpArmed, 0);
    sim().tapKey(VK_NEXT);
    sim().tapKey(VK_PRIOR);
    sim().advance(500);
    EXPECT_EQ(palette().PageDownArmed, 1);
    EXPECT_EQ(palette().PageUpArmed, 0) << "Page Up is not read when Page Down was seen";
    sim().tapKey(VK_PRIOR);
    sim().advance(500);
    EXPECT_EQ(palette().PageUpArmed, 1);
}

}  // namespace
}  // namespace capture

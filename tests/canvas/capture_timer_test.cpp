// The canvas's 10 ms timer: the cursor keys in the marker tool, the edge panning of the
// magnified view and its early exits, and the 2x view it redraws.

#include "../support/capture_fixture.h"

#include "raster/raster.h"

#include <cmath>

namespace capture {
namespace {

using TimerTest = CaptureTest;

// In the marker tool a held direction key moves the cursor 2 pixels per tick; at the
// screen edge the tick ends there. Other tools leave the cursor alone.
TEST_F(TimerTest, DirectionKeysStepTheCursorInTheMarkerTool)
{
    struct Case {
        const char *name;
        int16_t mode;
        int key;
        QPoint start;
        QPoint after;  // after 5 ticks
    };
    const Case cases[] = {
        {"left", ModeMarker, VK_LEFT, {100, 100}, {90, 100}},
        {"right", ModeMarker, VK_RIGHT, {100, 100}, {110, 100}},
        {"up", ModeMarker, VK_UP, {100, 100}, {100, 90}},
        {"down", ModeMarker, VK_DOWN, {100, 100}, {100, 110}},
        {"left stops at the edge", ModeMarker, VK_LEFT, {4, 50}, {0, 50}},
        {"up stops at the edge", ModeMarker, VK_UP, {50, 2}, {50, 0}},
        {"line tool: no step", ModeLine, VK_RIGHT, {100, 100}, {100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineHotkeyHome, 1}});
        sim().mouseMove(c.start);
        openCapture(c.mode);
        takeKeyboardFromCanvas();
        // Start right after a tick, so that exactly five fall in the next 50 ms.
        sim().advance(10);
        sim().mouseMove(c.start);
        sim().keyDown(c.key);
        sim().advance(50);
        EXPECT_EQ(sim().cursorPos(), c.after);
        sim().keyUp(c.key);
        restart();
    }
}

// With Left held at the left edge every tick ends before the Escape test; releasing the
// key lets the timer see Escape again.
TEST_F(TimerTest, HeldKeyAtTheEdgeHoldsOffTheTimersEscape)
{
    startProgram({{LineHotkeyHome, 1}});
    sim().mouseMove({0, 300});
    openCapture(ModeMarker);
    takeKeyboardFromCanvas();
    sim().keyDown(VK_LEFT);
    sim().keyDown(VK_ESCAPE);
    sim().advance(100);
    EXPECT_TRUE(capturing());
    sim().keyUp(VK_LEFT);
    sim().advance(20);
    EXPECT_FALSE(capturing());
    sim().keyUp(VK_ESCAPE);
}

// The 2x view: the source block is the half-size block around the centre, pushed inside
// the snapshot, and every canvas pixel takes the source pixel the system's stretch does.
QImage magnifiedReference(const QImage &source, QSize screen, QPoint centre)
{
    const double w = screen.width(), h = screen.height();
    int sx = raster::nearest(centre.x() - w / 4);
    if (sx < 0)
        sx = 0;
    if (sx > w / 2)
        sx = raster::nearest(w / 2);
    int sy = raster::nearest(centre.y() - h / 4);
    if (sy < 0)
        sy = 0;
    if (sy > h / 2)
        sy = raster::nearest(h / 2);
    const int sw = raster::nearest(w / 2), sh = raster::nearest(h / 2);
    QImage result(screen, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const int fx = sx + int(std::floor((x + 0.5) * sw / screen.width()));
            const int fy = sy + int(std::floor((y + 0.5) * sh / screen.height()));
            result.setPixel(x, y, source.rect().contains(fx, fy) ? source.pixel(fx, fy) : 0xff000000u);
        }
    return result;
}

TEST_F(TimerTest, MagnifierShowsTheQuarterAroundTheCentre)
{
    struct Case {
        const char *name;
        QSize screen;
        QPoint centre;
    };
    const Case cases[] = {
        {"top-left corner", {320, 240}, {0, 0}},
        {"bottom-right corner", {320, 240}, {319, 239}},
        {"middle", {320, 240}, {160, 120}},
        {"off the middle", {320, 240}, {101, 77}},
        {"odd screen, far corner", {321, 241}, {320, 240}},
        {"odd screen, near the middle", {321, 241}, {163, 118}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(c.screen);
        startProgram({{LineHotkeyHome, 1}});
        openCapture(ModeMarker);
        const QImage snapshot = patterned(c.screen, 5);
        PictureBox &buffer = forms::store().バッファPic1;
        buffer.Move(0, 0, Screen::Width(), Screen::Height());
        buffer.setPicture(snapshot);
        canvas().ZoomCentreX = c.centre.x();
        canvas().ZoomCentreY = c.centre.y();
        canvas().MagnifyAtPoint();
        EXPECT_TRUE(samePixels(canvas().Picture1->surface(),
                               magnifiedReference(snapshot, c.screen, c.centre)));
        restart();
    }
}

// In the magnified view the timer pans at the screen edges. A centre at its limit with
// the cursor in the edge zone ends every tick early: no redraw, and no exit either.
TEST_F(TimerTest, EdgePanningEndsTicksEarlyAtTheLimit)
{
    setScreenSize({320, 240});
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeMarker);
    takeKeyboardFromCanvas();
    const QImage snapshot = patterned({320, 240}, 6);
    forms::store().バッファPic1.Move(0, 0, Screen::Width(), Screen::Height());
    forms::store().バッファPic1.setPicture(snapshot);
    const QImage before = canvas().Picture1->surface().copy();
    shared.CurrentMode = ModeMagnified;
    canvas().ZoomCentreX = 80;  // a quarter of the width: the left limit
    canvas().ZoomCentreY = 120;
    sim().mouseMove({2, 120});
    sim().keyDown(VK_ESCAPE);
    sim().advance(100);
    EXPECT_TRUE(capturing());
    EXPECT_EQ(canvas().ZoomCentreX, 80);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), before)) << "no redraw at the limit";

    // Away from the edge the view is drawn and the exits work again.
    sim().mouseMove({160, 120});
    sim().advance(10);
    EXPECT_FALSE(capturing());
    sim().keyUp(VK_ESCAPE);
}

// A centre outside the band moves 4 pixels per tick towards it, without a redraw, until
// it is inside; from then on the view is drawn.
TEST_F(TimerTest, CentreOutsideTheBandMovesInWithoutARedraw)
{
    setScreenSize({320, 240});
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeMarker);
    const QImage snapshot = patterned({320, 240}, 7);
    forms::store().バッファPic1.Move(0, 0, Screen::Width(), Screen::Height());
    forms::store().バッファPic1.setPicture(snapshot);
    sim().advance(5);
    const QImage before = canvas().Picture1->surface().copy();
    shared.CurrentMode = ModeMagnified;
    canvas().ZoomCentreX = 250;  // beyond three quarters (240)
    canvas().ZoomCentreY = 120;
    sim().mouseMove({160, 120});
    sim().advance(10);
    EXPECT_EQ(canvas().ZoomCentreX, 246);
    sim().advance(10);
    EXPECT_EQ(canvas().ZoomCentreX, 242);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), before));
    sim().advance(10);
    EXPECT_EQ(canvas().ZoomCentreX, 238);
    sim().advance(10);
    EXPECT_EQ(canvas().ZoomCentreX, 238);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(),
                           magnifiedReference(snapshot, {320, 240}, {238, 120})));
}

}  // namespace
}  // namespace capture

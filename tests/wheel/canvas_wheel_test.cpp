// The wheel on the canvas: the ring of six places, the backward notch's palette and
// reverse step, the ten switchers, and the palette that a notch must not paint into the
// canvas.

#include "../support/drawing_canvas.h"

#include "app/form3.h"
#include "canvas/pen_state.h"
#include "wheel/mouse_wheel.h"

#include <array>
#include <vector>

namespace drawing {
namespace {

namespace pen = ::canvas;

constexpr int Toward = -120;  // a notch toward the user: forward
constexpr int Away = 120;

class WheelTest : public CanvasTest {
protected:
    // The palette's placement is worked out for screens the palette fits on.
    QSize screenSize() const override { return QSize(1024, 768); }

    void notch(int delta)
    {
        sim().wheel(delta);
        sim().settle();
    }
    // The registered message, as another wheel driver sends it.
    void registeredNotch(int delta)
    {
        SendMessageA(canvas().hWnd(), UINT(shared.WheelMessageId), WPARAM(uint16_t(int16_t(delta))), 0);
        sim().settle();
    }
    void setOrder(std::array<int16_t, 6> order)
    {
        shared.WheelOrder1 = order[0];
        shared.WheelOrder2 = order[1];
        shared.WheelOrder3 = order[2];
        shared.WheelOrder4 = order[3];
        shared.WheelOrder5 = order[4];
        shared.WheelOrder6 = order[5];
    }
    bool paletteOpen() const { return forms::Form4 != nullptr && forms::Form4->isLoaded(); }
    QPoint paletteAt()
    {
        RECT r{};
        GetWindowRect(forms::Form4->hWnd(), &r);
        return QPoint(r.left, r.top);
    }
    void closeCapture()
    {
        if (paletteOpen())
            forms::Form4->フォーム4を閉じる();
        sim().settle();
        forms::unloadAndDrop(forms::Form2);
    }
};

// Forward from the empty place: slot 1, 2, ... 6, then slot 1 again; each applies its
// tool with the pointer of that tool.
TEST_F(WheelTest, ForwardGoesRoundTheRing)
{
    setOrder({1, 2, 3, 4, 5, 6});
    moveTo({500, 400});
    openCanvas(ModeEraser, patternedCapture(screenSize()));
    ASSERT_EQ(shared.WheelPosition, 0);
    const int16_t modes[] = {ModeMarker, ModeLine, ModeRectangle, ModeEllipse, ModeFill, ModeEraser, ModeMarker};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        notch(Toward);
        EXPECT_EQ(shared.WheelPosition, 20 * (i % 6 + 1));
        EXPECT_EQ(shared.CurrentMode, modes[i]);
        EXPECT_EQ(shared.SelectedMode, modes[i]);
        EXPECT_EQ(box().MouseIcon().image, cursorForMode(modes[i]).image);
        EXPECT_EQ(box().ScaleMode(), modes[i] == ModeFill ? pen::ScalePixels : pen::ScaleTwips);
    }
    EXPECT_FALSE(paletteOpen());
}

// A notch away from the user with each combination of the two options, from the empty
// place and from others.
TEST_F(WheelTest, BackwardNotchByTheOptions)
{
    struct Case {
        const char *name;
        int16_t paletteOff, reverses;
        int16_t from;
        int16_t to;
        int16_t mode;  // afterwards; the capture starts in the eraser
        bool palette;
    };
    const Case cases[] = {
        {"defaults at place 0: the palette, nothing switched", 0, 0, 0, 0, ModeEraser, true},
        {"defaults at slot 3: the palette, slot 3 again", 0, 0, 60, 60, ModeRectangle, true},
        {"reverse only, at place 0: slot 6", 1, 1, 0, 120, ModeEraser, false},
        {"reverse only, at slot 1: slot 6", 1, 1, 20, 120, ModeEraser, false},
        {"reverse only, at slot 3: slot 2", 1, 1, 60, 40, ModeLine, false},
        {"palette off, no reverse: slot 3 again", 1, 0, 60, 60, ModeRectangle, false},
        {"reverse option 2 counts as off", 1, 2, 60, 60, ModeRectangle, false},
        {"palette option -1 counts as off", -1, 1, 40, 20, ModeMarker, false},
        {"both on: the palette and a step back", 0, 1, 40, 20, ModeMarker, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setOrder({1, 2, 3, 4, 5, 6});
        shared.BackwardPaletteOff = c.paletteOff;
        shared.BackwardReverses = c.reverses;
        moveTo({500, 400});
        openCanvas(ModeEraser, patternedCapture(screenSize()));
        shared.WheelPosition = c.from;
        notch(Away);
        EXPECT_EQ(shared.WheelPosition, c.to);
        EXPECT_EQ(shared.CurrentMode, c.mode);
        EXPECT_EQ(paletteOpen(), c.palette);
        EXPECT_EQ(shared.WheelAccum, 0);
        closeCapture();
    }
}

// The palette opens with the cursor near its middle, kept on the 1024 x 768 screen; the
// cursor goes to the palette's (92, 138). At (94, 140) the position is (0, 0), which
// the palette takes as none remembered: it opens at its default place.
TEST_F(WheelTest, PaletteOpensAroundTheCursor)
{
    struct Case {
        const char *name;
        QPoint cursor;
        QPoint position;  // PaletteLeftPx, PaletteTopPx
        QPoint shownAt;
        QPoint cursorAfter;
    };
    const Case cases[] = {
        {"centre", {512, 384}, {418, 244}, {418, 244}, {510, 382}},
        {"top-left corner", {10, 10}, {4, 4}, {4, 4}, {96, 142}},
        {"just inside the top-left", {97, 143}, {3, 3}, {3, 3}, {95, 141}},
        {"top-right corner", {1023, 0}, {826, 4}, {826, 4}, {918, 142}},
        {"bottom-left corner", {0, 767}, {4, 454}, {4, 454}, {96, 592}},
        {"bottom-right corner", {1023, 767}, {826, 454}, {826, 454}, {918, 592}},
        // The cursor, sent to (92, 138), is held inside the palette.
        {"exactly (0, 0)", {94, 140}, {0, 0}, {415, 138}, {415, 138}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(c.cursor);
        openCanvas(ModeMarker, patternedCapture(screenSize()));
        notch(Away);
        ASSERT_TRUE(paletteOpen());
        EXPECT_EQ(QPoint(shared.PaletteLeftPx, shared.PaletteTopPx), c.position);
        EXPECT_EQ(paletteAt(), c.shownAt);
        EXPECT_EQ(sim().cursorPos(), c.cursorAfter);
        closeCapture();
    }
}

// The order as the slots hold it: one tool in two slots is visited in both; a number
// outside 1..10 is a place that switches nothing; a delta of 0 applies the current
// place again, and any positive or negative delta is a whole step.
TEST_F(WheelTest, SlotsAndDeltas)
{
    moveTo({500, 400});
    setOrder({2, 5, 2, 0, 11, -1});
    openCanvas(ModeEraser, patternedCapture(screenSize()));
    const int16_t expected[] = {ModeLine, ModeFill, ModeLine, ModeLine, ModeLine, ModeLine, ModeLine};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        notch(Toward);
        EXPECT_EQ(shared.CurrentMode, expected[i]);
    }
    EXPECT_EQ(shared.WheelPosition, 20);

    // Place 2 (the fill); a key changes the tool, a delta of 0 brings the slot's back.
    shared.BackwardPaletteOff = 1;
    shared.BackwardReverses = 1;
    registeredNotch(-30);
    EXPECT_EQ(shared.WheelPosition, 40);
    EXPECT_EQ(shared.CurrentMode, ModeFill);
    sim().tapKey(VK_F1);
    sim().settle();
    ASSERT_EQ(shared.CurrentMode, ModeMarker);
    registeredNotch(0);
    EXPECT_EQ(shared.WheelPosition, 40);
    EXPECT_EQ(shared.CurrentMode, ModeFill);
    notch(0);  // the platform sends no zero notch, but the message would apply it too
    EXPECT_EQ(shared.CurrentMode, ModeFill);
    registeredNotch(30);
    EXPECT_EQ(shared.WheelPosition, 20);
    EXPECT_EQ(shared.CurrentMode, ModeLine);
    notch(1);
    EXPECT_EQ(shared.WheelPosition, 120);
    notch(-1);
    EXPECT_EQ(shared.WheelPosition, 20);
}

// Each switcher, run from the magnified view with a shape under way, the dot cursor on
// and a pen of its own: the mode and pointer, the pen, the unit, the dot flag, and the
// eraser's picture, which takes the magnified view from every switcher but the dot's
// and the slideshow's.
TEST_F(WheelTest, SwitchersFromTheMagnifiedView)
{
    struct Case {
        const char *name;
        int16_t tool;
        int16_t mode;
        int16_t shapeInProgress;
        int16_t drawWidth, drawStyle, drawMode;
        int16_t scaleMode;
        int16_t dotCursor;
        bool handover;
    };
    using namespace pen;
    // The pen before: 3 wide, dotted, copy pen; PenWidthIndex 3 (8 pixels).
    const Case cases[] = {
        {"1 marker", 1, ModeMarker, 1, 3, StyleDotted, PenCopy, ScaleTwips, 0, true},
        {"2 line", 2, ModeLine, 0, 8, StyleSolid, PenCopy, ScaleTwips, 0, true},
        {"3 rectangle", 3, ModeRectangle, 0, 8, StyleSolid, PenCopy, ScaleTwips, 0, true},
        {"4 ellipse", 4, ModeEllipse, 0, 8, StyleSolid, PenCopy, ScaleTwips, 0, true},
        {"5 fill", 5, ModeFill, 1, 3, StyleDotted, PenCopy, ScalePixels, 0, true},
        {"6 eraser", 6, ModeEraser, 1, 3, StyleDotted, PenCopy, ScaleTwips, 0, true},
        {"7 dot", 7, ModeMagnified, 1, 3, StyleDotted, PenCopy, ScaleTwips, 1, false},
        {"8 cut", 8, ModeCut, 1, 1, StyleDotted, PenNotXor, ScaleTwips, 0, true},
        {"9 cut-save", 9, ModeCutSave, 1, 1, StyleDotted, PenNotXor, ScaleTwips, 0, true},
        {"10 slideshow", 10, ModeSlideshow, 1, 3, StyleDotted, PenCopy, ScaleTwips, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setOrder({c.tool, 1, 1, 1, 1, 1});
        shared.PenWidthIndex = 3;
        openCanvas(ModeLine, patternedCapture(screenSize()));
        moveTo({500, 400});
        press(4);
        release(4);
        press(4);
        release(4);
        ASSERT_EQ(shared.CurrentMode, ModeMagnified);
        const QImage view = visible();
        const QImage eraserBefore = forms::store().消しゴム用Pic.Image().copy();
        ASSERT_FALSE(sameImage(eraserBefore, view));
        shared.ShapeInProgress = 1;
        shared.DotCursor = 1;
        shared.SelectedMode = ModeLine;
        box().DrawWidth = 3;
        box().DrawStyle = StyleDotted;
        box().DrawMode = PenCopy;
        box().setScaleMode(ScalePixels);

        notch(Toward);
        EXPECT_EQ(shared.CurrentMode, c.mode);
        EXPECT_EQ(shared.SelectedMode, c.mode == ModeMagnified ? ModeLine : c.mode);
        const CursorPicture &pointer = c.tool == 7 ? dotCursor() : cursorForMode(c.mode);
        EXPECT_EQ(box().MouseIcon().image, pointer.image);
        EXPECT_EQ(box().MousePointer(), 99);
        EXPECT_EQ(shared.ShapeInProgress, c.shapeInProgress);
        EXPECT_EQ(box().DrawWidth, c.drawWidth);
        EXPECT_EQ(box().DrawStyle, c.drawStyle);
        EXPECT_EQ(box().DrawMode, c.drawMode);
        EXPECT_EQ(box().ScaleMode(), c.scaleMode);
        EXPECT_EQ(shared.DotCursor, c.dotCursor);
        EXPECT_EQ(shared.WheelPosition, 20);
        EXPECT_TRUE(sameImage(forms::store().消しゴム用Pic.Image(), c.handover ? view : eraserBefore));
        EXPECT_TRUE(sameImage(visible(), view)) << "the view stays";
        closeCapture();
    }
}

// The dot cursor chosen in the fill tool keeps the fill's pixel unit: the next click
// fills where it lands.
TEST_F(WheelTest, DotCursorInTheFillKeepsItsPixelUnit)
{
    // The right half dark, the left half white.
    QImage capture = uniformCapture(rgb(255, 255, 255), screenSize());
    for (int y = 0; y < capture.height(); ++y)
        for (int x = 512; x < capture.width(); ++x)
            capture.setPixel(x, y, rgb(20, 20, 20));
    setOrder({7, 7, 7, 7, 7, 7});
    shared.PenColorIndex = 5;  // blue
    moveTo({700, 300});
    openCanvas(ModeFill, capture);
    notch(Toward);
    EXPECT_EQ(shared.DotCursor, 1);
    EXPECT_EQ(shared.CurrentMode, ModeFill);
    EXPECT_EQ(box().ScaleMode(), pen::ScalePixels);
    press();
    release();
    const QImage shown = visible();
    EXPECT_EQ(pixelAt(shown, {700, 300}), rgb(0, 0, 255));
    EXPECT_EQ(pixelAt(shown, {100, 300}), rgb(255, 255, 255));
}

// A notch that reaches the canvas while the palette is open (queued behind the one that
// opened it) leaves the palette as it is: the canvas picture stays what the screen
// showed before, so closing the palette leaves no palette on the canvas.
TEST_F(WheelTest, NotchWhileThePaletteIsOpenPaintsNoPalette)
{
    setOrder({2, 2, 2, 2, 2, 2});
    moveTo({300, 300});
    openCanvas(ModeLine, patternedCapture(screenSize()));
    drag({300, 300}, {{600, 500}});
    const QImage drawn = visible();

    notch(Away);
    ASSERT_TRUE(paletteOpen());
    ASSERT_TRUE(sameImage(box().Image(), drawn));
    const QPoint paletteBefore = paletteAt();
    SendMessageA(canvas().hWnd(), WM_MOUSEWHEEL, WPARAM(uint16_t(Away)) << 16, 0);
    sim().settle();
    EXPECT_TRUE(paletteOpen());
    EXPECT_EQ(paletteAt(), paletteBefore);
    EXPECT_TRUE(sameImage(box().Image(), drawn));
    EXPECT_EQ(shared.WheelAccum, 0);

    forms::Form4->フォーム4を閉じる();
    sim().settle();
    EXPECT_FALSE(paletteOpen());
    EXPECT_TRUE(sameImage(visible(), drawn));
}

}  // namespace
}  // namespace drawing

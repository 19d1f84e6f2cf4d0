// The mouse dispatch around the tools: the switch to the visible surface, the reset to
// the first capture, the eraser, the magnifier's transitions, the slideshow clicks, and
// how little of the canvas a move repaints.

#include "../support/drawing_canvas.h"

#include <vector>

namespace drawing {
namespace {

// Paints a solid block over a picture box through its device context, as any tool
// would, so that a reset or the eraser has something to undo.
void scribble(PictureBox &target, QRect block, uint32_t colour)
{
    PictureBox paint(PictureBox::Kind::Hidden);
    paint.AutoSize = true;
    paint.setPicture(uniformCapture(colour, block.size()));
    BitBlt(target.hDC(), block.x(), block.y(), block.width(), block.height(), paint.hDC(), 0, 0,
           SRCCOPY);
}

QImage scribbled(const QImage &picture, QRect block, uint32_t colour)
{
    QImage image = picture.copy();
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            image.setPixel(x, y, colour);
    return image;
}

using DispatchTest = CanvasTest;

TEST_F(DispatchTest, FirstPressOfAnyButtonSwitchesToTheVisibleSurface)
{
    struct Case {
        const char *name;
        int16_t mode;
        int button;
    };
    const Case cases[] = {
        {"left in the line tool", ModeLine, 1},
        {"right in the marker", ModeMarker, 2},
        {"middle in the eraser", ModeEraser, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openCanvas(c.mode, patternedCapture());
        ASSERT_TRUE(box().AutoRedraw());
        moveTo({40, 40});
        press(c.button);
        release(c.button);
        EXPECT_FALSE(box().AutoRedraw()) << c.name;
        forms::unloadAndDrop(forms::Form2);
    }
}

// The right button wipes every annotation: the canvas, the eraser's picture, the
// rotation and the magnification go back to the first capture.
TEST_F(DispatchTest, RightButtonResetsToTheFirstCapture)
{
    struct Case {
        const char *name;
        int16_t mode;
        int16_t shapeInProgressAfter;  // -1: unchanged
    };
    const Case cases[] = {
        {"marker", ModeMarker, -1},   {"fill", ModeFill, -1},
        {"eraser", ModeEraser, -1},   {"line", ModeLine, 0},
        {"rectangle", ModeRectangle, 0}, {"ellipse", ModeEllipse, 0},
    };
    const QRect block(20, 30, 120, 90);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage capture = patternedCapture();
        openCanvas(c.mode, capture);
        box().setAutoRedraw(false);
        scribble(box(), block, rgb(0, 0, 255));
        scribble(forms::store().消しゴム用Pic, block, rgb(0, 255, 0));
        shared.RotateCount = 2;
        shared.MagnifyLevel = 16;
        shared.ShapeInProgress = 1;
        moveTo({60, 60});
        press(2);
        release(2);
        EXPECT_TRUE(sameImage(visible(), capture)) << c.name;
        EXPECT_TRUE(sameImage(forms::store().消しゴム用Pic.Image(), capture));
        EXPECT_EQ(shared.RotateCount, 0);
        EXPECT_EQ(shared.MagnifyLevel, 1);
        EXPECT_EQ(shared.ShapeInProgress, c.shapeInProgressAfter == -1 ? 1 : 0);
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(DispatchTest, RightButtonInTheRangeToolsRestartsTheRangeAtTheClick)
{
    for (int16_t mode : {ModeCutSave, ModeCut}) {
        SCOPED_TRACE(mode);
        const QImage capture = patternedCapture();
        openCanvas(mode, capture);
        box().setAutoRedraw(false);
        scribble(box(), QRect(0, 0, 50, 50), rgb(0, 0, 255));
        shared.RotateCount = 1;
        shared.MagnifyLevel = 4;
        shared.ShapeInProgress = 1;
        moveTo({70, 80});
        press(2);
        EXPECT_TRUE(sameImage(visible(), capture));
        EXPECT_EQ(canvas().RangeX1, 70 * 15);
        EXPECT_EQ(canvas().RangeY2, 80 * 15);
        EXPECT_EQ(shared.RotateCount, 0);
        EXPECT_EQ(shared.MagnifyLevel, 1);
        EXPECT_EQ(shared.ShapeInProgress, 1) << "the drag state stays";
        release(2);
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(DispatchTest, EraserRestoresTheFirstCaptureUnderTheCursor)
{
    const QImage capture = patternedCapture();
    openCanvas(ModeEraser, capture);
    const QRect block(0, 0, 320, 240);
    box().setAutoRedraw(false);
    scribble(box(), block, rgb(0, 0, 255));
    const std::vector<QPoint> path = {{50, 50}, {60, 55}, {100, 55}, {318, 239}, {1, 1}};
    moveTo(path[0]);
    press();  // a press with the button down erases at once
    for (size_t i = 1; i < path.size(); ++i)
        moveTo(path[i]);
    release();

    QImage expected = scribbled(capture, block, rgb(0, 0, 255));
    for (QPoint p : path)
        for (int y = p.y() - 2; y < p.y() - 2 + 16; ++y)
            for (int x = p.x() - 2; x < p.x() - 2 + 18; ++x)
                if (expected.rect().contains(x, y))
                    expected.setPixel(x, y, capture.pixel(x, y));
    EXPECT_TRUE(sameImage(visible(), expected));
}

TEST_F(DispatchTest, MagnifierTransitions)
{
    shared.PenWidthIndex = 2;
    shared.SelectedMode = ModeLine;
    const QImage capture = patternedCapture();
    openCanvas(ModeLine, capture);
    shared.StartWithMarker = 0;
    Form3 &store = forms::store();

    moveTo({300, 220});
    press(4);
    release(4);
    EXPECT_EQ(shared.CurrentMode, ModeMagnifierReady);
    EXPECT_TRUE(sameImage(store.拡大Pic1.Image(), capture)) << "the view to return to";

    press(4);
    release(4);
    EXPECT_EQ(shared.CurrentMode, ModeMagnified);
    EXPECT_EQ(shared.MagnifyLevel, 4);
    EXPECT_EQ(canvas().ZoomCentreX, 300);
    EXPECT_EQ(canvas().ZoomCentreY, 220);
    // The bottom-right quarter, twice as large.
    EXPECT_EQ(pixelAt(visible(), {0, 0}), pixelAt(capture, {160, 120}));
    EXPECT_EQ(pixelAt(visible(), {319, 239}), pixelAt(capture, {319, 239}));
    const QImage magnified = visible();

    press(2);
    release(2);
    EXPECT_EQ(shared.CurrentMode, ModeMagnifierReady);
    EXPECT_TRUE(sameImage(store.消しゴム用Pic.Image(), magnified)) << "the eraser keeps the view";

    press(1);
    release(1);
    EXPECT_EQ(shared.CurrentMode, ModeLine) << "back to the tool last chosen";
    EXPECT_EQ(shared.ShapeInProgress, 0);
    EXPECT_TRUE(sameImage(visible(), magnified)) << "leaving keeps what the canvas shows";

    // Once more, leaving with the right button: the view from before the magnifier.
    press(4);
    release(4);
    press(4);
    release(4);
    EXPECT_EQ(shared.MagnifyLevel, 16);
    press(4);
    release(4);
    press(2);
    release(2);
    EXPECT_EQ(shared.CurrentMode, ModeLine);
    EXPECT_TRUE(sameImage(visible(), magnified));
    EXPECT_TRUE(sameImage(store.消しゴム用Pic.Image(), capture));
}

TEST_F(DispatchTest, SlideshowClicksShowTheRestingCursorUnlessTheDotIsShowing)
{
    struct Case {
        const char *name;
        int16_t dotCursor;
        int button;
    };
    const Case cases[] = {
        {"left", 0, 1},
        {"right", 0, 2},
        {"left with the dot cursor", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.DotCursor = c.dotCursor;
        openCanvas(ModeSlideshow, patternedCapture());
        const CursorPicture &dot = forms::store().Image2[5];
        if (c.dotCursor)
            canvas().setCanvasCursor(dot);
        moveTo({100, 100});
        press(c.button);
        release(c.button);
        const QImage expected =
            c.dotCursor ? dot.image : forms::store().Image2[10].image;
        EXPECT_EQ(box().MouseIcon().image, expected) << c.name;
        EXPECT_EQ(box().MousePointer(), 99);
        forms::unloadAndDrop(forms::Form2);
    }
}

// A move touches a few small rectangles of the canvas, never the whole screen, so the
// view repaints only those.
TEST_F(DispatchTest, AMoveRepaintsOnlySmallRectangles)
{
    struct Case {
        const char *name;
        int16_t mode;
        QPoint from;
        std::vector<QPoint> before;  // moves made before the one measured
        QPoint to;
        int thinSide, longSide;  // bounds on every changed rectangle
        int totalArea;           // at most, over all rectangles of the move
    };
    const Case cases[] = {
        // A 20-pixel marker segment: 21 medium dabs, each one rectangle of 8 x 8 pixels
        // round its five blocks.
        {"marker", ModeMarker, {100, 100}, {}, {120, 100}, 8, 8, 21 * 64},
        // Eight thin edges of a large rectangle band (pen 5 pixels wide).
        {"rectangle band", ModeRectangle, {20, 20}, {{290, 210}}, {300, 220}, 5, 290,
         8 * 5 * 290},
        {"line band", ModeLine, {20, 20}, {{290, 22}}, {300, 25}, 12, 290, 2 * 12 * 290},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openCanvas(c.mode, patternedCapture());
        moveTo(c.from);
        press();
        for (QPoint p : c.before)
            moveTo(p);
        std::vector<QRect> changed;
        box().surfaceChanged = [&](QRect rect) { changed.push_back(rect); };
        moveTo(c.to);
        box().surfaceChanged = nullptr;
        release();
        ASSERT_FALSE(changed.empty());
        int area = 0;
        for (const QRect &rect : changed) {
            area += rect.width() * rect.height();
            EXPECT_LE(std::min(rect.width(), rect.height()), c.thinSide) << c.name;
            EXPECT_LE(std::max(rect.width(), rect.height()), c.longSide) << c.name;
        }
        EXPECT_LE(area, c.totalArea) << c.name;
        forms::unloadAndDrop(forms::Form2);
    }
}

}  // namespace
}  // namespace drawing

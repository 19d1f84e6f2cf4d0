// The fill tool: the connected area of exactly the clicked colour, as the user sees it,
// takes the fill colour; compared with a plain breadth-first reference.

#include "../support/drawing_canvas.h"

#include <deque>

namespace drawing {
namespace {

// The 4-connected area of the colour at `seed`, filled with `fill`.
QImage referenceFill(const QImage &picture, QPoint seed, uint32_t fill)
{
    QImage image = picture.copy();
    const uint32_t target = pixelAt(image, seed);
    if (target == fill)
        return image;
    std::deque<QPoint> pending{seed};
    image.setPixel(seed, fill);
    while (!pending.empty()) {
        const QPoint p = pending.front();
        pending.pop_front();
        for (QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            if (image.rect().contains(q) && pixelAt(image, q) == target) {
                image.setPixel(q, fill);
                pending.push_back(q);
            }
        }
    }
    return image;
}

// White, with a black square ring (its inside a white hole) and a red block.
QImage ringCapture()
{
    QImage image = uniformCapture(rgb(255, 255, 255));
    for (int y = 50; y <= 130; ++y)
        for (int x = 50; x <= 150; ++x)
            if (x < 53 || x > 147 || y < 53 || y > 127)
                image.setPixel(x, y, rgb(0, 0, 0));
    for (int y = 180; y < 220; ++y)
        for (int x = 200; x < 260; ++x)
            image.setPixel(x, y, rgb(255, 0, 0));
    return image;
}

using FillTest = CanvasTest;

TEST_F(FillTest, FillsTheConnectedAreaOfTheClickedColour)
{
    struct Case {
        const char *name;
        int32_t colorIndex;
        QPoint click;
        uint32_t fill;
    };
    const Case cases[] = {
        {"outside a ring: the hole stays", 3, {10, 10}, rgb(255, 0, 0)},
        {"inside the hole", 5, {100, 90}, rgb(0, 0, 255)},
        {"the ring itself", 4, {51, 51}, rgb(0, 255, 0)},
        {"grey is the fill's own", 1, {10, 200}, rgb(100, 100, 100)},
        {"orange", 9, {10, 200}, rgb(255, 128, 0)},
        {"brown", 10, {10, 200}, rgb(128, 64, 64)},
        {"already the fill colour", 3, {220, 200}, rgb(255, 0, 0)},
        {"a screen corner", 11, {319, 239}, rgb(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenColorIndex = c.colorIndex;
        const QImage capture = ringCapture();
        openCanvas(ModeFill, capture);
        moveTo(c.click);
        press();
        release();
        EXPECT_TRUE(sameImage(visible(), referenceFill(capture, c.click, c.fill))) << c.name;
        EXPECT_EQ(canvas().RangeX1, c.click.x()) << "the fill works in pixels";
        EXPECT_EQ(canvas().RangeY1, c.click.y());
        // The resting pen state.
        EXPECT_EQ(box().DrawMode, 10);
        EXPECT_EQ(box().FillStyle, 1);
        EXPECT_EQ(box().ScaleMode(), 3);
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(FillTest, ColourOutsideTheTableKeepsTheCanvasFillColour)
{
    shared.PenColorIndex = 0;
    const QImage capture = ringCapture();
    openCanvas(ModeFill, capture);
    box().FillColor = RGB(1, 2, 3);
    moveTo({100, 90});
    press();
    EXPECT_TRUE(sameImage(visible(), referenceFill(capture, {100, 90}, rgb(1, 2, 3))));
}

TEST_F(FillTest, RightButtonHeldDoesNothing)
{
    const QImage capture = ringCapture();
    openCanvas(ModeFill, capture);
    box().FillColor = RGB(9, 9, 9);
    moveTo({10, 10});
    sim().keyDown(VK_RBUTTON);
    canvas().Picture1_MouseDown(1, 0, 10, 10);
    EXPECT_TRUE(sameImage(visible(), capture));
    EXPECT_EQ(box().DrawMode, 10);
    EXPECT_EQ(box().FillStyle, 1);
    EXPECT_EQ(box().FillColor, RGB(9, 9, 9));
    sim().keyUp(VK_RBUTTON);
    sim().settle();
}

// What the user sees is filled: clicking inside a marker stroke fills only the pixels
// of exactly the blended colour under the click that connect to it.
TEST_F(FillTest, FillInsideAMarkerStrokeTakesOnlyThatBlend)
{
    shared.PenWidthIndex = 3;
    shared.MarkerAlphaPercent = 40;
    const QImage capture = uniformCapture(rgb(255, 255, 255));
    openCanvas(ModeMarker, capture);
    moveTo({100, 100});
    press();
    moveTo({200, 100});
    release();
    const QImage stroked = visible();
    ASSERT_FALSE(sameImage(stroked, capture));

    // The fill tool, chosen as the palette or a key chooses it: pixels from now on.
    shared.CurrentMode = ModeFill;
    box().setScaleMode(3);
    shared.PenColorIndex = 5;
    moveTo({150, 100});
    press();
    release();
    const QImage filled = visible();
    EXPECT_TRUE(sameImage(filled, referenceFill(stroked, {150, 100}, rgb(0, 0, 255))));
    int strokePixels = 0, filledPixels = 0;
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x) {
            strokePixels += pixelAt(stroked, {x, y}) != rgb(255, 255, 255);
            filledPixels += pixelAt(filled, {x, y}) == rgb(0, 0, 255);
        }
    EXPECT_GT(filledPixels, 0);
    EXPECT_LT(filledPixels, strokePixels) << "the stroke's edges are blended differently";
}

}  // namespace
}  // namespace drawing

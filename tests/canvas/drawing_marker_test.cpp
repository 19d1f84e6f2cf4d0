// The marker: where its dabs land, their shapes, the blend of the pen colour, the
// alpha's normalisation and what suppresses drawing. Expected pictures come from a slow
// reference that counts how often each pixel is blended and blends it that many times.

#include "../support/drawing_canvas.h"

#include <QImage>
#include <map>
#include <string>
#include <vector>

namespace drawing {
namespace {

const uint32_t Background = rgb(100, 150, 200);

// The covered pixels of each dab, relative to its corner, drawn out: a square with a
// tab centred on each side.
struct DabShape {
    int origin;  // the mask's first row and column are at this offset
    std::vector<std::string> rows;
};

const DabShape &shapeFor(int widthIndex)
{
    static const DabShape small{0, {"####", "####", "####", "####"}};
    static const DabShape medium{-1,
                                 {"...##...", ".######.", ".######.", "########", "########",
                                  ".######.", ".######.", "...##..."}};
    static const DabShape large{-2,
                                {"....####....", "....####....", "..########..", "..########..",
                                 "############", "############", "############", "############",
                                 "..########..", "..########..", "....####....", "....####...."}};
    return widthIndex == 1 ? small : widthIndex == 2 ? medium : large;
}

uint8_t blendChannel(int source, int destination, int alpha)
{
    return uint8_t(std::lround(source * alpha / 255.0 + destination * (255 - alpha) / 255.0));
}

uint32_t blendOnce(uint32_t source, uint32_t destination, int alpha)
{
    return rgb(blendChannel(qRed(source), qRed(destination), alpha),
               blendChannel(qGreen(source), qGreen(destination), alpha),
               blendChannel(qBlue(source), qBlue(destination), alpha));
}

// `background` with the dabs at `corners` (in drawing order) blended onto it.
QImage withDabs(const QImage &background, const std::vector<QPoint> &corners, int widthIndex,
                uint32_t colour, int alpha)
{
    std::map<std::pair<int, int>, int> count;
    const DabShape &shape = shapeFor(widthIndex);
    for (QPoint corner : corners)
        for (int row = 0; row < int(shape.rows.size()); ++row)
            for (int column = 0; column < int(shape.rows[row].size()); ++column)
                if (shape.rows[row][column] == '#')
                    ++count[{corner.x() + shape.origin + column, corner.y() + shape.origin + row}];
    QImage image = background.copy();
    for (const auto &[at, times] : count) {
        if (!image.rect().contains(at.first, at.second))
            continue;
        uint32_t pixel = image.pixel(at.first, at.second);
        for (int i = 0; i < times; ++i)
            pixel = blendOnce(colour, pixel, alpha);
        image.setPixel(at.first, at.second, pixel);
    }
    return image;
}

// Dab corners of a cursor path: at each step along the longer axis, the nearest pixel
// on the exact line (the offset from the segment's start rounded, halves to even), 2
// pixels up and left; a dab that repeats the one before it is skipped.
std::vector<QPoint> dabsAlong(const std::vector<QPoint> &path, QPoint lastDab)
{
    std::vector<QPoint> corners;
    for (size_t k = 1; k < path.size(); ++k) {
        const QPoint a = path[k - 1], b = path[k];
        const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        for (int i = 0; steps > 0 && i <= steps; ++i) {
            // The offset from the segment's start is what is rounded.
            const QPoint offset(int(std::nearbyint(double(i) * (b.x() - a.x()) / steps)),
                                int(std::nearbyint(double(i) * (b.y() - a.y()) / steps)));
            const QPoint corner = a + offset - QPoint(2, 2);
            if (corner == lastDab)
                continue;
            corners.push_back(corner);
            lastDab = corner;
        }
    }
    return corners;
}

class MarkerTest : public CanvasTest {
protected:
    // A capture in the marker tool, armed as a press does: a press with no movement
    // since the canvas opened draws nothing and arms the marker.
    void openArmedCanvas(const QImage &capture = uniformCapture(Background))
    {
        openCanvas(ModeMarker, capture);
        press();
        release();
        ASSERT_TRUE(sameImage(visible(), capture));
        ASSERT_NE(shared.MarkerArmed, 0);
        ASSERT_FALSE(box().AutoRedraw()) << "the press switches to the visible surface";
    }

    void drawSegment(QPoint from, QPoint to)
    {
        shared.StrokeX0 = from.x();
        shared.StrokeY0 = from.y();
        shared.StrokeX1 = to.x();
        shared.StrokeY1 = to.y();
        canvas().マウス位置に描画する();
    }
};

TEST_F(MarkerTest, DabPositionsAlongASegment)
{
    struct Case {
        const char *name;
        std::vector<std::pair<QPoint, QPoint>> segments;
        QPoint lastDabBefore;
        std::vector<QPoint> corners;
    };
    const Case cases[] = {
        {"zero length", {{{50, 50}, {50, 50}}}, {0, 0}, {}},
        {"one pixel", {{{50, 50}, {51, 50}}}, {0, 0}, {{48, 48}, {49, 48}}},
        {"one pixel after a call that ended on its start", {{{50, 50}, {51, 50}}}, {48, 48},
         {{49, 48}}},
        {"45 degrees", {{{50, 50}, {54, 46}}}, {0, 0},
         {{48, 48}, {49, 47}, {50, 46}, {51, 45}, {52, 44}}},
        {"vertical", {{{50, 50}, {50, 55}}}, {0, 0},
         {{48, 48}, {48, 49}, {48, 50}, {48, 51}, {48, 52}, {48, 53}}},
        {"horizontal, leftwards", {{{60, 30}, {57, 30}}}, {0, 0},
         {{58, 28}, {57, 28}, {56, 28}, {55, 28}}},
        // 0, 0.5, 1, 1.5, 2 on the minor axis round to 0, 0, 1, 2, 2.
        {"shallow slope, halves to even", {{{40, 40}, {44, 42}}}, {0, 0},
         {{38, 38}, {39, 38}, {40, 39}, {41, 40}, {42, 40}}},
        {"joint of two segments blended once", {{{40, 40}, {43, 40}}, {{43, 40}, {46, 40}}},
         {0, 0},
         {{38, 38}, {39, 38}, {40, 38}, {41, 38}, {42, 38}, {43, 38}, {44, 38}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenWidthIndex = 1;
        shared.MarkerAlphaPercent = 40;
        const QImage capture = uniformCapture(Background);
        openArmedCanvas(capture);
        canvas().LastDabX = c.lastDabBefore.x();
        canvas().LastDabY = c.lastDabBefore.y();
        for (const auto &[from, to] : c.segments)
            drawSegment(from, to);
        EXPECT_TRUE(sameImage(visible(), withDabs(capture, c.corners, 1, rgb(255, 0, 0), 40)))
            << c.name;
        const QPoint last = c.corners.empty() ? c.lastDabBefore : c.corners.back();
        EXPECT_EQ(QPoint(canvas().LastDabX, canvas().LastDabY), last) << c.name;
        forms::unloadAndDrop(forms::Form2);
    }
}

// The marker blends a dab's blocks together; the pixels are those of one AlphaBlend per
// block from the swatch, block after block, as the dab procedures are written, on a
// capture of many colours, for each width, in every direction and across the screen's
// edges.
TEST_F(MarkerTest, StrokesMatchOneBlendPerBlock)
{
    struct Block {
        int x, y, width, height;
    };
    const std::vector<Block> blocksOfWidth[] = {
        {},
        {{0, 0, 4, 4}},
        {{0, 0, 6, 6}, {2, -1, 2, 1}, {2, 6, 2, 1}, {-1, 2, 1, 2}, {6, 2, 1, 2}},
        {{0, 0, 8, 8}, {2, -2, 4, 2}, {2, 8, 4, 2}, {-2, 2, 2, 4}, {8, 2, 2, 4}},
    };
    struct Case {
        const char *name;
        std::vector<QPoint> path;
    };
    const QPoint corner(ScreenSize.width() - 1, ScreenSize.height() - 1);
    const Case cases[] = {
        {"a wave", {{30, 40}, {70, 52}, {90, 20}, {91, 21}, {60, 90}}},
        {"steep and shallow", {{100, 30}, {103, 90}, {160, 93}}},
        {"over the top-left corner", {{5, 40}, {0, 0}, {40, 3}}},
        {"along the bottom-right edges", {{corner.x() - 40, corner.y()}, corner, {corner.x(), corner.y() - 30}}},
        {"back over itself", {{50, 50}, {80, 50}, {50, 50}, {80, 51}}},
    };
    for (int widthIndex = 1; widthIndex <= 3; ++widthIndex) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(widthIndex));
            shared.PenWidthIndex = widthIndex;
            shared.PenColorIndex = 9;
            shared.MarkerAlphaPercent = 70;
            const QImage capture = patternedCapture();
            openArmedCanvas(capture);
            canvas().LastDabX = canvas().LastDabY = -100;
            for (size_t k = 1; k < c.path.size(); ++k)
                drawSegment(c.path[k - 1], c.path[k]);

            auto reference = referenceBox(capture, 1);
            HDC swatch = forms::store().swatchForColorIndex(9)->hDC();
            for (QPoint dab : dabsAlong(c.path, {-100, -100}))
                for (const Block &block : blocksOfWidth[widthIndex])
                    AlphaBlend(reference->hDC(), dab.x() + block.x, dab.y() + block.y, block.width,
                               block.height, swatch, 0, 0, 4, 4, 70u << 16);
            EXPECT_TRUE(sameImage(visible(), reference->Image()));
            forms::unloadAndDrop(forms::Form2);
        }
    }
}

TEST_F(MarkerTest, DabShapesByPenWidth)
{
    struct Case {
        const char *name;
        int32_t widthIndex;
        bool draws;
    };
    const Case cases[] = {
        {"small: 4 x 4 square", 1, true},
        {"medium: 8 x 8 rounded blot", 2, true},
        {"large: 12 x 12 rounded blot", 3, true},
        {"width index 0 draws nothing", 0, false},
        {"width index 4 draws nothing", 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenWidthIndex = c.widthIndex;
        shared.MarkerAlphaPercent = 60;
        const QImage capture = uniformCapture(Background);
        openArmedCanvas(capture);
        // The previous call ended on the first dab, so only the second one is blended.
        canvas().LastDabX = 98;
        canvas().LastDabY = 78;
        drawSegment({100, 80}, {101, 80});
        const QImage expected =
            c.draws ? withDabs(capture, {{99, 78}}, c.widthIndex, rgb(255, 0, 0), 60) : capture;
        EXPECT_TRUE(sameImage(visible(), expected)) << c.name;
        EXPECT_EQ(QPoint(canvas().LastDabX, canvas().LastDabY),
                  c.draws ? QPoint(99, 78) : QPoint(98, 78));
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(MarkerTest, OneDabOverAKnownBackgroundHasTheExactBlend)
{
    shared.PenWidthIndex = 1;
    shared.MarkerAlphaPercent = 40;
    openArmedCanvas(uniformCapture(rgb(100, 150, 200)));
    canvas().LastDabX = 8;
    canvas().LastDabY = 8;
    drawSegment({10, 10}, {11, 10});  // one dab, corner (9, 8)
    // 255·40/255 + 100·215/255 = 124.3; 150·215/255 = 126.5; 200·215/255 = 168.6.
    EXPECT_EQ(pixelAt(visible(), {9, 8}), rgb(124, 126, 169));
    EXPECT_EQ(pixelAt(visible(), {12, 11}), rgb(124, 126, 169));
    EXPECT_EQ(pixelAt(visible(), {13, 8}), rgb(100, 150, 200));
}

// The slider's percentage is the constant alpha itself: 0 becomes 40 and small values
// 5, both written back; a hand-edited value above 255 is drawn at full strength and
// kept as it is.
TEST_F(MarkerTest, AlphaIsNormalised)
{
    struct Case {
        const char *name;
        int32_t alphaPercent;
        int32_t stored;
        int drawnAlpha;
    };
    const Case cases[] = {
        {"0 becomes 40", 0, 40, 40},
        {"3 becomes 5", 3, 5, 5},
        {"negative becomes 5", -20, 5, 5},
        {"5 stays", 5, 5, 5},
        {"100 is 100/255", 100, 100, 100},
        {"above 255 is full strength", 300, 300, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenWidthIndex = 2;
        shared.MarkerAlphaPercent = c.alphaPercent;
        const QImage capture = uniformCapture(Background);
        openArmedCanvas(capture);
        drawSegment({100, 100}, {106, 103});
        EXPECT_EQ(shared.MarkerAlphaPercent, c.stored);
        const std::vector<QPoint> corners = dabsAlong({{100, 100}, {106, 103}}, QPoint(0, 0));
        EXPECT_TRUE(sameImage(visible(), withDabs(capture, corners, 2, rgb(255, 0, 0),
                                                  c.drawnAlpha)));
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(MarkerTest, SwatchColoursByPenColour)
{
    // The marker's grey, orange and brown are its own, not the shape tools'.
    struct Case {
        const char *name;
        int32_t colorIndex;
        uint32_t colour;
    };
    const Case cases[] = {
        {"grey", 1, rgb(192, 192, 192)},   {"white", 2, rgb(255, 255, 255)},
        {"green", 4, rgb(0, 255, 0)},      {"yellow", 6, rgb(255, 255, 0)},
        {"orange", 9, rgb(255, 128, 64)},  {"brown", 10, rgb(128, 64, 0)},
        {"black", 11, rgb(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenColorIndex = c.colorIndex;
        shared.PenWidthIndex = 3;
        shared.MarkerAlphaPercent = 50;
        const QImage capture = patternedCapture();
        openArmedCanvas(capture);
        drawSegment({60, 60}, {70, 75});
        EXPECT_TRUE(sameImage(visible(), withDabs(capture, dabsAlong({{60, 60}, {70, 75}}, {0, 0}),
                                                  3, c.colour, 50)));
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(MarkerTest, ColourOutsideTheTableKeepsThePreviousSwatch)
{
    shared.PenWidthIndex = 1;
    shared.MarkerAlphaPercent = 40;
    const QImage capture = uniformCapture(Background);
    openArmedCanvas(capture);
    shared.PenColorIndex = 5;  // blue
    drawSegment({20, 20}, {30, 20});
    shared.PenColorIndex = 12;
    drawSegment({20, 60}, {30, 60});
    const std::vector<QPoint> corners = dabsAlong({{20, 20}, {30, 20}}, {0, 0});
    std::vector<QPoint> more = dabsAlong({{20, 60}, {30, 60}}, corners.back());
    std::vector<QPoint> all = corners;
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_TRUE(sameImage(visible(), withDabs(capture, all, 1, rgb(0, 0, 255), 40)));
}

TEST_F(MarkerTest, NothingIsDrawnWhileGatedOrWithTheRightButtonDown)
{
    struct Case {
        const char *name;
        int16_t drawEnabled, markerArmed;
        bool rightButtonDown;
    };
    const Case cases[] = {
        {"drawing disabled", 0, -1, false},
        {"marker not armed", -1, 0, false},
        {"right button held", -1, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenWidthIndex = 2;
        const QImage capture = uniformCapture(Background);
        openArmedCanvas(capture);
        shared.DrawEnabled = c.drawEnabled;
        shared.MarkerArmed = c.markerArmed;
        if (c.rightButtonDown)
            sim().keyDown(VK_RBUTTON);
        drawSegment({100, 100}, {140, 120});
        EXPECT_TRUE(sameImage(visible(), capture)) << c.name;
        if (c.rightButtonDown)
            sim().keyUp(VK_RBUTTON);
        sim().settle();
        forms::unloadAndDrop(forms::Form2);
    }
}

// A stroke through real input: the press draws the movement that led to it, and every
// move with the button down draws the next segment from where the last one ended.
TEST_F(MarkerTest, StrokeFollowsTheCursorWhileTheButtonIsDown)
{
    shared.PenWidthIndex = 2;
    shared.MarkerAlphaPercent = 0;
    const QImage capture = patternedCapture();
    openCanvas(ModeMarker, capture);
    const QPoint start = sim().cursorPos();
    const std::vector<QPoint> path = {{150, 100}, {170, 110}, {171, 130}, {120, 131},
                                      {120, 131 - 20}, {140, 90}};
    moveTo(path[0]);
    press();
    for (size_t i = 1; i < path.size(); ++i)
        moveTo(path[i]);
    release();
    moveTo({30, 30});  // a move with the button up draws nothing

    std::vector<QPoint> cursor = {start};
    cursor.insert(cursor.end(), path.begin(), path.end());
    EXPECT_TRUE(sameImage(visible(),
                          withDabs(capture, dabsAlong(cursor, {0, 0}), 2, rgb(255, 0, 0), 40)));
    EXPECT_EQ(shared.MarkerAlphaPercent, 40);
}

TEST_F(MarkerTest, MovingWithTheRightButtonAlsoDownDrawsNothing)
{
    shared.PenWidthIndex = 2;
    const QImage capture = patternedCapture();
    openArmedCanvas(capture);
    moveTo({100, 100});
    sim().mouseDown(1);
    sim().mouseDown(2);
    sim().settle();
    const QImage afterPresses = visible();
    moveTo({130, 120});
    moveTo({160, 90});
    EXPECT_TRUE(sameImage(visible(), afterPresses));
    sim().mouseUp(2);
    sim().mouseUp(1);
    sim().settle();
}

}  // namespace
}  // namespace drawing

// The line, rectangle and ellipse tools and the range tools' band, driven by simulated
// input through the canvas window and compared, pixel for pixel, with the capture plus
// the figures the drag should leave.

#include "../support/drawing_canvas.h"

#include <vector>

namespace drawing {
namespace {

constexpr COLORREF Red = RGB(255, 0, 0);

// The outline the rectangle tool draws from a to b: four separate edges.
void rectangleEdges(PictureBox &box, QPoint a, QPoint b, COLORREF colour)
{
    box.Line(twips(a.x()), twips(a.y()), twips(a.x()), twips(b.y()), colour);
    box.Line(twips(a.x()), twips(a.y()), twips(b.x()), twips(a.y()), colour);
    box.Line(twips(b.x()), twips(a.y()), twips(b.x()), twips(b.y()), colour);
    box.Line(twips(a.x()), twips(b.y()), twips(b.x()), twips(b.y()), colour);
}

void figure(PictureBox &box, int16_t mode, QPoint a, QPoint b, COLORREF colour)
{
    if (mode == ModeLine)
        box.Line(twips(a.x()), twips(a.y()), twips(b.x()), twips(b.y()), colour);
    else
        rectangleEdges(box, a, b, colour);
}

// The line tool's first move removes a band of zero length that was never drawn: its
// not-xor dot at the press point stays inverted under the bands until the finished line,
// which covers it, is drawn.
void lineBand(PictureBox &box, QPoint a, QPoint b, COLORREF colour)
{
    box.Line(twips(a.x()), twips(a.y()), twips(a.x()), twips(a.y()), colour);
    box.Line(twips(a.x()), twips(a.y()), twips(b.x()), twips(b.y()), colour);
}

using ShapeTest = CanvasTest;

// Each band is removed exactly by the next one: mid-drag the canvas is the capture with
// only the current band on it, and after the release only the finished figure.
TEST_F(ShapeTest, EachBandIsErasedExactlyByTheNext)
{
    struct Case {
        const char *name;
        int16_t mode;
        int16_t penWidth;  // what the band is drawn with
        QPoint from;
        std::vector<QPoint> path;  // the release is at the last point
        bool finishes;             // the release draws the figure in the copy pen
    };
    const Case cases[] = {
        {"line", ModeLine, 5, {100, 80}, {{120, 90}, {180, 60}, {40, 200}, {150, 150}}, true},
        {"rectangle", ModeRectangle, 5, {60, 50}, {{90, 70}, {200, 160}, {30, 20}, {250, 200}},
         true},
        {"rectangle to a thin box", ModeRectangle, 5, {60, 50}, {{61, 120}, {62, 51}}, true},
        {"cut-save band, dotted", ModeCutSave, 1, {50, 40}, {{70, 70}, {201, 133}}, false},
        {"cut band, dotted", ModeCut, 1, {220, 200}, {{100, 50}, {37, 81}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage capture = patternedCapture();
        openCanvas(c.mode, capture);
        moveTo(c.from);
        press();
        for (QPoint p : c.path) {
            moveTo(p);
            auto band = referenceBox(capture, c.penWidth);
            band->DrawMode = 10;
            band->DrawStyle = c.penWidth == 1 ? 2 : 0;
            if (c.mode == ModeLine)
                lineBand(*band, c.from, p, Red);
            else
                figure(*band, c.mode, c.from, p, Red);
            ASSERT_TRUE(sameImage(visible(), band->surface()))
                << c.name << ": band to " << p.x() << ", " << p.y();
        }
        if (c.finishes) {
            release();
            auto finished = referenceBox(capture, c.penWidth);
            figure(*finished, c.mode, c.from, c.path.back(), Red);
            EXPECT_TRUE(sameImage(visible(), finished->surface())) << c.name;
            EXPECT_EQ(shared.ShapeInProgress, 1) << "a release does not end the drag state";
        }
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(ShapeTest, LinePressReleasedWithoutMovingDrawsADot)
{
    const QImage capture = patternedCapture();
    openCanvas(ModeLine, capture);
    moveTo({77, 66});
    press();
    release();
    auto expected = referenceBox(capture, 5);
    expected->Line(twips(77), twips(66), twips(77), twips(66), Red);
    EXPECT_TRUE(sameImage(visible(), expected->surface()));
    EXPECT_NE(pixelAt(visible(), {77, 66}), pixelAt(capture, {77, 66}));
}

TEST_F(ShapeTest, AMoveMadeJustBeforeAPressIsNotADrag)
{
    // A move and the press after it both wait in the queue when the canvas gets to them:
    // the move must arrive as the plain move it was, or the next figure's first band
    // would "erase" the last band over the finished line and invert it.
    const QImage capture = patternedCapture();
    openCanvas(ModeLine, capture);
    drag({40, 40}, {{120, 40}});
    const QImage afterFirstLine = visible();

    sim().mouseMove({60, 90});
    sim().mouseDown(1);
    sim().settle();

    // A press only starts the figure: the canvas is exactly as the first line left it.
    EXPECT_TRUE(sameImage(visible(), afterFirstLine));
    sim().mouseUp(1);
    sim().settle();
}

TEST_F(ShapeTest, ReleaseAwayFromTheLastBandPointLeavesThatBand)
{
    const QImage capture = patternedCapture();
    openCanvas(ModeRectangle, capture);
    const QPoint from(40, 30), band(150, 120), releasedAt(200, 90);
    moveTo(from);
    press();
    moveTo(band);
    // The release comes at another point than the last move reached.
    canvas().Picture1_MouseUp(1, 0, twips(releasedAt.x()), twips(releasedAt.y()));

    auto expected = referenceBox(capture, 5);
    expected->DrawMode = 10;
    rectangleEdges(*expected, from, band, Red);
    expected->DrawMode = 13;
    rectangleEdges(*expected, from, releasedAt, Red);
    EXPECT_TRUE(sameImage(visible(), expected->surface()));
    EXPECT_EQ(canvas().RangeX2, int32_t(twips(band.x()))) << "the release keeps the band point";
}

// The ellipse is centred on the press point with the distance to the cursor as its
// radius; flat drags replace the zero extent by 4 (band) and 15 (finished figure), in
// twips, and radii up to 60 twips draw nothing at all.
TEST_F(ShapeTest, EllipseBandsAndFinishedFigure)
{
    struct Case {
        const char *name;
        QPoint from;
        std::vector<QPoint> path;
        double bandRadius, bandAspect;  // the last band; radius 0: none
        double finishedRadius, finishedAspect;
    };
    const double none = 0;
    const Case cases[] = {
        {"horizontal drag", {160, 120}, {{200, 120}},
         std::sqrt(600.0 * 600 + 4 * 4), 4.0 / -600, std::sqrt(600.0 * 600 + 15 * 15),
         15.0 / -600},
        {"vertical drag", {160, 120}, {{160, 80}},
         std::sqrt(4.0 * 4 + 600 * 600), 600.0 / 4, std::sqrt(15.0 * 15 + 600 * 600),
         600.0 / 15},
        {"diagonal drag, two bands", {160, 120}, {{180, 150}, {130, 100}},
         std::sqrt(450.0 * 450 + 300 * 300), 300.0 / 450, std::sqrt(450.0 * 450 + 300 * 300),
         300.0 / 450},
        // 60 twips alone would not pass the threshold; the substituted extents do.
        {"four pixels right: just above the threshold", {100, 100}, {{104, 100}},
         std::sqrt(60.0 * 60 + 4 * 4), 4.0 / -60, std::sqrt(60.0 * 60 + 15 * 15), 15.0 / -60},
        {"two pixels diagonally: below the threshold", {100, 100}, {{102, 102}}, none, 0, none,
         0},
        {"three by two pixels: below the threshold", {100, 100}, {{97, 102}}, none, 0, none, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage capture = patternedCapture();
        openCanvas(ModeEllipse, capture);
        drag(c.from, std::initializer_list<QPoint>{});  // a first figure from nothing
        ASSERT_TRUE(sameImage(visible(), capture)) << "a click without a drag draws nothing";
        moveTo(c.from);
        press();
        for (QPoint p : c.path)
            moveTo(p);
        release();

        auto expected = referenceBox(capture, 5);
        const float x = twips(c.from.x()), y = twips(c.from.y());
        if (c.bandRadius > 0) {
            expected->DrawMode = 10;
            expected->Circle(x, y, float(c.bandRadius), Red, float(c.bandAspect));
        }
        if (c.finishedRadius > 0) {
            expected->DrawMode = 13;
            expected->Circle(x, y, float(c.finishedRadius), Red, float(c.finishedAspect));
        }
        EXPECT_TRUE(sameImage(visible(), expected->surface())) << c.name;
        forms::unloadAndDrop(forms::Form2);
    }
}

TEST_F(ShapeTest, RubberBandAndFinishedColoursFollowThePen)
{
    // Index 2 is a light grey band (white would vanish under the not-xor pen) and a white
    // figure; an index outside the table draws black.
    struct Case {
        const char *name;
        int32_t colorIndex;
        COLORREF band, finished;
    };
    const Case cases[] = {
        {"grey", 1, RGB(128, 128, 128), RGB(128, 128, 128)},
        {"white", 2, RGB(220, 220, 220), RGB(255, 255, 255)},
        {"orange", 9, RGB(255, 128, 0), RGB(255, 128, 0)},
        {"brown", 10, RGB(128, 64, 64), RGB(128, 64, 64)},
        {"outside the table", 12, RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenColorIndex = c.colorIndex;
        const QImage capture = patternedCapture();
        openCanvas(ModeLine, capture);
        const QPoint from(30, 40), to(250, 170);
        moveTo(from);
        press();
        moveTo(to);
        auto band = referenceBox(capture, 5);
        band->DrawMode = 10;
        lineBand(*band, from, to, c.band);
        EXPECT_TRUE(sameImage(visible(), band->surface())) << "band";
        release();
        auto finished = referenceBox(capture, 5);
        finished->Line(twips(from.x()), twips(from.y()), twips(to.x()), twips(to.y()),
                       c.finished);
        EXPECT_TRUE(sameImage(visible(), finished->surface())) << "finished";
        forms::unloadAndDrop(forms::Form2);
    }
}

// Reaching the screen origin mid-drag opens the palette and the move goes no further;
// with the option that turns the corner off, the move draws the band as usual.
TEST_F(ShapeTest, ScreenOriginMidDragOpensThePalette)
{
    struct Case {
        const char *name;
        int16_t noPaletteAtOrigin;
        bool opens;
    };
    const Case cases[] = {
        {"corner on", 0, true},
        {"corner off", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.NoPaletteAtOrigin = c.noPaletteAtOrigin;
        // A palette saved half off the screen, where the cursor it moves onto it stays
        // at the origin: no later move reaches the canvas to draw another band.
        shared.PaletteLeftPx = -92;
        shared.PaletteTopPx = -138;
        const QImage capture = patternedCapture();
        openCanvas(ModeRectangle, capture);
        const QPoint from(100, 90), band(140, 130);
        moveTo(from);
        press();
        moveTo(band);
        const QImage withBand = visible();
        ASSERT_EQ(forms::Form4, nullptr);
        moveTo({0, 0});
        EXPECT_EQ(forms::Form4 != nullptr, c.opens);
        if (c.opens) {
            // The palette's picture is the screen as it was, band included, and the
            // band point did not move.
            EXPECT_TRUE(sameImage(box().Image(), withBand));
            EXPECT_EQ(canvas().RangeX2, int32_t(twips(band.x())));
        } else {
            EXPECT_EQ(canvas().RangeX2, 0);
            EXPECT_EQ(canvas().RangeY2, 0);
        }
        forms::unloadAndDrop(forms::Form4);
        release();
        forms::unloadAndDrop(forms::Form2);
    }
}

}  // namespace
}  // namespace drawing

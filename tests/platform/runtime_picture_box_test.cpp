// The picture box: where drawing lands, how the box's scale maps to pixels, the not-xor
// pen's exactness, ellipse radii, mirrored pictures, Point and the changed rectangles.

#include "platform/picture_box.h"
#include "platform/windows.h"

#include "../support/sim_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t White = 0xffffffffu;
constexpr uint32_t Black = 0xff000000u;

uint32_t pixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const uint32_t *>(image.constScanLine(y))[x];
}

QImage filled(int width, int height, uint32_t colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Deterministic noise, so that a not-xor figure meets every kind of pixel.
QImage noise(int width, int height, uint32_t seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            reinterpret_cast<uint32_t *>(image.scanLine(y))[x] = 0xff000000u | (seed >> 8);
        }
    return image;
}

// Every pixel gets its own colour, so that a copied picture shows where each pixel went.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t *>(image.scanLine(y))[x] = 0xff000000u | (y << 8) | x;
    return image;
}

std::vector<QPoint> differences(const QImage &a, const QImage &b)
{
    std::vector<QPoint> points;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixel(a, x, y) != pixel(b, x, y))
                points.emplace_back(x, y);
    return points;
}

QRect boundsOf(const std::vector<QPoint> &points)
{
    QRect bounds;
    for (const QPoint &p : points)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// A hidden box of 40 x 30 pixels, white, in twips; it needs no windowing.
class HiddenBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.Move(0, 0, 40 * 15, 30 * 15);
        box.clearPicture();
    }

    PictureBox box{PictureBox::Kind::Hidden};
};

TEST_F(HiddenBox, CoordinatesInTwipsAndPixelsReachTheSamePixels)
{
    struct Row {
        const char *name;
        int16_t scaleMode;
        float x1, y1, x2, y2;
        QPoint from, to;  // the expected horizontal run
    } rows[] = {
        {"twips", 1, 150, 150, 300, 150, {10, 10}, {20, 10}},
        {"pixels", 3, 10, 10, 20, 10, {10, 10}, {20, 10}},
        // 157.5 twips is 10.5 pixels and rounds to the even 10; 172.5 (11.5) rounds to 12.
        {"twips halfway rounds to even", 1, 157.5f, 172.5f, 307.5f, 172.5f, {10, 12}, {20, 12}},
        {"pixels rounded to nearest", 3, 9.6f, 4.4f, 20.4f, 4.4f, {10, 4}, {20, 4}},
    };
    for (const Row &row : rows) {
        box.clearPicture();
        box.setScaleMode(row.scaleMode);
        const QImage before = box.Image();
        box.Line(row.x1, row.y1, row.x2, row.y2, RGB(0, 0, 0));
        const std::vector<QPoint> changed = differences(before, box.Image());
        EXPECT_EQ(boundsOf(changed), QRect(row.from, row.to)) << row.name;
        EXPECT_EQ(changed.size(), size_t(row.to.x() - row.from.x() + 1)) << row.name;
    }
    box.setScaleMode(1);
    EXPECT_EQ(box.ScaleWidth(), 600.0f);
    EXPECT_EQ(box.ScaleHeight(), 450.0f);
    box.setScaleMode(3);
    EXPECT_EQ(box.ScaleWidth(), 40.0f);
    EXPECT_EQ(box.ScaleHeight(), 30.0f);
}

// What the not-xor pen draws twice must vanish, for every figure and pen, even at
// fractional twips positions and partly outside the box.
TEST_F(HiddenBox, NotXorFigureDrawnTwiceRestoresEveryPixel)
{
    enum class Figure { Segment, Box, FilledBox, Circle };
    struct Row {
        const char *name;
        Figure figure;
        int16_t width;
        int16_t style;
        float x1, y1, x2, y2;  // twips; for the circle: centre, radius, aspect
    } rows[] = {
        {"segment 1", Figure::Segment, 1, 0, 20, 31, 580, 400},
        {"segment dotted", Figure::Segment, 1, 2, 590, 10, 7, 440},
        {"segment 2", Figure::Segment, 2, 0, 37.5f, 22.5f, 500, 300},
        {"segment 5 leaving the box", Figure::Segment, 5, 0, -100, 200, 700, 260},
        {"segment 8", Figure::Segment, 8, 0, 100, 400, 450, 30},
        {"box 1", Figure::Box, 1, 0, 52.5f, 37.5f, 412.5f, 322.5f},
        {"box 5", Figure::Box, 5, 0, 412, 322, 52, 37},
        {"box 8 leaving the box", Figure::Box, 8, 0, -60, -60, 300, 500},
        {"box dotted", Figure::Box, 1, 2, 45, 45, 555, 405},
        {"filled box", Figure::FilledBox, 1, 0, 30, 30, 330, 120},
        {"circle 1", Figure::Circle, 1, 0, 300, 225, 170, 0.7f},
        {"circle 5 tall", Figure::Circle, 5, 0, 310, 220, 200, -1.6f},
        {"circle 8 leaving the box", Figure::Circle, 8, 0, 20, 20, 260, 1},
    };
    for (const Row &row : rows) {
        const QImage start = noise(40, 30, 7);
        box.setPicture(start);
        box.DrawMode = 10;
        box.DrawWidth = row.width;
        box.DrawStyle = row.style;
        QImage once;
        for (int pass = 0; pass < 2; ++pass) {
            switch (row.figure) {
            case Figure::Segment:
                box.Line(row.x1, row.y1, row.x2, row.y2, RGB(200, 40, 90));
                break;
            case Figure::Box:
                box.Line(row.x1, row.y1, row.x2, row.y2, RGB(200, 40, 90), PictureBox::LineKind::Box);
                break;
            case Figure::FilledBox:
                box.Line(row.x1, row.y1, row.x2, row.y2, RGB(200, 40, 90),
                         PictureBox::LineKind::FilledBox);
                break;
            case Figure::Circle:
                box.Circle(row.x1, row.y1, row.x2, RGB(200, 40, 90), row.y2);
                break;
            }
            if (pass == 0)
                once = box.Image();
        }
        EXPECT_FALSE(differences(start, once).empty()) << row.name << ": drew nothing";
        EXPECT_TRUE(differences(start, box.Image()).empty()) << row.name;
    }
}

// Under the not-xor pen a pixel changed twice would look untouched. Inverting with colour
// 0 must therefore give exactly what the copy pen covers in black.
TEST_F(HiddenBox, BoxOutlineChangesEachPixelOnce)
{
    struct Row {
        const char *name;
        int16_t width;
        int16_t style;
        QRect corners;  // pixels, both corners part of the box
    } rows[] = {
        {"width 1", 1, 0, QRect(QPoint(5, 4), QPoint(30, 20))},
        {"width 2", 2, 0, QRect(QPoint(5, 4), QPoint(30, 20))},
        {"width 5", 5, 0, QRect(QPoint(5, 4), QPoint(30, 20))},
        {"width 8", 8, 0, QRect(QPoint(9, 8), QPoint(30, 21))},
        {"dotted", 1, 2, QRect(QPoint(5, 4), QPoint(30, 20))},
        {"dotted odd perimeter", 1, 2, QRect(QPoint(3, 3), QPoint(9, 7))},
        {"width 1 two pixels wide", 1, 0, QRect(QPoint(5, 4), QPoint(6, 20))},
        {"width 5 shorter than the pen", 5, 0, QRect(QPoint(5, 10), QPoint(30, 12))},
        {"width 1 flat", 1, 0, QRect(QPoint(5, 10), QPoint(30, 10))},
        {"dotted flat", 1, 2, QRect(QPoint(5, 10), QPoint(30, 10))},
        {"dotted upright", 1, 2, QRect(QPoint(7, 2), QPoint(7, 27))},
        {"width 2 single pixel", 2, 0, QRect(QPoint(7, 7), QPoint(7, 7))},
        {"width 5 past the edges", 5, 0, QRect(QPoint(-2, -1), QPoint(40, 29))},
    };
    box.setScaleMode(3);
    for (const Row &row : rows) {
        box.DrawWidth = row.width;
        box.DrawStyle = row.style;
        const QRect &c = row.corners;
        box.clearPicture();
        box.DrawMode = 13;
        box.Line(c.left(), c.top(), c.right(), c.bottom(), RGB(0, 0, 0), PictureBox::LineKind::Box);
        const QImage covered = box.Image();
        box.clearPicture();
        box.DrawMode = 10;
        // Drawn from the other corner: the outline must not depend on the order.
        box.Line(c.right(), c.bottom(), c.left(), c.top(), RGB(0, 0, 0), PictureBox::LineKind::Box);
        EXPECT_TRUE(differences(covered, box.Image()).empty()) << row.name;

        if (row.style == 2) {
            // Dots lie on the perimeter only, about half of it.
            const std::vector<QPoint> dots = differences(filled(40, 30, White), box.Image());
            const int perimeter = c.width() == 1 || c.height() == 1
                                      ? c.width() * c.height()
                                      : 2 * (c.width() - 1) + 2 * (c.height() - 1);
            for (const QPoint &p : dots)
                EXPECT_TRUE(p.x() == c.left() || p.x() == c.right() || p.y() == c.top()
                            || p.y() == c.bottom())
                    << row.name << " dot off the outline at " << p.x() << "," << p.y();
            EXPECT_EQ(int(dots.size()), (perimeter / 6) * 3 + std::min(perimeter % 6, 3)) << row.name;
        }
    }
    // The bands are as wide as the pen, on each side.
    for (int width : {1, 2, 5, 8}) {
        box.clearPicture();
        box.DrawMode = 13;
        box.DrawStyle = 0;
        box.DrawWidth = int16_t(width);
        box.Line(8, 6, 31, 23, RGB(0, 0, 0), PictureBox::LineKind::Box);
        const QImage image = box.Image();
        int across = 0, down = 0;
        for (int x = 0; x < 40; ++x)
            across += pixel(image, x, 15) == Black;
        for (int y = 0; y < 30; ++y)
            down += pixel(image, 20, y) == Black;
        EXPECT_EQ(across, 2 * width) << "width " << width;
        EXPECT_EQ(down, 2 * width) << "width " << width;
        EXPECT_EQ(pixel(image, 8 - (width - 1) / 2, 6 - (width - 1) / 2), Black) << "width " << width;
    }
}

TEST_F(HiddenBox, FilledBoxCoversBothCorners)
{
    box.setScaleMode(3);
    const QImage before = box.Image();
    box.Line(8, 7, 5, 5, RGB(0, 0, 255), PictureBox::LineKind::FilledBox);
    const std::vector<QPoint> changed = differences(before, box.Image());
    EXPECT_EQ(boundsOf(changed), QRect(QPoint(5, 5), QPoint(8, 7)));
    EXPECT_EQ(changed.size(), 12u);
    EXPECT_EQ(pixel(box.Image(), 8, 7), 0xff0000ffu);
}

// Radius r and aspect a as the system takes them: below 1 by magnitude the horizontal
// radius is r and the vertical r * |a|; otherwise the vertical is r and the horizontal
// r / |a|. The figure's extreme pixels show the radii.
TEST_F(HiddenBox, CircleRadiiFollowTheAspect)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char *name;
        float radius;  // twips
        float aspect;
        int rx, ry;  // expected pixels; -1: nothing drawn
    } rows[] = {
        {"round", 150, 1, 10, 10},
        {"flat", 150, 0.5f, 10, 5},
        {"negative flat", 150, -0.5f, 10, 5},
        {"tall", 150, 2, 5, 10},
        {"negative tall", 150, -2, 5, 10},
        {"aspect 0 is a line", 150, 0, 10, 0},
        {"zero radius is a dot", 0, 1, 0, 0},
        {"infinite aspect", 150, inf, -1, -1},
        {"undefined aspect", 150, nan, -1, -1},
        {"infinite radius", inf, 1, -1, -1},
        {"negative radius", -150, 1, -1, -1},
    };
    const QPoint centre(20, 15);  // (300, 225) twips
    for (const Row &row : rows) {
        box.clearPicture();
        const QImage before = box.Image();
        box.Circle(300, 225, row.radius, RGB(0, 0, 0), row.aspect);
        const std::vector<QPoint> changed = differences(before, box.Image());
        if (row.rx < 0) {
            EXPECT_TRUE(changed.empty()) << row.name;
            continue;
        }
        EXPECT_EQ(boundsOf(changed), QRect(QPoint(centre.x() - row.rx, centre.y() - row.ry),
                                           QPoint(centre.x() + row.rx, centre.y() + row.ry)))
            << row.name;
        const QImage image = box.Image();
        EXPECT_EQ(pixel(image, centre.x() + row.rx, centre.y()), Black) << row.name;
        EXPECT_EQ(pixel(image, centre.x() - row.rx, centre.y()), Black) << row.name;
        EXPECT_EQ(pixel(image, centre.x(), centre.y() + row.ry), Black) << row.name;
        EXPECT_EQ(pixel(image, centre.x(), centre.y() - row.ry), Black) << row.name;
    }
}

// Which source pixel lands on destination pixel (x, y), computed the slow way: the
// block reaches from d to d + size (mirrored when the size is negative) and samples the
// source at the centre of each destination pixel.
std::optional<QPoint> sourceOf(int x, int y, QRect destination, QRect source)
{
    const auto axis = [](int p, int d, int size, int s, int sourceSize) -> std::optional<int> {
        const int lo = std::min(d, d + size);
        const int hi = std::max(d, d + size);
        if (p < lo || p >= hi)
            return std::nullopt;
        const int offset = size > 0 ? p - d : d - 1 - p;
        return s + int(std::floor((offset + 0.5) * sourceSize / std::abs(size)));
    };
    const auto sx = axis(x, destination.x(), destination.width(), source.x(), source.width());
    const auto sy = axis(y, destination.y(), destination.height(), source.y(), source.height());
    if (!sx || !sy)
        return std::nullopt;
    return QPoint(*sx, *sy);
}

TEST_F(HiddenBox, PaintPictureScalesAndMirrors)
{
    const QImage picture = numbered(8, 6);
    struct Row {
        const char *name;
        QRect destination;  // pixels: x, y and a signed width and height
        QRect source;       // null: the whole picture
    } rows[] = {
        {"own size", QRect(3, 2, 8, 6), QRect()},
        {"twice the size", QRect(1, 1, 16, 12), QRect()},
        {"shrunk", QRect(0, 0, 4, 3), QRect()},
        {"mirrored left to right", QRect(30, 4, -8, 6), QRect()},
        {"mirrored top to bottom", QRect(2, 20, 8, -6), QRect()},
        {"turned half round and scaled", QRect(36, 26, -16, -12), QRect()},
        {"part of the picture", QRect(10, 10, 6, 4), QRect(2, 1, 3, 2)},
        {"partly outside", QRect(36, -2, 8, 6), QRect()},
    };
    box.setScaleMode(3);
    for (const Row &row : rows) {
        const QImage start = noise(40, 30, 11);
        box.setPicture(start);
        const QRect &d = row.destination;
        box.PaintPicture(picture, d.x(), d.y(), d.width(), d.height(), row.source);
        const QRect source = row.source.isNull() ? picture.rect() : row.source;
        const QImage image = box.Image();
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const auto from = sourceOf(x, y, d, source);
                const uint32_t expected = from ? pixel(picture, from->x(), from->y()) : pixel(start, x, y);
                wrong += pixel(image, x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << row.name;
    }
}

// The rotation of the canvas: the picture painted at (ScaleWidth, ScaleHeight) with the
// negated size, in twips, turns it by half a turn with nothing left over.
TEST_F(HiddenBox, PaintPictureWithNegatedScaleSizeTurnsThePicture)
{
    const QImage picture = numbered(40, 30);
    box.PaintPicture(picture, box.ScaleWidth(), box.ScaleHeight(), -box.ScaleWidth(),
                     -box.ScaleHeight());
    const QImage image = box.Image();
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            wrong += pixel(image, x, y) != pixel(picture, 39 - x, 29 - y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(HiddenBox, PointReadsThePixelOrNoColourOutside)
{
    box.setPicture(numbered(40, 30));
    struct Row {
        const char *name;
        int16_t scaleMode;
        float x, y;
        COLORREF expected;
    } rows[] = {
        {"pixels", 3, 7, 9, colorrefFromPixel(0xff000907u)},
        {"twips", 1, 105, 135, colorrefFromPixel(0xff000907u)},
        {"twips rounding inside", 1, 592, 442, colorrefFromPixel(0xff001d27u)},
        {"twips rounding past the edge", 1, 598, 0, 0xFFFFFFFFu},
        {"left of the box", 3, -1, 0, 0xFFFFFFFFu},
        {"right of the box", 3, 40, 0, 0xFFFFFFFFu},
        {"below the box", 3, 0, 30, 0xFFFFFFFFu},
        {"undefined", 3, std::numeric_limits<float>::quiet_NaN(), 0, 0xFFFFFFFFu},
    };
    for (const Row &row : rows) {
        box.setScaleMode(row.scaleMode);
        EXPECT_EQ(box.Point(row.x, row.y), row.expected) << row.name;
    }
}

TEST_F(HiddenBox, ImageIsASnapshotThatLaterDrawingDoesNotChange)
{
    const QImage picture = noise(40, 30, 3);
    box.setPicture(picture);
    // A picture of the box's own size is taken as it is, without a copy.
    EXPECT_EQ(box.Image().constBits(), picture.constBits());
    const QImage snapshot = box.Image();
    box.Line(0, 0, 300, 300, RGB(255, 0, 0));
    EXPECT_TRUE(differences(snapshot, picture).empty());
    EXPECT_FALSE(differences(box.Image(), picture).empty());
}

TEST_F(HiddenBox, PictureAssignmentFillsTheRestWithTheBackColour)
{
    const uint32_t grey = pixelFromColorref(RGB(224, 224, 224));
    box.setBackColor(RGB(224, 224, 224));
    box.Line(0, 0, 600, 450, RGB(255, 0, 0));  // drawn before: wiped by the assignment

    const QImage small = numbered(10, 8);
    box.setPicture(small);
    QImage image = box.Image();
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(pixel(image, 9, 7), pixel(small, 9, 7));
    EXPECT_EQ(pixel(image, 10, 7), grey);
    EXPECT_EQ(pixel(image, 39, 29), grey);

    const QImage large = numbered(50, 40);
    box.setPicture(large);
    image = box.Image();
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(pixel(image, 39, 29), pixel(large, 39, 29));

    // A picture in another format is taken in the surface format.
    QImage translucent(40, 30, QImage::Format_ARGB32);
    translucent.fill(0x80102030u);
    box.setPicture(translucent);
    EXPECT_EQ(box.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(pixel(box.Image(), 0, 0) >> 24, 0xffu);

    box.clearPicture();
    image = box.Image();
    EXPECT_EQ(pixel(image, 0, 0), grey);
    EXPECT_EQ(pixel(image, 39, 29), grey);
}

TEST_F(HiddenBox, AutoSizeTakesThePicturesSize)
{
    box.AutoSize = true;
    const QImage picture = numbered(25, 12);
    box.setPicture(picture);
    EXPECT_EQ(box.Width(), 25 * 15);
    EXPECT_EQ(box.Height(), 12 * 15);
    EXPECT_EQ(box.pixelWidth(), 25);
    EXPECT_EQ(box.pixelHeight(), 12);
    EXPECT_EQ(box.Image().constBits(), picture.constBits());
}

TEST_F(HiddenBox, ResizeKeepsWhatFitsAndFillsNewAreaWithTheBackColour)
{
    const QImage picture = numbered(40, 30);
    box.setPicture(picture);
    box.setBackColor(RGB(0, 128, 0));
    box.Move(150, 300, 20 * 15, 35 * 15);
    EXPECT_EQ(box.Left(), 150);
    EXPECT_EQ(box.Top(), 300);
    EXPECT_EQ(box.Image().size(), QSize(20, 35));
    EXPECT_EQ(pixel(box.Image(), 19, 29), pixel(picture, 19, 29));
    EXPECT_EQ(pixel(box.Image(), 19, 30), 0xff008000u);
    box.setWidth(45 * 15);
    EXPECT_EQ(box.Image().size(), QSize(45, 35));
    EXPECT_EQ(pixel(box.Image(), 19, 0), pixel(picture, 19, 0));
    EXPECT_EQ(pixel(box.Image(), 20, 0), 0xff008000u);
    // Sizes in twips that are not whole pixels round to the nearest pixel.
    box.setHeight(22 * 15 + 8);
    EXPECT_EQ(box.pixelHeight(), 23);
    box.setHeight(22 * 15 + 7);
    EXPECT_EQ(box.pixelHeight(), 22);
}

// A drawing reports only the pixels it changed, so that the view repaints little.
TEST_F(HiddenBox, DrawingReportsTheRectangleItChanged)
{
    std::vector<QRect> reported;
    box.surfaceChanged = [&](QRect rect) { reported.push_back(rect); };
    box.setScaleMode(3);
    struct Row {
        const char *name;
        std::function<void()> draw;
        QRect expected;
    } rows[] = {
        {"short line", [&] { box.Line(10, 10, 20, 10, RGB(0, 0, 0)); }, QRect(10, 10, 11, 1)},
        {"box", [&] { box.Line(4, 5, 9, 12, RGB(0, 0, 0), PictureBox::LineKind::Box); },
         QRect(QPoint(4, 5), QPoint(9, 12))},
        {"circle", [&] { box.Circle(20, 15, 3, RGB(0, 0, 0)); }, QRect(QPoint(17, 12), QPoint(23, 18))},
        {"picture", [&] { box.PaintPicture(numbered(4, 4), 30, 2, 4, 4); }, QRect(30, 2, 4, 4)},
        {"clipped at the edge", [&] { box.Line(35, 29, 60, 29, RGB(0, 0, 0)); }, QRect(35, 29, 5, 1)},
    };
    for (const Row &row : rows) {
        reported.clear();
        row.draw();
        ASSERT_EQ(reported.size(), 1u) << row.name;
        EXPECT_EQ(reported.front(), row.expected) << row.name;
    }
    reported.clear();
    box.Line(50, 50, 60, 60, RGB(0, 0, 0));  // wholly outside: nothing changed
    EXPECT_TRUE(reported.empty());
}

// Raster writers (BitBlt and the like) write through the DC and tell its owner.
TEST_F(HiddenBox, WritesThroughTheDeviceContextAreReported)
{
    std::vector<QRect> reported;
    box.surfaceChanged = [&](QRect rect) { reported.push_back(rect); };
    for (bool autoRedraw : {true, false}) {
        box.setAutoRedraw(autoRedraw);
        HDC dc = box.hDC();  // a hidden box always draws into its picture
        ASSERT_EQ(dc->image, &box.surface()) << autoRedraw;
        ASSERT_EQ(dc->owner, &box);
        reported.clear();
        raster::fillRect(raster::viewOf(*dc->image), QRect(2, 3, 4, 5), 0xff123456u);
        dc->owner->imageChanged(dc->image, QRect(2, 3, 4, 5));
        EXPECT_EQ(pixel(box.Image(), 5, 7), 0xff123456u);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported.front(), QRect(2, 3, 4, 5));
    }
}

// ---- A box with a window --------------------------------------------------------------

// A windowed box of 40 x 30 pixels at (10, 20) in a form at (100, 50) on the screen,
// persistent as a freshly created canvas is.
class WindowedBox : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        form = windows::createWindow(QStringLiteral("Form"));
        windows::setRect(form, QRect(100, 50, 300, 200));
        windows::setVisible(form, true);
        formWidget = std::make_unique<QWidget>();
        formWidget->resize(300, 200);
        form->widget = formWidget.get();
        windows::changed(form);
        box = std::make_unique<PictureBox>(PictureBox::Kind::Windowed, formWidget.get(), form);
        box->Move(150, 300, 40 * 15, 30 * 15);
        box->clearPicture();
        box->setAutoRedraw(true);
    }

    void TearDown() override
    {
        box.reset();
        windows::destroyWindow(form);
        formWidget.reset();
        SimTest::TearDown();
    }

    HWND form = nullptr;
    std::unique_ptr<QWidget> formWidget;
    std::unique_ptr<PictureBox> box;
};

TEST_F(WindowedBox, TheWindowFollowsTheBoxGeometry)
{
    EXPECT_EQ(box->hWnd()->parent, form);
    EXPECT_EQ(box->hWnd()->surfaceOwner, box.get());
    EXPECT_EQ(box->hWnd()->rect, QRect(10, 20, 40, 30));
    EXPECT_EQ(box->widget()->geometry(), QRect(10, 20, 40, 30));
    EXPECT_EQ(windows::screenRect(box->hWnd()), QRect(110, 70, 40, 30));
    box->Move(0, 15, 20 * 15, 10 * 15);
    EXPECT_EQ(box->hWnd()->rect, QRect(0, 1, 20, 10));
    EXPECT_EQ(box->widget()->geometry(), QRect(0, 1, 20, 10));
    EXPECT_EQ(box->surface().size(), QSize(20, 10));
}

// With AutoRedraw on the surface shows the persistent picture itself: drawing on a picture
// shared with another image copies it once, for both, and leaves that image alone.
TEST_F(WindowedBox, DrawingWithAutoRedrawKeepsOneBufferBehindTheSurface)
{
    const QImage capture = noise(40, 30, 5);
    box->setPicture(capture);
    box->Refresh();
    for (int row : {5, 10, 15}) {
        box->Line(0, float(row * 15), 600, float(row * 15), RGB(255, 0, 0));
        EXPECT_EQ(box->surface().constBits(), box->Image().constBits()) << "row " << row;
        EXPECT_EQ(pixel(box->surface(), 20, row), 0xffff0000u) << "row " << row;
    }
    EXPECT_TRUE(differences(capture, noise(40, 30, 5)).empty()) << "the shared picture changed";
}

// The canvas's own sequence: a persistent picture at first, the visible surface alone
// after the first press, and a picture assignment that wipes what was drawn on it.
TEST_F(WindowedBox, AutoRedrawDecidesWhereDrawingLands)
{
    const QImage capture = noise(40, 30, 5);
    box->setPicture(capture);
    box->Refresh();
    EXPECT_TRUE(differences(box->surface(), capture).empty());

    box->Line(0, 150, 600, 150, RGB(255, 0, 0));  // AutoRedraw on: both pictures
    EXPECT_EQ(pixel(box->Image(), 20, 10), 0xffff0000u);
    EXPECT_EQ(pixel(box->surface(), 20, 10), 0xffff0000u);
    EXPECT_EQ(box->hDC()->image->constBits(), box->Image().constBits());  // the persistent picture's DC

    box->setPicture(capture);
    box->setAutoRedraw(false);  // the first press
    EXPECT_EQ(box->hDC()->image, &box->surface());
    const QImage persistent = box->Image();
    box->DrawMode = 10;
    box->Line(0, 0, 600, 450, RGB(0, 0, 255));
    box->Circle(300, 225, 120, RGB(0, 255, 0));
    EXPECT_TRUE(differences(box->Image(), persistent).empty()) << "the persistent picture changed";
    EXPECT_FALSE(differences(box->surface(), capture).empty());
    EXPECT_EQ(box->Point(0, 0), colorrefFromPixel(pixel(box->surface(), 0, 0)));

    box->setPicture(capture);  // the right button's reset
    EXPECT_TRUE(differences(box->surface(), capture).empty());

    box->Line(0, 0, 600, 450, RGB(0, 0, 255));
    box->clearPicture();  // an empty picture clears to the background
    EXPECT_EQ(pixel(box->surface(), 0, 0), White);
    EXPECT_EQ(pixel(box->surface(), 39, 29), White);
}

TEST_F(WindowedBox, DeviceContextFollowsAutoRedraw)
{
    std::vector<QRect> reported;
    box->surfaceChanged = [&](QRect rect) { reported.push_back(rect); };
    PictureBox source(PictureBox::Kind::Hidden);
    source.Move(0, 0, 8 * 15, 8 * 15);
    source.setPicture(numbered(8, 8));

    // Persistent: BitBlt writes the picture, and the surface shows the same rectangle.
    ASSERT_TRUE(BitBlt(box->hDC(), 3, 4, 5, 6, source.hDC(), 1, 1, SRCCOPY));
    EXPECT_EQ(pixel(box->Image(), 3, 4), pixel(source.Image(), 1, 1));
    EXPECT_EQ(pixel(box->surface(), 7, 9), pixel(source.Image(), 5, 6));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front(), QRect(3, 4, 5, 6));

    // Not persistent: the surface alone.
    box->clearPicture();
    box->setAutoRedraw(false);
    reported.clear();
    ASSERT_TRUE(BitBlt(box->hDC(), 30, 20, 8, 8, source.hDC(), 0, 0, SRCCOPY));
    EXPECT_EQ(pixel(box->surface(), 37, 27), pixel(source.Image(), 7, 7));
    EXPECT_EQ(pixel(box->Image(), 37, 27), White);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front(), QRect(30, 20, 8, 8));
}

TEST_F(WindowedBox, MouseAndKeyMessagesBecomeEventsInTheBoxScale)
{
    struct Event {
        char kind = 0;  // 'd' down, 'm' move, 'u' up, 'k' key
        int16_t button = 0, shift = 0;
        float x = 0, y = 0;
        bool operator==(const Event &) const = default;
    };
    std::vector<Event> events;
    box->MouseDown = [&](int16_t b, int16_t s, float x, float y) { events.push_back({'d', b, s, x, y}); };
    box->MouseMove = [&](int16_t b, int16_t s, float x, float y) { events.push_back({'m', b, s, x, y}); };
    box->MouseUp = [&](int16_t b, int16_t s, float x, float y) { events.push_back({'u', b, s, x, y}); };
    box->KeyDown = [&](int16_t &key, int16_t s) { events.push_back({'k', key, s, 0, 0}); };
    const auto point = [](int x, int y) { return LPARAM(uint16_t(int16_t(x)) | (uint32_t(uint16_t(int16_t(y))) << 16)); };
    struct Row {
        const char *name;
        int16_t scaleMode;
        UINT msg;
        WPARAM keys;
        LPARAM where;
        Event expected;
    } rows[] = {
        {"left press in twips", 1, WM_LBUTTONDOWN, MK_LBUTTON, point(10, 20), {'d', 1, 0, 150, 300}},
        {"left press in pixels", 3, WM_LBUTTONDOWN, MK_LBUTTON, point(10, 20), {'d', 1, 0, 10, 20}},
        {"right press with shift and ctrl", 3, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL,
         point(1, 2), {'d', 2, 3, 1, 2}},
        {"middle release", 3, WM_MBUTTONUP, 0, point(39, 29), {'u', 4, 0, 39, 29}},
        {"right release", 1, WM_RBUTTONUP, 0, point(0, 0), {'u', 2, 0, 0, 0}},
        {"left release", 3, WM_LBUTTONUP, 0, point(5, 5), {'u', 1, 0, 5, 5}},
        {"middle press", 3, WM_MBUTTONDOWN, MK_MBUTTON, point(5, 5), {'d', 4, 0, 5, 5}},
        {"move with no button", 3, WM_MOUSEMOVE, 0, point(7, 8), {'m', 0, 0, 7, 8}},
        {"move with both buttons", 3, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, point(7, 8), {'m', 3, 0, 7, 8}},
        {"move with the middle button", 3, WM_MOUSEMOVE, MK_MBUTTON | MK_SHIFT, point(7, 8), {'m', 4, 1, 7, 8}},
        {"captured drag left of the box", 1, WM_MOUSEMOVE, MK_LBUTTON, point(-5, 40), {'m', 1, 0, -75, 600}},
        {"key", 1, WM_KEYDOWN, VK_F1, 1, {'k', VK_F1, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        events.clear();
        box->setScaleMode(row.scaleMode);
        windows::dispatch(box->hWnd(), row.msg, row.keys, row.where);
        ASSERT_EQ(events.size(), 1u) << row.name;
        const Event &got = events.front();
        EXPECT_TRUE(got == row.expected) << row.name << ": got " << got.kind << " " << got.button
                                         << " " << got.shift << " " << got.x << "," << got.y;
    }

    // Simulated input takes the whole road: the screen point finds the box, and the
    // modifier keys held show in the events.
    events.clear();
    box->setScaleMode(1);
    sim().keyDown(VK_SHIFT);
    sim().mouseMove(QPoint(110 + 4, 70 + 6));
    sim().mouseDown(1);
    sim().settle();
    ASSERT_FALSE(events.empty());
    const Event &press = events.back();
    EXPECT_TRUE((press == Event{'d', 1, 1, 60, 90}))
        << press.kind << " " << press.button << " " << press.shift << " " << press.x << "," << press.y;
}

TEST_F(WindowedBox, TheScreenShowsTheSurface)
{
    box->setAutoRedraw(false);
    box->setScaleMode(3);
    box->Line(0, 0, 39, 0, RGB(255, 0, 0));
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(pixel(*screen->image, 110, 70), 0xffff0000u);
    EXPECT_EQ(pixel(*screen->image, 149, 70), 0xffff0000u);
    EXPECT_EQ(pixel(*screen->image, 110, 71), White);
    EXPECT_EQ(pixel(*screen->image, 149, 99), White);
    ReleaseDC(nullptr, screen);

    // The window's own painter copies just the part asked for.
    QImage target = filled(200, 150, Black);
    box->hWnd()->paintInto(target, QPoint(110, 70), QRect(120, 60, 10, 11));
    const std::vector<QPoint> painted = differences(target, filled(200, 150, Black));
    EXPECT_EQ(boundsOf(painted), QRect(120, 70, 10, 1));
}

TEST_F(WindowedBox, CustomPointerComesFromTheMouseIcon)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(0xff00ff00u);
    box->setMouseIcon(CursorPicture{icon, QPoint(4, 16)});
    box->setMousePointer(99);
    const QCursor custom = box->widget()->cursor();
    EXPECT_EQ(custom.shape(), Qt::BitmapCursor);
    EXPECT_EQ(custom.hotSpot(), QPoint(4, 16));
    box->setMousePointer(0);
    EXPECT_EQ(box->widget()->cursor().shape(), Qt::ArrowCursor);
}

// The view repaints the rectangles that changed, not the whole box.
TEST_F(WindowedBox, TheViewRepaintsOnlyWhatChanged)
{
    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted |= static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } spy;
    // Qt paints at its next update request; wait for it (not for a time), then let
    // anything queued behind it through.
    const auto paintsSettle = [&] {
        QElapsedTimer clock;
        clock.start();
        while (spy.painted.isEmpty() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    };
    formWidget->show();
    box->widget()->installEventFilter(&spy);
    paintsSettle();
    spy.painted = QRegion();

    box->setScaleMode(3);
    box->Line(5, 6, 12, 6, RGB(0, 0, 0));
    paintsSettle();
    EXPECT_EQ(spy.painted.boundingRect(), QRect(5, 6, 8, 1));
}

// The view copies the changed rectangles straight into the window's backing store (the
// offscreen platform has a raster one). The window must then hold what the toolkit's
// own drawing of the surface gives, at the box's place in it, and nothing elsewhere.
TEST_F(WindowedBox, TheBackingStoreHoldsWhatOrdinaryPaintingGives)
{
    const QRect place(10, 20, 40, 30);  // the box in its window
    const auto windowPixels = [&] {
        return formWidget->screen()
            ->grabWindow(formWidget->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    formWidget->show();
    // The window paints once it is exposed, which the platform says through an event.
    for (int round = 0; round < 100 && !formWidget->windowHandle()->isExposed(); ++round)
        QCoreApplication::processEvents();
    ASSERT_TRUE(formWidget->windowHandle()->isExposed());
    box->setAutoRedraw(false);
    box->setScaleMode(3);
    box->setPicture(noise(40, 30, 9));
    formWidget->repaint();
    const QImage before = windowPixels();
    ASSERT_EQ(before.size(), formWidget->size());

    std::vector<QRect> changed;
    box->surfaceChanged = [&](QRect rect) { changed.push_back(rect); };
    box->Line(3, 4, 33, 25, RGB(255, 0, 0));
    box->Line(0, 29, 39, 29, RGB(0, 0, 255));
    ASSERT_EQ(changed.size(), 2u);
    // What an update of those rectangles paints, painted now.
    for (const QRect &rect : changed)
        box->widget()->repaint(rect);

    const QImage after = windowPixels();
    const QImage ordinary = box->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ordinary.size(), place.size());
    EXPECT_TRUE(differences(ordinary, box->surface()).empty());
    const std::vector<QPoint> wrong = differences(after.copy(place), ordinary);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels differ, within " << boundsOf(wrong).x()
                               << ", " << boundsOf(wrong).y() << " " << boundsOf(wrong).width()
                               << " x " << boundsOf(wrong).height();
    // Outside the box the window kept its pixels.
    QImage outside = after;
    raster::copyBlock(raster::viewOf(outside), place.x(), place.y(), raster::constViewOf(before),
                      place.x(), place.y(), place.width(), place.height());
    EXPECT_TRUE(differences(outside, before).empty());
}

// A frame written into a window's backing store before it shows stands for the first
// paint only while the box covering the window still shows that very picture; any other
// picture is painted over it.
TEST_F(WindowedBox, AFrameWrittenAheadStandsOnlyForThePictureShown)
{
    const struct {
        const char *name;
        bool writtenIsShown;
    } rows[] = {{"the shown picture written ahead", true}, {"another picture written ahead", false}};
    for (const auto &row : rows) {
        QWidget window;
        window.resize(40, 30);
        HWND record = windows::createWindow(QStringLiteral("Canvas"));
        windows::setRect(record, QRect(0, 0, 40, 30));
        record->widget = &window;
        windows::changed(record);
        QImage seen;
        {
            PictureBox canvas(PictureBox::Kind::Windowed, &window, record);
            canvas.Move(0, 0, 40 * 15, 30 * 15);
            canvas.setAutoRedraw(true);
            canvas.setPicture(noise(40, 30, 3));
            window.winId();
            prepaintWindow(window, QSize(40, 30), row.writtenIsShown ? canvas.surface() : noise(40, 30, 4));
            window.show();
            for (int round = 0; round < 100 && !window.windowHandle()->isExposed(); ++round)
                QCoreApplication::processEvents();
            ASSERT_TRUE(window.windowHandle()->isExposed()) << row.name;
            for (int round = 0; round < 10; ++round)
                QCoreApplication::processEvents();
            seen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        }
        windows::destroyWindow(record);
        ASSERT_EQ(seen.size(), QSize(40, 30)) << row.name;
        EXPECT_TRUE(differences(seen, noise(40, 30, 3)).empty()) << row.name;
    }
}

// Whichever goes first, the form's window or its widget, the box goes quietly after.
TEST_F(WindowedBox, TheBoxOutlivesItsWindowAndWidget)
{
    windows::destroyWindow(form);
    form = nullptr;
    formWidget.reset();
    EXPECT_EQ(box->widget(), nullptr);
    box->setMousePointer(99);
    box->Line(0, 0, 600, 450, RGB(0, 0, 0));
    box.reset();
}

}  // namespace

// The pictures the program draws for itself, at the display's scale: each is drawn at the
// size it shows (not a small picture made larger), and a pointer's hot spot is the one
// device pixel its crosshair marks, at every scale.

#include "../support/program_fixture.h"

#include "app/form3.h"
#include "palette/palette_pictures.h"
#include "platform/form_style.h"
#include "toolbar/toolbar_pictures.h"

#include <QFont>

#include <functional>

namespace {

class PicturesResolutionTest : public ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        Screen::setDotsPerInch(96);
    }
};

// How many pixels two pictures of one size differ in.
int differingPixels(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            count += x.pixel(column, row) != y.pixel(column, row) ? 1 : 0;
    return count;
}

TEST_F(PicturesResolutionTest, PicturesAreDrawnAtTheDisplayScale)
{
    struct Row {
        const char *name;
        std::function<QImage()> draw;
    };
    const QFont font(QStringLiteral("Sans"));
    const Row rows[] = {
        {"toolbar marker", [] { return toolbar::drawMarkerPicture(QSize(16, 16)); }},
        {"toolbar buffer", [&] { return toolbar::drawBufferPicture(QSize(15, 16), 2, font); }},
        {"toolbar whiteboard", [] { return toolbar::drawWhiteboardPicture(QSize(17, 16)); }},
        {"toolbar settings", [] { return toolbar::drawSettingsPicture(QSize(16, 16)); }},
        {"tray icon", [] { return toolbar::drawToolbarIcon(); }},
        {"toolbar face", [&] { return toolbar::drawToolbarFace(QStringLiteral("Inkveil"), interfaceFont(8.25)); }},
        {"palette exit", [] { return palette::drawExitIcon(designSize(16, 18)); }},
        {"palette rotate", [] { return palette::drawRotateIcon(designSize(24, 24)); }},
        {"palette buffer", [] { return palette::drawBufferIcon(designSize(30, 16), 3, palette::BufferDirection::Save); }},
        {"marker pointer", [] { return drawCursorPictures()[0].image; }},
        {"eraser pointer", [] { return drawCursorPictures()[8].image; }},
    };
    for (const Row &row : rows) {
        Screen::setDotsPerInch(96);
        const QImage small = row.draw();
        Screen::setDotsPerInch(192);
        const QImage large = row.draw();
        ASSERT_FALSE(small.isNull()) << row.name;
        EXPECT_EQ(large.size(), small.size() * 2) << row.name;
        // Each pixel doubled would be the small picture made larger: a picture drawn at its
        // size has edges and strokes of its own between them.
        const QImage doubled = small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_GT(differingPixels(large, doubled), large.width() * large.height() / 50) << row.name;
    }
}

TEST_F(PicturesResolutionTest, APointersHotSpotIsTheCentreOfItsCrosshair)
{
    // The pointers with a crosshair: line, rectangle, ellipse (design hot spot 16, 8) and
    // the eraser (15, 17).
    const size_t crosshairs[] = {3, 4, 5, 8};
    struct Row {
        const char *name;
        int dpi;
        int side;
        QPoint lineHotSpot;  // of the line pointer
    };
    const Row rows[] = {
        {"96 dpi", 96, 32, {16, 8}},
        {"144 dpi", 144, 48, {24, 12}},
        {"192 dpi", 192, 64, {33, 17}},
    };
    for (const Row &row : rows) {
        Screen::setDotsPerInch(row.dpi);
        const std::array<CursorPicture, 15> pictures = drawCursorPictures();
        EXPECT_EQ(pictures[3].hotSpot, row.lineHotSpot) << row.name;
        for (size_t index : crosshairs) {
            const QImage image = pictures[index].image.convertToFormat(QImage::Format_ARGB32);
            const QPoint hot = pictures[index].hotSpot;
            ASSERT_EQ(image.size(), QSize(row.side, row.side)) << row.name << " " << index;
            EXPECT_EQ(image.pixel(hot), qRgba(0, 0, 0, 255)) << row.name << " " << index;
            // The crosshair is symmetric about the hot spot's pixel, both ways.
            const int arm = designPixels(index == 8 ? 3 : 6);
            for (int d = 1; d <= arm; ++d) {
                EXPECT_EQ(image.pixel(hot + QPoint(-d, 0)), qRgba(0, 0, 0, 255)) << row.name << " " << index << " left " << d;
                EXPECT_EQ(image.pixel(hot + QPoint(d, 0)), qRgba(0, 0, 0, 255)) << row.name << " " << index << " right " << d;
                EXPECT_EQ(image.pixel(hot + QPoint(0, -d)), qRgba(0, 0, 0, 255)) << row.name << " " << index << " up " << d;
                EXPECT_EQ(image.pixel(hot + QPoint(0, d)), qRgba(0, 0, 0, 255)) << row.name << " " << index << " down " << d;
            }
        }
    }
}

}  // namespace

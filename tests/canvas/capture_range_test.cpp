// The range tools: cut-save writes exactly the dragged rectangle as the user saw it (the
// band removed, annotations kept) and frames it; the cut shows the range alone in the
// centre of a cleared canvas, which the eraser then restores.

#include "../support/capture_fixture.h"

#include "files/bmp.h"
#include "files/files.h"

#include <QDir>

namespace capture {
namespace {

class RangeTest : public CaptureTest {
protected:
    void drag(QPoint from, QPoint to)
    {
        sim().mouseMove(from);
        sim().settle();
        sim().mouseDown(1);
        sim().settle();
        sim().mouseMove((from + to) / 2);
        sim().settle();
        sim().mouseMove(to);
        sim().settle();
        sim().mouseUp(1);
        sim().settle();
    }

    // An annotation drawn on the canvas in the copy pen, as a finished figure would be.
    void annotate()
    {
        PictureBox &box = *canvas().Picture1;
        const int16_t mode = box.DrawMode;
        box.DrawMode = 13;
        box.Line(150 * twipsPerPixel(), 120 * twipsPerPixel(), 260 * twipsPerPixel(),
                 170 * twipsPerPixel(), RGB(0, 0, 255), PictureBox::LineKind::FilledBox);
        box.DrawMode = mode;
    }

    QStringList cutSaveFiles()
    {
        return files::listFileNames(programFolder() + QStringLiteral("/CutSave"));
    }
};

// Only a drag to the right and down saves, and the file holds exactly the rectangle as
// the user saw it: the annotation in it, the band not. Every drag's band is removed.
TEST_F(RangeTest, CutSaveWritesExactlyTheDraggedRectangle)
{
    struct Case {
        const char *name;
        QPoint from, to;
        bool saves;
    };
    const Case cases[] = {
        {"right and down", {120, 100}, {321, 180}, true},
        {"left and up", {321, 180}, {120, 100}, false},
        {"right and up", {120, 180}, {321, 100}, false},
        {"left and down", {321, 100}, {120, 180}, false},
        {"no movement", {200, 150}, {200, 150}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim().setDesktop(patterned(sim().screenSize(), 2));
        startProgram({{LineHotkeyHome, 1}});
        shared.PenColorIndex = 3;
        openCapture(ModeCutSave);
        annotate();
        const QImage before = canvas().Picture1->surface().copy();
        drag(c.from, c.to);

        const QStringList saved = cutSaveFiles();
        if (!c.saves) {
            EXPECT_TRUE(saved.isEmpty());
            EXPECT_TRUE(samePixels(canvas().Picture1->surface(), before)) << "the band is removed";
        } else {
            ASSERT_EQ(saved.size(), 1);
            const std::optional<QImage> file =
                bmp::load(programFolder() + QStringLiteral("/CutSave/") + saved[0]);
            ASSERT_TRUE(file.has_value());
            EXPECT_EQ(file->size(), QSize(201, 80));
            EXPECT_TRUE(samePixels(*file, before.copy(QRect(c.from, file->size()))));
            // A dotted inverted frame marks the range; inside and outside it nothing changed.
            const QImage after = canvas().Picture1->surface();
            const QRect frame(c.from, c.to);
            EXPECT_TRUE(samePixels(after.copy(frame.adjusted(1, 1, -1, -1)),
                                   before.copy(frame.adjusted(1, 1, -1, -1))));
            EXPECT_EQ(after.pixel(c.from) & 0xffffff, ~before.pixel(c.from) & 0xffffff);
            EXPECT_EQ(after.pixel(c.from.x() - 1, c.from.y()), before.pixel(c.from.x() - 1, c.from.y()));
        }
        restart();
    }
}

// The cut: the range at its own size in the centre of a grey canvas, on even and odd
// screens (a half pixel goes to the even side); the eraser then brings back that view.
TEST_F(RangeTest, CutShowsTheRangeAloneInTheCentre)
{
    struct Case {
        const char *name;
        QSize screen;
        int width, height;  // of the dragged range, pixels
        QPoint expectedAt;
    };
    const Case cases[] = {
        {"even screen, even range", {1024, 768}, 100, 60, {462, 354}},
        {"even screen, odd range", {1024, 768}, 101, 61, {462, 354}},
        {"odd screen, even range", {1023, 767}, 100, 60, {462, 354}},
        {"odd screen, odd range", {1023, 767}, 101, 61, {461, 353}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(c.screen);
        const QImage desktop = patterned(c.screen, 5);
        sim().setDesktop(desktop);
        startProgram({{LineHotkeyHome, 1}});
        openCapture(ModeCut);
        const QPoint from(40, 30);
        drag(from, from + QPoint(c.width, c.height));

        QImage expected(c.screen, QImage::Format_RGB32);
        expected.fill(QColor(224, 224, 224));
        const QImage range = desktop.copy(QRect(from, QSize(c.width, c.height)));
        for (int y = 0; y < range.height(); ++y)
            for (int x = 0; x < range.width(); ++x)
                expected.setPixel(c.expectedAt.x() + x, c.expectedAt.y() + y, range.pixel(x, y));
        EXPECT_TRUE(samePixels(canvas().Picture1->surface(), expected));
        EXPECT_TRUE(samePixels(forms::store().消しゴム用Pic.Image(), expected));
        EXPECT_TRUE(files::listFileNames(programFolder() + QStringLiteral("/CutSave")).isEmpty());
        restart();
    }
}

}  // namespace
}  // namespace capture

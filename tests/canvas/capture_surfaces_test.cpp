// The screen-sized pictures of a capture: the frozen picture and the eraser's clean
// picture share their pixels until the canvas is drawn on, the end of a capture gives
// back every picture that no later step reads (never a stored buffer), and the next
// capture shows the screen as it is then.

#include "../support/capture_fixture.h"

#include <functional>

namespace capture {
namespace {

class SurfacesTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        setScreenSize({200, 150});
        startProgram({{LineHotkeyHome, 1}});
    }

    void endCapture()
    {
        sim().tapKey(VK_ESCAPE);
        sim().advance(500);
        ASSERT_FALSE(capturing());
    }

    // A left-button drag from (30, 60) to (170, 60), one move at a time.
    void dragAlongRow60()
    {
        sim().mouseMove({30, 60});
        sim().settle();
        sim().mouseDown(1);
        for (int x = 30; x <= 170; x += 4) {
            sim().mouseMove({x, 60});
            sim().settle();
        }
        sim().mouseUp(1);
        sim().settle();
    }
};

TEST_F(SurfacesTest, TheEraserRestoresTheCapturedPixelsFromTheSharedPicture)
{
    const QImage desktop = patterned(sim().screenSize(), 4);
    sim().setDesktop(desktop);
    openCapture(ModeEraser);
    Form3 &store = forms::store();
    EXPECT_EQ(store.消しゴム用Pic.Image().constBits(), store.Picture1.Image().constBits())
        << "the clean picture is the frozen picture's own pixels";

    PictureBox &picture = *canvas().Picture1;
    picture.DrawWidth = 5;
    picture.Line(40 * twipsPerPixel(), 60 * twipsPerPixel(), 160 * twipsPerPixel(), 60 * twipsPerPixel(),
                 RGB(255, 0, 0));
    ASSERT_FALSE(samePixels(picture.surface(), desktop));
    EXPECT_TRUE(samePixels(store.Picture1.Image(), desktop)) << "drawing reached the frozen picture";
    EXPECT_TRUE(samePixels(store.消しゴム用Pic.Image(), desktop)) << "drawing reached the clean picture";

    dragAlongRow60();
    EXPECT_TRUE(samePixels(picture.surface(), desktop)) << "the eraser left the line";
}

// The canvas draws on a copy of the frozen picture made before it opened: neither a
// stroke (on the visible surface, persistence off from the press on) nor a drawing on the
// persistent picture makes a screen-sized picture, and the frozen (clean) picture stays
// as it was captured.
TEST_F(SurfacesTest, TheCanvasDrawsOnACopyMadeBeforeItOpened)
{
    const QImage desktop = patterned(sim().screenSize(), 5);
    sim().setDesktop(desktop);
    Form3 &store = forms::store();
    const struct {
        const char *name;
        std::function<void(PictureBox &)> draw;
    } rows[] = {
        {"a marker stroke", [&](PictureBox &) { dragAlongRow60(); }},
        {"a line on the persistent picture",
         [](PictureBox &picture) {
             picture.DrawWidth = 3;
             picture.Line(20 * twipsPerPixel(), 30 * twipsPerPixel(), 120 * twipsPerPixel(),
                          90 * twipsPerPixel(), RGB(0, 0, 255));
         }},
    };
    for (const auto &row : rows) {
        openCapture(ModeMarker);
        PictureBox &picture = *canvas().Picture1;
        ASSERT_FALSE(picture.ownPixels().isNull()) << row.name << ": no copy was made ahead";
        // The same pixel memory keeps the high half of its cache key through writes; a
        // copy gets a new one (its address may be the one just freed).
        const qint64 prepared = picture.ownPixels().cacheKey() >> 32;
        ASSERT_TRUE(samePixels(picture.surface(), desktop)) << row.name;
        row.draw(picture);
        const QImage &drawn = picture.surface();
        ASSERT_FALSE(samePixels(drawn, desktop)) << row.name << " drew nothing";
        EXPECT_EQ(drawn.cacheKey() >> 32, prepared) << row.name << " made a picture";
        EXPECT_TRUE(samePixels(store.Picture1.Image(), desktop)) << row.name << " reached the frozen picture";
        EXPECT_TRUE(samePixels(store.消しゴム用Pic.Image(), desktop)) << row.name << " reached the clean picture";
        endCapture();
    }
}

// Each picture the end of a capture gives back, and the stored buffer it keeps.
TEST_F(SurfacesTest, TheEndOfACaptureGivesBackItsPicturesAndKeepsTheStoredBuffers)
{
    Form3 &store = forms::store();
    const QImage stored = patterned(sim().screenSize(), 7);
    store.ScreenBF1.Move(0, 0, Screen::Width(), Screen::Height());
    store.ScreenBF1.setPicture(stored);
    shared.BufferFilled1 = -1;

    sim().setDesktop(patterned(sim().screenSize(), 1));
    openCapture(ModeMarker);
    // The magnifier's, the palette's and the range's pictures as a capture fills them.
    for (PictureBox *picture : {&store.拡大Pic1, &store.バッファPic1, &store.カットサーブ用Pic})
        picture->setPicture(patterned(sim().screenSize(), 2));
    endCapture();

    const struct {
        const char *name;
        PictureBox &picture;
    } released[] = {
        {"frozen picture", store.Picture1},     {"eraser's picture", store.消しゴム用Pic},
        {"magnifier's picture", store.拡大Pic1}, {"palette's snapshot", store.バッファPic1},
        {"range picture", store.カットサーブ用Pic},
    };
    for (const auto &row : released)
        EXPECT_FALSE(row.picture.holdsPixels()) << row.name;
    EXPECT_TRUE(store.ScreenBF1.holdsPixels());
    EXPECT_TRUE(samePixels(store.ScreenBF1.Image(), stored)) << "the stored buffer changed";

    const QImage later = patterned(sim().screenSize(), 9);
    sim().setDesktop(later);
    openCapture(ModeMarker);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), later));
    EXPECT_TRUE(samePixels(store.消しゴム用Pic.Image(), later));
    endCapture();
}

}  // namespace
}  // namespace capture

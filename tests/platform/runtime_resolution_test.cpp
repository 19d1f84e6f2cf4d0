// The display's resolution: twips per pixel from it, the form geometry and mouse
// positions in twips at 96, 144 and 192 dpi, the sizes of the window designs and fonts,
// and the rule that picks the resolution from the X resources and the screen's size.

#include "runtime_fixture.h"

#include "platform/display_resolution.h"
#include "platform/form_style.h"

namespace runtime {
namespace {

// Runs each test at 96 dpi again afterwards, whatever it set.
class Resolution : public Runtime {
protected:
    void TearDown() override
    {
        Screen::setDotsPerInch(96);
        Runtime::TearDown();
    }
};

struct ResolutionRow {
    const char *name;
    int dpi;
    float twipsPerPixel;
};
const ResolutionRow Resolutions[] = {
    {"96 dpi", 96, 15.0f},
    {"144 dpi", 144, 10.0f},
    {"192 dpi", 192, 7.5f},
};

TEST_F(Resolution, FormGeometryIsInTwipsOfTheDisplay)
{
    for (const ResolutionRow &row : Resolutions) {
        Screen::setDotsPerInch(row.dpi);
        const float t = row.twipsPerPixel;
        EXPECT_EQ(Screen::TwipsPerPixelX(), t) << row.name;
        EXPECT_EQ(Screen::TwipsPerPixelY(), t) << row.name;

        ProbeForm form;
        // A place of odd pixels: 7.5 twips a pixel gives half twips, rounded to even.
        form.Move(int32_t(101 * t), int32_t(51 * t), int32_t(333 * t), int32_t(77 * t));
        EXPECT_EQ(form.hWnd()->rect, QRect(101, 51, 333, 77)) << row.name;
        EXPECT_NEAR(form.Left(), 101 * t, 0.5) << row.name;
        EXPECT_NEAR(form.Width(), 333 * t, 0.5) << row.name;
        // What a form reads it can set again: the pixels do not creep.
        form.Move(form.Left(), form.Top(), form.Width(), form.Height());
        EXPECT_EQ(form.hWnd()->rect, QRect(101, 51, 333, 77)) << row.name;

        // A mouse event's position is its pixel in twips, exactly.
        form.Show();
        sim().settle();
        sim().mouseMove(QPoint(101 + 13, 51 + 9));
        sim().mouseDown(1);
        sim().mouseUp(1);
        sim().settle();
        std::erase_if(form.mouse, [](const ProbeForm::MouseEvent &e) { return e.kind != 'D'; });
        ASSERT_FALSE(form.mouse.empty()) << row.name;
        EXPECT_EQ(form.mouse.back().x, 13 * t) << row.name;
        EXPECT_EQ(form.mouse.back().y, 9 * t) << row.name;
        form.Unload();
    }
}

TEST_F(Resolution, TheScreenKeepsItsDevicePixels)
{
    // The simulated screen is 1024 x 768.
    for (const ResolutionRow &row : Resolutions) {
        Screen::setDotsPerInch(row.dpi);
        EXPECT_EQ(Screen::Width(), 1024 * row.twipsPerPixel) << row.name;
        EXPECT_EQ(Screen::WidthPixels(), 1024) << row.name;
        EXPECT_EQ(Screen::HeightPixels(), 768) << row.name;
        // A picture box in twips keeps its pixel size through twips.
        PictureBox box{PictureBox::Kind::Hidden};
        box.setWidth(Screen::Width());
        box.setHeight(Screen::Height());
        EXPECT_EQ(box.Image().size(), QSize(1024, 768)) << row.name;
    }
}

TEST_F(Resolution, DesignsAndFontsGrowWithTheDisplay)
{
    struct Row {
        const char *name;
        int dpi;
        int toolbarWidth;  // 150 design pixels
        int textPixels;    // 9 points
        QRect controlFromTwips;  // 300, 150, 615 x 300 twips
    };
    const Row rows[] = {
        {"96 dpi", 96, 150, 12, QRect(20, 10, 41, 20)},
        {"144 dpi", 144, 225, 18, QRect(30, 15, 62, 30)},  // 61.5 to even
        {"192 dpi", 192, 300, 24, QRect(40, 20, 82, 40)},
    };
    for (const Row &row : rows) {
        Screen::setDotsPerInch(row.dpi);
        EXPECT_EQ(designPixels(150), row.toolbarWidth) << row.name;
        EXPECT_EQ(interfaceFont(9).pixelSize(), row.textPixels) << row.name;
        EXPECT_EQ(pixelRectFromTwips(300, 150, 615, 300), row.controlFromTwips) << row.name;
    }
}

TEST_F(Resolution, AResolutionOutOfRangeIsTakenAsTheNearestEnd)
{
    const struct {
        const char *name;
        int asked, kept;
    } rows[] = {
        {"below 96 keeps the design's size", 72, 96},
        {"a usual HiDPI panel", 192, 192},
        {"beyond three times the design", 600, 288},
    };
    for (const auto &row : rows) {
        Screen::setDotsPerInch(row.asked);
        EXPECT_EQ(Screen::dotsPerInch(), row.kept) << row.name;
    }
}

TEST(ResolutionRule, XResourcesThenThePhysicalSizeThen96)
{
    struct Row {
        const char *name;
        QByteArray resources;
        QSize pixels, millimetres;
        int dpi;
    };
    const Row rows[] = {
        {"Xft.dpi as xrdb leaves it", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", {1920, 1080}, {508, 286}, 192},
        {"Xft.dpi with spaces", "Xft.dpi :  144 \n", {1920, 1080}, {508, 286}, 144},
        {"a fractional Xft.dpi to whole dots", "Xft.dpi:\t120.4\n", {}, {}, 120},
        {"the last entry wins", "Xft.dpi:\t96\nXft.dpi:\t192\n", {}, {}, 192},
        {"another resource's name is not Xft.dpi", "Xft.dpiScale:\t2\n*dpi:\t192\n", {1920, 1080}, {508, 286}, 96},
        {"an Xft.dpi that is no number goes to the size", "Xft.dpi:\tlarge\n", {3840, 2160}, {344, 194}, 288},
        {"Xft.dpi 0 goes to the size", "Xft.dpi:\t0\n", {2560, 1600}, {338, 211}, 192},
        {"a 96-dpi screen", "", {1920, 1080}, {508, 286}, 96},
        {"a screen reported at 100 dpi is 96", "", {1920, 1080}, {488, 274}, 96},
        {"a 227-dpi laptop panel to the nearest half scale", "", {2560, 1600}, {286, 179}, 240},
        {"a 1.5x panel", "", {2880, 1620}, {508, 286}, 144},
        {"a projector's wall is never below 96", "", {1280, 800}, {3000, 1900}, 96},
        {"no size known", "", {1920, 1080}, {0, 0}, 96},
        {"a made-up size of millimetres", "", {1920, 1080}, {1, 1}, 96},
    };
    for (const Row &row : rows)
        EXPECT_EQ(display::chooseDotsPerInch(row.resources, row.pixels, row.millimetres), row.dpi) << row.name;
}

}  // namespace
}  // namespace runtime

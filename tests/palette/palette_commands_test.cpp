// The palette's commands, driven by clicks on its controls: colours and pen points with
// their markers, the transparency bar, the ten tools, the six buffer buttons, printing
// and the turn by 180 degrees.

#include "../support/capture_fixture.h"

#include "canvas/pen_state.h"
#include "controls/controls.h"
#include "platform/form_style.h"
#include "platform/sim/sim_backend.h"

#include <cmath>

namespace capture {
namespace {

constexpr QSize Screen1024(1024, 768);

// The picture turned by 180 degrees.
QImage turned(const QImage &image)
{
    return image.mirrored(true, true).convertToFormat(QImage::Format_RGB32);
}

class PaletteCommandTest : public CaptureTest {
protected:
    // A capture on a patterned desktop in `mode` with the palette open at (300, 200).
    void openPalette(int16_t mode = ModeMarker, std::vector<std::pair<int, int>> settings = {})
    {
        sim().setDesktop(patterned(Screen1024, 1));
        settings.push_back({LineHotkeyHome, 1});
        settings.push_back({LinePaletteLeft, 300});
        settings.push_back({LinePaletteTop, 200});
        startProgram(settings);
        openCapture(mode);
        reopenPalette();
    }

    void reopenPalette()
    {
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        ASSERT_TRUE(paletteOpen());
    }

    void click(controls::Control *control) { clickAt(windows::screenRect(control->hWnd()).center()); }

    // Something drawn on the canvas's visible surface, as the tools draw.
    void drawOnCanvas(QRect pixels, COLORREF colour)
    {
        PictureBox &box = *canvas().Picture1;
        const int16_t scale = box.ScaleMode();
        box.setAutoRedraw(false);
        box.setScaleMode(canvas::ScalePixels);
        box.Line(pixels.left(), pixels.top(), pixels.right(), pixels.bottom(), colour,
                 PictureBox::LineKind::FilledBox);
        box.setScaleMode(scale);
    }

    QImage screen() { return windows::composeWholeScreen().copy(); }
    PictureBox &eraser() { return forms::store().消しゴム用Pic; }
};

// Each colour button sets its index and closes the palette; the next opening puts the
// "▼" over it. Each pen point sets the index and the canvas's width likewise.
TEST_F(PaletteCommandTest, ColourAndPenPointButtonsAndTheirMarkers)
{
    struct Case {
        const char *name;
        controls::CommandButton *Form4::*button;
        int32_t colorIndex;  // 0: a pen point
        int32_t widthIndex;
        int16_t drawWidth;
        int markerLeftTwips;
    };
    const Case cases[] = {
        {"black", &Form4::黒, 11, 0, 0, 190},        {"grey", &Form4::灰, 1, 0, 0, 420},
        {"white", &Form4::白, 2, 0, 0, 650},         {"red", &Form4::赤, 3, 0, 0, 880},
        {"green", &Form4::緑, 4, 0, 0, 1140},        {"blue", &Form4::青, 5, 0, 0, 1380},
        {"yellow", &Form4::黄, 6, 0, 0, 1600},       {"magenta", &Form4::マゼンタ, 7, 0, 0, 1840},
        {"cyan", &Form4::シアン, 8, 0, 0, 2080},     {"orange", &Form4::オレンジ, 9, 0, 0, 2330},
        {"brown", &Form4::茶, 10, 0, 0, 2570},
        {"thin", &Form4::ポイント小, 0, 1, 2, 240},  {"standard", &Form4::ポイント中, 0, 2, 5, 600},
        {"thick", &Form4::ポイント大, 0, 3, 8, 930},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opened from the magnified view: the choice returns to the ready state.
        openPalette(ModeLine, {{5, 3}, {6, 2}});
        shared.CurrentMode = ModeMagnified;
        click(palette().*c.button);
        EXPECT_FALSE(paletteOpen());
        EXPECT_EQ(shared.CurrentMode, ModeMagnifierReady);
        EXPECT_EQ(canvas().Picture1->MouseIcon().image, forms::store().Image2[0].image);
        if (c.colorIndex != 0) {
            EXPECT_EQ(shared.PenColorIndex, c.colorIndex);
            EXPECT_EQ(shared.PenWidthIndex, 2);
        } else {
            EXPECT_EQ(shared.PenWidthIndex, c.widthIndex);
            EXPECT_EQ(canvas().Picture1->DrawWidth, c.drawWidth);
            EXPECT_EQ(shared.PenColorIndex, 3);
        }
        reopenPalette();
        const int marker = c.colorIndex != 0 ? 0 : 1;
        EXPECT_EQ(palette().Label3[marker]->x(), pixelsFromTwips(c.markerLeftTwips));
        restart();
    }
}

// The bar shows and sets the marker's transparency; a file value outside 5..100 is
// brought into the range at the opening. Ctrl while the bar has the keyboard closes.
TEST_F(PaletteCommandTest, TransparencyBar)
{
    struct Case {
        const char *name;
        int fileValue;
        int shown;
    };
    const Case cases[] = {{"in range", 40, 40}, {"below", 3, 5}, {"above", 300, 100}, {"least", 5, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openPalette(ModeMarker, {{7, c.fileValue}});
        EXPECT_EQ(palette().AlphaBlend->Value(), c.shown);
        EXPECT_EQ(shared.MarkerAlphaPercent, c.shown);
        EXPECT_EQ(palette().Label2[0]->Caption(), QString::number(c.shown) + "%");
        restart();
    }

    openPalette(ModeMarker, {{7, 50}});
    controls::HScrollBar *bar = palette().AlphaBlend;
    const QRect barRect = windows::screenRect(bar->hWnd());
    // The arrows step by one, the track beside the thumb by ten; the ends hold.
    clickAt(barRect.topLeft() + bar->rightArrow().center());
    EXPECT_EQ(shared.MarkerAlphaPercent, 51);
    clickAt(barRect.topLeft() + bar->leftArrow().center());
    clickAt(barRect.topLeft() + bar->leftArrow().center());
    EXPECT_EQ(shared.MarkerAlphaPercent, 49);
    clickAt(barRect.topLeft() + QPoint(bar->rightArrow().left() - 1, barRect.height() / 2));
    EXPECT_EQ(shared.MarkerAlphaPercent, 59);
    bar->setValue(100);
    EXPECT_EQ(palette().Label2[0]->Caption(), QStringLiteral("100%"));
    clickAt(barRect.topLeft() + bar->rightArrow().center());
    EXPECT_EQ(shared.MarkerAlphaPercent, 100);
    // Dragging the thumb to the far left gives the least value.
    const QPoint thumb = barRect.topLeft() + bar->thumb().center();
    sim().mouseMove(thumb);
    sim().mouseDown(1);
    sim().mouseMove(QPoint(barRect.left() - 40, thumb.y()));
    sim().mouseUp(1);
    sim().settle();
    EXPECT_EQ(shared.MarkerAlphaPercent, 5);
    EXPECT_EQ(palette().Label2[0]->Caption(), QStringLiteral("5%"));
    EXPECT_TRUE(paletteOpen()) << "the bar leaves the palette open";
    // The bar took the keyboard with the click: Ctrl there closes the palette.
    sim().tapKey(VK_CONTROL);
    sim().settle();
    EXPECT_FALSE(paletteOpen());
    EXPECT_TRUE(capturing());
}

// Each tool button: the palette closes, the mode, pointer and pen are the tool's, the
// wheel continues from the tool's place in the wheel order, and the dot keeps the mode.
TEST_F(PaletteCommandTest, ToolButtonsSwitchTheCanvas)
{
    using namespace canvas;
    struct Case {
        const char *name;
        controls::CommandButton *Form4::*button;
        int16_t mode;  // 0: the mode stays
        int pointer;   // Image2 index, -1 Image1
        int16_t scaleMode, drawMode, drawStyle, drawWidth;  // -1: not checked
        int16_t wheelPosition;
    };
    // Wheel order 6, 1, 2, 7, 9, 1: the eraser at place 1, the marker at places 2 and 6
    // (the last wins), the line at 3, the dot at 4, cut-save at 5.
    const std::vector<std::pair<int, int>> order = {{16, 6}, {17, 1}, {18, 2}, {19, 7}, {20, 9}, {21, 1}};
    const Case cases[] = {
        {"marker", &Form4::マーカー, ModeMarker, -1, ScaleTwips, -1, -1, -1, 120},
        {"line", &Form4::直線, ModeLine, 2, ScaleTwips, PenNotXor, StyleSolid, 8, 60},
        {"rectangle", &Form4::四角, ModeRectangle, 3, ScaleTwips, PenNotXor, StyleSolid, 8, 0},
        {"ellipse", &Form4::楕円, ModeEllipse, 4, ScaleTwips, PenNotXor, StyleSolid, 8, 0},
        {"fill", &Form4::塗りつぶし, ModeFill, 6, ScalePixels, PenCopy, -1, -1, 0},
        {"eraser", &Form4::消しゴム, ModeEraser, 7, ScaleTwips, -1, -1, -1, 20},
        {"dot", &Form4::ドット, 0, 5, ScaleTwips, -1, -1, -1, 80},
        {"cut", &Form4::カット, ModeCut, 9, ScaleTwips, PenNotXor, StyleDotted, 1, 0},
        {"cut-save", &Form4::カットセーブ, ModeCutSave, 8, ScaleTwips, PenNotXor, StyleDotted, 1, 100},
        {"slideshow", &Form4::スライドショー, ModeSlideshow, 10, ScaleTwips, -1, -1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> settings = order;
        settings.push_back({6, 3});
        openPalette(ModeLine, settings);
        shared.DotCursor = c.mode == 0 ? 0 : 1;
        shared.ShapeInProgress = 1;
        click(palette().*c.button);
        EXPECT_FALSE(paletteOpen());
        const int16_t mode = c.mode != 0 ? c.mode : ModeLine;
        EXPECT_EQ(shared.CurrentMode, mode);
        EXPECT_EQ(shared.SelectedMode, mode);
        const PictureBox &box = *canvas().Picture1;
        const QImage &pointer = c.pointer < 0 ? forms::store().Image1.image : forms::store().Image2[c.pointer].image;
        EXPECT_EQ(box.MouseIcon().image, pointer);
        EXPECT_EQ(box.MousePointer(), 99);
        EXPECT_EQ(box.ScaleMode(), c.scaleMode);
        if (c.drawMode >= 0)
            EXPECT_EQ(box.DrawMode, c.drawMode);
        if (c.drawStyle >= 0)
            EXPECT_EQ(box.DrawStyle, c.drawStyle);
        if (c.drawWidth >= 0)
            EXPECT_EQ(box.DrawWidth, c.drawWidth);
        EXPECT_EQ(shared.WheelPosition, c.wheelPosition);
        EXPECT_EQ(shared.DotCursor, c.mode == 0 ? 1 : 0);
        const bool shape = c.mode == ModeLine || c.mode == ModeRectangle || c.mode == ModeEllipse;
        EXPECT_EQ(shared.ShapeInProgress, shape ? 0 : 1);
        if (c.mode == ModeMarker)
            EXPECT_EQ(shared.DrawEnabled, 0);
        restart();
    }
}

// From the magnified view every tool but the marker and the fill first makes the screen
// the eraser's source; the dot keeps the magnified mode, and in the fill tool the dot
// leaves the canvas in pixels.
TEST_F(PaletteCommandTest, ToolButtonsFromTheMagnifiedViewAndTheDotInTheFillTool)
{
    struct Case {
        const char *name;
        controls::CommandButton *Form4::*button;
        bool refreshesEraser;
        int16_t modeAfter;
    };
    const Case cases[] = {
        {"marker", &Form4::マーカー, false, ModeMarker},   {"line", &Form4::直線, true, ModeLine},
        {"fill", &Form4::塗りつぶし, false, ModeFill},     {"eraser", &Form4::消しゴム, true, ModeEraser},
        {"dot", &Form4::ドット, true, ModeMagnified},      {"cut", &Form4::カット, true, ModeCut},
        {"slideshow", &Form4::スライドショー, true, ModeSlideshow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openPalette(ModeLine);
        shared.CurrentMode = ModeMagnified;
        const QImage snapshot = forms::store().バッファPic1.Image();
        eraser().setPicture(patterned(Screen1024, 7));
        const QImage before = eraser().Image();
        click(palette().*c.button);
        EXPECT_EQ(shared.CurrentMode, c.modeAfter);
        EXPECT_TRUE(samePixels(eraser().Image(), c.refreshesEraser ? snapshot : before));
        restart();
    }

    openPalette(ModeFill);
    click(palette().ドット);
    EXPECT_EQ(shared.CurrentMode, ModeFill);
    EXPECT_EQ(canvas().Picture1->ScaleMode(), canvas::ScalePixels);
}

// Where the palette opens: the remembered place, the centred default for (0, 0), and the
// default too for a place that misses the screen; a place partly on it is kept.
TEST_F(PaletteCommandTest, PaletteOpensOnTheScreen)
{
    struct Case {
        const char *name;
        QPoint saved;
        QPoint at;
    };
    const Case cases[] = {
        {"none", {0, 0}, {415, 138}},
        {"remembered", {300, 200}, {300, 200}},
        {"partly off the right edge", {900, 600}, {900, 600}},
        {"beyond the right edge", {1024, 100}, {415, 138}},
        {"below the screen", {100, 2000}, {415, 138}},
        {"above and left", {-194, -308}, {415, 138}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startProgram({{LineHotkeyHome, 1}, {LinePaletteLeft, c.saved.x()}, {LinePaletteTop, c.saved.y()}});
        openCapture();
        reopenPalette();
        EXPECT_EQ(rectOf(palette().hWnd()).topLeft(), c.at);
        ASSERT_TRUE(sim().confinement.has_value());
        EXPECT_TRUE(sim().confinement->contains(sim().cursorPos()));
        EXPECT_TRUE(palette().Visible());
        restart();
    }
}

// Save into a buffer, draw more, load it: the canvas and the eraser's source hold the
// saved state. An empty buffer loads nothing and leaves the palette open; a buffer saved
// in one capture loads in the next; a load from the magnified view returns to the ready
// state.
TEST_F(PaletteCommandTest, BuffersDuringACapture)
{
    openPalette(ModeLine);
    click(palette().ロードBF2);
    EXPECT_TRUE(paletteOpen()) << "an empty buffer leaves the palette open";
    EXPECT_TRUE(sim().messageBoxes.empty());
    palette().Picばつ_Click();

    drawOnCanvas(QRect(50, 60, 100, 80), RGB(255, 0, 0));
    reopenPalette();
    const QImage saved = canvas().Picture1->Image();
    click(palette().セーブBF2);
    EXPECT_FALSE(paletteOpen());
    EXPECT_EQ(shared.BufferFilled2, -1);
    EXPECT_EQ(shared.BufferFilled1, 0);
    EXPECT_TRUE(samePixels(forms::store().ScreenBF2.Image(), saved));
    EXPECT_TRUE(samePixels(screen(), saved)) << "the save shows no palette";

    drawOnCanvas(QRect(400, 300, 120, 90), RGB(0, 0, 255));
    reopenPalette();
    click(palette().ロードBF2);
    EXPECT_FALSE(paletteOpen());
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), saved));
    EXPECT_TRUE(samePixels(eraser().Image(), saved)) << "erasing restores the saved state";

    // The next capture, from the magnified view.
    sim().tapKey(VK_ESCAPE);
    sim().advance(500);
    ASSERT_FALSE(capturing());
    sim().setDesktop(patterned(Screen1024, 4));
    openCapture(ModeLine);
    shared.CurrentMode = ModeMagnified;
    reopenPalette();
    click(palette().ロードBF2);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), saved));
    EXPECT_EQ(shared.CurrentMode, ModeMagnifierReady);
}

// The fit on the page: a picture relatively taller than the printable area fills its
// height, centred across (the left edge not rounded); a wider one fills the width,
// centred down. Sizes and the top edge round halves to even.
TEST(PrintFitTest, FitsAndCentresOnThePage)
{
    struct Case {
        const char *name;
        QSize canvas;
        double scaleWidth, scaleHeight;
        palette::PrintFit fit;
    };
    const Case cases[] = {
        {"4:3", {1024, 768}, 6814, 4760, {6347, 4760, 233.5, 0}},
        {"4:3, a height that divides evenly", {1600, 1200}, 6815, 4761, {6348, 4761, 233.5, 0}},
        {"16:9", {1920, 1080}, 6814, 4760, {6814, 3833, 0, 464}},
        {"16:9, height 3838.5 down to even", {1920, 1080}, 6824, 4759, {6824, 3838, 0, 460}},
        {"16:9, height 3829.5 up to even", {1920, 1080}, 6808, 4762, {6808, 3830, 0, 466}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const palette::PrintFit fit =
            palette::fitOnPage(double(c.canvas.height()) / c.canvas.width(), c.scaleWidth, c.scaleHeight);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
        EXPECT_DOUBLE_EQ(fit.offsetX, c.fit.offsetX);
        EXPECT_EQ(fit.offsetY, c.fit.offsetY);
    }
}

// Printing hands one landscape A4 page with the canvas fitted on it to the printer and
// closes the palette; without a printer, or when the printer fails, the palette stays
// open with the normal pointer, no message, and one line on standard error.
TEST_F(PaletteCommandTest, PrintsTheCanvasOrStaysOpen)
{
    openPalette(ModeFill);
    drawOnCanvas(QRect(10, 10, 30, 30), RGB(0, 255, 0));
    reopenPalette();
    const QImage shown = canvas().Picture1->Image();
    sim().setPrintableArea(QSize(4760, 6814));
    click(palette().プリントアウト);
    EXPECT_FALSE(paletteOpen());
    ASSERT_EQ(sim().printedPages.size(), 1u);
    const auto &page = sim().printedPages.front();
    EXPECT_TRUE(page.page.landscape);
    EXPECT_TRUE(page.page.colour);
    EXPECT_TRUE(page.page.highQuality);
    ASSERT_EQ(page.pictures.size(), 1u);
    EXPECT_TRUE(samePixels(page.pictures.front().picture, shown));
    EXPECT_EQ(page.pictures.front().target, QRectF(233.5, 0, 6347, 4760));
    EXPECT_FALSE(sim().busyCursor);
    EXPECT_EQ(canvas().Picture1->ScaleMode(), canvas::ScalePixels) << "the fill tool keeps its pixels";

    enum class Failure { NoPrinter, PrinterFails };
    for (const Failure failure : {Failure::NoPrinter, Failure::PrinterFails}) {
        SCOPED_TRACE(failure == Failure::NoPrinter ? "no printer" : "the printer fails");
        reopenPalette();
        if (failure == Failure::NoPrinter)
            sim().setPrinterAvailable(false);
        else
            sim().failNextPrint(QStringLiteral("the queue is stopped"));
        testing::internal::CaptureStderr();
        click(palette().プリントアウト);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(paletteOpen());
        EXPECT_FALSE(sim().busyCursor);
        EXPECT_TRUE(sim().messageBoxes.empty());
        EXPECT_EQ(sim().printedPages.size(), 1u);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(failure == Failure::NoPrinter ? "no default printer" : "the queue is stopped"),
                  std::string::npos)
            << log;
        sim().setPrinterAvailable(true);
        palette().Picばつ_Click();
    }
}

// The turn by 180 degrees: the canvas with its drawing and the eraser's source turn;
// twice gives the upright picture back. The eraser's source turns as it is, so a loaded
// buffer or a cut stays what erasing restores. A magnified canvas becomes the source
// itself. The fill tool keeps its pixels.
TEST_F(PaletteCommandTest, RotateTurnsTheCanvasAndTheEraserSource)
{
    openPalette(ModeLine);
    drawOnCanvas(QRect(20, 30, 200, 40), RGB(255, 255, 0));
    reopenPalette();
    const QImage upright = canvas().Picture1->Image();
    const QImage capture = eraser().Image();
    click(palette().回転);
    EXPECT_FALSE(paletteOpen());
    EXPECT_EQ(shared.RotateCount, 1);
    EXPECT_EQ(shared.DrawEnabled, 0);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), turned(upright)));
    EXPECT_TRUE(samePixels(eraser().Image(), turned(capture))) << "erasing restores the turned capture";
    EXPECT_EQ(canvas().Picture1->ScaleMode(), canvas::ScaleTwips);
    reopenPalette();
    click(palette().回転);
    EXPECT_EQ(shared.RotateCount, 2);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), upright));
    EXPECT_TRUE(samePixels(eraser().Image(), capture));

    // After a buffer load the loaded picture is the source, and it turns.
    drawOnCanvas(QRect(600, 500, 50, 50), RGB(255, 0, 255));
    reopenPalette();
    const QImage buffered = canvas().Picture1->Image();
    click(palette().セーブBF1);
    reopenPalette();
    click(palette().ロードBF1);
    reopenPalette();
    click(palette().回転);
    EXPECT_TRUE(samePixels(eraser().Image(), turned(buffered)));

    // A cut put its own picture into the source.
    const QImage cut = patterned(Screen1024, 9);
    eraser().setPicture(cut);
    reopenPalette();
    click(palette().回転);
    EXPECT_TRUE(samePixels(eraser().Image(), turned(cut)));

    // In the fill tool the canvas stays in pixels.
    shared.CurrentMode = ModeFill;
    reopenPalette();
    click(palette().回転);
    EXPECT_EQ(canvas().Picture1->ScaleMode(), canvas::ScalePixels);

    // Magnified: the turned canvas is the source.
    shared.CurrentMode = ModeLine;
    shared.MagnifyLevel = 4;
    reopenPalette();
    const QImage magnified = canvas().Picture1->Image();
    click(palette().回転);
    EXPECT_TRUE(samePixels(eraser().Image(), turned(magnified)));
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), turned(magnified)));
}

}  // namespace
}  // namespace capture

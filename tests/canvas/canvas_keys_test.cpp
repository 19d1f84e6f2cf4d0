// The canvas's keys: the tool, colour and width keys, whatever modifier is held, and the
// panning of the magnified view by key.

#include "../support/drawing_canvas.h"

#include "app/form3.h"
#include "canvas/pen_state.h"

#include <optional>

namespace drawing {
namespace {

namespace pen = ::canvas;

constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_F(int n) { return VK_F1 + n - 1; }

class KeysTest : public CanvasTest {
protected:
    void tap(int key)
    {
        sim().tapKey(key);
        sim().settle();
    }
    void tapWithShift(int key)
    {
        sim().keyDown(VK_SHIFT);
        tap(key);
        sim().keyUp(VK_SHIFT);
        sim().settle();
    }
    // Through the magnifier's two middle clicks, with the cursor (and so the zoom
    // centre) at `centre`.
    void magnifyAt(QPoint centre)
    {
        moveTo(centre);
        press(4);
        release(4);
        press(4);
        release(4);
        ASSERT_EQ(shared.CurrentMode, ModeMagnified);
    }
    // What the magnified view shows around `centre` on a fresh canvas of `capture`.
    QImage magnifiedViewAt(QPoint centre, int16_t mode, const QImage &capture)
    {
        forms::unloadAndDrop(forms::Form2);
        openCanvas(mode, capture);
        magnifyAt(centre);
        const QImage view = visible();
        forms::unloadAndDrop(forms::Form2);
        return view;
    }
    bool showsPointer(const CursorPicture &picture)
    {
        return box().MousePointer() == 99 && box().MouseIcon().image == picture.image;
    }
};

// Each key of the table, from the fill tool (pixel unit) with the dot cursor on, a shape
// under way, an odd pen width and the wheel at its third place: the tool keys change
// the tool, its pointer and unit and nothing of the pen or the wheel; the colour and
// width keys change only their index (and the width key the pen). Shift changes nothing.
TEST_F(KeysTest, KeyTable)
{
    struct Expected {
        std::optional<int16_t> mode;  // CurrentMode and SelectedMode; nothing: unchanged
        bool dotPointer = false;
        int16_t scaleMode = pen::ScalePixels;
        int16_t dotCursor = 1;
        int16_t shapeInProgress = 1;
        int32_t colour = 3;
        int32_t width = 2;
        int16_t drawWidth = 3;
    };
    struct Case {
        const char *name;
        int key;
        bool shift;
        Expected expected;
    };
    const Case cases[] = {
        {"F1 marker", VK_F(1), false, {ModeMarker, false, pen::ScaleTwips, 0}},
        {"F2 line", VK_F(2), false, {ModeLine, false, pen::ScaleTwips, 0, 0}},
        {"F3 rectangle", VK_F(3), false, {ModeRectangle, false, pen::ScaleTwips, 0, 0}},
        {"F4 ellipse", VK_F(4), false, {ModeEllipse, false, pen::ScaleTwips, 0, 0}},
        {"F5 fill", VK_F(5), false, {ModeFill, false, pen::ScalePixels, 0}},
        {"F6 eraser", VK_F(6), false, {ModeEraser, false, pen::ScaleTwips, 0}},
        {"F7 dot, the mode kept", VK_F(7), false, {std::nullopt, true, pen::ScalePixels, 1}},
        {"F8 cut", VK_F(8), false, {ModeCut, false, pen::ScaleTwips, 0}},
        {"F9 cut-save", VK_F(9), false, {ModeCutSave, false, pen::ScaleTwips, 0}},
        {"F10 slideshow, the unit kept", VK_F(10), false, {ModeSlideshow, false, pen::ScalePixels, 0}},
        {"Shift+F2", VK_F(2), true, {ModeLine, false, pen::ScaleTwips, 0, 0}},
        {"1 black", '1', false, {.colour = 11}},
        {"Shift+1 black", '1', true, {.colour = 11}},
        {"2 grey", '2', false, {.colour = 1}},
        {"3 white", '3', false, {.colour = 2}},
        {"4 red", '4', false, {.colour = 3}},
        {"5 green", '5', false, {.colour = 4}},
        {"6 blue", '6', false, {.colour = 5}},
        {"7 yellow", '7', false, {.colour = 6}},
        {"8 magenta", '8', false, {.colour = 7}},
        {"9 cyan", '9', false, {.colour = 8}},
        {"0 orange", '0', false, {.colour = 9}},
        {"minus brown", VK_OEM_MINUS, false, {.colour = 10}},
        {"Shift+minus brown", VK_OEM_MINUS, true, {.colour = 10}},
        {"keypad 1 nothing", VK_NUMPAD1, false, {}},
        {"Q thin", 'Q', false, {.width = 1, .drawWidth = 2}},
        {"W standard", 'W', false, {.width = 2, .drawWidth = 5}},
        {"Shift+E thick", 'E', true, {.width = 3, .drawWidth = 8}},
        {"A nothing", 'A', false, {}},
        {"F11 nothing", VK_F(11), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared.PenColorIndex = 3;
        shared.PenWidthIndex = 2;
        openCanvas(ModeFill, patternedCapture());
        shared.DotCursor = 1;
        shared.ShapeInProgress = 1;
        shared.WheelPosition = 60;
        box().DrawWidth = 3;
        const CursorPicture before = box().MouseIcon();
        c.shift ? tapWithShift(c.key) : tap(c.key);

        const Expected &e = c.expected;
        EXPECT_EQ(shared.CurrentMode, e.mode.value_or(ModeFill));
        EXPECT_EQ(shared.SelectedMode, e.mode.value_or(ModeFill));
        if (e.dotPointer)
            EXPECT_TRUE(showsPointer(dotCursor()));
        else if (e.mode)
            EXPECT_TRUE(showsPointer(cursorForMode(*e.mode)));
        else
            EXPECT_EQ(box().MouseIcon().image, before.image);
        EXPECT_EQ(box().ScaleMode(), e.scaleMode);
        EXPECT_EQ(shared.DotCursor, e.dotCursor);
        EXPECT_EQ(shared.ShapeInProgress, e.shapeInProgress);
        EXPECT_EQ(shared.PenColorIndex, e.colour);
        EXPECT_EQ(shared.PenWidthIndex, e.width);
        EXPECT_EQ(box().DrawWidth, e.drawWidth);
        EXPECT_EQ(shared.WheelPosition, 60);
        forms::unloadAndDrop(forms::Form2);
    }
}

// A capture in a range tool draws with a 1-pixel pen; the shape keys keep it, so the
// next shape is one pixel wide until a width key sets the pen again.
TEST_F(KeysTest, ShapeKeysAfterARangeToolKeepThePenAtOnePixel)
{
    const struct {
        const char *name;
        int16_t rangeTool;
        int shapeKey;
    } cases[] = {
        {"cut, then F2", ModeCut, VK_F(2)},
        {"cut-save, then F3", ModeCutSave, VK_F(3)},
        {"cut-save, then F4", ModeCutSave, VK_F(4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openCanvas(c.rangeTool, uniformCapture(rgb(255, 255, 255)));
        tap(c.shapeKey);
        EXPECT_EQ(box().DrawWidth, 1);
        tap('W');
        EXPECT_EQ(box().DrawWidth, 5);
        forms::unloadAndDrop(forms::Form2);
    }

    // The line it draws.
    openCanvas(ModeCut, uniformCapture(rgb(255, 255, 255)));
    tap(VK_F(2));
    drag({40, 100}, {{200, 100}});
    const QImage shown = visible();
    EXPECT_NE(pixelAt(shown, {120, 100}), rgb(255, 255, 255));
    EXPECT_EQ(pixelAt(shown, {120, 99}), rgb(255, 255, 255));
    EXPECT_EQ(pixelAt(shown, {120, 101}), rgb(255, 255, 255));
}

// In the magnified view every key pans first. The band of the centre is x 80..240 and
// y 60..180 on the 320 x 240 screen: a step out of it is undone and the key does
// nothing else; a centre outside it (the view entered near an edge) moves 4 pixels
// towards it with any key, and only then do keys act.
TEST_F(KeysTest, PanningInTheMagnifiedView)
{
    struct Case {
        const char *name;
        QPoint enteredAt;
        std::vector<int> keys;
        QPoint centre;       // afterwards
        bool redrawn;        // the view shows the new centre (else it is as it was)
        int16_t mode;        // afterwards
    };
    const Case cases[] = {
        {"Left inside the band", {160, 120}, {VK_LEFT}, {156, 120}, true, ModeMagnified},
        {"Right held, three repeats", {160, 120}, {VK_RIGHT, VK_RIGHT, VK_RIGHT}, {172, 120}, true, ModeMagnified},
        {"Up inside the band", {160, 120}, {VK_UP}, {160, 116}, true, ModeMagnified},
        {"Down inside the band", {160, 120}, {VK_DOWN}, {160, 124}, true, ModeMagnified},
        {"Left at the left bound", {80, 120}, {VK_LEFT}, {80, 120}, false, ModeMagnified},
        {"Right at the right bound", {240, 120}, {VK_RIGHT}, {240, 120}, false, ModeMagnified},
        {"Up at the top bound", {160, 60}, {VK_UP}, {160, 60}, false, ModeMagnified},
        {"Down at the bottom bound", {160, 180}, {VK_DOWN}, {160, 180}, false, ModeMagnified},
        {"another key at a bound pans nothing", {80, 60}, {'A'}, {80, 60}, true, ModeMagnified},
        {"centre left of the band, any key", {10, 120}, {'A'}, {14, 120}, false, ModeMagnified},
        {"centre right of the band, F1 does nothing", {310, 120}, {VK_F(1)}, {306, 120}, false, ModeMagnified},
        {"centre above the band, Right", {160, 5}, {VK_RIGHT}, {164, 9}, false, ModeMagnified},
        {"a tool key inside the band acts", {160, 120}, {VK_F(1)}, {160, 120}, true, ModeMarker},
    };
    const QImage capture = patternedCapture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = magnifiedViewAt(c.centre, ModeLine, capture);
        openCanvas(ModeLine, capture);
        magnifyAt(c.enteredAt);
        const QImage before = visible();
        for (int key : c.keys)
            tap(key);
        EXPECT_EQ(QPoint(canvas().ZoomCentreX, canvas().ZoomCentreY), c.centre);
        EXPECT_EQ(shared.CurrentMode, c.mode);
        if (c.redrawn)
            EXPECT_TRUE(sameImage(visible(), expected));
        else
            EXPECT_TRUE(sameImage(visible(), before));
        forms::unloadAndDrop(forms::Form2);
    }
}

// A tool key in the magnified view hands the view to the eraser; the dot cursor's key
// does so too and stays in the magnified view.
TEST_F(KeysTest, ToolKeysInTheMagnifiedViewRefreshTheEraser)
{
    const struct {
        const char *name;
        int key;
        int16_t mode;
    } cases[] = {
        {"F7 dot", VK_F(7), ModeMagnified},
        {"F6 eraser", VK_F(6), ModeEraser},
        {"F10 slideshow", VK_F(10), ModeSlideshow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openCanvas(ModeLine, patternedCapture());
        magnifyAt({160, 120});
        const QImage view = visible();
        ASSERT_FALSE(sameImage(forms::store().消しゴム用Pic.Image(), view));
        tap(c.key);
        EXPECT_EQ(shared.CurrentMode, c.mode);
        EXPECT_TRUE(sameImage(forms::store().消しゴム用Pic.Image(), view));
        forms::unloadAndDrop(forms::Form2);
    }
    // Outside the magnifier the eraser keeps the capture.
    openCanvas(ModeLine, patternedCapture());
    tap(VK_F(6));
    EXPECT_TRUE(sameImage(forms::store().消しゴム用Pic.Image(), patternedCapture()));
}

}  // namespace
}  // namespace drawing

#include "canvas/form2.h"

#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/pen_state.h"

#include <algorithm>
#include <iterator>

namespace {

using canvas::ToolChange;
using canvas::ZoomHandover;

struct ToolKey {
    int key;
    ToolChange change;
};

// The function keys choose tools without touching the pen width or the wheel's place;
// in the magnified view each first hands the screen to the eraser.
constexpr ZoomHandover Handover = ZoomHandover::FromScreen;
constexpr ToolKey ToolKeys[] = {
    {VK_F1, {Handover, false, ModeMarker, false, canvas::ScaleTwips}},
    {VK_F1 + 1, {Handover, true, ModeLine, false, canvas::ScaleTwips}},
    {VK_F1 + 2, {Handover, true, ModeRectangle, false, canvas::ScaleTwips}},
    {VK_F1 + 3, {Handover, true, ModeEllipse, false, canvas::ScaleTwips}},
    {VK_F1 + 4, {Handover, false, ModeFill, false, canvas::ScalePixels}},
    {VK_F1 + 5, {Handover, false, ModeEraser, false, canvas::ScaleTwips}},
    {VK_F1 + 6, {Handover, false, 0, false, 0}},  // the dot cursor, in the mode in force
    {VK_F1 + 7, {Handover, false, ModeCut, false, canvas::ScaleTwips}},
    {VK_F1 + 8, {Handover, false, ModeCutSave, false, canvas::ScaleTwips}},
    {VK_F1 + 9, {Handover, false, ModeSlideshow, false, 0}},
};

struct ColourKey {
    int key;
    int32_t colorIndex;
};

// The top row, 1 to 0 and minus: black, grey, white, red, green, blue, yellow, magenta,
// cyan, orange and brown.
constexpr ColourKey ColourKeys[] = {
    {'1', 11}, {'2', 1}, {'3', 2}, {'4', 3}, {'5', 4},           {'6', 5},
    {'7', 6},  {'8', 7}, {'9', 8}, {'0', 9}, {VK_OEM_MINUS, 10},
};

constexpr int WidthKeys[] = {'Q', 'W', 'E'};  // PenWidthIndex 1, 2, 3

template <class Table>
auto findKey(const Table &table, int key)
{
    return std::find_if(std::begin(table), std::end(table),
                        [key](const auto &row) { return row.key == key; });
}

}  // namespace

// The canvas's own keys, by their virtual-key codes: the modifiers held play no part.
// The canvas timer polls Escape as well; whichever sees it first ends the capture.
void Form2::Picture1_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    if (KeyCode == VK_ESCAPE) {
        markEndOfCapture();
        Timer1.setEnabled(false);
        Sleep(200);
        // The canvas goes away here, from inside its own key handler: nothing below
        // touches it.
        forms::unloadAndDrop(forms::Form2);
        Sleep(200);
        showToolbarAfterCapture();
        return;
    }
    if (KeyCode == VK_CONTROL && shared.CurrentMode <= 100) {
        キャプチャ中の設定画面表示();
        return;
    }
    // In the magnified view every key pans (the cursor keys move the centre), and a key
    // acts no further while the centre is outside its band.
    if (shared.CurrentMode == ModeMagnified) {
        if (panZoomCentre(KeyCode == VK_LEFT, KeyCode == VK_RIGHT, KeyCode == VK_UP,
                          KeyCode == VK_DOWN))
            return;
        MagnifyAtPoint();
    }

    if (const auto tool = findKey(ToolKeys, KeyCode); tool != std::end(ToolKeys)) {
        changeTool(tool->change);
        return;
    }
    // The colour is only an index: the shapes, the fill and the marker read it when
    // they next draw.
    if (const auto colour = findKey(ColourKeys, KeyCode); colour != std::end(ColourKeys)) {
        shared.PenColorIndex = colour->colorIndex;
        return;
    }
    if (const auto width = std::find(std::begin(WidthKeys), std::end(WidthKeys), KeyCode);
        width != std::end(WidthKeys)) {
        shared.PenWidthIndex = int32_t(width - std::begin(WidthKeys)) + 1;
        Picture1->DrawWidth = canvas::drawWidthForPenWidth(shared.PenWidthIndex, Picture1->DrawWidth);
    }
}

void Form2::Form_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    Picture1_KeyDown(KeyCode, Shift);
}

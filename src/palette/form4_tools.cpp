// The palette's choices for the pen and the canvas: colour, pen point, the marker's
// transparency and the ten tools. Each command but the transparency closes the palette
// first; what follows touches only the canvas and the shared state.

#include "palette/form4.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "canvas/pen_state.h"
#include "controls/controls.h"

namespace {

using namespace canvas;

// DrawWidth of the pen points 1, 2 and 3; 0 for any other index.
int16_t drawWidthOf(int32_t widthIndex)
{
    static constexpr int16_t widths[] = {2, 5, 8};
    return widthIndex >= 1 && widthIndex <= 3 ? widths[widthIndex - 1] : 0;
}

// How a tool sets the canvas's pen.
enum class Pen { Marker, Shape, Fill, Plain, Range };

struct Tool {
    int16_t mode;  // 0: the dot cursor, which keeps the mode; the pointer follows the mode
    Pen pen;
    int16_t SharedState::*wheelSlot;
    bool refreshesEraserWhenMagnified;
};

// By tool number 1..10: marker, line, rectangle, ellipse, fill, eraser, dot, cut,
// cut-save, slideshow.
constexpr Tool Tools[] = {
    {ModeMarker, Pen::Marker, &SharedState::ModeWheelSlot1, false},
    {ModeLine, Pen::Shape, &SharedState::ModeWheelSlot2, true},
    {ModeRectangle, Pen::Shape, &SharedState::ModeWheelSlot3, true},
    {ModeEllipse, Pen::Shape, &SharedState::ModeWheelSlot4, true},
    {ModeFill, Pen::Fill, &SharedState::ModeWheelSlot5, false},
    {ModeEraser, Pen::Plain, &SharedState::ModeWheelSlot6, true},
    {0, Pen::Plain, &SharedState::ModeWheelSlot7, true},
    {ModeCut, Pen::Range, &SharedState::ModeWheelSlot8, true},
    {ModeCutSave, Pen::Range, &SharedState::ModeWheelSlot9, true},
    {ModeSlideshow, Pen::Plain, &SharedState::ModeWheelSlot10, true},
};

void setPen(PictureBox &canvas, Pen pen)
{
    switch (pen) {
    case Pen::Marker:
        canvas.setScaleMode(ScaleTwips);
        // The palette's last paint and the canvas's restore settle before the marker may
        // draw again.
        for (int i = 0; i < 21; ++i) {
            Sleep(10);
            DoEvents();
        }
        shared.DrawEnabled = 0;
        break;
    case Pen::Shape:
        if (const int16_t width = drawWidthOf(shared.PenWidthIndex))
            canvas.DrawWidth = width;
        canvas.DrawStyle = StyleSolid;
        canvas.setScaleMode(ScaleTwips);
        canvas.DrawMode = PenNotXor;
        canvas.FillStyle = FillTransparent;
        break;
    case Pen::Fill:
        canvas.setScaleMode(ScalePixels);
        canvas.DrawMode = PenCopy;
        break;
    case Pen::Plain:
        canvas.setScaleMode(ScaleTwips);
        break;
    case Pen::Range:
        canvas.setScaleMode(ScaleTwips);
        canvas.DrawWidth = 1;
        canvas.DrawStyle = StyleDotted;
        canvas.DrawMode = PenNotXor;
        break;
    }
}

// The mode switch, once the palette is gone.
void switchTool(int number)
{
    const Tool &tool = Tools[number - 1];
    Form2 *canvasForm = forms::Form2;
    if (!canvasForm || !canvasForm->Picture1)
        return;
    PictureBox &canvas = *canvasForm->Picture1;
    Form3 &store = forms::store();

    // Leaving the magnified view: the eraser restores the magnified picture now shown.
    if (tool.refreshesEraserWhenMagnified && shared.CurrentMode == ModeMagnified) {
        HDC screen = GetDC(nullptr);
        BitBlt(store.消しゴム用Pic.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(), screen,
               0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    if (tool.pen == Pen::Shape)
        shared.ShapeInProgress = 0;
    if (tool.mode != 0)
        shared.CurrentMode = shared.SelectedMode = tool.mode;
    canvasForm->setCanvasCursor(tool.mode != 0 ? cursorForMode(tool.mode) : dotCursor());
    setPen(canvas, tool.pen);
    shared.WheelPosition = shared.*tool.wheelSlot;
    shared.DotCursor = tool.mode == 0 ? 1 : 0;
    // The dot keeps the mode; in the fill tool the canvas stays in pixels.
    if (tool.mode == 0)
        Form4::keepFillInPixels();
}

}  // namespace

void Form4::colourClicked(int32_t colorIndex)
{
    shared.PenColorIndex = colorIndex;
    フォーム4を閉じる();
    ResetZoomState();
}

void Form4::penPointClicked(int32_t widthIndex)
{
    shared.PenWidthIndex = widthIndex;
    if (forms::Form2 && forms::Form2->Picture1)
        forms::Form2->Picture1->DrawWidth = drawWidthOf(widthIndex);
    フォーム4を閉じる();
    ResetZoomState();
}

void Form4::AlphaBlend_Change()
{
    shared.MarkerAlphaPercent = AlphaBlend->Value();
    if (Label2[BarValue])
        Label2[BarValue]->setCaption(QString::number(AlphaBlend->Value()) + QStringLiteral("%"));
}

void Form4::AlphaBlend_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    if (KeyCode == VK_CONTROL) {
        KeyCode = 0;
        フォーム4を閉じる();
    }
}

void Form4::toolClicked(int tool)
{
    if (tool < 1 || tool > int(std::size(Tools)))
        return;
    フォーム4を閉じる();
    switchTool(tool);
}

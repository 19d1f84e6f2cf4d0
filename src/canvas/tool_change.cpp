/*
 * Applies a ToolChange to the shared mode, the pointer and the canvas's pen, after first saving
 * the magnified view for the eraser if asked.
 */
#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/pen_state.h"

void Form2::changeTool(const canvas::ToolChange &change)
{
    Form3 &store = forms::store();
    // Tested before CurrentMode is overwritten below; afterwards the magnified view could no
    // longer be recognised.
    if (shared.CurrentMode == ModeMagnified && change.zoomHandover != canvas::ZoomHandover::None) {
        // The eraser then restores the magnified view, not the picture under it.
        const bool fromScreen = change.zoomHandover == canvas::ZoomHandover::FromScreen;
        HDC source = fromScreen ? GetDC(nullptr) : Picture1->hDC();
        BitBlt(store.消しゴム用Pic.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(),
               source, 0, 0, SRCCOPY);
        // Only the screen's DC was obtained here, so only it is released; the canvas's stays with
        // Picture1.
        if (fromScreen)
            ReleaseDC(nullptr, source);
    }
    if (change.endShape)
        shared.ShapeInProgress = 0;
    if (change.mode != 0) {
        shared.CurrentMode = change.mode;
        shared.SelectedMode = change.mode;
    }
    setCanvasCursor(change.mode != 0 ? cursorForMode(change.mode) : dotCursor());
    if (change.penWidth) {
        Picture1->DrawWidth = canvas::drawWidthForPenWidth(shared.PenWidthIndex, Picture1->DrawWidth);
        Picture1->DrawStyle = canvas::StyleSolid;
    }
    if (change.scaleMode != 0)
        Picture1->setScaleMode(change.scaleMode);
    // Runs after penWidth so that its 1 pixel dotted line wins when both are set: with
    // PenWidthIndex 2, DrawWidth goes to 5, then 1.
    if (change.rangePen) {
        Picture1->DrawWidth = 1;
        Picture1->DrawStyle = canvas::StyleDotted;
        Picture1->DrawMode = canvas::PenNotXor;
    }
    shared.DotCursor = change.mode == 0 ? 1 : 0;
}

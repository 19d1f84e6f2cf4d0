#pragma once
// The capture canvas: a borderless, always-on-top window covering the screen, holding
// one picture box, Picture1, on which the user draws. A new window for every capture.

#include "canvas/tool_change.h"
#include "platform/forms.h"
#include "platform/picture_box.h"
#include "platform/win32.h"

#include <memory>
#include <optional>

class Form2 : public Form {
public:
    Form2();
    ~Form2() override;

    // ---- Controls ----
    std::unique_ptr<PictureBox> Picture1;  // the drawing surface, created with the window
    Timer Timer1;                          // 10 ms: panning, cursor keys, Escape, both buttons
    Timer Timer2;                          // 500 ms: Page Up / Page Down paging
    StringList List1;                      // file names of the PicSave folder
    // 1 once this capture has paged through the saved pictures.
    int16_t ビットマップロード最初 = 0;

    // ---- Module variables (screen pixels unless noted) ----
    POINT CursorPos;  // the cursor, in screen pixels, as last read by a handler
    // The first press after the capture (markEndOfCapture); until then, none.
    std::optional<uint64_t> FirstPressAfterCapture;
    int32_t ZoomCentreX = 0, ZoomCentreY = 0;  // the screen point the 2x view is centred on
    // The two corners of the dragged shape or range, in the tool's unit.
    int32_t RangeX1 = 0, RangeY1 = 0, RangeX2 = 0, RangeY2 = 0;
    int32_t LastDabX = 0, LastDabY = 0;  // top-left corner of the marker's last dab

    // ---- Lifecycle (form2.cpp) ----
    void Form_Load() override;
    void Form_Unload(int16_t &cancel) override;
    // The window's keys belong to the drawing surface, the only control that takes the
    // focus: a key that reaches the window itself goes to Picture1_KeyDown.
    void Form_KeyDown(int16_t &KeyCode, int16_t Shift) override;
    // Every 10 ms: the magnifier's edge panning, the marker's cursor keys, and the exits
    // by Escape or by both buttons held.
    void Timer1_Timer();
    // Every 500 ms: Page Up / Page Down page through the saved pictures.
    void Timer2_Timer();
    // Ends the capture: the canvas goes, after the waits that let a presenter see it go,
    // and the toolbar comes back.
    void プログラム終了();
    // The capture's end begins: the presses made so far belong to the capture; those made
    // from now on, while the canvas goes away, are the next hotkey's.
    void markEndOfCapture();
    // Ends the capture when both mouse buttons are held; both are queried every time.
    void ExitOnBothButtons();
    // The timer's end of the capture: the timer stops and an open palette lets the
    // cursor go before プログラム終了 runs.
    void endCaptureFromTimer();
    // The magnifier's panning, in the magnified view: each flag moves the zoom centre 4
    // pixels that way (x first, then y). True when a step would have left the band from
    // a quarter to three quarters of the screen: it is undone, and the panning stops
    // without a redraw.
    bool panZoomCentre(bool left, bool right, bool up, bool down);

    // ---- Cursor and palette trigger (cursor_palette.cpp) ----
    // Sets the pointer and line style of the mode a capture starts in.
    void マウスカーソルを設定する();
    // Opens the palette over the canvas, the canvas picture first taking what the
    // screen shows, and puts the cursor over the palette.
    void キャプチャ中の設定画面表示();
    // The canvas's custom pointer: MouseIcon = picture, MousePointer = 99.
    void setCanvasCursor(const CursorPicture &picture);
    // The first step of the mouse-move handler: reads the cursor into CursorPos and, when
    // it stands exactly at the screen origin in a tool mode (and the option allows it),
    // opens the palette. True when the palette was opened: the move is then not drawn.
    bool originTrigger();

    // ---- Mouse dispatch and drawing tools (mouse.cpp) ----
    // A press starts or applies the mode's tool; the middle button drives the magnifier.
    void Picture1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    // Draws the marker's stroke, a shape's or range's rubber band, or the eraser's trail;
    // at the screen origin it opens the palette instead.
    void Picture1_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    // Finishes the shape the press began, or cuts or saves the dragged range.
    void Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Picture1_Paint() {}  // nothing: the surface repaints itself

    // ---- Marker (marker.cpp) ----
    // Draws the marker along the current stroke segment, one translucent dot of the pen
    // width per pixel step.
    void マウス位置に描画する();
    // One translucent marker dot with its top-left corner at (x, y), by pen width.
    void MarkerDabSmall(int32_t x, int32_t y);
    void MarkerDabMedium(int32_t x, int32_t y);
    void MarkerDabLarge(int32_t x, int32_t y);

    // ---- Flood fill (fill.cpp) ----
    // Flood-fills the area under the click with the pen colour.
    void 塗りつぶしを行う();

    // ---- Keyboard commands (keyboard.cpp) ----
    // The canvas's own keys: Escape ends the capture, Ctrl opens the palette, the others
    // choose the tool, the pen colour or the pen width.
    void Picture1_KeyDown(int16_t &KeyCode, int16_t Shift);

    // ---- Tool changes by key and wheel (tool_change.cpp) ----
    // Puts the canvas into a tool's state: mode, pointer, pen and unit.
    void changeTool(const canvas::ToolChange &change);

    // ---- Cut, cut-save and magnifier (range.cpp) ----
    // Writes the dragged range as a file in the CutSave folder.
    void CutSaveRange();
    // Shows the dragged range alone, at its own size, in the centre of the cleared canvas.
    void CentreCutRange();
    // Copies the dragged range, as the user sees it, into the store's range picture.
    void copyRangeIntoRangePicture();
    // Draws the 2x view around the zoom centre over the whole canvas.
    void MagnifyAtPoint();

    // ---- Saved-picture paging (slideshow.cpp) ----
    // Loads the previous or the next picture of the PicSave folder onto the canvas.
    void ShowPreviousSavedPicture();
    void ShowNextSavedPicture();

protected:
    void createControls() override;
    void destroyControls() override;
    Qt::WindowFlags windowFlags() const override;
    // A capture opens the canvas anew each time; its window is reused.
    bool keepsWindowWhenUnloaded() const override { return true; }
};

// The last step of every end of a capture: the toolbar is shown again, on top, unless
// the user had hidden it (or it was never shown since start-up).
void showToolbarAfterCapture();

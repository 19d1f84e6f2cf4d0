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
    POINT CursorPos;
    // The first press after the capture (markEndOfCapture); until then, none.
    std::optional<uint64_t> FirstPressAfterCapture;
    int32_t ZoomCentreX = 0, ZoomCentreY = 0;
    int32_t RangeX1 = 0, RangeY1 = 0, RangeX2 = 0, RangeY2 = 0;  // in the tool's unit
    int32_t LastDabX = 0, LastDabY = 0;

    // ---- Lifecycle (form2.cpp) ----
    void Form_Load() override;
    void Form_Unload(int16_t &cancel) override;
    // The window's keys belong to the drawing surface, the only control that takes the
    // focus: a key that reaches the window itself goes to Picture1_KeyDown.
    void Form_KeyDown(int16_t &KeyCode, int16_t Shift) override;
    void Timer1_Timer();
    void Timer2_Timer();
    // Ends the capture: the canvas goes, after the waits that let a presenter see it go,
    // and the toolbar comes back.
    void プログラム終了();
    // The capture's end begins: the presses made so far belong to the capture; those made
    // from now on, while the canvas goes away, are the next hotkey's.
    void markEndOfCapture();
    void ExitOnBothButtons();
    void endCaptureFromTimer();
    // The magnifier's panning, in the magnified view: each flag moves the zoom centre 4
    // pixels that way (x first, then y). True when a step would have left the band from
    // a quarter to three quarters of the screen: it is undone, and the panning stops
    // without a redraw.
    bool panZoomCentre(bool left, bool right, bool up, bool down);

    // ---- Cursor and palette trigger (cursor_palette.cpp) ----
    void マウスカーソルを設定する();
    void キャプチャ中の設定画面表示();
    // The canvas's custom pointer: MouseIcon = picture, MousePointer = 99.
    void setCanvasCursor(const CursorPicture &picture);
    // The first step of the mouse-move handler: reads the cursor into CursorPos and, when
    // it stands exactly at the screen origin in a tool mode (and the option allows it),
    // opens the palette. True when the palette was opened: the move is then not drawn.
    bool originTrigger();

    // ---- Mouse dispatch and drawing tools (mouse.cpp) ----
    void Picture1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Picture1_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Picture1_Paint() {}

    // ---- Marker (marker.cpp) ----
    void マウス位置に描画する();
    void MarkerDabSmall(int32_t x, int32_t y);
    void MarkerDabMedium(int32_t x, int32_t y);
    void MarkerDabLarge(int32_t x, int32_t y);

    // ---- Flood fill (fill.cpp) ----
    void 塗りつぶしを行う();

    // ---- Keyboard commands (keyboard.cpp) ----
    void Picture1_KeyDown(int16_t &KeyCode, int16_t Shift);

    // ---- Tool changes by key and wheel (tool_change.cpp) ----
    void changeTool(const canvas::ToolChange &change);

    // ---- Cut, cut-save and magnifier (range.cpp) ----
    void CutSaveRange();
    void CentreCutRange();
    void copyRangeIntoRangePicture();
    void MagnifyAtPoint();

    // ---- Saved-picture paging (slideshow.cpp) ----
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

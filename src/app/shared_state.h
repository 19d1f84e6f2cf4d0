#pragma once
// The process-wide variables every window reads and writes directly. There is no
// accessor layer and no notification: a change takes effect the next time another
// window looks at the value.
//
// Widths matter: Integer values are int16_t and Long values int32_t, as the settings
// file stores them. Two truth conventions live side by side and each variable keeps
// its own: options and most capture flags hold 1 (on) or 0 (off) and are compared
// with exact values; the flags marked "all-ones truth" hold -1 or 0 and are tested
// for non-zero.
//
// At process start every variable is 0 and every string empty; InitGlobals gives the
// few start-up values. Tests start afresh with `shared = SharedState{}`.

#include "platform/win32.h"

#include <QString>
#include <cstdint>

// Mode codes of CurrentMode and SelectedMode. Codes up to 100 are tools; code that acts
// only in tool modes tests CurrentMode <= 100. The dot cursor is the flag DotCursor.
constexpr int16_t ModeMarker = 1;
constexpr int16_t ModeLine = 11;
constexpr int16_t ModeRectangle = 12;
constexpr int16_t ModeEllipse = 13;
constexpr int16_t ModeFill = 21;
constexpr int16_t ModeEraser = 31;
constexpr int16_t ModeCutSave = 41;
constexpr int16_t ModeCut = 42;
constexpr int16_t ModeSlideshow = 46;
constexpr int16_t ModeMagnifierReady = 101;  // a middle click saved the screen for the way back
constexpr int16_t ModeMagnified = 104;       // the 2x view is shown

struct SharedState {
    // ---- Screen metrics: the desktop's, measured by Main, then the monitor's of each
    // capture, measured at its start ----
    int16_t ScreenWidthPx = 0;    // the screen's size in pixels
    int16_t ScreenHeightPx = 0;

    // ---- Persisted options, in the order of the settings file's lines ----
    int32_t MainFormLeftPx = 0;      //  1 toolbar left edge, screen pixels
    int32_t MainFormTopPx = 0;       //  2 toolbar top edge (-600 while parked)
    int32_t PaletteLeftPx = 0;       //  3 palette left edge; 0 with line 4 also 0: centred
    int32_t PaletteTopPx = 0;        //  4 palette top edge
    int32_t PenColorIndex = 0;       //  5 pen colour 1..11
    int32_t PenWidthIndex = 0;       //  6 pen width 1 thin, 2 standard, 3 thick
    int32_t MarkerAlphaPercent = 0;  //  7 marker opacity, percent
    int16_t HotkeyShiftCtrl = 0;     //  8 1: Shift+Ctrl starts a capture
    int16_t NoPaletteAtOrigin = 0;   //  9 non-zero: the screen origin opens no palette
    int16_t HotkeyWheel4 = 0;        // 10 1: four presses of the wheel button start one
    int16_t MainFormOpacity = 0;     // 11 toolbar opacity 0..255 while translucency is on
    int16_t HotkeyWheel1 = 0;        // 12 1: one press of the wheel button starts one
    int16_t HotkeyHome = 0;          // 13 1: the Home key starts a capture
    int16_t SelectedMode = 0;        // 14 mode code of the tool last chosen
    int16_t MainFormAlphaOn = 0;     // 15 1: toolbar translucency on
    int16_t WheelOrder1 = 0;         // 16..21 tool numbers in forward wheel order
    int16_t WheelOrder2 = 0;
    int16_t WheelOrder3 = 0;
    int16_t WheelOrder4 = 0;
    int16_t WheelOrder5 = 0;
    int16_t WheelOrder6 = 0;
    int16_t BackwardPaletteOff = 0;  // 22 non-zero: a backward turn opens no palette
    int16_t BackwardReverses = 0;    // 23 1: a backward turn steps the order in reverse
    int16_t ShowMainAtStartup = 0;   // 24 1: the toolbar is shown at start-up
    int16_t StartWithMarker = 0;     // 25 1: every capture starts with the marker

    // ---- Capture and window state ----
    int16_t CurrentMode = 0;      // active canvas mode; 0 until the first capture
    int16_t DotCursor = 0;        // 1: the dot cursor is chosen (beside the mode)
    int16_t ShapeInProgress = 0;  // 1 from a left press in a shape, cut or cut-save tool
    int16_t DrawEnabled = 0;      // all-ones truth: the marker renderer may paint
    int16_t MarkerArmed = 0;      // all-ones truth: the left button went down in marker mode
    int32_t StrokeX0 = 0;         // current marker segment, (X0, Y0) to (X1, Y1), screen pixels
    int32_t StrokeY0 = 0;
    int32_t StrokeX1 = 0;
    int32_t StrokeY1 = 0;
    HDC PenSwatchDC = nullptr;    // the swatch of PenColorIndex, source of the marker dots
    int16_t PaletteOpen = 0;      // 1 while the palette is open during a capture
    int16_t RotateCount = 0;      // half turns of the canvas since it was last reset
    int16_t MagnifyLevel = 0;     // 1 none, 4 once, 16 twice or more since the last reset
    int16_t MainFormHidden = 0;   // all-ones truth: hidden by the user or not shown yet
    int16_t BufferFilled1 = 0;    // all-ones truth: screen buffer 1..3 holds a picture
    int16_t BufferFilled2 = 0;
    int16_t BufferFilled3 = 0;
    // Position of the shown file among the saved pictures: a Long, since PicSave may
    // hold more than 32,767 of them.
    int32_t PicSaveIndex = 0;
    int16_t PicSaveListFresh = 0; // all-ones truth: flag of the saved-picture browser
    int16_t WheelAccum = 0;       // 20 while a notch away from the user opens the palette
    int16_t WheelPosition = 0;    // place k of the wheel ring is 20 * k
    int16_t ModeWheelSlot1 = 0;   // wheel position of tool number 1..10
    int16_t ModeWheelSlot2 = 0;
    int16_t ModeWheelSlot3 = 0;
    int16_t ModeWheelSlot4 = 0;
    int16_t ModeWheelSlot5 = 0;
    int16_t ModeWheelSlot6 = 0;
    int16_t ModeWheelSlot7 = 0;
    int16_t ModeWheelSlot8 = 0;
    int16_t ModeWheelSlot9 = 0;
    int16_t ModeWheelSlot10 = 0;
    int32_t WheelMessageId = 0;   // the registered message "MSWHEEL_ROLLMSG"
    LONG_PTR PrevWndProc = 0;     // the procedure the wheel hook replaced
    HWND HookedHwnd = nullptr;    // the window whose procedure is replaced

    // ---- Settings file access ----
    QString SettingsFileName;     // relative to the current directory, the program folder
    int16_t SettingsFileNo = 0;   // meaningful only inside LoadSettings / SaveSettings
};

extern SharedState shared;

// Gives the variables their start-up values and reads the settings file. Called once by
// Main before any window exists.
void InitGlobals();

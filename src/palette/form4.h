#pragma once
// The tool palette: a small borderless window over the canvas during a capture. A new
// window for every opening; closing unloads it.

#include "platform/forms.h"
#include "platform/picture_box.h"
#include "platform/win32.h"

#include <array>
#include <memory>

class QLabel;
class QWidget;

class Form4 : public Form {
public:
    Form4();
    ~Form4() override;

    // ---- Palette-local values ----
    int16_t PaletteWidthPx = 194;
    int16_t PaletteHeightPx = 308;
    int16_t PageDownArmed = 0;
    int16_t PageUpArmed = 0;
    StringList List1;
    Timer Timer1;  // 500 ms: the clock label and the paging keys

    // ---- Controls (created with the window) ----
    QLabel *Label1 = nullptr;  // title with the clock; the drag handle
    std::array<QLabel *, 4> Label2 = {};
    std::array<QLabel *, 2> Label3 = {};
    // The picture boxes with an icon (end the capture; close the palette) and the "Close"
    // label at the bottom, each a control with a window of its own so that a click on it
    // is its own.
    std::unique_ptr<PictureBox> Pic終了;
    std::unique_ptr<PictureBox> Picばつ;
    std::unique_ptr<PictureBox> クローズ;
    // The window's background: it takes the presses that drag the window and the keys.
    QWidget *Background = nullptr;

    // ---- Events and commands ----
    void Form_Load() override;
    void Form_Unload(int16_t &cancel) override;
    void Form_KeyDown(int16_t &KeyCode, int16_t Shift) override;
    void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void Timer1_Timer();
    void フォーム4を閉じる();
    void ResetZoomState();
    void Pic終了_Click();
    void Picばつ_Click();
    void クローズ_Click();
    void 閉じる_Click();
    void Label1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);

protected:
    void createControls() override;
    void destroyControls() override;
    Qt::WindowFlags windowFlags() const override;

private:
    // The title with the time of day.
    void showClock();
    // ReleaseCapture, the system's move of the window by its body, then the cursor
    // confined to the window where it now is.
    void dragWindow();
};

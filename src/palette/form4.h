#pragma once
// The tool palette: a small borderless window over the canvas during a capture. A new
// window for every opening; closing unloads it.

#include "canvas/saved_pictures.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/picture_box.h"
#include "platform/win32.h"

#include <QImage>

#include <array>
#include <memory>
#include <vector>

class QWidget;

namespace palette {

// The picture's place on the printed page, in printer pixels: as large as the printable
// area (scaleWidth x scaleHeight) allows at the canvas's proportions (height / width),
// centred. Sizes and the top edge are rounded to the nearest integer, halves to even;
// the left edge is not rounded.
struct PrintFit {
    int32_t width = 0;
    int32_t height = 0;
    double offsetX = 0;
    int32_t offsetY = 0;
};
PrintFit fitOnPage(double aspect, double scaleWidth, double scaleHeight);
// The offsets of `fit` for its size, as fitOnPage sets them.
void centreOnPage(PrintFit &fit, double scaleWidth, double scaleHeight);

}  // namespace palette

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

    // ---- Controls (created with the window, gone with it) ----
    controls::Label *Label1 = nullptr;  // title with the clock; the drag handle
    std::array<controls::Label *, 4> Label2 = {};  // the bar's value, "5 %", "100%", the counter
    std::array<controls::Label *, 2> Label3 = {};  // "▼" over the colour and the pen point
    controls::PictureControl *Pic終了 = nullptr;   // ends the capture
    controls::PictureControl *Picばつ = nullptr;   // closes the palette
    controls::Label *クローズ = nullptr;            // "Close" at the foot
    controls::CommandButton *閉じる = nullptr;      // "Close", below the visible area
    // The colour buttons in the order of the row, black first.
    controls::CommandButton *黒 = nullptr, *灰 = nullptr, *白 = nullptr, *赤 = nullptr,
                            *緑 = nullptr, *青 = nullptr, *黄 = nullptr, *マゼンタ = nullptr,
                            *シアン = nullptr, *オレンジ = nullptr, *茶 = nullptr;
    controls::CommandButton *ポイント小 = nullptr, *ポイント中 = nullptr, *ポイント大 = nullptr;
    controls::HScrollBar *AlphaBlend = nullptr;
    controls::CommandButton *セーブBF1 = nullptr, *セーブBF2 = nullptr, *セーブBF3 = nullptr;
    controls::CommandButton *ロードBF1 = nullptr, *ロードBF2 = nullptr, *ロードBF3 = nullptr;
    controls::CommandButton *PicSave = nullptr, *左PicSaveLoad = nullptr, *右PicSaveLoad = nullptr;
    controls::CommandButton *プリントアウト = nullptr, *回転 = nullptr;
    controls::CommandButton *マーカー = nullptr, *直線 = nullptr, *四角 = nullptr, *楕円 = nullptr,
                            *塗りつぶし = nullptr, *消しゴム = nullptr, *ドット = nullptr,
                            *カット = nullptr, *カットセーブ = nullptr, *スライドショー = nullptr;
    // The window's background: it takes the presses that drag the window and the keys.
    QWidget *Background = nullptr;

    // ---- Print values, while printing ----
    QImage PrintImage;
    double PrintAspect = 0;
    int32_t PrintWidth = 0, PrintHeight = 0;
    double PrintOffsetX = 0;
    int32_t PrintOffsetY = 0;

    // ---- Events and commands ----
    void Form_Load() override;
    void Form_Unload(int16_t &cancel) override;
    void Form_KeyDown(int16_t &KeyCode, int16_t Shift) override;
    void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void Timer1_Timer();
    void フォーム4を閉じる();
    // Nothing of the palette is touched: it runs after the palette is gone.
    static void ResetZoomState();
    // After a command that set the canvas to twips: the fill tool works in pixels, so
    // while it is the mode the canvas goes back to them.
    static void keepFillInPixels();
    void Pic終了_Click();
    void Picばつ_Click();
    void クローズ_Click();
    void 閉じる_Click();
    void Label1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    // Colour buttons by PenColorIndex 1..11, pen points by PenWidthIndex 1..3.
    void colourClicked(int32_t colorIndex);
    void penPointClicked(int32_t widthIndex);
    void AlphaBlend_Change();
    void AlphaBlend_KeyDown(int16_t &KeyCode, int16_t Shift);
    // The ten tools by their number in the tool list (1 marker ... 10 slideshow).
    void toolClicked(int tool);
    void saveBufferClicked(int number);
    void loadBufferClicked(int number);
    void プリントアウト_Click();
    void 回転_Click();
    void CenterOnPage(int32_t printWidth, int32_t printHeight);
    // The saved-picture browser (form4_browser.cpp).
    void LoadPreviousBitmap();
    void LoadNextBitmap();
    void 左PicSaveLoad_Click();
    void 右PicSaveLoad_Click();
    void Label2_DblClick();
    void PicSave_Click();

protected:
    void createControls() override;
    void destroyControls() override;
    Qt::WindowFlags windowFlags() const override;

private:
    void pageSavedPictures(saved_pictures::Direction direction);
    // The title with the time of day.
    void showClock();
    // ReleaseCapture, the system's move of the window by its body, then the cursor
    // confined to the window where it now is.
    void dragWindow();
    controls::ControlSet m_controls;
};

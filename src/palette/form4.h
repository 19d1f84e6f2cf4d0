#pragma once
// The tool palette: a small borderless window over the canvas during a capture. A new
// window for every opening; closing unloads it.

#include "canvas/saved_pictures.h"
#include "controls/controls.h"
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
    // Page Down / Page Up was seen by one poll of the timer; the next poll pages.
    int16_t PageDownArmed = 0;
    int16_t PageUpArmed = 0;
    StringList List1;  // the file names in \PicSave, for the saved-picture browser
    Timer Timer1;  // 500 ms: the clock label and the paging keys

    // ---- Controls (created with the window, gone with it) ----
    controls::Label *Label1 = nullptr;  // title with the clock; the drag handle
    // The transparency bar's value and its ends, and the saved-picture counter.
    static constexpr int BarValue = 0;
    static constexpr int BarLowEnd = 1;   // "5 %"
    static constexpr int BarHighEnd = 2;  // "100%"
    static constexpr int PictureCounter = 3;
    std::array<controls::Label *, 4> Label2 = {};
    // "▼" over the current colour and the current pen point.
    static constexpr int ColourMarker = 0;
    static constexpr int WidthMarker = 1;
    std::array<controls::Label *, 2> Label3 = {};
    controls::PictureControl *Pic終了 = nullptr;   // ends the capture
    controls::PictureControl *Picばつ = nullptr;   // closes the palette
    controls::Label *クローズ = nullptr;            // "Close" at the foot
    controls::CommandButton *閉じる = nullptr;      // "Close", below the visible area
    // The colour buttons in the order of the row, black first.
    controls::CommandButton *黒 = nullptr, *灰 = nullptr, *白 = nullptr, *赤 = nullptr,
                            *緑 = nullptr, *青 = nullptr, *黄 = nullptr, *マゼンタ = nullptr,
                            *シアン = nullptr, *オレンジ = nullptr, *茶 = nullptr;
    // The pen points: thin, standard, thick.
    controls::CommandButton *ポイント小 = nullptr, *ポイント中 = nullptr, *ポイント大 = nullptr;
    controls::HScrollBar *AlphaBlend = nullptr;  // the marker's transparency, 5..100 percent
    // Store the canvas into screen buffer 1..3, and show a buffer on it.
    controls::CommandButton *セーブBF1 = nullptr, *セーブBF2 = nullptr, *セーブBF3 = nullptr;
    controls::CommandButton *ロードBF1 = nullptr, *ロードBF2 = nullptr, *ロードBF3 = nullptr;
    // Save the screen to a picture file; load the previous and the next saved picture.
    controls::CommandButton *PicSave = nullptr, *左PicSaveLoad = nullptr, *右PicSaveLoad = nullptr;
    controls::CommandButton *プリントアウト = nullptr, *回転 = nullptr;  // print; turn by 180 degrees
    // The ten tools: marker, line, box, ellipse, fill, eraser, dot pointer, cut, cut and
    // save, slideshow.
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
    // Closes the palette: the canvas's timers and drawing resume, the cursor is let go and
    // the palette's place is kept for the next opening.
    void フォーム4を閉じる();
    // Nothing of the palette is touched: it runs after the palette is gone.
    static void ResetZoomState();
    // After a command that set the canvas to twips: the fill tool works in pixels, so
    // while it is the mode the canvas goes back to them.
    static void keepFillInPixels();
    void Pic終了_Click();  // ends the capture
    // The three ways of closing the palette.
    void Picばつ_Click();
    void クローズ_Click();
    void 閉じる_Click();
    // A press on the title drags the window, as one on the background does.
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
    void プリントアウト_Click();  // prints the canvas on the default printer
    void 回転_Click();          // turns the canvas by 180 degrees
    void CenterOnPage(int32_t printWidth, int32_t printHeight);
    // The saved-picture browser (form4_browser.cpp).
    void LoadPreviousBitmap();
    void LoadNextBitmap();
    void 左PicSaveLoad_Click();  // the previous saved picture
    void 右PicSaveLoad_Click();  // the next saved picture
    void Label2_DblClick();      // the first saved picture
    void PicSave_Click();        // saves the canvas as a picture file

protected:
    void createControls() override;
    void destroyControls() override;
    Qt::WindowFlags windowFlags() const override;

private:
    void pageSavedPictures(saved_pictures::Direction direction);
    // The title with the time of day.
    void showClock();
    controls::ControlSet m_controls;
};

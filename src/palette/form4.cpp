#include "palette/form4.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "canvas/pen_state.h"
#include "controls/controls.h"
#include "form_kit/drag_by_body.h"
#include "palette/palette_pictures.h"
#include "palette/window_places.h"
#include "platform/form_style.h"
#include "platform/printer.h"
#include "platform/windows.h"
#include "raster/raster.h"
#include "settings/form5.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>

Form4::Form4() : Form(QStringLiteral("Form4"))
{
    Timer1.setInterval(500);
    Timer1.setTick([this] { Timer1_Timer(); });
}

Form4::~Form4() = default;

// Borderless and out of the window manager's hands, like the canvas it floats over: it
// must lie above it and keep the keyboard while open.
Qt::WindowFlags Form4::windowFlags() const
{
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::BypassWindowManagerHint;
}

// ---- Opening ---------------------------------------------------------------------------

void Form4::Form_Load()
{
    PaletteWidthPx = int16_t(palette::paletteSize().width());
    PaletteHeightPx = int16_t(palette::paletteSize().height());

    // A remembered position of exactly (0, 0) counts as none: centred across, and placed
    // down as if the window were 492 pixels tall (at 96 dpi; in proportion at others). So does one where the window would miss
    // the screen altogether (settings from a larger screen, a hand edit): it would never
    // be shown and would hold the cursor there, with the canvas timers off.
    // Measured in 64 bits: a remembered place near the 32-bit limits is not to overflow.
    const QSize size(PaletteWidthPx, PaletteHeightPx);
    const QSize screen(Screen::WidthPixels(), Screen::HeightPixels());
    double left = 0;
    double top = 0;
    if ((shared.PaletteLeftPx != 0 || shared.PaletteTopPx != 0)
        && palette::meetsScreen(shared.PaletteLeftPx, shared.PaletteTopPx, size, screen)) {
        left = double(shared.PaletteLeftPx) * Screen::TwipsPerPixelX();
        top = double(shared.PaletteTopPx) * Screen::TwipsPerPixelY();
    } else {
        left = (Screen::Width() - double(PaletteWidthPx) * Screen::TwipsPerPixelX()) / 2;
        top = (Screen::Height() - designPixels(800.0 - 308.0) * Screen::TwipsPerPixelY()) / 2;
        // At a high resolution on a small screen (a projector at the laptop's 192 dpi,
        // 768 pixels tall) that allowance would start the palette above the screen's top,
        // with its first row of colours out of sight and out of reach.
        top = std::max(top, 0.0);
    }
    setLeft(raster::nearest(left));
    setTop(raster::nearest(top));
    setWidth(PaletteWidthPx * Screen::TwipsPerPixelX());
    setHeight(PaletteHeightPx * Screen::TwipsPerPixelY());
    SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The bar's range is 5 to 100; a value above it (only from a hand-edited settings
    // file) becomes 100 with the bar, whose change handler takes it over.
    if (shared.MarkerAlphaPercent < 5)
        shared.MarkerAlphaPercent = 5;
    AlphaBlend->setValue(int16_t(std::min<int32_t>(shared.MarkerAlphaPercent, 100)));
    Label2[BarValue]->setCaption(QString::number(AlphaBlend->Value()) + QStringLiteral("%"));

    shared.DrawEnabled = 0;

    if (const int colourLeft = palette::colourMarkerLeft(shared.PenColorIndex); colourLeft >= 0)
        Label3[ColourMarker]->move(pixelsFromTwips(colourLeft), Label3[ColourMarker]->y());
    if (const int widthLeft = palette::widthMarkerLeft(shared.PenWidthIndex); widthLeft >= 0)
        Label3[WidthMarker]->move(pixelsFromTwips(widthLeft), Label3[WidthMarker]->y());

    showClock();
    Label2[PictureCounter]->setCaption(QString::number(shared.PicSaveIndex + 1));

    shared.PaletteOpen = 1;
    if (forms::Form2)
        forms::Form2->Timer1.setEnabled(false);

    pictures::createFolderIfMissing(pictures::Folder::PicSave);
    List1.Clear();
    for (const QString &name : pictures::fileNames(pictures::Folder::PicSave))
        List1.AddItem(name);

    RECT rect;
    GetWindowRect(hWnd(), &rect);
    ClipCursor(&rect);

    // The wheel slot table from the wheel order, which the tool buttons read. The settings
    // dialog holds it; it is made, not shown, when it does not exist.
    if (!forms::Form5)
        forms::Form5 = new ::Form5;
    forms::Form5->ホイール手前回転状態表示();

    PageDownArmed = 0;
    PageUpArmed = 0;
    if (forms::Form2)
        forms::Form2->Timer2.setEnabled(false);
    Timer1.setEnabled(true);
}

void Form4::showClock()
{
    if (Label1)
        Label1->setCaption(QStringLiteral("Inkveil  ") + Now().time().toString(QStringLiteral("H:mm:ss")));
}

// ---- Closing ---------------------------------------------------------------------------

void Form4::ResetZoomState()
{
    if (shared.CurrentMode != ModeMagnified)
        return;
    shared.CurrentMode = ModeMagnifierReady;
    if (forms::Form2 && forms::Form2->Picture1)
        forms::Form2->setCanvasCursor(forms::store().Image2[CursorMagnifierReady]);
}

void Form4::keepFillInPixels()
{
    if (shared.CurrentMode == ModeFill && forms::Form2 && forms::Form2->Picture1)
        forms::Form2->Picture1->setScaleMode(canvas::ScalePixels);
}

// Every command that ends the palette ends here. The palette is unloaded and destroyed
// on the way, usually from inside one of its own handlers: after that nothing of it is
// touched, here or in the callers.
void Form4::フォーム4を閉じる()
{
    if (forms::Form2) {
        forms::Form2->Timer1.setEnabled(true);
        forms::Form2->Timer2.setEnabled(true);
    }
    Timer1.setEnabled(false);

    shared.PaletteOpen = 0;
    ClipCursor(nullptr);

    Hide();

    RECT rect;
    GetWindowRect(hWnd(), &rect);
    shared.PaletteLeftPx = rect.left;
    shared.PaletteTopPx = rect.top;

    setLeft(-1600 * Screen::TwipsPerPixelX());
    setTop(-1600 * Screen::TwipsPerPixelY());

    POINT cursor;
    GetCursorPos(&cursor);
    shared.StrokeX0 = shared.StrokeX1 = cursor.x;
    shared.StrokeY0 = shared.StrokeY1 = cursor.y;

    shared.DrawEnabled = -1;
    shared.MarkerArmed = 0;

    Form4 *self = this;
    if (forms::Form4 == self)
        forms::unloadAndDrop(forms::Form4);
    else
        Unload();

    Sleep(100);
    if (forms::Form2 && forms::Form2->Picture1) {
        forms::Form2->Picture1->Refresh();
        // The system hands the keyboard back to the window under a closed one; here the
        // canvas asks for it, so that its keys work again at once.
        SetFocus(forms::Form2->Picture1->hWnd());
    }
}

void Form4::Form_Unload(int16_t &cancel)
{
    ClipCursor(nullptr);
    if (forms::Form4 == this)
        forms::Form4 = nullptr;
    // The canvas shows the snapshot taken when the palette opened, or what a command put
    // into it meanwhile.
    if (forms::Form2 && forms::Form2->Picture1) {
        const int w = Screen::WidthPixels();
        const int h = Screen::HeightPixels();
        BitBlt(forms::Form2->Picture1->hDC(), 0, 0, w, h, forms::store().バッファPic1.hDC(), 0, 0,
               SRCCOPY);
    }
    Screen::setMousePointer(0);
}

// ---- Commands --------------------------------------------------------------------------

void Form4::Pic終了_Click()
{
    フォーム4を閉じる();
    if (forms::Form2)
        forms::Form2->プログラム終了();
}

void Form4::Picばつ_Click()
{
    フォーム4を閉じる();
    ResetZoomState();
}

void Form4::クローズ_Click()
{
    フォーム4を閉じる();
    ResetZoomState();
}

void Form4::閉じる_Click()
{
    フォーム4を閉じる();
    ResetZoomState();
}

void Form4::Form_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    if (KeyCode == VK_CONTROL) {
        フォーム4を閉じる();
        return;
    }
    if (KeyCode == VK_ESCAPE) {
        フォーム4を閉じる();
        if (forms::Form2)
            forms::Form2->プログラム終了();
    }
}

// A press anywhere on the background drags the window; the title has its own handler.
// The palette holds the cursor during a capture, also where the drag leaves it.
void Form4::Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    form_kit::dragByBody(*this, form_kit::CursorAfterDrag::ConfinedToWindow);
}

void Form4::Label1_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    form_kit::dragByBody(*this, form_kit::CursorAfterDrag::ConfinedToWindow);
}

// ---- The palette timer -----------------------------------------------------------------

void Form4::Timer1_Timer()
{
    showClock();
    // Page Down and Page Up page through the saved pictures; the first poll that sees a
    // key only arms it.
    if (GetAsyncKeyState(VK_NEXT) != 0) {
        if (PageDownArmed != 0)
            左PicSaveLoad_Click();
        else
            PageDownArmed = 1;
        return;
    }
    if (GetAsyncKeyState(VK_PRIOR) != 0) {
        if (PageUpArmed != 0)
            右PicSaveLoad_Click();
        else
            PageUpArmed = 1;
    }
}


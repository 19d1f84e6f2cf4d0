#include "settings/form5.h"

#include "app/forms_access.h"
#include "app/shared_state.h"
#include "controls/controls.h"
#include "form_kit/drag_by_body.h"
#include "palette/palette_pictures.h"
#include "palette/window_places.h"
#include "platform/form_style.h"
#include "platform/screen_area.h"
#include "raster/raster.h"
#include "toolbar/form1.h"
#include "toolbar/toolbar_pictures.h"

#include <QWidget>

#include <cmath>

namespace {

QString percentText(int value)
{
    return QString::number(value) + QStringLiteral("%");
}

// The toolbar's opacity as a position of the bar: rounded down, 10 at least.
int16_t opacityPercent(int16_t opacity)
{
    const int percent = int(std::floor(opacity * 100.0 / 255.0));
    return int16_t(percent > 10 ? percent : 10);
}

void applyToolbarOpacity()
{
    if (forms::Form1 && forms::Form1->isLoaded())
        forms::Form1->フォーム1の不透明度を指定();
}

}  // namespace

Form5::Form5() : Form(QStringLiteral("Form5")) {}

Form5::~Form5() = default;

// Borderless, out of the taskbar; the window manager still places and stacks it, and it
// takes the keyboard for the wheel-order boxes.
Qt::WindowFlags Form5::windowFlags() const
{
    return Qt::Tool | Qt::FramelessWindowHint;
}

// ---- Load ------------------------------------------------------------------------------

// The check boxes and bars run their handlers whenever a value set here really changes
// one, as a user's change would: that makes the exclusive pairs consistent and carries
// the opacity to the toolbar.
void Form5::Form_Load()
{
    // Just below the toolbar, and wholly on its monitor (during a capture, on the captured
    // one): a toolbar near an edge (or a place from a hand-edited file) would leave the
    // close picture and tabs out of reach. The toolbar's place is the desktop's; a
    // capture's screen starts at its monitor's corner. The design's 220 x 296 pixels and
    // the 50 below the toolbar's top are pixels at 96 dpi.
    const QSize size = designSize(220, 296);
    const QPoint origin = platform::screenOrigin();
    const int64_t wantedLeft = int64_t(shared.MainFormLeftPx) - origin.x();
    const int64_t wantedTop = int64_t(shared.MainFormTopPx) + designPixels(50) - origin.y();
    // The toolbar's monitor: the one that holds the toolbar's centre (clamped so that a
    // hand-edited place cannot overflow).
    const auto clamped = [](int64_t value) {
        return int(std::clamp<int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
    };
    const QRect toolbarRect(clamped(wantedLeft), clamped(int64_t(shared.MainFormTopPx) - origin.y()),
                            toolbar::windowWidth(), toolbar::windowHeight());
    const QRect monitor = Screen::isOneMonitor()
        ? QRect(0, 0, Screen::WidthPixels(), Screen::HeightPixels())
        : Screen::monitorOf(toolbarRect);
    const QPoint place = palette::placeOnScreen(wantedLeft - monitor.x(), wantedTop - monitor.y(), size,
                                                monitor.size())
        + monitor.topLeft();
    Move(raster::nearest(place.x() * Screen::TwipsPerPixelX()), raster::nearest(place.y() * Screen::TwipsPerPixelY()),
         raster::nearest(size.width() * Screen::TwipsPerPixelX()), raster::nearest(size.height() * Screen::TwipsPerPixelY()));

    // The bar's range is 5 to 100: a value above it (only from a hand-edited file) becomes
    // 100 with the bar, whose change handler takes it over.
    if (shared.MarkerAlphaPercent < 5)
        shared.MarkerAlphaPercent = 40;
    AlphaBlend->setValue(int16_t(std::min<int32_t>(shared.MarkerAlphaPercent, 100)));
    Label2[MarkerAlphaValue]->setCaption(percentText(shared.MarkerAlphaPercent));

    フォーム不透明度->setValue(opacityPercent(shared.MainFormOpacity));
    Label2[OpacityValue]->setCaption(percentText(フォーム不透明度->Value()));

    shared.DrawEnabled = 0;

    ホイール1連打->setValue(shared.HotkeyWheel1 != 0 ? 1 : 0);
    ホイール4連打->setValue(shared.HotkeyWheel4 != 0 ? 1 : 0);
    Homeキー->setValue(shared.HotkeyHome != 0 ? 1 : 0);
    シフトコントロール->setValue(shared.HotkeyShiftCtrl != 0 ? 1 : 0);
    設定表示->setValue(shared.NoPaletteAtOrigin != 0 ? 1 : 0);

    if (shared.MainFormAlphaOn == 1) {
        アルファオン->setValue(1);
    } else {
        アルファオン->setValue(0);
        shared.MainFormOpacity = 255;
        フォーム不透明度->setValue(100);
        Label2[OpacityValue]->setCaption(QStringLiteral("100%"));
    }

    メインフォーム表示->setValue(shared.ShowMainAtStartup == 1 ? 1 : 0);
    マーカー起動->setValue(shared.StartWithMarker == 1 ? 1 : 0);
    奥側の回転->setValue(shared.BackwardPaletteOff == 0 ? 1 : 0);
    逆回転でも使用->setValue(shared.BackwardReverses != 0 ? 1 : 0);

    ShowColorMarker();
    ShowWidthMarker();
    ホイール手前回転設定コンボ();
    ホイール手前回転状態表示();
}

void Form5::ShowColorMarker()
{
    if (const int left = palette::colourMarkerLeft(shared.PenColorIndex); left >= 0)
        Label3[ColourMarker]->move(pixelsFromTwips(left), Label3[ColourMarker]->y());
}

void Form5::ShowWidthMarker()
{
    if (const int left = palette::widthMarkerLeft(shared.PenWidthIndex); left >= 0)
        Label3[WidthMarker]->move(pixelsFromTwips(left), Label3[WidthMarker]->y());
}

// ---- Closing and dragging --------------------------------------------------------------

void Form5::closeDialog()
{
    if (forms::Form5 == this)
        forms::unloadAndDrop(forms::Form5);
    else
        Unload();
}

void Form5::Picばつ_Click()
{
    ReadWheelOrder();
    closeDialog();
}

// Escape leaves the dialog as its close picture does, wherever the keyboard is in it.
void Form5::Form_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    if (KeyCode == VK_ESCAPE) {
        KeyCode = 0;
        Picばつ_Click();
    }
}

void Form5::Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    form_kit::dragByBody(*this, form_kit::CursorAfterDrag::Free);
}

void Form5::Label1_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    form_kit::dragByBody(*this, form_kit::CursorAfterDrag::Free);
}

// ---- Pen and marker --------------------------------------------------------------------

void Form5::colourClicked(int32_t colorIndex)
{
    shared.PenColorIndex = colorIndex;
    ShowColorMarker();
}

void Form5::widthClicked(int32_t widthIndex)
{
    shared.PenWidthIndex = widthIndex;
    ShowWidthMarker();
}

void Form5::AlphaBlend_Change()
{
    shared.MarkerAlphaPercent = AlphaBlend->Value();
    Label2[MarkerAlphaValue]->setCaption(percentText(AlphaBlend->Value()));
}

// ---- Hotkeys and options ---------------------------------------------------------------

// The tray icon's tooltip tells which hotkeys are on.
void Form5::hotkeysChanged()
{
    if (forms::Form1 != nullptr && forms::Form1->isLoaded())
        forms::Form1->HotkeysChanged();
}

// The two wheel hotkeys exclude each other; unticking the other box runs its handler.
void Form5::ホイール1連打_Click()
{
    if (ホイール1連打->Value() == 1) {
        shared.HotkeyWheel1 = 1;
        shared.HotkeyWheel4 = 0;
        ホイール4連打->setValue(0);
    } else {
        shared.HotkeyWheel1 = 0;
    }
    hotkeysChanged();
}

void Form5::ホイール4連打_Click()
{
    if (ホイール4連打->Value() == 1) {
        shared.HotkeyWheel4 = 1;
        shared.HotkeyWheel1 = 0;
        ホイール1連打->setValue(0);
    } else {
        shared.HotkeyWheel4 = 0;
    }
    hotkeysChanged();
}

void Form5::Homeキー_Click()
{
    shared.HotkeyHome = Homeキー->Value() == 1 ? 1 : 0;
    hotkeysChanged();
}

void Form5::シフトコントロール_Click()
{
    shared.HotkeyShiftCtrl = シフトコントロール->Value() == 1 ? 1 : 0;
    hotkeysChanged();
}

void Form5::設定表示_Click()
{
    shared.NoPaletteAtOrigin = 設定表示->Value() == 1 ? 1 : 0;
}

void Form5::メインフォーム表示_Click()
{
    shared.ShowMainAtStartup = メインフォーム表示->Value() == 1 ? 1 : 0;
}

void Form5::マーカー起動_Click()
{
    shared.StartWithMarker = マーカー起動->Value() == 1 ? 1 : 0;
}

// A turn away from the user either opens the palette or steps the order backwards, or
// (both unticked) does neither.
void Form5::奥側の回転_Click()
{
    if (奥側の回転->Value() == 1) {
        shared.BackwardPaletteOff = 0;
        逆回転でも使用->setValue(0);
        shared.BackwardReverses = 0;
    } else {
        shared.BackwardPaletteOff = 1;
    }
}

void Form5::逆回転でも使用_Click()
{
    if (逆回転でも使用->Value() == 1) {
        shared.BackwardReverses = 1;
        奥側の回転->setValue(0);
        shared.BackwardPaletteOff = 1;
    } else {
        shared.BackwardReverses = 0;
    }
}

// ---- The toolbar's translucency --------------------------------------------------------

void Form5::アルファオン_Click()
{
    if (アルファオン->Value() == 1) {
        shared.MainFormAlphaOn = 1;
        フォーム不透明度->setValue(opacityPercent(shared.MainFormOpacity));
        applyToolbarOpacity();
    } else {
        shared.MainFormAlphaOn = 0;
        shared.MainFormOpacity = 255;
        フォーム不透明度->setValue(100);
        Label2[OpacityValue]->setCaption(QStringLiteral("100%"));
        applyToolbarOpacity();
    }
}

// While translucency is off the bar cannot leave 100 %: it is put back at once.
void Form5::フォーム不透明度_Change()
{
    const int16_t percent = フォーム不透明度->Value();
    Label2[OpacityValue]->setCaption(percentText(percent));
    shared.MainFormOpacity = int16_t(std::floor(percent * 255.0 / 100.0 + 0.99));
    if (shared.MainFormAlphaOn != 0) {
        applyToolbarOpacity();
    } else {
        shared.MainFormOpacity = 255;
        フォーム不透明度->setValue(100);
        Label2[OpacityValue]->setCaption(QStringLiteral("100%"));
    }
}

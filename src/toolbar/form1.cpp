#include "toolbar/form1.h"

#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/settings.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "form_kit/control_builder.h"
#include "palette/form4.h"
#include "platform/form_style.h"
#include "platform/language.h"
#include "platform/windows.h"
#include "raster/raster.h"
#include "settings/form5.h"
#include "toolbar/hotkey_shortcuts.h"
#include "toolbar/toolbar_controls.h"
#include "toolbar/toolbar_pictures.h"

#include <QIcon>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

using form_kit::ControlRow;

// The tray icon: identifier, callback message (the mouse-move message, so that the
// shell's report arrives in the mouse-move handler) and the mouse messages it reports.
constexpr UINT TrayIconId = 5;
constexpr UINT TrayCallbackMessage = WM_MOUSEMOVE;  // 512
constexpr int TrayLeftButtonDown = 513;
constexpr int TrayRightButtonUp = 517;
constexpr DWORD TrayRecordSize = 88;

// A toolbar parked above the screen, where nobody sees it.
constexpr int32_t ParkedTopPx = -600;

const QString Caption = QStringLiteral("  Inkveil");

// The tray icon's tooltip: which hotkeys start a capture, or, while none is chosen (as on
// a first start, when every one is off), that they are chosen in the settings dialog and
// which they are. At most 63 bytes, as the record holds them, cut between characters:
// the Japanese texts take three bytes a character.
QByteArray trayTip()
{
    QStringList keys;
    if (shared.HotkeyWheel1 == 1)
        keys << language::text(QT_TRANSLATE_NOOP("Inkveil", "ホイール"));
    if (shared.HotkeyWheel4 == 1)
        keys << language::text(QT_TRANSLATE_NOOP("Inkveil", "ホイール4回"));
    if (shared.HotkeyHome == 1)
        keys << QStringLiteral("Home");
    if (shared.HotkeyShiftCtrl == 1)
        keys << QStringLiteral("Shift+Ctrl");
    // Japanese says it alike for one key and several; English does not.
    constexpr const char *OneKey[2] = QT_TRANSLATE_NOOP3("Inkveil", "Inkveil: %1で開始", "one key");
    constexpr const char *SeveralKeys[2] =
        QT_TRANSLATE_NOOP3("Inkveil", "Inkveil: %1で開始", "several keys");
    QString tip;
    if (keys.isEmpty())
        tip = language::text(QT_TRANSLATE_NOOP("Inkveil", "Inkveil: ホットキーはオフ (SetUp で選択)"));
    else if (keys.size() == 1)
        tip = language::text(OneKey[0], OneKey[1]).arg(keys[0]);
    else
        tip = language::text(SeveralKeys[0], SeveralKeys[1])
                  .arg(keys.join(language::text(QT_TRANSLATE_NOOP("Inkveil", "/"))));
    QByteArray bytes = tip.toUtf8();
    constexpr qsizetype TipBytes = 63;
    while (bytes.size() > TipBytes) {
        tip.chop(1);
        bytes = tip.toUtf8();
    }
    return bytes;
}

// Screen pixels to the twips the form runtime takes, kept within the Long range: a
// hand-edited position cannot overflow the product.
int32_t twipsFromPixels(int64_t pixels, double twipsPerPixel)
{
    const double twips = std::round(double(pixels) * twipsPerPixel);
    return int32_t(std::clamp<double>(twips, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()));
}

}  // namespace

Form1::Form1() : Form(QStringLiteral("Form1")), Timer1([this] { Timer1_Timer(); })
{
    Timer1.setInterval(20);
    // A tick reads only the hotkeys' state: while no key is down and no press waits to be
    // seen, it would find nothing, so the timer sleeps until input arrives.
    Timer1.setInputDriven();
    mnu_ファイル = {
        {language::text(QT_TRANSLATE_NOOP("Inkveil", "Inkveil を表示する")), [this] { mnu_表示_Click(); }},
        {language::text(QT_TRANSLATE_NOOP("Inkveil", "Inkveil を消す")), [this] { mnu_消す_Click(); }},
        {QStringLiteral("-"), {}},
        {language::text(QT_TRANSLATE_NOOP("Inkveil", "Inkveil を終了する")), [this] { mnu_終了_Click(); }},
    };
    Icon = toolbar::drawToolbarIcon();
}

Form1::~Form1()
{
    Timer1.setEnabled(false);
}

Qt::WindowFlags Form1::windowFlags() const
{
    // The window draws its own thin frame, so its outer size is exact under any window
    // manager; as a tool window it stays out of the taskbar.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void Form1::createControls()
{
    QWidget *face = widget();
    const QFont font = interfaceFont(8.25);
    face->setFont(font);
    face->setWindowTitle(Caption);
    face->setWindowIcon(QIcon(QPixmap::fromImage(Icon)));
    face->setFixedSize(toolbar::windowWidth(), toolbar::windowHeight());
    // Background RGB 192, 192, 192 with a picture: the frame, the title bar and a soft
    // gradient behind the buttons.
    QPalette palette = face->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setBrush(QPalette::Window,
                     QBrush(QPixmap::fromImage(toolbar::drawToolbarFace(Caption, font))));
    face->setPalette(palette);
    face->setAutoFillBackground(true);

    const QRect bar = toolbar::titleBarRect();
    m_titleBar = new toolbar::TitleBar(face, hWnd(),
                                       toolbar::closeBoxRect().translated(-bar.topLeft()));
    m_titleBar->place(bar);

    // Left to right, as the toolbar has always shown them; twips from the client area.
    const ControlRow buttons[] = {
        {.slot = &マーカー, .parent = &face, .name = "マーカー", .twips = {0, 0, 615, 300},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Start marking (right button held: save a screenshot)"), .back = QColor(192, 255, 192),
         .picture = toolbar::drawMarkerPicture(QSize(16, 16)), .click = [this] { マーカー_Click(); }},
        {.slot = &バッファ1, .parent = &face, .name = "バッファ1", .twips = {600, 0, 320, 300},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №1"), .back = QColor(230, 254, 255),
         .picture = toolbar::drawBufferPicture(QSize(15, 16), 1, font), .click = [this] { バッファ1_Click(); }},
        {.slot = &バッファ2, .parent = &face, .name = "バッファ2", .twips = {900, 0, 320, 300},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №2"), .back = QColor(230, 254, 255),
         .picture = toolbar::drawBufferPicture(QSize(15, 16), 2, font), .click = [this] { バッファ2_Click(); }},
        {.slot = &バッファ3, .parent = &face, .name = "バッファ3", .twips = {1200, 0, 320, 300},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "Buffer №3"), .back = QColor(230, 254, 255),
         .picture = toolbar::drawBufferPicture(QSize(15, 16), 3, font), .click = [this] { バッファ3_Click(); }},
        {.slot = &ホワイトボード, .parent = &face, .name = "ホワイトボード", .twips = {1500, 0, 340, 300},
         .toolTip = QT_TRANSLATE_NOOP("Inkveil", "White Board"), .back = QColor(224, 224, 224),
         .picture = toolbar::drawWhiteboardPicture(QSize(17, 16)), .click = [this] { ホワイトボード_Click(); }},
        {.slot = &設定, .parent = &face, .name = "設定", .twips = {1830, 0, 370, 300}, .toolTip = QT_TRANSLATE_NOOP("Inkveil", "SetUp"),
         .back = QColor(255, 255, 216), .picture = toolbar::drawSettingsPicture(QSize(16, 16)),
         .click = [this] { 設定_Click(); }},
    };
    form_kit::ControlBuilder kit(m_controls, hWnd());
    kit.setDesignOrigin(face, QPoint(), QPoint(toolbar::clientLeft(), toolbar::clientTop()));
    kit.build(buttons);

    // Below the visible area of the window.
    Text1 = new QLineEdit(face);
    Text1->setObjectName(QStringLiteral("Text1"));
    const QRect textRect(toolbar::clientLeft() + pixelsFromTwips(0),
                         toolbar::clientTop() + pixelsFromTwips(600), pixelsFromTwips(375),
                         pixelsFromTwips(270));
    Text1->setGeometry(textRect);
    Text1Window = windows::createWindow(QStringLiteral("Text1"), hWnd());
    Text1Window->widget = Text1;
    windows::setRect(Text1Window, textRect);
}

void Form1::destroyControls()
{
    // The window's record has taken the controls' records along; the widgets go with the
    // window's widget.
    if (m_titleBar)
        m_titleBar->forgetWindow();
    m_controls.forgetWindows();
    m_titleBar = nullptr;
    マーカー = バッファ1 = バッファ2 = バッファ3 = ホワイトボード = 設定 = nullptr;
    Text1 = nullptr;
    Text1Window = nullptr;
}

// ---- Load and unload ------------------------------------------------------------------

void Form1::Form_Load()
{
    // The hotkeys are polled from the start, whether the toolbar is ever shown or not.
    Timer1.setEnabled(true);
    toolbar::bindHotkeyShortcuts();

    // Parked above the top edge of the screen until the show routine brings it down.
    shared.MainFormTopPx = ParkedTopPx;
    placeAt(shared.MainFormLeftPx, ParkedTopPx);
    restoreOnTop();

    pictures::createFolderIfMissing(pictures::Folder::PicSave);
    pictures::createFolderIfMissing(pictures::Folder::CutSave);

    focusText1();
    const bool trayShown = AddTrayIcon();
    ExitRequested = 0;

    // Without a notification area the tray icon cannot be reached: the toolbar is the
    // only way in, so it is shown as if the user had asked for it at start-up.
    if (!trayShown)
        std::fputs("inkveil: no system tray was found; the toolbar is shown instead\n", stderr);
    if (shared.ShowMainAtStartup == 1 || !trayShown)
        mnu_表示_Click();
}

void Form1::Form_Unload(int16_t &cancel)
{
    SaveMainFormPosition();
    shared.MainFormHidden = -1;
    Hide();
    // Rebuilt from the current settings when it is next opened.
    forms::unloadAndDrop(forms::Form5);

    if (ExitRequested == 0) {
        // Only the exit command ends the program: the toolbar stays loaded but hidden,
        // and the tray icon and the hotkeys stay.
        cancel = 1;
        return;
    }

    // Removing an icon that is already gone does no harm.
    RemoveTrayIcon();
    // Each window runs its own unload handler: an open canvas puts back the input-method
    // display and removes the wheel hook (and switches the hotkey timer on again, which
    // is why the timer stops only afterwards).
    forms::unloadAndDrop(forms::Form4);
    forms::unloadAndDrop(forms::Form2);
    forms::unloadStore();
    Timer1.setEnabled(false);
    // This handler is still running inside the toolbar: it drops the reference but
    // cannot destroy the object it runs in.
    if (forms::Form1 == this) {
        forms::Form1 = nullptr;
        forms::keepUntilExit(this);
    }
    End();
}

// ---- Show, hide, exit -----------------------------------------------------------------

void Form1::mnu_表示_Click()
{
    // A toolbar parked off-screen, or saved in that state, comes back at the top edge.
    if (shared.MainFormTopPx < -8)
        shared.MainFormTopPx = 0;
    // No saved position: the centre of the primary monitor, halves to the even neighbour.
    if (shared.MainFormLeftPx == 0 && shared.MainFormTopPx == 0) {
        const QRect primary = Screen::primaryMonitor();
        shared.MainFormLeftPx =
            primary.x() + raster::nearest((primary.width() - toolbar::windowWidth()) / 2.0);
        shared.MainFormTopPx =
            primary.y() + raster::nearest((primary.height() - toolbar::windowHeight()) / 2.0);
    }
    // A place on a monitor that is gone shows on the primary one; the saved place stays
    // what it was, for the day the projector is back. (A place near the 32-bit limits,
    // from a hand-edited file, is on no monitor: it is measured halved, so that its
    // centre cannot overflow.)
    const auto measurable = [](int32_t px) { return std::clamp(px, INT32_MIN / 2, INT32_MAX / 2); };
    const QPoint saved(shared.MainFormLeftPx, shared.MainFormTopPx);
    const QRect probe(measurable(saved.x()), measurable(saved.y()), toolbar::windowWidth(),
                      toolbar::windowHeight());
    const QRect placed = Screen::placeSaved(probe);
    const QPoint shown = placed == probe ? saved : placed.topLeft();
    placeAt(shown.x(), shown.y());
    m_shownAwayFromSaved.reset();
    if (shown != saved)
        m_shownAwayFromSaved = ShownAwayFromSaved{saved, shown};

    shared.MainFormHidden = 0;
    Show();
    restoreOnTop();
    // The buttons' handlers and the hotkey timer count only presses made from now on:
    // the clicks that brought the toolbar back (the tray icon's, the menu's right button)
    // are no right button held over a button later.
    platform::forgetKeyPresses();

    if (shared.MainFormAlphaOn == 1)
        フォーム1の不透明度を指定();
}

void Form1::mnu_消す_Click()
{
    shared.MainFormHidden = -1;
    Hide();
}

void Form1::mnu_終了_Click()
{
    RemoveTrayIcon();
    ExitRequested = -1;
    Unload();
}

// ---- Tray icon ------------------------------------------------------------------------

bool Form1::AddTrayIcon()
{
    TrayIconData = NOTIFYICONDATAA{};
    TrayIconData.cbSize = TrayRecordSize;
    TrayIconData.hWnd = hWnd();
    TrayIconData.uID = TrayIconId;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = TrayCallbackMessage;
    TrayIconData.hIcon = &Icon;
    std::strncpy(TrayIconData.szTip, trayTip().constData(), sizeof TrayIconData.szTip - 1);
    const bool added = Shell_NotifyIconA(NIM_ADD, &TrayIconData) != 0;
    Hide();
    return added;
}

void Form1::HotkeysChanged()
{
    toolbar::bindHotkeyShortcuts();
    UpdateTrayTip();
}

void Form1::UpdateTrayTip()
{
    const QByteArray tip = trayTip();
    if (TrayIconData.hWnd == nullptr || tip == TrayIconData.szTip)
        return;
    std::memset(TrayIconData.szTip, 0, sizeof TrayIconData.szTip);
    std::strncpy(TrayIconData.szTip, tip.constData(), sizeof TrayIconData.szTip - 1);
    Shell_NotifyIconA(NIM_MODIFY, &TrayIconData);
}

void Form1::RemoveTrayIcon()
{
    NOTIFYICONDATAA record{};
    record.cbSize = TrayRecordSize;
    record.hWnd = hWnd();
    record.uID = TrayIconId;
    Shell_NotifyIconA(NIM_DELETE, &record);
}

void Form1::Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    // The shell's report: the icon's mouse message number in pixels. A real move over
    // the toolbar gives less than its width (150 pixels at 96 dpi, 450 at the largest
    // scale) and never matches.
    const int32_t message = raster::nearest(X / Screen::TwipsPerPixelX());
    switch (message) {
    case TrayLeftButtonDown:
        mnu_表示_Click();
        break;
    case TrayRightButtonUp:
        PopupMenu(mnu_ファイル);
        break;
    default:
        break;
    }
}

// ---- Opacity and position -------------------------------------------------------------

void Form1::フォーム1の不透明度を指定()
{
    // A value that is no byte (a hand-edited file) leaves the toolbar as it is.
    if (shared.MainFormOpacity < 0 || shared.MainFormOpacity > 255)
        return;
    const BYTE alpha = BYTE(shared.MainFormOpacity);
    const LONG_PTR style = GetWindowLongA(hWnd(), GWL_EXSTYLE);
    SetWindowLongA(hWnd(), GWL_EXSTYLE, style | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hWnd(), 0, alpha, LWA_ALPHA);
}

void Form1::SaveMainFormPosition()
{
    RECT rect{};
    GetWindowRect(hWnd(), &rect);
    shared.MainFormLeftPx = rect.left;
    shared.MainFormTopPx = rect.top;
    if (m_shownAwayFromSaved && m_shownAwayFromSaved->shown == QPoint(rect.left, rect.top)) {
        shared.MainFormLeftPx = m_shownAwayFromSaved->saved.x();
        shared.MainFormTopPx = m_shownAwayFromSaved->saved.y();
    }
    SaveSettings();
}

void Form1::focusText1()
{
    if (Text1Window != nullptr && windows::isWindow(Text1Window))
        SetFocus(Text1Window);
}

// ---- Helpers --------------------------------------------------------------------------

void Form1::placeAt(int32_t leftPx, int32_t topPx)
{
    const double perPixelX = Screen::TwipsPerPixelX();
    const double perPixelY = Screen::TwipsPerPixelY();
    Move(twipsFromPixels(leftPx, perPixelX), twipsFromPixels(topPx, perPixelY),
         twipsFromPixels(toolbar::windowWidth(), perPixelX),
         twipsFromPixels(toolbar::windowHeight(), perPixelY));
}

void Form1::restoreOnTop()
{
    ShowWindow(hWnd(), SW_RESTORE);
    SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

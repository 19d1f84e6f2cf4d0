#include "canvas/form2.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/pen_state.h"
#include "palette/form4.h"
#include "platform/windows.h"
#include "raster/raster.h"
#include "toolbar/form1.h"
#include "wheel/mouse_wheel.h"

#include <QPalette>
#include <QWidget>

Form2::Form2() : Form(QStringLiteral("Form2"))
{
    Timer1.setInterval(10);
    Timer1.setTick([this] { Timer1_Timer(); });
    // Its ticks follow the cursor and the keys, except the magnifier's edge panning, which
    // goes on while the cursor rests at an edge.
    Timer1.setInputDriven([] { return shared.CurrentMode == ModeMagnified; });
    Timer2.setInterval(500);
    Timer2.setTick([this] { Timer2_Timer(); });
    // Paging reads only Page Up and Page Down, so it sleeps while no key is down; woken, it
    // keeps its half-second beat, and a press is paged when it always was.
    Timer2.setInputDriven({}, Timer::WakeUp::OnItsBeat);
}

Form2::~Form2() = default;

// Above every other window, panels and docks included, and out of the window manager's
// hands: it must neither move the canvas nor put a frame or a dock over it. Such a
// window gets the keyboard only when asked, which the load handler does.
Qt::WindowFlags Form2::windowFlags() const
{
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::BypassWindowManagerHint;
}

void Form2::createControls()
{
    // The drawing surface covers the whole window: the window's own background is never
    // seen, so the toolkit need not paint it under every frame.
    widget()->setAttribute(Qt::WA_OpaquePaintEvent);
    widget()->setAttribute(Qt::WA_NoSystemBackground);
    // Nothing on the canvas takes the toolkit's colours, so its window looks the same
    // active and inactive; with colour groups that differ, the toolkit repaints the
    // whole screen-sized window when it becomes active, right after its first frame.
    QPalette palette = widget()->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = QPalette::ColorRole(role);
        palette.setBrush(QPalette::Inactive, colourRole, palette.brush(QPalette::Active, colourRole));
    }
    widget()->setPalette(palette);

    // At (0, 0); the load handler gives it the starting picture and with it its size.
    Picture1 = std::make_unique<PictureBox>(PictureBox::Kind::Windowed, widget(), hWnd());
    Picture1->AutoSize = true;
    Picture1->setAutoRedraw(true);
    Picture1->MouseDown = [this](int16_t button, int16_t shift, float x, float y) {
        Picture1_MouseDown(button, shift, x, y);
    };
    Picture1->MouseMove = [this](int16_t button, int16_t shift, float x, float y) {
        Picture1_MouseMove(button, shift, x, y);
    };
    Picture1->MouseUp = [this](int16_t button, int16_t shift, float x, float y) {
        Picture1_MouseUp(button, shift, x, y);
    };
    Picture1->KeyDown = [this](int16_t &keyCode, int16_t shift) { Picture1_KeyDown(keyCode, shift); };
    Picture1->Paint = [this] { Picture1_Paint(); };

    // The picture box covers the whole window, so a screen copy takes the canvas's pixels
    // straight from its visible surface instead of rendering the widget tree.
    hWnd()->opaque = true;
    hWnd()->paintInto = [this](QImage &target, QPoint origin, QRect area) {
        if (!Picture1)
            return;
        const QImage &surface = Picture1->surface();
        const QRect part = QRect(origin, surface.size()) & area & target.rect();
        if (part.isEmpty())
            return;
        raster::copyBlock(raster::viewOf(target), part.x(), part.y(), raster::constViewOf(surface),
                          part.x() - origin.x(), part.y() - origin.y(), part.width(),
                          part.height());
    };
}

void Form2::destroyControls()
{
    // The timers are the window's controls: they stop with it.
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Picture1.reset();
    // The capture is over: its screen-sized pictures are not read again before the next
    // capture fills them.
    forms::store().releaseCaptureSurfaces();
}

// ---- The start of a capture ------------------------------------------------------------

void Form2::Form_Load()
{
    Form3 &store = forms::store();
    const int w = Screen::WidthPixels();
    const int h = Screen::HeightPixels();

    // The eraser's clean picture: the frozen picture's own pixels, shared until either is
    // drawn on, when it has the screen's size (as the copy would leave them).
    store.消しゴム用Pic.Move(0, 0, Screen::Width(), Screen::Height());
    if (store.Picture1.pixelWidth() == w && store.Picture1.pixelHeight() == h)
        store.消しゴム用Pic.setPicture(store.Picture1.Image());
    else
        BitBlt(store.消しゴム用Pic.hDC(), 0, 0, w, h, store.Picture1.hDC(), 0, 0, SRCCOPY);

    shared.RotateCount = 0;
    shared.MagnifyLevel = 1;

    Move(0, 0, Screen::Width(), Screen::Height());
    store.拡大Pic1.Move(0, 0, Screen::Width(), Screen::Height());

    // The frozen picture, pixel for pixel, shared with the store; the canvas draws on the
    // copy of it made ahead, where there is one. The auto-size picture box takes the
    // picture's size, the screen's, so it is not sized (and filled) on its own first.
    Picture1->setPicture(store.Picture1.Image());
    Picture1->provideOwnPixels(store.takeCanvasPicture());
    Picture1->Refresh();

    shared.DrawEnabled = -1;

    // Our addition: the timer counts a key as pressed when it went down at any time since
    // its last query, and between captures nobody asks. Without this, an Escape that
    // ended the previous capture through the key handler, or a right and a left click in
    // another program, would end this capture at its first tick.
    for (int key : {VK_ESCAPE, VK_LBUTTON, VK_RBUTTON, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                    VK_PRIOR, VK_NEXT})
        GetAsyncKeyState(key);

    Timer1.setEnabled(true);
    Timer2.setEnabled(true);

    Picture1->setScaleMode(canvas::ScaleTwips);
    Picture1->DrawWidth = canvas::drawWidthForPenWidth(shared.PenWidthIndex, Picture1->DrawWidth);

    shared.ShapeInProgress = 0;
    shared.CurrentMode = shared.SelectedMode;
    if (shared.StartWithMarker == 1)
        shared.CurrentMode = ModeMarker;
    shared.WheelPosition = 0;

    マウスカーソルを設定する();

    Picture1->DrawMode = canvas::PenNotXor;

    pictures::createFolderIfMissing(pictures::Folder::PicSave);
    List1.Clear();
    for (const QString &name : pictures::fileNames(pictures::Folder::PicSave))
        List1.AddItem(name);

    ShowWindow(hWnd(), SW_RESTORE);
    SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The keys of the capture are the drawing surface's: give it the keyboard, and hold
    // the keyboard for the whole capture so that no key reaches the program behind it.
    windows::holdKeyboard(hWnd());
    SetFocus(Picture1->hWnd());

    GetCursorPos(&CursorPos);
    shared.StrokeX0 = shared.StrokeX1 = CursorPos.x;
    shared.StrokeY0 = shared.StrokeY1 = CursorPos.y;

    keybd_event(VK_LMENU, 0, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_LMENU, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);

    shared.WheelMessageId = int32_t(RegisterWindowMessageA("MSWHEEL_ROLLMSG"));

    HWND canvasWindow = hWnd();
    MouseWheel::HookWheel(canvasWindow);

    SystemParametersInfoA(SPI_SETSHOWIMEUI, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// ---- The canvas timer ------------------------------------------------------------------

namespace {

// One axis of the magnifier's panning: 4 pixels towards 0 (`lower`), then, unless the
// centre has left the band from a quarter to three quarters of the screen (real
// bounds), 4 pixels away from it (`higher`). A step that leaves the band is undone and
// the panning stops there (true).
bool panAxis(bool lower, bool higher, int32_t &centre, int16_t screenSize)
{
    const double size = screenSize;
    if (lower)
        centre -= 4;
    if (centre < size / 4) {
        centre += 4;
        return true;
    }
    if (higher)
        centre += 4;
    if (centre > size / 4 * 3) {
        centre -= 4;
        return true;
    }
    return false;
}

}  // namespace

bool Form2::panZoomCentre(bool left, bool right, bool up, bool down)
{
    return panAxis(left, right, ZoomCentreX, shared.ScreenWidthPx)
        || panAxis(up, down, ZoomCentreY, shared.ScreenHeightPx);
}

void Form2::Timer1_Timer()
{
    GetCursorPos(&CursorPos);

    if (shared.CurrentMode == ModeMagnified) {
        // Edge panning: the cursor within 4 pixels of an edge moves the centre that way.
        // A centre pushed past its band is put back and the tick ends without a redraw,
        // so the exits below wait until the cursor leaves the edge.
        const int16_t w = shared.ScreenWidthPx;
        const int16_t h = shared.ScreenHeightPx;
        if (panZoomCentre(CursorPos.x < 4, CursorPos.x > w - 4, CursorPos.y < 4, CursorPos.y > h - 4))
            return;
        MagnifyAtPoint();
    }

    if (shared.CurrentMode == ModeMarker) {
        // The direction keys step the cursor by 2 pixels, in this order; at an edge the
        // tick ends there. Each test sees CursorPos as the steps before it left it.
        struct Step {
            int key;
            LONG POINT::*axis;
            int delta;
        };
        static constexpr Step steps[] = {{VK_LEFT, &POINT::x, -2},
                                         {VK_RIGHT, &POINT::x, +2},
                                         {VK_UP, &POINT::y, -2},
                                         {VK_DOWN, &POINT::y, +2}};
        for (const Step &step : steps) {
            if (GetAsyncKeyState(step.key) == 0)
                continue;
            const LONG limit = step.axis == &POINT::x ? shared.ScreenWidthPx : shared.ScreenHeightPx;
            const LONG position = CursorPos.*step.axis;
            if (step.delta < 0 ? position <= 0 : position >= limit)
                return;
            GetCursorPos(&CursorPos);
            CursorPos.*step.axis += step.delta;
            SetCursorPos(CursorPos.x, CursorPos.y);
        }
    }

    if (GetAsyncKeyState(VK_ESCAPE) != 0) {
        endCaptureFromTimer();
        return;
    }
    ExitOnBothButtons();
}

void Form2::ExitOnBothButtons()
{
    // Both buttons are asked on every tick, right first, and only then combined: each
    // query also clears its own pressed-since bit, so an earlier left click (a fill, a
    // line's release) cannot join a later right click into an exit.
    const bool right = GetAsyncKeyState(VK_RBUTTON) != 0;
    const bool left = GetAsyncKeyState(VK_LBUTTON) != 0;
    if (!right || !left)
        return;
    endCaptureFromTimer();
}

// The timer's way out: the palette, if open, is hidden and lets the cursor go first.
void Form2::endCaptureFromTimer()
{
    Timer1.setEnabled(false);
    if (shared.PaletteOpen == 1) {
        ClipCursor(nullptr);
        if (forms::Form4)
            forms::Form4->Hide();
    }
    プログラム終了();
}

// ---- The end of a capture --------------------------------------------------------------

void Form2::markEndOfCapture()
{
    if (!FirstPressAfterCapture)
        FirstPressAfterCapture = platform::nextKeyPressMark();
}

void Form2::プログラム終了()
{
    markEndOfCapture();
    Timer1.setEnabled(false);
    Sleep(250);
    // The canvas goes away here, usually from inside one of its own handlers: nothing
    // below touches it.
    forms::unloadAndDrop(forms::Form2);
    Sleep(200);
    showToolbarAfterCapture();
}

void showToolbarAfterCapture()
{
    if (shared.MainFormHidden != 0)
        return;
    ::Form1 *toolbar = forms::Form1;
    if (toolbar == nullptr)
        return;
    toolbar->setVisible(true);
    toolbar->Show();
    ShowWindow(toolbar->hWnd(), SW_RESTORE);
    SetWindowPos(toolbar->hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Form2::Form_Unload(int16_t &cancel)
{
    shared.CurrentMode = ModeMarker;
    Timer1.setEnabled(false);
    if (forms::Form2 == this)
        forms::Form2 = nullptr;
    // The keys and buttons pressed during the capture were the canvas's: none of them is
    // a hotkey or a click for the toolbar after it (the Home or Shift+Ctrl that the
    // hotkey timer, stopped meanwhile, never asked about would open the next capture).
    // A hotkey pressed after the end began (Escape, then Home at once) is the next one.
    markEndOfCapture();
    platform::forgetKeyPressesBefore(*FirstPressAfterCapture);
    if (forms::Form1) {
        forms::Form1->Timer1.setEnabled(true);
        forms::Form1->Timer1.countPressesFrom(*FirstPressAfterCapture);
    }
    SetCursorPos(CursorPos.x, CursorPos.y);
    // The capture's monitor was the screen until here; the toolbar and the settings
    // dialog live on the whole desktop.
    Screen::useWholeDesktop();
    MouseWheel::UnhookWheel();
    windows::holdKeyboard(nullptr);
    // The display is switched on whatever it was before the capture.
    SystemParametersInfoA(SPI_SETSHOWIMEUI, 1, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

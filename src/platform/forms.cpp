/*
 * Implements forms, which pair a toolkit widget with a window record whose messages become form
 * events, and the screen, message box, timing and clipboard calls around them. Callers measure in
 * twips and positions count from the origin of the screen area in use, while window records hold
 * desktop pixels, so getters and setters convert between the two. Showing, hiding or placing a
 * form loads it first; reading its position does not. Unloading runs the form's own event, which
 * can refuse, then tears down the window and controls.
 */
#include "platform/forms.h"


#include "platform/screen_area.h"
#include "platform/windows.h"
#include "raster/raster.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <utility>

namespace {

// Depends on the current resolution: 1500 twips are 100 pixels at 96 dpi (15 twips each) but 150
// at 144 dpi (10 each).
int pixelsFromTwips(int32_t twips)
{
    return raster::nearest(double(twips) / twipsPerPixel());
}

// A pixel is at least 5 twips, since the resolution is capped at 288, so rounding to whole twips
// loses less than a pixel and pixelsFromTwips gives the same pixel count back.
int32_t twipsFromPixels(int pixels)
{
    return raster::nearest(pixels * twipsPerPixel());
}

// The shift argument of the form events: 1 Shift, 2 Ctrl, 4 Alt.
int16_t shiftState()
{
    // Reads the keys as they are when the event is dispatched, not from the message. Shift and Alt
    // together give 5.
    platform::InputService &input = platform::input();
    return int16_t((input.isKeyDown(VK_SHIFT) ? 1 : 0) | (input.isKeyDown(VK_CONTROL) ? 2 : 0)
                   | (input.isKeyDown(VK_MENU) ? 4 : 0));
}

// The buttons down during a move, combined as 1 left, 2 right and 4 middle; left and middle
// together give 5.
int16_t buttonsHeld(WPARAM keys)
{
    return int16_t(((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0)
                   | ((keys & MK_MBUTTON) ? 4 : 0));
}

}  // namespace

// ---- Form --------------------------------------------------------------------------

Form::Form(QString name) : m_name(std::move(name)) {}

// A form destroyed while loaded drops its widget outright instead of keeping it as a spare. The
// window has to go too, because its handler holds a bare pointer to this form.
Form::~Form()
{
    // No events run here: the derived form is already gone.
    if (!m_loaded)
        return;
    windows::destroyWindow(m_window);
    delete m_widget;
}

Qt::WindowFlags Form::windowFlags() const
{
    return Qt::Window;
}

namespace {

// Top-level windows kept hidden between two loads of a form that asks for it, by form
// name. A fresh toolkit window costs its first paint a new backing store (about 10 ms at
// 1920 x 1080, 50 ms at 3840 x 2160); the canvas, opened for every capture, reuses one.
std::map<QString, QPointer<QWidget>> &spareWindows()
{
    // QPointer turns null when its widget is deleted elsewhere, so an entry may exist without a
    // widget and users must check for that.
    static std::map<QString, QPointer<QWidget>> spares;
    return spares;
}

// Hands the widget over to the caller: the entry is erased, so two forms of the same name can't
// share one window. Returns null if nothing was kept or the widget has since been deleted.
QWidget *takeSpareWindow(const QString &name)
{
    auto it = spareWindows().find(name);
    if (it == spareWindows().end())
        return nullptr;
    QWidget *widget = it->second.data();
    spareWindows().erase(it);
    return widget;
}

void keepSpareWindow(const QString &name, QWidget *widget)
{
    // One spare per name. An older one is deleted, unless it is the very widget being kept, which
    // must survive.
    QPointer<QWidget> &slot = spareWindows()[name];
    if (slot && slot != widget)
        delete slot.data();
    slot = widget;
}

}  // namespace

// Makes or reuses the spare that the next Load of this name will take, and paints its first frame
// ahead of time. Does nothing for a loaded form, whose widget is already in use.
void Form::prepareWindow(QRect pixels, const QImage &firstFrame)
{
    if (m_loaded || !keepsWindowWhenUnloaded() || !platform::windowing().keepsWindowsMadeAhead())
        return;
    QPointer<QWidget> &slot = spareWindows()[m_name];
    if (!slot) {
        slot = new QWidget(nullptr, windowFlags());
        slot->setObjectName(m_name);
    }
    slot->setGeometry(pixels);
    slot->winId();  // the native window, unmapped
    prepaintWindow(*slot, pixels.size(), firstFrame);
}

void Form::Load()
{
    if (m_loaded)
        return;
    // Set before anything else, so that createControls and Form_Load may call setWidth, Show and
    // the like: their own Load returns at once instead of starting a second load.
    m_loaded = true;
    m_widget = keepsWindowWhenUnloaded() ? takeSpareWindow(m_name) : nullptr;
    if (!m_widget) {
        m_widget = new QWidget(nullptr, windowFlags());
        m_widget->setObjectName(m_name);
    }
    m_window = windows::createWindow(m_name);
    m_window->widget = m_widget;
    m_window->defaultHandler = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return handleMessage(msg, wParam, lParam);
    };
    windows::changed(m_window);
    // Controls come before Form_Load, so the event can already fill them in.
    createControls();
    Form_Load();
}

// Returns false, with the form left fully loaded, when Form_Unload sets cancel; an unloaded form
// counts as success.
bool Form::Unload()
{
    if (!m_loaded)
        return true;
    int16_t cancel = 0;
    // Runs while the form still counts as loaded, so the event can read its position and controls.
    Form_Unload(cancel);
    if (cancel != 0)
        return false;
    HWND window = m_window;
    QWidget *widget = m_widget;
    // The form counts as unloaded before its window is destroyed, so a call arriving meanwhile
    // finds Visible false and Left 0 rather than a dying window. The locals keep what the teardown
    // still needs.
    m_window = nullptr;
    m_loaded = false;
    windows::destroyWindow(window);
    // Comes before the widget is hidden or deleted, so a spare goes back without this form's
    // controls.
    destroyControls();
    m_widget = nullptr;
    if (keepsWindowWhenUnloaded()) {
        widget->hide();
        keepSpareWindow(m_name, widget);
    } else {
        delete widget;
    }
    return true;
}

void Form::Show()
{
    Load();
    windows::setVisible(m_window, true);
    windows::raise(m_window);
    // Focus is given only if the window still exists after being shown and raised.
    if (windows::isWindow(m_window))
        platform::windowing().focusWindow(*m_window);
}

void Form::Hide()
{
    // Hiding an unloaded form loads it, Form_Load included, and leaves it hidden.
    Load();
    windows::setVisible(m_window, false);
}

bool Form::Visible() const
{
    return m_loaded && windows::isWindow(m_window) && m_window->visible;
}

void Form::setVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

int32_t Form::Left() const
{
    // An unloaded form reports 0 and stays unloaded, unlike in the setters.
    return m_loaded ? twipsFromPixels(platform::screenFromDesktop(m_window->rect.topLeft()).x()) : 0;
}

int32_t Form::Top() const
{
    return m_loaded ? twipsFromPixels(platform::screenFromDesktop(m_window->rect.topLeft()).y()) : 0;
}

int32_t Form::Width() const
{
    return m_loaded ? twipsFromPixels(m_window->rect.width()) : 0;
}

int32_t Form::Height() const
{
    return m_loaded ? twipsFromPixels(m_window->rect.height()) : 0;
}

void Form::setLeft(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
    // The inverse of Left: with the screen area starting at x 1920, 1500 twips at 96 dpi put the
    // left edge at desktop pixel 2020. The width is kept.
    rect.moveLeft(pixelsFromTwips(twips) + platform::screenOrigin().x());
    windows::setRect(m_window, rect);
}

void Form::setTop(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
    rect.moveTop(pixelsFromTwips(twips) + platform::screenOrigin().y());
    windows::setRect(m_window, rect);
}

void Form::setWidth(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
    // A negative size becomes 0.
    rect.setWidth(std::max(pixelsFromTwips(twips), 0));
    windows::setRect(m_window, rect);
}

void Form::setHeight(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
    rect.setHeight(std::max(pixelsFromTwips(twips), 0));
    windows::setRect(m_window, rect);
}

void Form::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    Load();
    const QPoint topLeft =
        platform::desktopFromScreen(QPoint(pixelsFromTwips(left), pixelsFromTwips(top)));
    // Position and size go in one setRect, so no half-moved rectangle is ever applied.
    windows::setRect(m_window, QRect(topLeft, QSize(std::max(pixelsFromTwips(width), 0),
                                                    std::max(pixelsFromTwips(height), 0))));
}

void Form::PopupMenu(const std::vector<MenuItem> &items)
{
    QStringList captions;
    captions.reserve(qsizetype(items.size()));
    for (const MenuItem &item : items)
        captions.append(item.caption);
    const int chosen = platform::shell().popupMenu(captions, platform::input().cursorPos());
    // The answer is an index into items, since captions were added in the same order, separators
    // included. Negative means nothing was chosen, and a "-" line has no action.
    if (chosen < 0 || chosen >= int(items.size()) || items[size_t(chosen)].caption == QLatin1String("-"))
        return;
    // A copy: the action may change or destroy the menu it came from.
    const std::function<void()> action = items[size_t(chosen)].onClick;
    if (action)
        action();
}

LRESULT Form::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        // Form_Unload may refuse, in which case the window stays open.
        Unload();
        return 0;
    case WM_MOUSEMOVE:
        // The coordinate macros give signed values, so positions left of or above the window stay
        // negative in twips.
        Form_MouseMove(buttonsHeld(wParam), shiftState(), float(GET_X_LPARAM(lParam) * twipsPerPixel()),
                       float(GET_Y_LPARAM(lParam) * twipsPerPixel()));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
        // Here the one button that changed, unlike the combined mask sent with a move.
        const int16_t button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) ? 1
            : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)                  ? 2
                                                                              : 4;
        const float x = float(GET_X_LPARAM(lParam) * twipsPerPixel());
        const float y = float(GET_Y_LPARAM(lParam) * twipsPerPixel());
        if (down)
            Form_MouseDown(button, shiftState(), x, y);
        else
            Form_MouseUp(button, shiftState(), x, y);
        return 0;
    }
    case WM_KEYDOWN: {
        int16_t keyCode = int16_t(wParam);
        Form_KeyDown(keyCode, shiftState());
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Screen and App ----------------------------------------------------------------

namespace {
int16_t g_mousePointer = 0;
QString g_programPath;
int g_dotsPerInch = 96;
}  // namespace

double twipsPerPixel()
{
    return 1440.0 / g_dotsPerInch;
}

int Screen::dotsPerInch()
{
    return g_dotsPerInch;
}

void Screen::setDotsPerInch(int dpi)
{
    // Keeps twipsPerPixel between 15 and 5, so it can't divide by zero. A change leaves existing
    // window rectangles alone but alters the twips they report.
    g_dotsPerInch = std::clamp(dpi, 96, 288);
}

int32_t Screen::Width()
{
    return twipsFromPixels(platform::screenArea().width());
}

int32_t Screen::Height()
{
    return twipsFromPixels(platform::screenArea().height());
}

int Screen::WidthPixels()
{
    // Goes through twips and back: 1366 pixels at 110 dpi are 17882 twips, which round to 1366
    // again.
    return raster::nearest(Width() / twipsPerPixel());
}

int Screen::HeightPixels()
{
    return raster::nearest(Height() / twipsPerPixel());
}

namespace {

platform::Monitors monitorsOnScreen()
{
    platform::Monitors monitors = platform::screen().monitors();
    const QPoint origin = platform::screenOrigin();
    // Shifts the monitors into the coordinates forms use: one starting at x 1920 starts at 0 when
    // the screen area begins there.
    for (platform::Monitor &monitor : monitors)
        monitor.geometry.translate(-origin);
    return monitors;
}

}  // namespace

QRect Screen::primaryMonitor()
{
    return platform::primaryMonitor(monitorsOnScreen()).geometry;
}

QRect Screen::monitorOf(QRect window)
{
    const platform::Monitors monitors = monitorsOnScreen();
    if (const platform::Monitor *holding = platform::monitorHolding(monitors, window))
        return holding->geometry;
    // When no monitor is found to hold the window, its centre decides.
    return platform::monitorAt(monitors, window.center()).geometry;
}

QRect Screen::placeSaved(QRect saved)
{
    return platform::placeSaved(monitorsOnScreen(), saved);
}

void Screen::useMonitorUnderPointer()
{
    platform::useMonitorUnderPointer();
}

void Screen::useWholeDesktop()
{
    platform::useWholeDesktop();
}

bool Screen::isOneMonitor()
{
    // Compares the area in use with the whole desktop, so a desktop whose single monitor fills it
    // gives false.
    return platform::screenArea() != QRect(QPoint(0, 0), platform::screen().screenSize());
}

int16_t Screen::MousePointer()
{
    return g_mousePointer;
}

void Screen::setMousePointer(int16_t pointer)
{
    g_mousePointer = pointer;
    // Only pointer 11 shows the busy cursor; any other value turns it off, though the number is
    // still remembered.
    platform::shell().setBusyCursor(pointer == 11);
}

QString App::Path()
{
    return g_programPath.isEmpty() ? QCoreApplication::applicationDirPath() : g_programPath;
}

void App::setPath(const QString &path)
{
    g_programPath = path;
}

bool App::PrevInstance()
{
    // The lock is taken once per backend: asking again would find our own lock.
    static int askedGeneration = -1;
    static bool otherInstance = false;
    if (askedGeneration != platform::backendGeneration()) {
        const QString executable = QCoreApplication::applicationFilePath();
        otherInstance = !platform::shell().acquireInstanceLock(executable);
        askedGeneration = platform::backendGeneration();
    }
    return otherInstance;
}

// ---- Message boxes, events, clock --------------------------------------------------

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    using Shell = platform::ShellService;
    // The low three bits pick the buttons and the rest is left for flags such as vbQuestion. Any
    // kind other than vbYesNo gets a plain OK box.
    const bool yesNo = (buttons & 0x7) == vbYesNo;
    const Shell::Answer answer = platform::shell().messageBox(
        prompt, title, yesNo ? Shell::Buttons::YesNo : Shell::Buttons::Ok, (buttons & vbQuestion) != 0);
    switch (answer) {
    case Shell::Answer::Yes:
        return vbYes;
    case Shell::Answer::No:
        return vbNo;
    case Shell::Answer::Ok:
    default:
        return vbOK;
    }
}

void DoEvents()
{
    platform::clock().processEvents();
}

// Makes the whole step last about ms, work included: of 20 ms, work taking 15 leaves 5 to sleep,
// and work taking 30 leaves none.
void SleepDoing(int ms, const std::function<void()> &work)
{
    const qint64 started = platform::clock().monotonicMs();
    if (work)
        work();
    const qint64 spent = platform::clock().monotonicMs() - started;
    // The comparison also keeps the difference positive before it becomes an unsigned DWORD.
    if (spent < ms)
        Sleep(DWORD(ms - spent));
}

void End()
{
    platform::clock().exitProcess(0);
}

QDateTime Now()
{
    return platform::clock().localDateTime();
}

// ---- Clipboard ---------------------------------------------------------------------

void Clipboard::Clear()
{
    platform::shell().clearClipboard();
}

bool Clipboard::GetFormat(int format)
{
    if (format != vbCFBitmap)
        return false;
    const std::optional<QImage> image = platform::shell().clipboardImage();
    return image && !image->isNull();
}

// Gives a null image for another format or an empty clipboard, and otherwise Format_RGB32, so
// callers handle a single pixel layout.
QImage Clipboard::GetData(int format)
{
    if (format != vbCFBitmap)
        return QImage();
    const std::optional<QImage> image = platform::shell().clipboardImage();
    if (!image || image->isNull())
        return QImage();
    return image->format() == QImage::Format_RGB32 ? *image
                                                   : image->convertToFormat(QImage::Format_RGB32);
}


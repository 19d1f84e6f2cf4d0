#include "platform/forms.h"


#include "platform/raster.h"
#include "platform/windows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <utility>

namespace {

using platform::backend;

int pixelsFromTwips(int32_t twips)
{
    return raster::nearest(double(twips) / TwipsPerPixel);
}

// The shift argument of the form events: 1 Shift, 2 Ctrl, 4 Alt.
int16_t shiftState()
{
    platform::Backend &b = backend();
    return int16_t((b.isKeyDown(VK_SHIFT) ? 1 : 0) | (b.isKeyDown(VK_CONTROL) ? 2 : 0)
                   | (b.isKeyDown(VK_MENU) ? 4 : 0));
}

int16_t buttonsHeld(WPARAM keys)
{
    return int16_t(((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0)
                   | ((keys & MK_MBUTTON) ? 4 : 0));
}

}  // namespace

// ---- Form --------------------------------------------------------------------------

Form::Form(QString name) : m_name(std::move(name)) {}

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
    static std::map<QString, QPointer<QWidget>> spares;
    return spares;
}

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
    QPointer<QWidget> &slot = spareWindows()[name];
    if (slot && slot != widget)
        delete slot.data();
    slot = widget;
}

}  // namespace

void Form::Load()
{
    if (m_loaded)
        return;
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
    createControls();
    Form_Load();
}

bool Form::Unload()
{
    if (!m_loaded)
        return true;
    int16_t cancel = 0;
    Form_Unload(cancel);
    if (cancel != 0)
        return false;
    HWND window = m_window;
    QWidget *widget = m_widget;
    m_window = nullptr;
    m_loaded = false;
    windows::destroyWindow(window);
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
    if (windows::isWindow(m_window))
        backend().focusWindow(*m_window);
}

void Form::Hide()
{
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
    return m_loaded ? m_window->rect.x() * TwipsPerPixel : 0;
}

int32_t Form::Top() const
{
    return m_loaded ? m_window->rect.y() * TwipsPerPixel : 0;
}

int32_t Form::Width() const
{
    return m_loaded ? m_window->rect.width() * TwipsPerPixel : 0;
}

int32_t Form::Height() const
{
    return m_loaded ? m_window->rect.height() * TwipsPerPixel : 0;
}

void Form::setLeft(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
    rect.moveLeft(pixelsFromTwips(twips));
    windows::setRect(m_window, rect);
}

void Form::setTop(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
    rect.moveTop(pixelsFromTwips(twips));
    windows::setRect(m_window, rect);
}

void Form::setWidth(int32_t twips)
{
    Load();
    QRect rect = m_window->rect;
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
    windows::setRect(m_window, QRect(pixelsFromTwips(left), pixelsFromTwips(top),
                                     std::max(pixelsFromTwips(width), 0),
                                     std::max(pixelsFromTwips(height), 0)));
}

void Form::PopupMenu(const std::vector<MenuItem> &items)
{
    QStringList captions;
    captions.reserve(qsizetype(items.size()));
    for (const MenuItem &item : items)
        captions.append(item.caption);
    const int chosen = backend().popupMenu(captions, backend().cursorPos());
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
        Unload();
        return 0;
    case WM_MOUSEMOVE:
        Form_MouseMove(buttonsHeld(wParam), shiftState(), float(GET_X_LPARAM(lParam) * TwipsPerPixel),
                       float(GET_Y_LPARAM(lParam) * TwipsPerPixel));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
        const int16_t button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) ? 1
            : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)                  ? 2
                                                                              : 4;
        const float x = float(GET_X_LPARAM(lParam) * TwipsPerPixel);
        const float y = float(GET_Y_LPARAM(lParam) * TwipsPerPixel);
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

// ---- Timer -------------------------------------------------------------------------

namespace {

bool g_inputGate = true;

// The sleeping input-driven timers, woken together when input arrives. The listener is
// given to each backend once.
std::vector<Timer *> &sleepingTimers()
{
    static std::vector<Timer *> timers;
    return timers;
}

int g_listenerGeneration = -1;

}  // namespace

// Wakes every sleeping timer; each starts at once.
struct TimerWaker {
    static void wakeAll()
    {
        const std::vector<Timer *> timers = std::exchange(sleepingTimers(), {});
        for (Timer *timer : timers)
            timer->wake();
    }
    static void listen()
    {
        if (g_listenerGeneration == platform::backendGeneration())
            return;
        g_listenerGeneration = platform::backendGeneration();
        sleepingTimers().clear();  // a sleeping timer of an earlier backend has no id here
        backend().setInputListener([] { wakeAll(); });
    }
};

Timer::Timer(std::function<void()> tick) : m_tick(std::move(tick)) {}

Timer::~Timer()
{
    *m_alive = false;
    stop();
}

void Timer::setInterval(int32_t ms)
{
    m_interval = ms;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void Timer::setInputDriven(std::function<bool()> stillNeeded)
{
    m_inputDriven = true;
    m_stillNeeded = std::move(stillNeeded);
    restart();
}

void Timer::setInputGateEnabled(bool enabled)
{
    g_inputGate = enabled;
    if (!enabled)
        TimerWaker::wakeAll();
}

bool Timer::inputGateEnabled()
{
    return g_inputGate;
}

bool Timer::isGated() const
{
    return m_inputDriven && g_inputGate && platform::hasBackend();
}

void Timer::stop()
{
    if (m_asleep) {
        std::erase(sleepingTimers(), this);
        m_asleep = false;
    }
    m_quietGeneration.reset();
    if (m_id != 0 && platform::hasBackend() && m_generation == platform::backendGeneration())
        backend().stopTimer(m_id);
    m_id = 0;
}

void Timer::restart()
{
    stop();
    if (!m_enabled || m_interval <= 0 || !platform::hasBackend())
        return;
    m_firstPressSinceTick = backend().pressCount() + 1;
    startBackendTimer(-1);
}

void Timer::startBackendTimer(int firstDueMs)
{
    m_generation = platform::backendGeneration();
    m_id = backend().startTimer(
        m_interval,
        [this, alive = m_alive] {
            if (*alive)
                fire();
        },
        firstDueMs);
}

void Timer::fallAsleep()
{
    TimerWaker::listen();
    if (m_id != 0 && m_generation == platform::backendGeneration())
        backend().stopTimer(m_id);
    m_id = 0;
    m_asleep = true;
    sleepingTimers().push_back(this);
}

void Timer::wake()
{
    m_asleep = false;
    m_quietGeneration.reset();
    if (m_enabled && m_interval > 0 && platform::hasBackend())
        startBackendTimer(0);
}

void Timer::fire()
{
    if (m_running || !m_tick)
        return;
    const bool gated = isGated();
    std::optional<quint64> before;
    bool downBefore = true;
    if (gated) {
        before = backend().inputGeneration();
        downBefore = !before || backend().isAnyKeyDown();
        if (!downBefore && m_quietGeneration == before && !(m_stillNeeded && m_stillNeeded())) {
            fallAsleep();
            return;
        }
    }
    m_running = true;
    const int id = m_id;
    const std::shared_ptr<bool> alive = m_alive;
    // A copy: the tick may replace itself with setTick.
    const std::function<void()> tick = m_tick;
    // The tick counts the presses made since the previous one began.
    const platform::PressHorizon horizon(m_firstPressSinceTick);
    m_firstPressSinceTick = backend().pressCount() + 1;
    tick();
    if (!*alive)
        return;
    m_running = false;
    // Whatever the tick did to the timer itself (stopped, restarted) left it unjudged.
    if (gated && m_id == id && id != 0 && !downBefore && backend().inputGeneration() == before
        && !backend().isAnyKeyDown())
        m_quietGeneration = before;
    else
        m_quietGeneration.reset();
}

// ---- Screen and App ----------------------------------------------------------------

namespace {
int16_t g_mousePointer = 0;
QString g_programPath;
}  // namespace

int32_t Screen::Width()
{
    return backend().screenSize().width() * TwipsPerPixel;
}

int32_t Screen::Height()
{
    return backend().screenSize().height() * TwipsPerPixel;
}

int Screen::WidthPixels()
{
    return raster::nearest(Width()) / raster::nearest(TwipsPerPixelX());
}

int Screen::HeightPixels()
{
    return raster::nearest(Height()) / raster::nearest(TwipsPerPixelY());
}

int16_t Screen::MousePointer()
{
    return g_mousePointer;
}

void Screen::setMousePointer(int16_t pointer)
{
    g_mousePointer = pointer;
    backend().setBusyCursor(pointer == 11);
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
        otherInstance = !backend().acquireInstanceLock(QCoreApplication::applicationFilePath());
        askedGeneration = platform::backendGeneration();
    }
    return otherInstance;
}

// ---- Message boxes, events, clock --------------------------------------------------

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    using Shell = platform::ShellService;
    const bool yesNo = (buttons & 0x7) == vbYesNo;
    const Shell::Answer answer = backend().messageBox(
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
    backend().processEvents();
}

void End()
{
    platform::backend().exitProcess(0);
}

QDateTime Now()
{
    return backend().localDateTime();
}

// ---- Clipboard ---------------------------------------------------------------------

void Clipboard::Clear()
{
    backend().clearClipboard();
}

bool Clipboard::GetFormat(int format)
{
    if (format != vbCFBitmap)
        return false;
    const std::optional<QImage> image = backend().clipboardImage();
    return image && !image->isNull();
}

QImage Clipboard::GetData(int format)
{
    if (format != vbCFBitmap)
        return QImage();
    const std::optional<QImage> image = backend().clipboardImage();
    if (!image || image->isNull())
        return QImage();
    return image->format() == QImage::Format_RGB32 ? *image
                                                   : image->convertToFormat(QImage::Format_RGB32);
}


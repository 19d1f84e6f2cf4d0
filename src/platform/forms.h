#pragma once
// The form runtime: forms with Load/Unload and twips geometry, timers, the screen and
// the application object, the hidden string list, message boxes, DoEvents and the clock.
// All waits and ticks go through the backend's clock.

#include "platform/backend.h"
#include "platform/picture_box.h"
#include "platform/win32.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

constexpr int TwipsPerPixel = 15;

// ---- Form --------------------------------------------------------------------------

struct MenuItem {
    QString caption;  // "-" is a separator
    std::function<void()> onClick;
};

class Form {
public:
    explicit Form(QString name);
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    // Creates the window (a hidden top-level widget and its window record), then
    // createControls() and Form_Load(), unless loaded already. The form counts as loaded
    // from the start, so Form_Load may show or move it.
    void Load();
    // Runs Form_Unload; unless it cancels, destroys the window record, then
    // destroyControls(), then the widget. True when unloaded (or not loaded at all).
    bool Unload();
    bool isLoaded() const { return m_loaded; }

    void Show();  // loads if needed, makes visible, raises within its band, focuses
    void Hide();  // loads if needed (hidden), hides
    bool Visible() const;
    void setVisible(bool visible);  // Show() or Hide()

    // Geometry in twips (outer size, frame included): the window record's pixels times
    // 15; a setter rounds to the nearest pixel (a half to even) and loads the form first.
    // An unloaded form reads as 0.
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    void setLeft(int32_t twips);
    void setTop(int32_t twips);
    void setWidth(int32_t twips);
    void setHeight(int32_t twips);
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);

    HWND hWnd() const { return m_window; }
    QWidget *widget() const { return m_widget; }
    const QString &name() const { return m_name; }

    // A modal popup menu at the cursor; the chosen item's onClick runs before it returns.
    void PopupMenu(const std::vector<MenuItem> &items);

    // Events. The mouse events get the message's button (the held buttons for a move),
    // the shift bits 1 Shift, 2 Ctrl, 4 Alt and x, y in twips of the client area.
    virtual void Form_Load() {}
    virtual void Form_Unload(int16_t &cancel) {}
    virtual void Form_MouseDown(int16_t button, int16_t shift, float x, float y) {}
    virtual void Form_MouseMove(int16_t button, int16_t shift, float x, float y) {}
    virtual void Form_MouseUp(int16_t button, int16_t shift, float x, float y) {}
    virtual void Form_KeyDown(int16_t &keyCode, int16_t shift) {}

protected:
    // Builds the widgets and controls of the form inside `widget()` (called by Load
    // before Form_Load). The default makes an empty window.
    virtual void createControls() {}
    // Tears down what createControls built (called by Unload after the window record is
    // gone, while the widget still exists, so that controls may delete their widgets).
    virtual void destroyControls() {}
    // Widget flags of the top-level window (frameless, tool window, ...).
    virtual Qt::WindowFlags windowFlags() const;
    // True for a form whose top-level window is kept hidden when it unloads and reused,
    // empty of controls, by the next instance that loads under the same name.
    virtual bool keepsWindowWhenUnloaded() const { return false; }

private:
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    QString m_name;
    bool m_loaded = false;
    HWND m_window = nullptr;
    QWidget *m_widget = nullptr;
};

// ---- Timer -------------------------------------------------------------------------

class Timer {
public:
    explicit Timer(std::function<void()> tick = {});
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    // An interval of 0 or less gives no ticks.
    int32_t Interval() const { return m_interval; }
    void setInterval(int32_t ms);  // restarts a running timer
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);  // enabling (again) restarts the countdown
    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }

    // An input-driven timer: its ticks read only the input and what input changes, so a
    // tick that finds nothing down and leaves the input state as it found it (it cleared
    // no pressed-since bit) has seen nothing and done nothing, and so would the next one
    // while the input rests. The timer then sleeps, with no backend timer running, until
    // input arrives, and runs its next tick at once. `stillNeeded`, when given, keeps it
    // ticking while it answers true (state that changes with time rather than input).
    void setInputDriven(std::function<bool()> stillNeeded = {});
    // On by default; off runs every tick, for tests that compare both.
    static void setInputGateEnabled(bool enabled);
    static bool inputGateEnabled();
    bool isAsleep() const { return m_asleep; }
    // The next tick counts the presses from `mark` (platform::nextKeyPressMark) on, not
    // only those since the timer was started: a timer started again after a wait lets the
    // presses made during the wait count.
    void countPressesFrom(uint64_t mark) { m_firstPressSinceTick = mark; }

private:
    friend struct TimerWaker;
    void restart();
    void stop();
    void fire();
    void fallAsleep();
    void wake();
    void startBackendTimer(int firstDueMs);
    bool isGated() const;
    std::function<void()> m_tick;
    int32_t m_interval = 0;
    bool m_enabled = false;
    bool m_running = false;  // inside a tick: never re-entered
    int m_id = 0;
    int m_generation = 0;  // the backend generation m_id belongs to
    bool m_inputDriven = false;
    std::function<bool()> m_stillNeeded;
    bool m_asleep = false;
    // The input generation a tick left unchanged with nothing down: while it stays so,
    // ticks are skipped.
    std::optional<quint64> m_quietGeneration;
    // The first press made after the previous tick began, or after the timer started
    // (InputService::pressCount() + 1 then): an older one was there before this timer
    // last looked, and its ticks do not count it.
    std::optional<quint64> m_firstPressSinceTick;
    // Cleared by the destructor, so that a tick that deletes its own timer returns safely.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// ---- Screen and App ----------------------------------------------------------------

namespace Screen {
int32_t Width();   // twips
int32_t Height();  // twips
inline int16_t TwipsPerPixelX() { return TwipsPerPixel; }
inline int16_t TwipsPerPixelY() { return TwipsPerPixel; }
// The full-screen block size of a screen copy in pixels: the screen in twips divided by
// the twips per pixel, each operand rounded first.
int WidthPixels();
int HeightPixels();
int16_t MousePointer();
void setMousePointer(int16_t pointer);  // 0 default, 11 hourglass (the backend's busy cursor)
}  // namespace Screen

namespace App {
// The program folder (the executable's folder); tests may point it elsewhere, an empty
// path restores the default.
QString Path();
void setPath(const QString &path);
// True when another live instance of this executable is running (asks each backend
// once and keeps the answer).
bool PrevInstance();
}  // namespace App

// ---- The hidden list box used as a string list -------------------------------------

class StringList {
public:
    void AddItem(const QString &item) { m_items.append(item); }
    void Clear() { m_items.clear(); }
    // Long, not the list box's Integer: a folder listed into it may hold more than
    // 32,767 names, and a count that wrapped would page through nothing. (No list in
    // memory comes near the Long's limit.)
    int32_t ListCount() const { return int32_t(m_items.size()); }
    QString List(int index) const {  // out of range gives an empty string
        return index >= 0 && index < m_items.size() ? m_items.at(index) : QString();
    }

private:
    QStringList m_items;
};

// ---- Message boxes, events, clock --------------------------------------------------

constexpr int vbOKOnly = 0, vbYesNo = 4, vbQuestion = 32;
constexpr int vbOK = 1, vbYes = 6, vbNo = 7;
// Modal; `buttons` is vbOKOnly or vbYesNo, optionally with vbQuestion. Returns vbOK,
// vbYes or vbNo.
int MsgBox(const QString &prompt, int buttons, const QString &title);

void DoEvents();
// The End statement: the process ends at once, no handler runs after it.
void End();
QDateTime Now();

// ---- Clipboard (format 2 is a bitmap) ----------------------------------------------

namespace Clipboard {
constexpr int vbCFBitmap = 2;
void Clear();
bool GetFormat(int format);
QImage GetData(int format);  // Format_RGB32; a null image when there is no bitmap
}  // namespace Clipboard

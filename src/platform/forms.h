#pragma once
// The form runtime: forms with Load/Unload and twips geometry, timers (forms_timer.h,
// included here), the screen and the application object, the hidden string list,
// message boxes, DoEvents and the clock. All waits and ticks go through the backend's
// clock.

#include "platform/backend.h"
#include "platform/forms_timer.h"
#include "platform/picture_box.h"
#include "platform/win32.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// Twips per pixel: 1440 / the display's dots per inch (Screen::dotsPerInch), 15 at
// 96 dpi, 10 at 144, 7.5 at 192. Window designs given in twips grow with the display's
// resolution; what is measured in pixels (the screen, the canvas) stays in device pixels.
double twipsPerPixel();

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

    // For a form that keeps its window between loads (keepsWindowWhenUnloaded), before
    // it loads: makes that window if there is none yet, unshown, at `pixels` (screen
    // pixels), with the toolkit's backing store sized, and writes `firstFrame` (when not
    // null) into that store, so that the first showing paints into memory that is already
    // there, as every later one does, and a picture box showing exactly that frame copies
    // nothing (see prepaintWindow). A loaded form is left alone.
    void prepareWindow(QRect pixels, const QImage &firstFrame = QImage());

    void Show();  // loads if needed, makes visible, raises within its band, focuses
    void Hide();  // loads if needed (hidden), hides
    bool Visible() const;
    void setVisible(bool visible);  // Show() or Hide()

    // Geometry in twips (outer size, frame included): the window record's pixels times
    // the twips per pixel, to the nearest twip; a setter rounds to the nearest pixel (a half to even) and loads the form first.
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

// ---- Screen and App ----------------------------------------------------------------

namespace Screen {
int32_t Width();   // twips
int32_t Height();  // twips
// Single, as the form language has them: 7.5 at 192 dpi is no whole number.
inline float TwipsPerPixelX() { return float(twipsPerPixel()); }
inline float TwipsPerPixelY() { return float(twipsPerPixel()); }
// The display's resolution the windows are laid out for, read once at start (96 until
// set). A value outside 96 to 288 is taken as the nearest end: the windows never shrink
// below their designs, and at three times its design the toolbar is 450 pixels wide, still
// short of the tray's mouse messages (512 and up) that reach it as a move's x.
int dotsPerInch();
void setDotsPerInch(int dpi);
// The full-screen block size of a screen copy in pixels: the screen in twips divided by
// the twips per pixel, to the nearest pixel (a whole screen in twips is within half a
// twip of its pixels, so this gives them back at every resolution).
int WidthPixels();
int HeightPixels();
int16_t MousePointer();
void setMousePointer(int16_t pointer);  // 0 default, 11 hourglass (the backend's busy cursor)

// The desktop's monitors, for the windows that belong to one (the toolbar, the settings
// dialog), in the screen's coordinates and pixels. During a capture the screen is the
// captured monitor itself.
QRect primaryMonitor();
// The monitor that holds the centre of `window`; the nearest one where none does.
QRect monitorOf(QRect window);
// Where a window saved at `saved` shows now: there while it lies on a monitor, else
// centred on the primary monitor (the projector it was on is gone).
QRect placeSaved(QRect saved);
// True while the screen is one monitor of several (a capture is open on it).
bool isOneMonitor();
// From a capture's start (or a buffer's fill) to its end the screen is the monitor under
// the pointer: Width, Height, the screen's device context, the cursor and every form's
// Left and Top are that monitor's. Outside it the screen is the whole desktop.
void useMonitorUnderPointer();
void useWholeDesktop();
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
// Blocks like Sleep(ms), doing `work` first, inside the wait: the wait takes `ms` in all
// (or as long as the work, if that is longer). For work whose cost the user should not
// see, done while the program waits anyway.
void SleepDoing(int ms, const std::function<void()> &work);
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

#include "controls/controls.h"

#include "controls/control_colours.h"
#include "controls/kit_style.h"
#include "platform/backend.h"
#include "platform/form_style.h"
#include "platform/forms.h"
#include "platform/qt_input.h"
#include "platform/windows.h"

#include <QGroupBox>
#include <QKeyEvent>

#include <algorithm>

namespace controls {
namespace {

QPoint pointOf(LPARAM lParam)
{
    return QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

int16_t shiftBits()
{
    platform::InputService &input = platform::input();
    return int16_t((input.isKeyDown(VK_SHIFT) ? 1 : 0) | (input.isKeyDown(VK_CONTROL) ? 2 : 0)
                   | (input.isKeyDown(VK_MENU) ? 4 : 0));
}

// What a frame's caption leaves of the frame's width: its place from the left edge,
// the clear space around the text and the corner.
constexpr int FrameCaptionMargin = 5 + 2 * 2 + 3;

// The keys that click a focused button.
constexpr WPARAM SpaceKey = 0x20;
constexpr WPARAM ReturnKey = 0x0D;

}  // namespace

QPalette withColours(QPalette palette, const QColor &fore, const QColor &back)
{
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, fore);
    if (back.isValid())
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            palette.setColor(role, back);
    return palette;
}

// ---- Control -------------------------------------------------------------------------

Control::Control(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : QWidget(parentWidget)
{
    setObjectName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_window = windows::createWindow(name, parentWindow);
    m_window->widget = this;
    m_window->followsWidget = true;
    m_window->defaultHandler = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return route(msg, wParam, lParam);
    };
}

Control::~Control()
{
    if (m_window && windows::isWindow(m_window)) {
        m_window->widget = nullptr;
        windows::destroyWindow(m_window);
    }
}

void Control::place(QRect pixels)
{
    setGeometry(pixels);
    // A hidden widget hears of its new size only when it shows: the parts follow now, so
    // that input measured against them meets what will be painted.
    layoutParts();
    if (!m_window)
        return;
    // The record is relative to the form's window, which may lie several widgets up.
    QWidget *form = m_window->parent ? m_window->parent->widget : nullptr;
    QPoint origin = pixels.topLeft();
    if (form && parentWidget() && parentWidget() != form)
        origin = parentWidget()->mapTo(form, origin);
    windows::setRect(m_window, QRect(origin, pixels.size()));
    // A control on a hidden page (a tab not chosen) takes no input until the page shows.
    if (form && parentWidget() && parentWidget() != form)
        windows::setVisible(m_window, parentWidget()->isVisibleTo(form));
}

void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    place(pixelRectFromTwips(left, top, width, height));
}

void Control::setTakesFocus(bool takes)
{
    m_takesFocus = takes;
    setFocusPolicy(takes ? Qt::ClickFocus : Qt::NoFocus);
    if (m_shownBy)
        m_shownBy->setFocusPolicy(focusPolicy());
}

// A click still leaves the keyboard where it was, unless the control takes it on a
// click anyway (a bar does): a mouse user sees the window as before.
void Control::setTabStop(bool stop)
{
    const Qt::FocusPolicy onClick = m_takesFocus ? Qt::ClickFocus : Qt::NoFocus;
    setFocusPolicy(stop ? Qt::FocusPolicy(onClick | Qt::TabFocus) : onClick);
    if (m_shownBy)
        m_shownBy->setFocusPolicy(focusPolicy());
}

void Control::setToolTipText(const QString &text)
{
    setToolTip(text);
    if (m_shownBy)
        m_shownBy->setAccessibleDescription(text);
    updateAccessibleName(m_accessibleCaption);
}

// A caption of signs alone (a width button's "●") says nothing read aloud: the tip names
// such a control, and one with neither caption nor tip (a bar) is named by its frame.
void Control::updateAccessibleName(const QString &caption)
{
    m_accessibleCaption = caption;
    if (!m_shownBy)
        return;
    const bool readable = std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); });
    QString name = readable || toolTip().isEmpty() ? caption : toolTip();
    if (const auto *frame = qobject_cast<const QGroupBox *>(parentWidget()); frame && name.isEmpty())
        name = frame->title();
    m_shownBy->setAccessibleName(name);
}

void Control::showBy(QWidget *widget)
{
    m_shownBy = widget;
    widget->setStyle(kitStyle());
    widget->setGeometry(rect());
    widget->setFocusPolicy(focusPolicy());
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    updateAccessibleName(m_accessibleCaption);
    // The control's own focus is the widget's: SetFocus on the record reaches it.
    setFocusProxy(widget);
    refreshFont();
    // The control itself is only the widget's frame: a screen reader sees the widget.
    setAccessibleName(QString());
}

void Control::layoutParts()
{
    if (m_shownBy)
        m_shownBy->setGeometry(rect());
    refreshFont();
}

void Control::refreshFont()
{
    if (m_shownBy)
        m_shownBy->setFont(shownFont());
}

void Control::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

// The widget letters with the control's font, also where a frame between the control and
// its window has a style sheet that would keep the font from reaching it.
void Control::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        refreshFont();
    QWidget::changeEvent(event);
}

// The toolkit widget's own input handling never runs: its events take the registry's
// road like the control's, and the control sets the widget's state from the messages. Tab
// stays with the toolkit, which moves the keyboard along the window's Tab order.
bool Control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_shownBy)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        platform::forwardMouseButton(static_cast<QMouseEvent *>(event), true);
        return true;
    case QEvent::MouseButtonRelease:
        platform::forwardMouseButton(static_cast<QMouseEvent *>(event), false);
        return true;
    case QEvent::MouseMove:
        platform::forwardMouseMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::Wheel:
        // Not the widget's: the wheel goes on to the form, as it always did.
        event->ignore();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (leavesKeyToWidget(key))
            return false;
        platform::forwardKey(key, m_window, event->type() == QEvent::KeyPress);
        return true;
    }
    default:
        return false;
    }
}

void Control::fire(const std::function<void()> &handler)
{
    if (handler) {
        const std::function<void()> copy = handler;
        copy();
    }
}

LRESULT Control::route(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const QPoint point = pointOf(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        if (m_takesFocus)
            SetFocus(m_window);
        if (MouseDown) {
            const int16_t button = msg == WM_LBUTTONDOWN ? 1 : msg == WM_RBUTTONDOWN ? 2 : 4;
            const auto handler = MouseDown;
            // The handler may unload the form (a drag that ends the palette, say).
            HWND self = m_window;
            handler(button, shiftBits(), float(point.x() * TwipsPerPixel),
                    float(point.y() * TwipsPerPixel));
            if (!windows::isWindow(self))
                return 0;
        }
        break;
    }
    case WM_KEYDOWN:
        if (KeyDown) {
            int16_t keyCode = int16_t(wParam);
            const auto handler = KeyDown;
            HWND self = m_window;
            handler(keyCode, shiftBits());
            if (!windows::isWindow(self) || keyCode == 0)
                return 0;
            wParam = WPARAM(keyCode);
        }
        break;
    default:
        break;
    }
    handleMessage(msg, wParam, point);
    return 0;
}

// After each delivery this control may be gone: a click can end the program.
void Control::mousePressEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, true);
}

void Control::mouseDoubleClickEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, true);
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, false);
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    platform::forwardMouseMove(event);
}

void Control::keyPressEvent(QKeyEvent *event)
{
    platform::forwardKey(event, m_window, true);
}

void Control::keyReleaseEvent(QKeyEvent *event)
{
    platform::forwardKey(event, m_window, false);
}

bool isClickKey(UINT msg, WPARAM wParam)
{
    return msg == WM_KEYDOWN && (wParam == SpaceKey || wParam == ReturnKey);
}

// ---- ClickTracker --------------------------------------------------------------------

bool ClickTracker::track(UINT msg, bool inside, bool &changed)
{
    const bool wasSunken = m_sunken;
    bool clicked = false;
    switch (msg) {
    case WM_LBUTTONDOWN:
        m_held = true;
        m_sunken = true;
        break;
    case WM_MOUSEMOVE:
        if (m_held)
            m_sunken = inside;
        break;
    case WM_LBUTTONUP:
        clicked = m_held && inside;
        m_held = false;
        m_sunken = false;
        break;
    default:
        break;
    }
    changed = wasSunken != m_sunken;
    return clicked;
}

// ---- Form background and frames --------------------------------------------------------

FormBackground::FormBackground(QWidget *parent, HWND form, const QColor &backColour)
    : QWidget(parent), m_form(form)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, backColour);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void FormBackground::mousePressEvent(QMouseEvent *event) { platform::forwardMouseButton(event, true); }
void FormBackground::mouseReleaseEvent(QMouseEvent *event) { platform::forwardMouseButton(event, false); }
void FormBackground::mouseMoveEvent(QMouseEvent *event) { platform::forwardMouseMove(event); }
void FormBackground::keyPressEvent(QKeyEvent *event) { platform::forwardKey(event, m_form, true); }
void FormBackground::keyReleaseEvent(QKeyEvent *event) { platform::forwardKey(event, m_form, false); }

QGroupBox *addFrame(QWidget *parent, QRect pixels, const QString &caption, const QColor &captionColour,
                    const QColor &borderColour, const QString &toolTip)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setGeometry(pixels);
    frame->setStyle(kitStyle());
    // The caption keeps to the frame's top edge, short of its far corner.
    frame->setFont(fittedFont(interfaceFont(9), caption, QSize(pixels.width() - FrameCaptionMargin, 0)));
    QPalette colours = frame->palette();
    colours.setColor(QPalette::WindowText, captionColour);
    colours.setColor(QPalette::Dark, borderColour);
    frame->setPalette(colours);
    frame->setToolTip(toolTip);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->show();
    return frame;
}
}  // namespace controls

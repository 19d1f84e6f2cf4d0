#include "toolbar/toolbar_controls.h"

#include "platform/qt_input.h"
#include "platform/windows.h"

#include <QPainter>

namespace toolbar {
namespace {

QPoint pointOf(LPARAM lParam)
{
    return QPoint(int16_t(uint16_t(uint64_t(lParam) & 0xffffu)),
                  int16_t(uint16_t((uint64_t(lParam) >> 16) & 0xffffu)));
}

}  // namespace

// ---- RoutedControl -------------------------------------------------------------------

RoutedControl::RoutedControl(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : QWidget(parentWidget)
{
    setObjectName(name);
    setMouseTracking(true);
    m_window = windows::createWindow(name, parentWindow);
    m_window->widget = this;
    m_window->defaultHandler = [this](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        handleMessage(msg, wParam, pointOf(lParam));
        return 0;
    };
}

RoutedControl::~RoutedControl()
{
    if (m_window && windows::isWindow(m_window)) {
        m_window->widget = nullptr;
        windows::destroyWindow(m_window);
    }
}

void RoutedControl::place(QRect pixels)
{
    setGeometry(pixels);
    windows::setRect(m_window, pixels);
}

// After each delivery this control may be gone: a click can end the program.
void RoutedControl::mousePressEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, true);
}

void RoutedControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, true);
}

void RoutedControl::mouseReleaseEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, false);
}

void RoutedControl::mouseMoveEvent(QMouseEvent *event)
{
    platform::forwardMouseMove(event);
}

// ---- ToolbarButton -------------------------------------------------------------------

ToolbarButton::ToolbarButton(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : RoutedControl(name, parentWidget, parentWindow)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ToolbarButton::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

void ToolbarButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ToolbarButton::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    const bool inside = rect().contains(point);
    switch (msg) {
    case WM_LBUTTONDOWN:
        m_held = true;
        m_sunken = true;
        update();
        break;
    case WM_MOUSEMOVE:
        if (m_held && m_sunken != inside) {
            m_sunken = inside;
            update();
        }
        break;
    case WM_LBUTTONUP: {
        const bool clicked = m_held && inside;
        m_held = false;
        m_sunken = false;
        update();
        if (clicked && Click) {
            // A copy, called last: the handler may do anything, even end the program.
            const std::function<void()> click = Click;
            click();
        }
        break;
    }
    default:
        break;
    }
}

void ToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);
    if (!m_picture.isNull()) {
        QRect target(QPoint(0, 0), m_picture.size());
        target.moveCenter(area.center());
        if (m_sunken)
            target.translate(1, 1);
        painter.drawImage(target.topLeft(), m_picture);
    }
    // The raised edge of a button, or the sunken one while it is held.
    const QColor light = m_sunken ? QColor(64, 64, 64) : QColor(255, 255, 255);
    const QColor shade = m_sunken ? QColor(255, 255, 255) : QColor(64, 64, 64);
    const QColor softShade = m_backColor.darker(140);
    painter.setPen(light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(shade);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    if (!m_sunken) {
        painter.setPen(softShade);
        painter.drawLine(area.bottomLeft() + QPoint(1, -1), area.bottomRight() + QPoint(-1, -1));
        painter.drawLine(area.topRight() + QPoint(-1, 1), area.bottomRight() + QPoint(-1, -1));
    }
}

// ---- TitleBar ------------------------------------------------------------------------

TitleBar::TitleBar(QWidget *parentWidget, HWND parentWindow, QRect closeBox)
    : RoutedControl(QStringLiteral("TitleBar"), parentWidget, parentWindow),
      m_form(parentWindow), m_closeBox(closeBox)
{
}

void TitleBar::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (m_closeBox.contains(point)) {
            m_closeHeld = true;
            break;
        }
        // The system's move of a window dragged by its caption.
        ReleaseCapture();
        SendMessageA(m_form, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        break;
    case WM_LBUTTONUP: {
        const bool close = m_closeHeld && m_closeBox.contains(point);
        m_closeHeld = false;
        // Last: the close request may unload the window this bar belongs to.
        if (close)
            SendMessageA(m_form, WM_CLOSE, 0, 0);
        break;
    }
    default:
        break;
    }
}

}  // namespace toolbar

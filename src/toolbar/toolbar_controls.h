#pragma once
// The toolbar's controls. Each has a window record of its own, a child of the toolbar's,
// so that real input and simulated input take the same road: the control hands Qt's
// mouse events to the window registry in screen coordinates, and its record's message
// handler acts on the messages that come back.

#include "platform/win32.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

namespace toolbar {

class RoutedControl : public QWidget {
public:
    RoutedControl(const QString &name, QWidget *parentWidget, HWND parentWindow);
    ~RoutedControl() override;

    HWND hWnd() const { return m_window; }
    // Position and size in pixels relative to the parent window's top-left corner.
    void place(QRect pixels);
    // The parent's record took this one along: forget it.
    void forgetWindow() { m_window = nullptr; }

protected:
    // A mouse message for this control; the point is relative to the control.
    virtual void handleMessage(UINT msg, WPARAM wParam, QPoint point) = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    HWND m_window = nullptr;
};

// A graphical command button: a background colour, a picture, a raised edge that sinks
// while the left button holds it. A press and a release of the left button inside it
// make a click.
class ToolbarButton final : public RoutedControl {
public:
    ToolbarButton(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void setBackColor(const QColor &colour);
    QColor BackColor() const { return m_backColor; }
    void setPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    std::function<void()> Click;

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backColor;
    QImage m_picture;
    bool m_held = false;  // the left button went down on the button and is still down
    bool m_sunken = false;
};

// The title bar of the thin frame the toolbar draws itself. Its pixels belong to the
// window's face; it only takes the mouse: a press on the bar moves the window with the
// mouse, a click on the close box asks the window to close.
class TitleBar final : public RoutedControl {
public:
    TitleBar(QWidget *parentWidget, HWND parentWindow, QRect closeBox);

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;

private:
    HWND m_form;
    QRect m_closeBox;  // relative to the title bar
    bool m_closeHeld = false;
};

}  // namespace toolbar

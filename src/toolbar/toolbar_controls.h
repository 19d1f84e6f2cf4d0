#pragma once
// The title bar of the thin frame the toolbar draws itself. The toolbar's buttons are the
// command buttons of the form runtime's control kit.

#include "controls/controls.h"

#include <QRect>

namespace toolbar {

// The title bar's pixels belong to the window's face; it only takes the mouse: a press
// on the bar moves the window with the mouse, a click on the close box asks the window
// to close.
class TitleBar final : public controls::Control {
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

#include "toolbar/toolbar_controls.h"

namespace toolbar {

TitleBar::TitleBar(QWidget *parentWidget, HWND parentWindow, QRect closeBox)
    : controls::Control(QStringLiteral("TitleBar"), parentWidget, parentWindow),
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

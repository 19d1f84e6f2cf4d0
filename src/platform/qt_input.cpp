/*
 * Translates Qt mouse and key events into Windows-style button bits, MK_* masks and virtual-key
 * codes, and delivers them through the window registry. Keys are first looked up by native scan
 * code in the backend and only then by Qt's key value. Each forwarding function settles whether
 * the event is accepted before it delivers, because delivery can destroy the receiving widget.
 */
#include "platform/qt_input.h"

#include "platform/backend.h"
#include "platform/windows.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

int mouseButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Digits, letters and function keys are contiguous in both numberings, so an offset is enough: 5
// gives 0x35 in the top row and 0x65 on the keypad, and F5 gives VK_F1 + 4. Keypad keys that Qt
// reports as navigation keys fall through to the switch and get the same codes as the separate
// navigation keys.
int virtualKeyOf(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 0x60 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0;
    // Off the keypad, plus and equals share one code, while the keypad's plus has its own.
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return keypad ? 0x6D : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return keypad ? 0x6F : 0xBF;
    default: return 0;
    }
}

int virtualKeyOfPlace(const QKeyEvent *event)
{
    // The backend is asked only if one is installed and the event carries a scan code; a synthetic
    // event may have none. A code the backend knows is returned as it is, without consulting the
    // key value.
    if (hasBackend() && event->nativeScanCode() != 0)
        if (const std::optional<int> vk =
                platform::input().virtualKeyOfNativeKey(event->nativeScanCode()))
            return *vk;
    return virtualKeyOf(event);
}

namespace {

// The buttons and modifiers the event says were held when it happened, as MK_* bits.
WPARAM keyStateOf(const QMouseEvent *event)
{
    // The state comes from the event and not from the current input state, which may have moved
    // on. For a press Qt already includes the pressed button; for a release it no longer does.
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

}  // namespace

void forwardMouseButton(QMouseEvent *event, bool down)
{
    // A button without a bit is still accepted, so it does not travel on to a parent widget, but
    // nothing is delivered.
    const int button = mouseButtonBit(event->button());
    event->accept();
    if (button != 0)
        windows::deliverMouseButton(event->globalPosition().toPoint(), button, down,
                                    keyStateOf(event));
}

void forwardMouseMove(QMouseEvent *event)
{
    event->accept();
    windows::deliverMouseMove(event->globalPosition().toPoint(), keyStateOf(event));
}

void forwardKey(QKeyEvent *event, HWND focus, bool down)
{
    // Qt can report a held key as pairs of release and press marked as auto-repeat. Dropping those
    // releases leaves repeated key-downs followed by a single key-up when the key is really let
    // go.
    if (!down && event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int vk = virtualKeyOfPlace(event);
    if (vk == 0) {
        event->ignore();
        return;
    }
    event->accept();
    windows::deliverKey(focus, vk, down);
}

}  // namespace platform

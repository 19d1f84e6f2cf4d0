#pragma once
// Qt's mouse and key events in the system's terms: the button bits and virtual-key codes
// of its messages, and the hand-over of a widget's events to the window registry in
// screen coordinates, where real input takes the same road as simulated input.

#include "platform/win32.h"

#include <QtCore/qnamespace.h>

class QKeyEvent;
class QMouseEvent;

namespace platform {

// 1 left, 2 right, 4 middle; 0 for a button the system's messages have no bit for.
int mouseButtonBit(Qt::MouseButton button);

// The virtual-key code of a key event; 0 for keys the program has no code for. Digits of
// the numeric keypad have codes of their own, apart from the top-row digits.
int virtualKeyOf(const QKeyEvent *event);

// The virtual-key code of the key the event names by its place: the backend's, from
// the native scan code, where it knows one; else virtualKeyOf.
int virtualKeyOfPlace(const QKeyEvent *event);

// Each accepts the event and delivers it through windows::deliverMouseButton,
// deliverMouseMove or deliverKey. A key with no code is ignored instead and delivers
// nothing, and so does the release of a repeated key: the system repeats key-downs only.
// The delivery may end the program or destroy the widget that got the event; these touch
// nothing of the widget, and the caller must not either once they return.
void forwardMouseButton(QMouseEvent *event, bool down);
void forwardMouseMove(QMouseEvent *event);
void forwardKey(QKeyEvent *event, HWND focus, bool down);

}  // namespace platform

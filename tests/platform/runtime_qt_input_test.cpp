// The toolkit's key events in the system's virtual-key codes: what the canvas's key table
// and the palette's keys rely on.

#include "platform/qt_input.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// One case of the key table. A QKeyEvent is built from qtKey and modifiers, and virtualKey is the
// code expected from it; name is printed only when the case fails.
struct KeyRow {
    const char *name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int virtualKey;
};

TEST(QtInput, KeyEventsBecomeVirtualKeys)
{
    // Key_1 and Key_Minus each appear twice, since the keypad modifier must change the answer: '1'
    // becomes 0x61. Letters are expected as capitals with or without shift, because a letter's
    // virtual-key code is its capital's ASCII code. The last row holds the rule for keys outside
    // the table: 0, not an error.
    const KeyRow rows[] = {
        {"top-row digit", Qt::Key_1, Qt::NoModifier, '1'},
        {"top-row zero", Qt::Key_0, Qt::NoModifier, '0'},
        {"keypad digit has its own code", Qt::Key_1, Qt::KeypadModifier, 0x61},
        {"minus", Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {"letter", Qt::Key_Q, Qt::NoModifier, 'Q'},
        {"letter with shift", Qt::Key_W, Qt::ShiftModifier, 'W'},
        {"F1", Qt::Key_F1, Qt::NoModifier, VK_F1},
        {"F10", Qt::Key_F10, Qt::NoModifier, VK_F1 + 9},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
        {"Home", Qt::Key_Home, Qt::NoModifier, VK_HOME},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {"arrow", Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {"unknown key", Qt::Key_MediaPlay, Qt::NoModifier, 0},
    };
    for (const KeyRow &row : rows) {
        QKeyEvent event(QEvent::KeyPress, row.qtKey, row.modifiers);
        EXPECT_EQ(platform::virtualKeyOf(&event), row.virtualKey) << row.name;
    }
}

TEST(QtInput, MouseButtonsBecomeMessageBits)
{
    // The values are bits that can be combined into a mask of held buttons, so they go 1, 2, 4. A
    // button without a bit gives 0 and adds nothing to a mask.
    EXPECT_EQ(platform::mouseButtonBit(Qt::LeftButton), 1);
    EXPECT_EQ(platform::mouseButtonBit(Qt::RightButton), 2);
    EXPECT_EQ(platform::mouseButtonBit(Qt::MiddleButton), 4);
    EXPECT_EQ(platform::mouseButtonBit(Qt::BackButton), 0);
}

}  // namespace

#include "settings/form5.h"

#include "app/shared_state.h"
#include "app/wheel_slots.h"

Form5::Form5() : Form(QStringLiteral("Form5")) {}

Form5::~Form5() = default;

// The slot table from the wheel order. The dialog's tabs and its six order boxes come
// with the settings dialog itself.
void Form5::ホイール手前回転状態表示()
{
    wheel_slots::rebuild(shared);
}

#pragma once
// The settings dialog. Rebuilt from the current settings every time it is opened; the
// palette also loads it hidden to rebuild the wheel slot table.

#include "platform/forms.h"

class Form5 : public Form {
public:
    Form5();
    ~Form5() override;

    // Recomputes ModeWheelSlot1 … ModeWheelSlot10 from the wheel order.
    void ホイール手前回転状態表示();
};

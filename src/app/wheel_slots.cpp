/*
 * Inverts the wheel order, turning the tool held at each place into the position of each tool.
 */
#include "app/wheel_slots.h"

#include "app/shared_state.h"

#include <cstdint>

namespace wheel_slots {

void rebuild(SharedState &state)
{
    int16_t *const table[] = {&state.ModeWheelSlot1, &state.ModeWheelSlot2, &state.ModeWheelSlot3,
                              &state.ModeWheelSlot4, &state.ModeWheelSlot5, &state.ModeWheelSlot6,
                              &state.ModeWheelSlot7, &state.ModeWheelSlot8, &state.ModeWheelSlot9,
                              &state.ModeWheelSlot10};
    const int16_t order[] = {state.WheelOrder1, state.WheelOrder2, state.WheelOrder3,
                             state.WheelOrder4, state.WheelOrder5, state.WheelOrder6};
    // Cleared first, so a tool no longer in the order does not keep its old position.
    for (int16_t *slot : table)
        *slot = 0;
    for (int place = 1; place <= 6; ++place) {
        const int16_t tool = order[place - 1];
        // The test keeps the table index in bounds; WheelOrder3 = 5, for example, sets
        // ModeWheelSlot5 to 60.
        if (tool >= 1 && tool <= 10)
            *table[tool - 1] = int16_t(20 * place);
    }
}

}  // namespace wheel_slots

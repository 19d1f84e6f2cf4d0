// The wheel ring's slot table, derived from the wheel order.

#include "app/shared_state.h"
#include "app/wheel_slots.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(WheelSlotsTest, TableFromTheWheelOrder)
{
    // The two arrays are inverse views: order[i] names the tool at place i + 1, and table[t - 1]
    // holds 20 times the place of tool t, or 0 if it has none.
    struct Case {
        const char *name;
        std::array<int16_t, 6> order;
        std::array<int16_t, 10> table;
    };
    // In the second row tool 1 stands at places 1 and 3, so its 20 is overwritten by 60, and tool
    // 3, no longer named, stays 0.
    const Case cases[] = {
        {"defaults", {1, 2, 3, 4, 5, 6}, {20, 40, 60, 80, 100, 120, 0, 0, 0, 0}},
        {"the marker twice: the later place wins", {1, 2, 1, 4, 5, 6}, {60, 40, 0, 80, 100, 120, 0, 0, 0, 0}},
        {"cut-save, cut and slideshow", {9, 8, 10, 7, 1, 1}, {120, 0, 0, 0, 0, 0, 80, 40, 20, 60}},
        {"numbers outside 1..10 add nothing", {0, 11, -1, 3, 32767, 10}, {0, 0, 80, 0, 0, 0, 0, 0, 0, 120}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedState state;
        // What an earlier order left behind is cleared.
        state.ModeWheelSlot9 = 100;
        // The first row names neither tool 7 nor 9, so both leftovers must become 0; in the third
        // they must turn into 80 and 20.
        state.ModeWheelSlot7 = 20;
        state.WheelOrder1 = c.order[0];
        state.WheelOrder2 = c.order[1];
        state.WheelOrder3 = c.order[2];
        state.WheelOrder4 = c.order[3];
        state.WheelOrder5 = c.order[4];
        state.WheelOrder6 = c.order[5];
        wheel_slots::rebuild(state);
        const std::array<int16_t, 10> table = {state.ModeWheelSlot1, state.ModeWheelSlot2,
                                               state.ModeWheelSlot3, state.ModeWheelSlot4,
                                               state.ModeWheelSlot5, state.ModeWheelSlot6,
                                               state.ModeWheelSlot7, state.ModeWheelSlot8,
                                               state.ModeWheelSlot9, state.ModeWheelSlot10};
        EXPECT_EQ(table, c.table);
    }
}

}  // namespace

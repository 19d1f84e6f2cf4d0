#pragma once
// The wheel ring's places of the ten tools: ModeWheelSlot1 … ModeWheelSlot10 derived from
// the wheel order WheelOrder1 … WheelOrder6.

struct SharedState;

namespace wheel_slots {

// Entry n becomes 20 x k when ring place k holds tool number n (the last such place
// wins), and 0 when no place holds it. A place holding a number outside 1..10 adds
// nothing.
void rebuild(SharedState &state);

}  // namespace wheel_slots

#pragma once
// The two sides of the modifier keys: the key state keeps a left and a right Shift,
// Ctrl and Alt, and answers for either side under the side-less code too.

#include <set>

namespace platform {

// The code for either side of a one-sided modifier key, or 0 for any other key.
int eitherSideOf(int vk);

// The one-sided key a side-less modifier code stands for when no side is known: the
// left one. Other keys keep their code.
int leftSideOf(int vk);

// Whether `vk` is among the keys held down (`down`, one-sided codes for the modifiers); a
// side-less modifier code is down while either of its sides is.
bool isDownAmong(const std::set<int> &down, int vk);

}  // namespace platform

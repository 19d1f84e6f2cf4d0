#pragma once
// The two sides of the modifier keys: the key state keeps a left and a right Shift,
// Ctrl and Alt, and answers for either side under the side-less code too.

namespace platform {

// The code for either side of a one-sided modifier key, or 0 for any other key.
int eitherSideOf(int vk);

// The one-sided key a side-less modifier code stands for when no side is known: the
// left one. Other keys keep their code.
int leftSideOf(int vk);

}  // namespace platform

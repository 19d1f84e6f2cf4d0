#pragma once
// The process's memory as the system sees it.

namespace platform {

// Hands the memory freed since the last call back to the system, where the allocator
// would keep it for later use: after a capture, its screen-sized pictures are gone and
// the program is back to what it needs while it waits.
void returnFreedMemory();

// Keeps the allocator to the main heap and one more for all other threads. By default
// each thread that allocates may get a heap of its own, and each heap keeps pages of its
// own resident; the program's few helper threads (the display connection's reader, the
// session bus) allocate little and seldom. Called before any thread starts.
void limitAllocatorHeaps();

}  // namespace platform

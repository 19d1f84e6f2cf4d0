#pragma once
// The process's memory as the system sees it.

namespace platform {

// Hands the memory freed since the last call back to the system, where the allocator
// would keep it for later use: after a capture, its screen-sized pictures are gone and
// the program is back to what it needs while it waits.
void returnFreedMemory();

}  // namespace platform

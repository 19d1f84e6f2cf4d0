#include "platform/memory.h"

#include <cstdlib>  // for the C library's own macros
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // The allocator keeps freed blocks of its heaps, and pictures of a few megabytes come
    // from there once it has seen one freed; only a trim gives those pages back.
    malloc_trim(0);
#endif
}

}  // namespace platform

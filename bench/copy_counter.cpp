// copy_counter: a library preloaded into the program (LD_PRELOAD) that counts the bytes
// it copies with memcpy and memmove, so that a benchmark can tell how many full-screen
// copies a capture makes: the bytes copied across the capture over the screen's bytes.
//
// INKVEIL_COPY_COUNTER names a file that the library maps shared and keeps two 64-bit
// counters in, bytes then calls, written as the program runs; the benchmark reads it
// (od) before and after. Only calls through the dynamic linker are seen, which is every
// copy a library or the program hands to the C library, but not one the compiler turned
// into inline moves (small fixed sizes only) and not the pixel format conversions, which
// are loops of their own; nor, of course, the X server's passes.

#include <dlfcn.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using CopyFunction = void *(*)(void *, const void *, size_t);

CopyFunction g_memcpy = nullptr;
CopyFunction g_memmove = nullptr;
uint64_t *g_counters = nullptr;  // bytes, calls

// Until the real functions are found (the dynamic linker may copy before that), bytes.
void *byteCopy(void *to, const void *from, size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    const auto *in = static_cast<const unsigned char *>(from);
    if (out < in) {
        for (size_t i = 0; i < count; ++i)
            out[i] = in[i];
    } else {
        for (size_t i = count; i > 0; --i)
            out[i - 1] = in[i - 1];
    }
    return to;
}

void count(size_t bytes)
{
    if (g_counters) {
        __atomic_add_fetch(&g_counters[0], uint64_t(bytes), __ATOMIC_RELAXED);
        __atomic_add_fetch(&g_counters[1], uint64_t(1), __ATOMIC_RELAXED);
    }
}

__attribute__((constructor)) void start()
{
    g_memcpy = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "memcpy"));
    g_memmove = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "memmove"));
    const char *path = getenv("INKVEIL_COPY_COUNTER");
    if (!path || !*path)
        return;
    const int file = open(path, O_RDWR | O_CREAT, 0600);
    if (file < 0)
        return;
    if (ftruncate(file, 2 * sizeof(uint64_t)) == 0) {
        void *shared = mmap(nullptr, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (shared != MAP_FAILED)
            g_counters = static_cast<uint64_t *>(shared);
    }
    close(file);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void *memcpy(void *to, const void *from, size_t bytes)
{
    count(bytes);
    return g_memcpy ? g_memcpy(to, from, bytes) : byteCopy(to, from, bytes);
}

__attribute__((visibility("default"))) void *memmove(void *to, const void *from, size_t bytes)
{
    count(bytes);
    return g_memmove ? g_memmove(to, from, bytes) : byteCopy(to, from, bytes);
}

}  // extern "C"

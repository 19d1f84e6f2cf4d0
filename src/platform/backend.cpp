/*
 * Keeps the one active backend and lends it out whole or as a single capability, each capability
 * accessor passing through backend()'s null check.
 */
#include "platform/backend.h"

#include <QtGlobal>

namespace platform {

namespace {
// Not owned: replacing it deletes nothing.
Backend *g_backend = nullptr;
int g_generation = 0;
}  // namespace

Backend &backend()
{
    if (!g_backend)
        qFatal("%s: no backend has been set", __func__);
    return *g_backend;
}

ScreenService &screen()
{
    return backend();
}

InputService &input()
{
    return backend();
}

ClockService &clock()
{
    return backend();
}

ShellService &shell()
{
    return backend();
}

WindowService &windowing()
{
    return backend();
}

void setBackend(Backend *backend)
{
    g_backend = backend;
    // Null or an unchanged pointer counts too: set, clear, set gives 3.
    ++g_generation;
}

bool hasBackend()
{
    return g_backend != nullptr;
}

int backendGeneration()
{
    return g_generation;
}

}  // namespace platform

#pragma once
// What the benchmark programs share: the screen sizes they run at, a textured picture
// with nothing special about its pixels, the memcpy of the screen every copy is held
// against, and for the programs on a real display a clock and a wait on the event loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

// The benchmarks' screens are 16:9: the argument is the width.
inline int screenHeight(int width) { return width * 9 / 16; }
inline QSize screenOf(int64_t width) { return QSize(int(width), screenHeight(int(width))); }

// A picture with some texture, different for each `seed`.
inline QImage texturedPicture(QSize size, int seed = 0)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xff000000u | uint32_t((x * 7 + seed * 29) & 0xff) << 16
                | uint32_t((y * 3 + seed * 13) & 0xff) << 8 | uint32_t((x + y + seed) & 0xff);
    }
    return image;
}

// One memcpy of a screen's pixels between two buffers used over and over, the floor of a
// full-screen copy inside the program's own memory. It is not a capture's floor: that
// reads the screen from the server and lands in memory of its own (screen_floor).
inline void memcpyScreen(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const size_t count = static_cast<size_t>(width) * screenHeight(width);
    std::vector<uint32_t> from(count, 0xff336699u);
    std::vector<uint32_t> to(count, 0xff000000u);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * sizeof(uint32_t)));
}

// Milliseconds since the program's clock started (startClock, at the top of main).
inline QElapsedTimer &clock()
{
    static QElapsedTimer timer;
    return timer;
}
inline void startClock() { clock().start(); }
inline double nowMs() { return clock().nsecsElapsed() / 1e6; }

// Runs the event loop until `done` holds or `timeoutMs` pass; false on the timeout.
template <class Condition>
bool runUntil(Condition done, double timeoutMs = 5000)
{
    const double deadline = nowMs() + timeoutMs;
    while (!done()) {
        if (nowMs() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

inline void settleFor(double ms)
{
    runUntil([end = nowMs() + ms] { return nowMs() >= end; }, ms + 1000);
}

}  // namespace bench

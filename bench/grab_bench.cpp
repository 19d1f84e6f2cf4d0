// The desktop grab against a plain memory copy of the same number of pixels, at the size
// of the current X display (grab.sh runs it on private servers of 1920x1080 and
// 3840x2160). A grab through shared memory is one copy in the server and one row copy
// here; the target is within three times a memcpy of the screen.
//
//   BM_DesktopGrab  the whole screen into a reused screen-sized image (wall time: most of
//                   the work is the server's)
//   BM_CopyRows     the row copy alone, from a screen-sized buffer
//   BM_Memcpy       one memcpy of the screen's bytes

#include "platform/x11/x11_desktop_grabber.h"

#include "run_all.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using platform::x11::DesktopGrabber;

DesktopGrabber *g_grabber = nullptr;

void BM_DesktopGrab(benchmark::State &state)
{
    const QSize size = g_grabber->screenSize();
    QImage into(size, QImage::Format_RGB32);
    g_grabber->grab(into, into.rect());  // the shared segment is made here, not timed
    for (auto _ : state) {
        g_grabber->grab(into, into.rect());
        benchmark::DoNotOptimize(into.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * into.sizeInBytes());
    state.SetLabel(g_grabber->usesSharedMemory() ? "shared memory" : "plain image request");
}

void BM_CopyRows(benchmark::State &state)
{
    const QSize size = g_grabber->screenSize();
    std::vector<uint32_t> source(size_t(size.width()) * size_t(size.height()), 0x00336699u);
    QImage into(size, QImage::Format_RGB32);
    for (auto _ : state) {
        platform::x11::copyXrgbRows(reinterpret_cast<uint32_t *>(into.bits()), into.bytesPerLine(),
                                    source.data(), qsizetype(size.width()) * 4, size.width(),
                                    size.height());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * into.sizeInBytes());
}

void BM_Memcpy(benchmark::State &state)
{
    const QSize size = g_grabber->screenSize();
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    std::vector<char> source(bytes, 1), destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

}  // namespace

int main(int argc, char **argv)
{
    DesktopGrabber grabber;
    if (!grabber.isOpen()) {
        std::fprintf(stderr, "grab_bench needs an X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    g_grabber = &grabber;
    const QSize size = grabber.screenSize();
    const std::string suffix = "/" + std::to_string(size.width()) + "x" + std::to_string(size.height());
    benchmark::RegisterBenchmark(("BM_DesktopGrab" + suffix).c_str(), BM_DesktopGrab)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CopyRows" + suffix).c_str(), BM_CopyRows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Memcpy" + suffix).c_str(), BM_Memcpy)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    const int status = bench::runAll();
    benchmark::Shutdown();
    return status;
}

// Speed of the raster operations at screen sizes. Each benchmark takes the screen width
// as its argument (1920 or 3840); the height is width * 9 / 16. Memcpy and FillFloor are
// the floors the block copy, the scaling and the flood fill are measured against.

#include "bench_support.h"
#include "raster/raster.h"

#include "run_all.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using bench::screenHeight;

// Times block copy, flood fill, marker blending and doubling in size on surfaces built before the
// timed loop, so allocation stays out of the figures. A plain memcpy and std::fill run at the same
// widths for comparison. The raster calls work through views of images that live as long as the
// benchmark. DoNotOptimize and ClobberMemory keep the compiler from dropping writes nobody reads,
// and the byte or item counts set after the loop turn times into throughput.
void BM_Memcpy(benchmark::State &state) { bench::memcpyScreen(state); }


void BM_BitBlt(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = screenHeight(width);
    QImage fromImage = raster::makeSurface(width, height, 0xff336699u);
    QImage toImage = raster::makeSurface(width, height);
    const raster::PixelView from = raster::viewOf(fromImage);
    const raster::PixelView to = raster::viewOf(toImage);
    for (auto _ : state) {
        QRect changed;
        raster::copyBlock(to, 0, 0, from, 0, 0, width, height, &changed);
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
    // The leading int64_t keeps the whole product in 64 bits. A 3840x2160 pass is 33,177,600
    // bytes, so an int would overflow after 65 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * int64_t(sizeof(uint32_t)));
}

void BM_FillFloor(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    // Widened before the multiplication, so the pixel count is worked out as a size_t: 1920 * 1080
    // = 2,073,600.
    const size_t count = static_cast<size_t>(width) * screenHeight(width);
    std::vector<uint32_t> pixels(count, 0xff000000u);
    uint32_t colour = 0xff112233u;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), colour);
        // Flips the three colour bytes and leaves the top byte alone: 0xff112233 becomes
        // 0xffeeddcc and the next pass turns it back. Successive passes thus never write the value
        // already there.
        colour ^= 0x00ffffffu;
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * sizeof(uint32_t)));
}

void BM_FloodFill(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = screenHeight(width);
    uint32_t surface = 0xff112233u;
    uint32_t fill = 0xffeeddccu;
    QImage image = raster::makeSurface(width, height, surface);
    const raster::PixelView view = raster::viewOf(image);
    for (auto _ : state) {
        // The colours swap every time, so every iteration fills the whole screen.
        QRect changed;
        raster::floodFillSurface(view, width / 2, height / 2, surface, fill, &changed);
        // Must follow the fill: `surface` has to name the colour the image holds now, or the next
        // call would start from a pixel of another colour.
        std::swap(surface, fill);
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * int64_t(sizeof(uint32_t)));
}

// One marker stroke segment: 1920 medium dabs along a row, each the five translucent
// blocks of a rounded 8x8 dab blended from a 4x4 solid block.
void BM_MarkerSegment(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = screenHeight(width);
    QImage image = raster::makeSurface(width, height, 0xffffffffu);
    QImage inkImage = raster::makeSurface(4, 4, 0xffff0000u);
    const raster::PixelView view = raster::viewOf(image);
    const raster::PixelView ink = raster::viewOf(inkImage);
    struct Block {
        int x, y, w, h;
    };
    // Offsets from the dab's corner: a 6x6 middle and a two-pixel strip on each side, reaching
    // from -1 to 6 both ways. The blocks do not overlap, so one dab blends each of its 44 pixels
    // once.
    const Block blocks[] = {{0, 0, 6, 6}, {2, -1, 2, 1}, {2, 6, 2, 1}, {-1, 2, 1, 2}, {6, 2, 1, 2}};
    for (auto _ : state) {
        QRect changed;
        for (int i = 0; i < 1920; ++i) {
            // Each dab lies one pixel right of the last, so neighbours overlap and a pixel in the
            // two widest rows can be blended eight times in one pass.
            const int x = 100 + i;
            const int y = 500;
            for (const Block &b : blocks)
                raster::blendBlock(view, x + b.x, y + b.y, b.w, b.h, ink, 0, 0, 4, 4, 100, &changed);
        }
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
    // An item is a dab, not a block or a pixel; the number must match the loop's bound.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1920);
}

void BM_StretchBlt2x(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = screenHeight(width);
    QImage fromImage = raster::makeSurface(width, height, 0xff336699u);
    QImage toImage = raster::makeSurface(width, height);
    const raster::PixelView from = raster::viewOf(fromImage);
    const raster::PixelView to = raster::viewOf(toImage);
    for (auto _ : state) {
        QRect changed;
        // Only the source's top left quarter is read: 960x540 pixels become 1920x1080. The byte
        // count below is that of the pixels written.
        raster::stretchBlock(to, 0, 0, width, height, from, 0, 0, width / 2, height / 2, &changed);
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * int64_t(sizeof(uint32_t)));
}

BENCHMARK(BM_Memcpy)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBlt)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillFloor)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFill)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerSegment)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchBlt2x)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);

}  // namespace

// The exit status is 1 for an unknown option, a benchmark that reports an error, or a filter that
// selects nothing.
int main(int argc, char **argv)
{
    return bench::main(argc, argv);
}

// The palette's turn by 180 degrees: the canvas painted from the snapshot mirrored both
// ways, and the eraser's source turned in place, each against a memcpy of the screen's
// bytes. Each benchmark takes the screen width (1920 or 3840); the height is 9/16 of it.

#include "bench_support.h"
#include "../tests/support/sim_app.h"

#include "platform/forms.h"
#include "platform/picture_box.h"
#include "raster/raster.h"

#include "run_all.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using bench::screenHeight;

void BM_MemcpyScreen(benchmark::State &state) { bench::memcpyScreen(state); }


// A hidden box of the screen's size in twips, holding a picture.
void fill(PictureBox &box, int width, int height, uint32_t colour)
{
    box.Move(0, 0, width * TwipsPerPixel, height * TwipsPerPixel);
    box.setPicture(raster::makeSurface(width, height, colour));
}

// The canvas painted from the snapshot, mirrored both ways.
void BM_RotateCanvas(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = screenHeight(width);
    SimApp app(QSize(width, height));
    PictureBox canvas(PictureBox::Kind::Hidden);
    PictureBox snapshot(PictureBox::Kind::Hidden);
    fill(canvas, width, height, 0xff000000u);
    fill(snapshot, width, height, 0xff336699u);
    const QImage picture = snapshot.Image();
    for (auto _ : state) {
        canvas.PaintPicture(picture, canvas.ScaleWidth(), canvas.ScaleHeight(), -snapshot.ScaleWidth(),
                            -snapshot.ScaleHeight());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

// The eraser's source turned where it is.
void BM_RotateEraserInPlace(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = screenHeight(width);
    SimApp app(QSize(width, height));
    PictureBox eraser(PictureBox::Kind::Hidden);
    fill(eraser, width, height, 0xff336699u);
    for (auto _ : state) {
        eraser.turnHalfRound();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

BENCHMARK(BM_MemcpyScreen)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateCanvas)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateEraserInPlace)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::main(argc, argv);
}

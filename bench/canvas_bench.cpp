// Speed of the canvas's drawing tools, keys and wheel, through the real handlers, on a
// 1920 x 1080 and a 3840 x 2160 screen (the benchmark's argument is the width; the
// height is width * 9 / 16).
//
// Each benchmark opens a capture as the toolbar does, shows the canvas window on Qt's
// offscreen platform and replays recorded input: every step is a simulated move, key or
// wheel notch delivered through the window registry to the handler, followed by the
// repaint of what the step changed (the rectangles the canvas reports, repainted through
// the canvas view's own paint event, run by the window's update request as on a
// desktop). The time of each step is taken on its own; the median and the 90th
// percentile are reported in microseconds beside Google Benchmark's mean.

#include "bench_support.h"
#include "../tests/support/canvas_session.h"
#include "../tests/support/sim_app.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "palette/form4.h"
#include "platform/forms.h"

#include <QCoreApplication>
#include <QImage>
#include <QEvent>
#include <QWidget>
#include "run_all.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using bench::screenOf;
using bench::texturedPicture;

// One capture on the simulated desktop, its canvas window shown and repainting.
class CanvasWorld {
public:
    CanvasWorld(QSize screen, int16_t mode, const QImage &capture) : m_app(screen)
    {
        canvas_session::resetState(screen);
        shared.MarkerAlphaPercent = 40;
        canvas_session::open(sim(), mode, capture);
        // The simulation keeps windows off the real screen; here the canvas is shown so
        // that its view paints, as on a desktop.
        QWidget *window = forms::Form2->widget();
        window->setGeometry(QRect(QPoint(0, 0), screen));
        window->show();
        QCoreApplication::processEvents();
        box().surfaceChanged = [this](QRect rect) {
            m_changedArea += int64_t(rect.width()) * rect.height();
        };
        sim().settle();
        repaint();
    }

    ~CanvasWorld() { canvas_session::close(); }

    platform::SimBackend &sim() { return m_app.sim(); }
    PictureBox &box() { return *forms::Form2->Picture1; }

    void moveTo(QPoint p) { canvas_session::moveTo(sim(), p); }
    void press(int button = 1) { canvas_session::press(sim(), button); }
    void release(int button = 1) { canvas_session::release(sim(), button); }
    // The wheel ring's tool numbers, place 1 to 6.
    static void setWheelOrder(const std::array<int16_t, 6> &order)
    {
        int16_t *places[] = {&shared.WheelOrder1, &shared.WheelOrder2, &shared.WheelOrder3,
                             &shared.WheelOrder4, &shared.WheelOrder5, &shared.WheelOrder6};
        for (int i = 0; i < 6; ++i)
            *places[i] = order[i];
    }
    void tapKey(int vk)
    {
        sim().tapKey(vk);
        sim().settle();
    }
    void wheel(int delta)
    {
        sim().wheel(delta);
        sim().settle();
    }
    // The magnified view around the cursor, through the middle button's two clicks.
    void magnify()
    {
        for (int click = 0; click < 2; ++click) {
            press(4);
            release(4);
        }
        repaint();
        takeChangedArea();
    }

    // Paints what changed since the last repaint, now: the view has asked for the
    // rectangles the canvas reported, and the window's update request paints them.
    void repaint()
    {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(forms::Form2->widget(), &request);
    }

    // The pixels of the rectangles the canvas reported since the last call (overlaps
    // counted twice).
    int64_t takeChangedArea() { return std::exchange(m_changedArea, 0); }

private:
    SimApp m_app;
    int64_t m_changedArea = 0;
};

// Times each step on its own, in two parts (the handler, then the repaint), and reports
// the medians and the 90th percentile of the whole step.
class StepTimer {
public:
    template <class Handle, class Repaint>
    void time(benchmark::State &state, Handle &&handle, Repaint &&repaint)
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        handle();
        const auto handled = Clock::now();
        repaint();
        const auto end = Clock::now();
        const double total = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(total);
        m_total.push_back(total * 1e6);
        m_handler.push_back(std::chrono::duration<double>(handled - start).count() * 1e6);
        m_repaint.push_back(std::chrono::duration<double>(end - handled).count() * 1e6);
    }

    void report(benchmark::State &state)
    {
        if (m_total.empty())
            return;
        state.counters["median_us"] = quantile(m_total, 0.5);
        state.counters["p90_us"] = quantile(m_total, 0.9);
        state.counters["handler_median_us"] = quantile(m_handler, 0.5);
        state.counters["repaint_median_us"] = quantile(m_repaint, 0.5);
    }

private:
    static double quantile(std::vector<double> &values, double q)
    {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
    }

    std::vector<double> m_total, m_handler, m_repaint;
};

// A recorded marker path: round and round a circle in steps of 20 pixels.
std::vector<QPoint> markerPath(QSize screen)
{
    std::vector<QPoint> path;
    const QPointF centre(screen.width() / 2.0, screen.height() / 2.0);
    const double radius = std::min(screen.width(), screen.height()) / 3.0;
    const double step = 2 * std::asin(10.0 / radius);  // a chord of 20 pixels
    for (double angle = 0; angle < 2 * M_PI; angle += step)
        path.push_back((centre + radius * QPointF(std::cos(angle), std::sin(angle))).toPoint());
    return path;
}

// A recorded rectangle drag of a few hundred pixels, in steps of a few pixels; the same
// path on every screen size, since a band's cost follows the rectangle, not the screen.
std::vector<QPoint> rectanglePath()
{
    std::vector<QPoint> path;
    for (int i = 0; i < 400; ++i) {
        const double t = i / 400.0 * 2 * M_PI;
        path.emplace_back(int(800 + 250 * std::cos(t) + 3 * (i % 7)),
                          int(600 + 180 * std::sin(2 * t) + 2 * (i % 5)));
    }
    return path;
}

// Presses at `start`, then moves along `path` from `next` on with the button held, one
// timed step per move, and releases; reports the step times and the changed pixels per
// move.
void replayDrag(benchmark::State &state, CanvasWorld &world, QPoint start,
                const std::vector<QPoint> &path, size_t next)
{
    world.moveTo(start);
    world.press();
    world.repaint();
    world.takeChangedArea();
    StepTimer timer;
    int64_t area = 0, steps = 0;
    for (auto _ : state) {
        const QPoint to = path[next];
        next = (next + 1) % path.size();
        timer.time(
            state,
            [&] {
                world.moveTo(to);
                area += world.takeChangedArea();
            },
            [&] { world.repaint(); });
        ++steps;
    }
    world.release();
    timer.report(state);
    state.counters["changed_px_per_move"] = double(area) / double(std::max<int64_t>(steps, 1));
}

void BM_MarkerMove(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    CanvasWorld world(screen, ModeMarker, texturedPicture(screen));
    const std::vector<QPoint> path = markerPath(screen);
    replayDrag(state, world, path[0], path, 1);
}

void BM_RectangleBand(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    CanvasWorld world(screen, ModeRectangle, texturedPicture(screen));
    replayDrag(state, world, QPoint(500, 400), rectanglePath(), 0);
}

// A fill of the whole screen: each click fills the uniform canvas with the other of two
// pen colours, so every fill covers every pixel.
void BM_FullScreenFill(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    QImage capture(screen, QImage::Format_RGB32);
    capture.fill(0xff808080u);
    CanvasWorld world(screen, ModeFill, capture);
    world.moveTo(QPoint(screen.width() / 3, screen.height() / 3));
    StepTimer timer;
    int colour = 0;
    for (auto _ : state) {
        shared.PenColorIndex = colour++ % 2 == 0 ? 3 : 5;
        timer.time(state, [&] { world.press(); }, [&] { world.repaint(); });
        world.release();
    }
    timer.report(state);
}

// ---- Keys and the wheel -------------------------------------------------------------------

// The tool keys F1 to F6 in turn, each through the canvas's key handler.
void BM_ToolKey(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    CanvasWorld world(screen, ModeMarker, texturedPicture(screen));
    world.moveTo(QPoint(screen.width() / 2, screen.height() / 2));
    StepTimer timer;
    int key = 0;
    for (auto _ : state) {
        const int vk = VK_F1 + key++ % 6;
        timer.time(state, [&] { world.tapKey(vk); }, [&] { world.repaint(); });
    }
    timer.report(state);
}

enum class View { Plain, Magnified };

// Notches toward the user through the wheel hook, each the next place of the ring and
// its switcher. In the magnified view the switcher first copies the whole view into the
// eraser's picture; the full-screen memcpy below is what that copy is held against.
void replayNotches(benchmark::State &state, View view)
{
    const QSize screen = screenOf(state.range(0));
    CanvasWorld world(screen, ModeMarker, texturedPicture(screen));
    // In the magnified view, only switchers that hand the view over.
    CanvasWorld::setWheelOrder(view == View::Plain ? std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}
                                                   : std::array<int16_t, 6>{2, 3, 4, 5, 6, 1});
    world.moveTo(QPoint(screen.width() / 2, screen.height() / 2));
    if (view == View::Magnified)
        world.magnify();
    StepTimer timer;
    for (auto _ : state) {
        // Back into the magnified view without a redraw: the switch left it.
        if (view == View::Magnified)
            shared.CurrentMode = ModeMagnified;
        timer.time(state, [&] { world.wheel(-120); }, [&] { world.repaint(); });
    }
    timer.report(state);
}

void BM_WheelNotch(benchmark::State &state) { replayNotches(state, View::Plain); }
void BM_WheelNotchMagnified(benchmark::State &state) { replayNotches(state, View::Magnified); }

void BM_FullScreenMemcpy(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    QImage source = texturedPicture(screen);
    QImage target(screen, QImage::Format_RGB32);
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
        benchmark::ClobberMemory();
    }
    state.counters["MB"] = double(source.sizeInBytes()) / 1e6;
}

// A panning key in the magnified view: Right and Left in turn, each one MagnifyAtPoint
// of the whole screen and its repaint.
void BM_PanKey(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    CanvasWorld world(screen, ModeMarker, texturedPicture(screen));
    world.moveTo(QPoint(screen.width() / 2, screen.height() / 2));
    world.magnify();
    StepTimer timer;
    int key = 0;
    int64_t area = 0, steps = 0;
    for (auto _ : state) {
        const int vk = key++ % 2 == 0 ? VK_RIGHT : VK_LEFT;
        timer.time(
            state,
            [&] {
                world.tapKey(vk);
                area += world.takeChangedArea();
            },
            [&] { world.repaint(); });
        ++steps;
    }
    timer.report(state);
    state.counters["changed_px_per_key"] = double(area) / double(std::max<int64_t>(steps, 1));
}

}  // namespace

BENCHMARK(BM_ToolKey)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelNotch)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelNotchMagnified)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenMemcpy)->Arg(1920)->Arg(3840)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanKey)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerMove)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RectangleBand)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenFill)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    SimApp::ensureApplication();
    return bench::main(argc, argv);
}

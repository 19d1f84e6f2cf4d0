// Speed and memory of paging through the saved pictures, on a 1920 x 1080 and a
// 3840 x 2160 screen, each with 24-bit BMPs of the screen's size in PicSave (the
// benchmark's argument is the width; the height is width * 9 / 16). The files are
// written before the capture starts, so that they are in the page cache.
//
// - BM_PagingStep: Page Up tapped and the canvas's key poll run (the handler), then the
//   canvas view repainted from the rectangles the step reported; median and 90th
//   percentile of the whole step, and the medians of its two parts.
// - The step's parts, each alone on the same files and store: BM_PagingRead (the file's
//   bytes), BM_PagingDecode (those bytes into a picture), BM_PagingCompose (the page: a
//   screen-sized picture as it is, and one of 75 % of the screen's sides centred on the
//   grey page), BM_PagingSnapshot (the canvas takes the page and the
//   palette's snapshot is copied from it) and BM_PagingEraserCopy (the eraser's source).
// - BM_PagingMemory: 1000 steps over 20 pictures; the resident size (from
//   /proc/self/statm) after the first 20 steps, the largest seen over the rest and the
//   size at the end, and the peak resident size from getrusage, in MiB.

#include "bench_support.h"
#include "../tests/support/canvas_session.h"
#include "../tests/support/sim_app.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "files/bmp.h"
#include "files/files.h"
#include "platform/forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include "run_all.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::screenOf;
using bench::texturedPicture;

// A capture on the simulated desktop with `count` screen-sized pictures in PicSave, its
// canvas window shown and repainting, in the slideshow tool.
class BrowserWorld {
public:
    BrowserWorld(QSize screen, int count) : m_app(screen)
    {
        canvas_session::resetState(screen);
        const QString folder = m_app.programFolder() + QStringLiteral("/PicSave");
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            QImage picture = texturedPicture(screen, i);
            const QString name = QString::asprintf("/2001_0101_0900_%02d.bmp", i);
            if (!bmp::save(picture, folder + name))
                qFatal("%s: cannot write %s", __func__, qPrintable(name));
            m_centres.push_back(picture.pixel(screen.width() / 2, screen.height() / 2));
            m_paths.push_back(folder + name);
        }
        canvas_session::open(sim(), ModeSlideshow, texturedPicture(screen, 99));
        QWidget *window = forms::Form2->widget();
        window->setGeometry(QRect(QPoint(0, 0), screen));
        window->show();
        QCoreApplication::processEvents();
        sim().settle();
        repaint();
    }

    ~BrowserWorld() { canvas_session::close(); }

    platform::SimBackend &sim() { return m_app.sim(); }
    const QString &path(int i) const { return m_paths[size_t(i)]; }
    int count() const { return int(m_paths.size()); }

    // Page Up as the user presses it: the key's message delivered to the canvas, then the
    // canvas timer's poll that pages.
    void pageUp()
    {
        sim().tapKey(VK_PRIOR);
        sim().settle();
        forms::Form2->Timer2_Timer();
    }

    void repaint()
    {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(forms::Form2->widget(), &request);
    }

    // Whether the canvas shows the picture the index stands at.
    bool showsCurrent() const
    {
        const QImage &shown = forms::Form2->Picture1->surface();
        const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        return (centre | 0xff000000u) == (m_centres[size_t(shared.PicSaveIndex)] | 0xff000000u);
    }

private:
    SimApp m_app;
    std::vector<QString> m_paths;
    std::vector<QRgb> m_centres;
};

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

using Clock = std::chrono::steady_clock;
double microsecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count() * 1e6;
}

void BM_PagingStep(benchmark::State &state)
{
    BrowserWorld world(screenOf(state.range(0)), 3);
    std::vector<double> total, handler, repaint;
    for (auto _ : state) {
        const auto start = Clock::now();
        world.pageUp();
        const auto handled = Clock::now();
        world.repaint();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        total.push_back(microsecondsBetween(start, end));
        handler.push_back(microsecondsBetween(start, handled));
        repaint.push_back(microsecondsBetween(handled, end));
        if (!world.showsCurrent()) {
            state.SkipWithError("the canvas does not show the picture paged to");
            break;
        }
    }
    if (total.empty())
        return;
    state.counters["median_us"] = quantile(total, 0.5);
    state.counters["p90_us"] = quantile(total, 0.9);
    state.counters["handler_median_us"] = quantile(handler, 0.5);
    state.counters["repaint_median_us"] = quantile(repaint, 0.5);
}

void BM_PagingRead(benchmark::State &state)
{
    BrowserWorld world(screenOf(state.range(0)), 1);
    for (auto _ : state) {
        auto bytes = files::readFile(world.path(0));
        if (!bytes) {
            state.SkipWithError("the file cannot be read");
            break;
        }
        benchmark::DoNotOptimize(bytes->constData());
    }
}

void BM_PagingDecode(benchmark::State &state)
{
    BrowserWorld world(screenOf(state.range(0)), 1);
    const QByteArray bytes = files::readFile(world.path(0)).value_or(QByteArray());
    for (auto _ : state) {
        auto picture = bmp::decode(bytes);
        if (!picture) {
            state.SkipWithError("the file does not decode");
            break;
        }
        benchmark::DoNotOptimize(picture->constBits());
    }
}

// The page in the store, as a step composes it: a picture of the screen's size becomes
// the page itself, any other is centred on the grey page.
void composePage(const QImage &picture)
{
    PictureBox &page = forms::store().Picture1;
    if (picture.size() == QSize(Screen::WidthPixels(), Screen::HeightPixels())) {
        page.Move(0, 0, Screen::Width(), Screen::Height());
        page.setPicture(picture);
        return;
    }
    const int32_t width = picture.width() * Screen::TwipsPerPixelX();
    const int32_t height = picture.height() * Screen::TwipsPerPixelY();
    page.clearPicture();
    page.Move(0, 0, Screen::Width(), Screen::Height());
    page.PaintPicture(picture, float((Screen::Width() - width) / 2.0),
                      float((Screen::Height() - height) / 2.0), float(width), float(height));
}

// The second argument is the picture's size in percent of the screen's on each side.
void BM_PagingCompose(benchmark::State &state)
{
    BrowserWorld world(screenOf(state.range(0)), 1);
    const QSize screen = screenOf(state.range(0));
    const QImage picture =
        texturedPicture(screen * (double(state.range(1)) / 100.0), 1);
    for (auto _ : state) {
        composePage(picture);
        benchmark::DoNotOptimize(forms::store().Picture1.Image().constBits());
    }
}

void BM_PagingSnapshot(benchmark::State &state)
{
    BrowserWorld world(screenOf(state.range(0)), 1);
    composePage(bmp::load(world.path(0)).value_or(QImage()));
    Form3 &store = forms::store();
    PictureBox &canvas = *forms::Form2->Picture1;
    for (auto _ : state) {
        canvas.setPicture(store.Picture1.Image());
        BitBlt(store.バッファPic1.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(),
               canvas.hDC(), 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(store.バッファPic1.Image().constBits());
    }
}

void BM_PagingEraserCopy(benchmark::State &state)
{
    BrowserWorld world(screenOf(state.range(0)), 1);
    composePage(bmp::load(world.path(0)).value_or(QImage()));
    Form3 &store = forms::store();
    for (auto _ : state) {
        BitBlt(store.消しゴム用Pic.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(),
               store.Picture1.hDC(), 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(store.消しゴム用Pic.Image().constBits());
    }
}

// The resident size now, from /proc/self/statm, in MiB.
double residentMiB()
{
    long pages = 0, resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    if (read != 2)
        return -1;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PagingMemory(benchmark::State &state)
{
    constexpr int Pictures = 20, Steps = 1000;
    BrowserWorld world(screenOf(state.range(0)), Pictures);
    for (auto _ : state) {
        double afterFirst = 0, largest = 0;
        for (int step = 1; step <= Steps; ++step) {
            world.pageUp();
            world.repaint();
            if (step == Pictures)
                afterFirst = residentMiB();
            if (step > Pictures)
                largest = std::max(largest, residentMiB());
        }
        if (!world.showsCurrent())
            state.SkipWithError("the canvas does not show the picture paged to");
        state.counters["rss_after_20_MiB"] = afterFirst;
        state.counters["rss_largest_after_MiB"] = largest;
        state.counters["rss_after_1000_MiB"] = residentMiB();
        state.counters["peak_rss_MiB"] = peakResidentMiB();
    }
}

}  // namespace

BENCHMARK(BM_PagingStep)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagingRead)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagingDecode)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagingCompose)
    ->Args({1920, 100})
    ->Args({1920, 75})
    ->Args({3840, 100})
    ->Args({3840, 75})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagingSnapshot)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagingEraserCopy)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagingMemory)->Arg(1920)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::main(argc, argv);
}

// capture_latency: how long the capture takes on a real X display.
//
//   HotkeyToFirstFrame  the Home key (sent through XTest, as a keyboard would) until the
//                       frozen canvas is on the screen, with its parts as counters:
//                       detect (key to the start of StartCapture's first wait), the two
//                       50 ms waits, grab (the screen copy into the first-capture
//                       picture), first_paint (from the end of the second wait until the
//                       whole canvas is on the screen: load, map and paint);
//                       median_ms the median of the iterations, first_ms the first
//                       capture of the process (its buffers touched for the first time)
//                       and later_median_ms the median of the others.
//   OpenPalette         the corner trigger's work until the palette is on the screen:
//                       copy (screen copy and snapshot shown), then the palette's load
//                       and map.
//   ScreenCopy          GetDC(0) and the BitBlt of the whole screen alone.
//
// The desktop under Inkveil is a window of this program in one colour; right after the
// grab it turns to another colour, so that the canvas, which shows the first one, is seen
// arriving by probing screen pixels. Needs DISPLAY; capture_latency.sh starts a private
// X server at each screen size.

#include "bench_support.h"
#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "start.h"
#include "canvas/form2.h"
#include "palette/form4.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/x11/x11_backend.h"
#include "toolbar/form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using bench::nowMs;
using bench::runUntil;
using bench::settleFor;


// The X11 backend with the moments of interest written down: every wait, every desktop
// grab and the screen-wide busy pointer, which the palette trigger sets around its copy.
class TimedBackend final : public platform::X11Backend {
public:
    struct Sleep {
        int ms;
        double start, end;
    };
    std::vector<Sleep> sleeps;
    double grabStart = 0, grabEnd = 0;
    double busyOn = 0, busyOff = 0;
    std::function<void()> afterGrab;
    // Runs at the start of a wait, inside it: the wait still lasts `ms` in all.
    std::function<void()> duringSleep;

    void sleep(int ms) override
    {
        const double start = nowMs();
        if (duringSleep)
            duringSleep();
        X11Backend::sleep(std::max(0, ms - int(nowMs() - start)));
        sleeps.push_back({ms, start, nowMs()});
    }
    void grabDesktop(QImage &into, QRect area) override
    {
        grabStart = nowMs();
        X11Backend::grabDesktop(into, area);
        grabEnd = nowMs();
        if (afterGrab)
            afterGrab();
    }
    void setBusyCursor(bool busy) override
    {
        (busy ? busyOn : busyOff) = nowMs();
        X11Backend::setBusyCursor(busy);
    }
};

TimedBackend *g_backend = nullptr;

// The desktop: a full-screen window of one colour under everything of Inkveil's.
class Desktop final : public QWidget {
public:
    Desktop()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint
                               | Qt::WindowStaysOnBottomHint)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    void setColour(QColor colour)
    {
        m_colour = colour;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour = Qt::black;
};

Desktop *g_desktop = nullptr;
const QColor Before(200, 30, 90);
const QColor After(20, 160, 60);

// The colour of one screen pixel, read on the toolkit's connection, so that it comes
// after everything the toolkit has sent.
QColor screenPixel(QPoint at)
{
    const QPixmap pixel = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1);
    return pixel.toImage().pixelColor(0, 0);
}

// True when the whole screen shows `colour`, judged by the centre, the bottom row and
// the right column (a frame is painted top to bottom, so these come last).
bool screenShows(const QColor &colour)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect parts[] = {
        QRect(screen.center(), QSize(1, 1)),
        QRect(0, screen.height() - 1, screen.width(), 1),
        QRect(screen.width() - 1, 0, 1, screen.height()),
    };
    const QRgb wanted = colour.rgb();
    for (const QRect &part : parts) {
        const QImage pixels = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, part.x(), part.y(), part.width(), part.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        if (pixels.size() != part.size())
            return false;
        for (int y = 0; y < pixels.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                if ((row[x] | 0xff000000u) != wanted)
                    return false;
        }
    }
    return true;
}

void endCapture()
{
    forms::unloadAndDrop(forms::Form4);
    forms::unloadAndDrop(forms::Form2);
    ClipCursor(nullptr);
    g_desktop->setColour(Before);
    settleFor(150);
}

void BM_HotkeyToFirstFrame(benchmark::State &state)
{
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    double detect = 0, grab = 0, firstPaint = 0, waits = 0;
    std::vector<double> times;
    for (auto _ : state) {
        endCapture();
        if (!screenShows(Before)) {
            state.SkipWithError("the desktop window is not on the screen");
            return;
        }
        g_backend->sleeps.clear();
        // The desktop changes right after the grab (and is seen changed during the wait
        // that follows); the canvas then brings the old colour back over the whole screen.
        bool grabbed = false, desktopChanged = false;
        // The change is made inside the wait, so that its own painting is not counted.
        g_backend->afterGrab = [&] { grabbed = true; };
        g_backend->duringSleep = [&] {
            if (!grabbed || desktopChanged)
                return;
            g_desktop->setColour(After);
            desktopChanged = screenPixel(centre) == After;
        };
        shared.HotkeyHome = 1;

        const double start = nowMs();
        g_backend->sendKey(VK_HOME, false, false);
        g_backend->sendKey(VK_HOME, true, false);
        const bool shown = runUntil([&] { return desktopChanged && screenShows(Before); });
        const double end = nowMs();
        g_backend->afterGrab = nullptr;
        g_backend->duringSleep = nullptr;
        if (!shown || !forms::Form2 || g_backend->sleeps.size() < 2) {
            state.SkipWithError("no capture appeared");
            return;
        }
        state.SetIterationTime((end - start) / 1000.0);
        times.push_back(end - start);
        const auto &first = g_backend->sleeps[0];
        const auto &second = g_backend->sleeps[1];
        detect += first.start - start;
        grab += second.start - first.end;
        firstPaint += end - second.end;
        waits += (first.end - first.start) + (second.end - second.start);
    }
    endCapture();
    const double n = double(state.iterations());
    state.counters["detect_ms"] = detect / n;
    state.counters["waits_ms"] = waits / n;
    state.counters["grab_ms"] = grab / n;
    state.counters["first_paint_ms"] = firstPaint / n;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    state.counters["median_ms"] = median(times);
    state.counters["first_ms"] = times.front();
    if (times.size() > 1)
        state.counters["later_median_ms"] = median(std::vector<double>(times.begin() + 1, times.end()));
}

void openCanvas()
{
    forms::Form1->StartCapture();
    settleFor(200);
}

void BM_OpenPalette(benchmark::State &state)
{
    double copy = 0, show = 0;
    for (auto _ : state) {
        endCapture();
        openCanvas();
        if (!forms::Form2) {
            state.SkipWithError("no capture");
            return;
        }
        shared.PaletteLeftPx = 0;
        shared.PaletteTopPx = 0;
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QPoint origin((screen.width() - 194) / 2, (screen.height() - 492) / 2);
        const std::vector<QPoint> palettePoints = {origin + QPoint(100, 285), origin + QPoint(20, 3),
                                                   origin + QPoint(5, 298)};
        const std::vector<QColor> colours = {QColor(0, 0, 64), QColor(0, 0, 192), QColor(0, 0, 192)};

        const double start = nowMs();
        forms::Form2->キャプチャ中の設定画面表示();
        const bool shown = runUntil([&] {
            for (size_t i = 0; i < palettePoints.size(); ++i)
                if (screenPixel(palettePoints[i]) != colours[i])
                    return false;
            return true;
        });
        const double end = nowMs();
        if (!shown) {
            state.SkipWithError("the palette did not appear");
            return;
        }
        state.SetIterationTime((end - start) / 1000.0);
        copy += g_backend->busyOff - start;
        show += end - g_backend->busyOff;
    }
    endCapture();
    const double n = double(state.iterations());
    state.counters["copy_ms"] = copy / n;
    state.counters["palette_shown_ms"] = show / n;
}

void BM_ScreenCopy(benchmark::State &state)
{
    endCapture();
    PictureBox &picture = forms::store().Picture1;
    picture.setAutoRedraw(true);
    picture.setWidth(Screen::Width());
    picture.setHeight(Screen::Height());
    const QSize size = QGuiApplication::primaryScreen()->size();
    for (auto _ : state) {
        HDC screen = GetDC(nullptr);
        BitBlt(picture.hDC(), 0, 0, size.width(), size.height(), screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display || !platform::X11Backend::canOpenDisplay(display)) {
        std::fputs("capture_latency needs an X display (capture_latency.sh starts one)\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    bench::startClock();

    int status = 0;
    {
        QTemporaryDir folder;
        App::setPath(folder.path());
        QFile settings(folder.filePath(QStringLiteral("Veilpen.ini")));
        if (settings.open(QIODevice::WriteOnly)) {
            // Line 13, the Home hotkey, on; everything else as a first start leaves it.
            for (int line = 1; line <= 25; ++line)
                settings.write(line == 13 ? "1\r\n" : "0\r\n");
            settings.close();
        }

        TimedBackend backend;
        g_backend = &backend;
        platform::setBackend(&backend);
        Desktop desktop;
        g_desktop = &desktop;
        desktop.setColour(Before);
        desktop.show();
        Start::Main();
        settleFor(500);

        const QSize screen = QGuiApplication::primaryScreen()->size();
        const std::string suffix = QStringLiteral("/%1x%2").arg(screen.width()).arg(screen.height()).toStdString();
        benchmark::RegisterBenchmark(("HotkeyToFirstFrame" + suffix).c_str(), BM_HotkeyToFirstFrame)
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OpenPalette" + suffix).c_str(), BM_OpenPalette)
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ScreenCopy" + suffix).c_str(), BM_ScreenCopy)
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        endCapture();
        delete std::exchange(forms::Form1, nullptr);
        forms::unloadStore();
        platform::setBackend(nullptr);
        g_backend = nullptr;
        g_desktop = nullptr;
    }
    return status;
}

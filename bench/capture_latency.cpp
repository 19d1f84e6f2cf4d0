// capture_latency: two parts of a capture, timed inside the program's own code on a real
// X display (the Home key to the canvas's first paint is measured on the real program,
// from outside, by first_paint and capture_latency.sh).
//
//   OpenPalette  the corner trigger's work until the palette is on the screen: copy
//                (screen copy and snapshot shown), then the palette's load and map. The
//                palette is seen arriving when no pixel of its place shows the canvas's
//                colour any more, whatever the palette looks like. The counters are the
//                median of the openings with their range, and the medians of the two parts
//                (the Time column is the library's mean).
//   ScreenCopy   GetDC(0) and the BitBlt of the whole screen alone.
//
// The desktop under Inkveil is a window of this program in one colour, which the canvas
// shows. Needs DISPLAY; capture_latency.sh starts a private X server at each size.

#include "bench_support.h"
#include "run_all.h"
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


// The X11 backend with the screen-wide busy pointer written down: the palette trigger
// sets it around its screen copy.
class TimedBackend final : public platform::X11Backend {
public:
    double busyOn = 0, busyOff = 0;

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

// True when no pixel of the centre row, the bottom row or the right column of `area`
// shows `colour` any more: a window painted over the canvas, whatever it looks like, has
// reached the screen (a frame is painted top to bottom, so the bottom row comes last).
bool coveredBySomethingElse(const QRect &area, const QColor &colour)
{
    const QRect parts[] = {
        QRect(area.left(), area.center().y(), area.width(), 1),
        QRect(area.left(), area.bottom(), area.width(), 1),
        QRect(area.right(), area.top(), 1, area.height()),
    };
    const QRgb canvas = colour.rgb();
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
                if ((row[x] | 0xff000000u) == canvas)
                    return false;
        }
    }
    return true;
}

// Ends the capture as the program does: an open palette through its own close, which
// also clears the flag that keeps a second palette from opening over the first.
void endCapture()
{
    if (forms::Form4 && shared.PaletteOpen == 1)
        forms::Form4->フォーム4を閉じる();
    settleFor(50);
    forms::unloadAndDrop(forms::Form4);
    forms::unloadAndDrop(forms::Form2);
    ClipCursor(nullptr);
    g_desktop->setColour(Before);
    settleFor(150);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void openCanvas()
{
    forms::Form1->StartCapture();
    settleFor(200);
}

void BM_OpenPalette(benchmark::State &state)
{
    std::vector<double> copy, show, whole;
    for (auto _ : state) {
        endCapture();
        openCanvas();
        if (!forms::Form2) {
            state.SkipWithError("no capture");
            return;
        }
        shared.PaletteLeftPx = 0;
        shared.PaletteTopPx = 0;
        // With no remembered place the palette is centred across and placed down as if it
        // were 492 pixels tall; it is 194 x 308.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QRect palette(QPoint((screen.width() - 194) / 2, (screen.height() - 492) / 2), QSize(194, 308));

        const double start = nowMs();
        forms::Form2->キャプチャ中の設定画面表示();
        const bool shown = runUntil([&] { return coveredBySomethingElse(palette, Before); });
        const double end = nowMs();
        if (!shown) {
            state.SkipWithError("the palette did not appear");
            return;
        }
        state.SetIterationTime((end - start) / 1000.0);
        copy.push_back(g_backend->busyOff - start);
        show.push_back(end - g_backend->busyOff);
        whole.push_back(end - start);
    }
    endCapture();
    // Medians, with the whole time's range: one slow opening does not move them.
    state.counters["median_ms"] = median(whole);
    state.counters["min_ms"] = *std::min_element(whole.begin(), whole.end());
    state.counters["max_ms"] = *std::max_element(whole.begin(), whole.end());
    state.counters["copy_median_ms"] = median(copy);
    state.counters["shown_median_ms"] = median(show);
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
        benchmark::RegisterBenchmark(("OpenPalette" + suffix).c_str(), BM_OpenPalette)
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ScreenCopy" + suffix).c_str(), BM_ScreenCopy)
            ->Unit(benchmark::kMillisecond);
        status = bench::runAll();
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

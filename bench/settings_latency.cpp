// settings_latency: how long the toolbar's settings button takes to bring the settings
// dialog onto a real X display, from the click's handler to the dialog mapped with its
// first frame on the screen (its title strip, its web link and its tab page all showing).
//
//   SettingsButtonToFirstFrame  the first opening in the process is `first_ms`, the
//                               later ones `later_median_ms`; the parts are counters:
//                               save (the settings file written), build (the dialog
//                               loaded and shown: widgets, Load sequence) and show (from
//                               there until the frame is on the screen).
//
// The desktop under Inkveil is a window of this program in one colour, so that the
// dialog is seen arriving by probing screen pixels. Needs DISPLAY; settings_latency.sh
// starts a private X server with a window manager.

#include "bench_support.h"
#include "app/forms_access.h"
#include "app/settings.h"
#include "app/shared_state.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/x11/x11_backend.h"
#include "settings/form5.h"
#include "start.h"
#include "toolbar/form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "run_all.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using bench::nowMs;
using bench::runUntil;
using bench::settleFor;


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

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), DesktopColour); }

public:
    static inline const QColor DesktopColour{200, 30, 90};
};

// The colour of one screen pixel, read on the toolkit's connection, so that it comes
// after everything the toolkit has sent.
QColor screenPixel(QPoint at)
{
    const QPixmap pixel = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1);
    return pixel.toImage().pixelColor(0, 0);
}

// The toolbar at (300, 0): the dialog opens at (300, 50). Probes of the title strip, the
// web link and the tab page's face, which the frame paints last.
const QPoint DialogAt(300, 50);
const std::vector<std::pair<QPoint, QColor>> Probes = {
    {DialogAt + QPoint(4, 4), QColor(84, 105, 254)},
    {DialogAt + QPoint(4, 285), QColor(84, 105, 254)},
    {DialogAt + QPoint(200, 260), QColor(212, 208, 200)},
};

bool dialogOnScreen()
{
    for (const auto &[point, colour] : Probes)
        if (screenPixel(point) != colour)
            return false;
    return true;
}

bool desktopBack()
{
    for (const auto &probe : Probes)
        if (screenPixel(probe.first) != Desktop::DesktopColour)
            return false;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_SettingsButtonToFirstFrame(benchmark::State &state)
{
    std::vector<double> times;
    double save = 0, build = 0, show = 0;
    for (auto _ : state) {
        forms::unloadAndDrop(forms::Form5);
        if (!runUntil(desktopBack)) {
            state.SkipWithError("the screen did not clear");
            return;
        }
        const double start = nowMs();
        forms::Form1->SaveMainFormPosition();
        const double saved = nowMs();
        // The rest of the button's handler, as it runs after the save.
        forms::unloadAndDrop(forms::Form5);
        forms::Form5 = new ::Form5;
        forms::Form5->Load();
        forms::Form5->Show();
        const double built = nowMs();
        if (!runUntil(dialogOnScreen)) {
            state.SkipWithError("the dialog did not appear");
            return;
        }
        const double end = nowMs();
        state.SetIterationTime((end - start) / 1000.0);
        times.push_back(end - start);
        save += saved - start;
        build += built - saved;
        show += end - built;
    }
    forms::unloadAndDrop(forms::Form5);
    const double n = double(state.iterations());
    state.counters["first_ms"] = times.front();
    if (times.size() > 1)
        state.counters["later_median_ms"] = median(std::vector<double>(times.begin() + 1, times.end()));
    state.counters["save_ms"] = save / n;
    state.counters["build_ms"] = build / n;
    state.counters["show_ms"] = show / n;
}

}  // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display || !platform::X11Backend::canOpenDisplay(display)) {
        std::fputs("settings_latency needs an X display (settings_latency.sh starts one)\n", stderr);
        return 1;
    }
    int status = 0;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    bench::startClock();

    {
        QTemporaryDir folder;
        App::setPath(folder.path());
        QFile settings(folder.filePath(QStringLiteral("Veilpen.ini")));
        if (settings.open(QIODevice::WriteOnly)) {
            // The toolbar at (300, 0) and shown at start; the rest as a first start leaves it.
            for (int line = 1; line <= 25; ++line)
                settings.write(line == 1 ? "300\r\n" : line == 24 ? "1\r\n" : "0\r\n");
            settings.close();
        }

        platform::X11Backend backend;
        platform::setBackend(&backend);
        Desktop desktop;
        desktop.show();
        // Below the windows the window manager stacks, the dialog among them.
        desktop.lower();
        Start::Main();
        settleFor(500);

        benchmark::RegisterBenchmark("SettingsButtonToFirstFrame", BM_SettingsButtonToFirstFrame)
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
        status = bench::runAll();
        benchmark::Shutdown();

        forms::unloadAndDrop(forms::Form5);
        delete std::exchange(forms::Form1, nullptr);
        forms::unloadStore();
        platform::setBackend(nullptr);
    }
    return status;
}

// Inkveil on the real desktop: the X11 backend under Qt's xcb platform, then Main.

#include "app/start.h"
#include "platform/backend.h"
#include "platform/x11/x11_backend.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fputs("Inkveil needs an X11 display (DISPLAY is not set)\n", stderr);
        return 1;
    }
    // Checked before Qt starts, which would abort with a page of advice instead.
    if (!platform::X11Backend::canOpenDisplay(display)) {
        std::fprintf(stderr, "Inkveil cannot open the X11 display \"%s\"\n", display);
        return 1;
    }
    // Screen metrics are device pixels: no desktop scaling of the canvas.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    QApplication app(argc, argv);
    // The program lives in the tray: hiding its last window does not end it.
    app.setQuitOnLastWindowClosed(false);

    int status = 0;
    {
        platform::X11Backend backend;
        platform::setBackend(&backend);
        // SIGTERM and its kin leave the way the tray menu's exit command does.
        backend.setTerminationHandler([] { Start::requestExit(); });
        Start::Main();
        status = backend.hasExited() ? backend.exitCode() : app.exec();
        platform::setBackend(nullptr);
    }
    return status;
}

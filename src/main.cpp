// Inkveil on the real desktop: the command line, then the X11 backend under Qt's xcb
// platform, then Main.

#include "start.h"
#include "platform/backend.h"
#include "platform/x11/x11_backend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifndef INKVEIL_VERSION
#define INKVEIL_VERSION "unknown"
#endif

namespace {

constexpr int UsageError = 2;

const char Usage[] =
    "Usage: inkveil [OPTION]\n"
    "Draw on a frozen picture of the screen. Inkveil sits in the tray; a hotkey or the\n"
    "toolbar's marker button freezes the screen into a canvas to draw on.\n"
    "\n"
    "  --autostart on|off  start Inkveil at every login, or no longer\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Settings (Veilpen.ini) and saved pictures (PicSave, CutSave) are kept in the\n"
    "program's folder; an installed Inkveil runs from ~/.local/share/inkveil.\n";

enum class Action { Run, Help, Version, AutostartOn, AutostartOff };

struct CommandLine {
    Action action = Action::Run;
    QString error;  // one line; set when the arguments cannot be used
};

CommandLine parseCommandLine(int argc, char *argv[])
{
    CommandLine line;
    auto choose = [&line](Action action, const char *given) {
        if (line.action != Action::Run && line.action != action && line.error.isEmpty())
            line.error = QStringLiteral("'%1' cannot be combined with another option")
                             .arg(QString::fromLocal8Bit(given));
        line.action = action;
    };
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        std::optional<QString> autostart;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            choose(Action::Help, argument);
        } else if (std::strcmp(argument, "--version") == 0) {
            choose(Action::Version, argument);
        } else if (std::strcmp(argument, "--autostart") == 0) {
            autostart = i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString();
        } else if (std::strncmp(argument, "--autostart=", 12) == 0) {
            autostart = QString::fromLocal8Bit(argument + 12);
        } else {
            if (line.error.isEmpty())
                line.error = QString::fromLatin1(argument[0] == '-' ? "unknown option '%1'"
                                                                    : "unexpected argument '%1'")
                                 .arg(QString::fromLocal8Bit(argument));
            continue;
        }
        if (!autostart)
            continue;
        if (*autostart == QLatin1String("on"))
            choose(Action::AutostartOn, "--autostart");
        else if (*autostart == QLatin1String("off"))
            choose(Action::AutostartOff, "--autostart");
        else if (line.error.isEmpty())
            line.error = QStringLiteral("--autostart takes 'on' or 'off'");
    }
    return line;
}

// ${XDG_CONFIG_HOME:-~/.config}/autostart/inkveil.desktop; a relative XDG_CONFIG_HOME
// is not used, as desktops do not use one.
QString autostartEntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/inkveil.desktop");
}

// A program path as one quoted argument of a desktop entry's Exec key: the quoting of
// the Exec key first, then the escaping every string value gets.
QString quotedForExec(const QString &path)
{
    QString quoted;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

int setAutostart(bool on)
{
    const QString path = autostartEntryPath();
    if (!on) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            std::fprintf(stderr, "inkveil: cannot remove %s\n", qPrintable(path));
            return 1;
        }
        std::printf("Inkveil no longer starts at login (%s removed)\n", qPrintable(path));
        return 0;
    }
    // Started through the launcher, a login starts the launcher, which keeps the user's
    // copy of the program up to date; otherwise this very program.
    QString program = qEnvironmentVariable("INKVEIL_LAUNCHER");
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty() || program.contains(u'\n')) {
        std::fputs("inkveil: cannot tell where the program is\n", stderr);
        return 1;
    }
    const QString entry = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Inkveil\n"
        "Comment=Draw on a frozen picture of the screen\n"
        "Comment[ja]=止めた画面の上に書き込む\n"
        "Exec=%1\n"
        "Icon=inkveil\n"
        "Terminal=false\n"
        "StartupNotify=false\n"
        "X-GNOME-Autostart-enabled=true\n").arg(quotedForExec(program));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "inkveil: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("Inkveil starts at login (%s)\n", qPrintable(path));
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Options are answered before anything looks at a display or another instance.
    const CommandLine line = parseCommandLine(argc, argv);
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "inkveil: %s (see inkveil --help)\n", qPrintable(line.error));
        return UsageError;
    }
    switch (line.action) {
    case Action::Help:
        std::fputs(Usage, stdout);
        return 0;
    case Action::Version:
        std::puts("Inkveil " INKVEIL_VERSION);
        return 0;
    case Action::AutostartOn:
    case Action::AutostartOff:
        return setAutostart(line.action == Action::AutostartOn);
    case Action::Run:
        break;
    }

    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fputs("Inkveil needs an X11 display, from an X11 session or XWayland "
                   "(DISPLAY is not set)\n",
                   stderr);
        return 1;
    }
    // Checked before Qt starts, which would abort with a page of advice instead.
    if (!platform::X11Backend::canOpenDisplay(display)) {
        std::fprintf(stderr, "Inkveil cannot open the X11 display \"%s\"\n", display);
        return 1;
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        std::fputs("Inkveil: this is a Wayland session; the hotkeys and captures see only "
                   "the programs that run on X11 (XWayland)\n",
                   stderr);
    // Screen metrics are device pixels: no desktop scaling of the canvas.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    QApplication app(argc, argv);
    // The window class names the program whatever its file is called, so that the
    // desktop entry's StartupWMClass matches.
    QApplication::setApplicationName(QStringLiteral("inkveil"));
    QApplication::setApplicationVersion(QStringLiteral(INKVEIL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("inkveil"));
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

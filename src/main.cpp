// Inkveil on the real desktop: the command line, then the backend of the session (X11
// under Qt's xcb platform, or Wayland under Qt's Wayland platform), then Main.

#include "start.h"
#include "app/user_folders.h"
#include "command_bus.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/language.h"
#include "platform/memory.h"
#include "platform/session.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_resolution.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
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
    "Usage: inkveil [--home DIR] [OPTION]\n"
    "Draw on a frozen picture of the screen. Inkveil sits in the tray; a hotkey or the\n"
    "toolbar's marker button freezes the screen into a canvas to draw on.\n"
    "\n"
    "Commands to the running Inkveil (started first if none runs), for the desktop's own\n"
    "keyboard shortcuts; each does what the toolbar does:\n"
    "  --capture           start a capture, as a hotkey does\n"
    "  --whiteboard        a capture on a blank board\n"
    "  --buffer N          a capture on screen buffer N (1, 2 or 3)\n"
    "  --screenshot        save a picture of the screen in PicSave\n"
    "  --toolbar           show the toolbar\n"
    "  --quit              end Inkveil, with its settings written\n"
    "\n"
    "  --home DIR          keep the settings and the pictures in DIR (also INKVEIL_HOME)\n"
    "  --autostart on|off  start Inkveil at every login, or no longer\n"
    "  --lang ja|en        the interface in Japanese or English (else from the locale)\n"
    "  --platform x11|wayland  the desktop session to run in (else Wayland where\n"
    "                      WAYLAND_DISPLAY is set, X11 otherwise)\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "The hotkeys are off until chosen in the settings dialog (the toolbar's SetUp button):\n"
    "one press of the wheel button, four presses of it, Home, or Shift+Ctrl.\n"
    "\n"
    "Settings: ${XDG_CONFIG_HOME:-~/.config}/inkveil/Veilpen.ini\n"
    "Pictures: PicSave and CutSave in $(xdg-user-dir PICTURES)/Inkveil (~/Pictures/Inkveil)\n";

enum class Action { Run, Help, Version, AutostartOn, AutostartOff, Command };

struct CommandLine {
    Action action = Action::Run;
    Start::Command command = Start::Command::Capture;  // with Action::Command
    int bufferNumber = 0;                              // with Start::Command::Buffer
    QString home;                                      // --home DIR
    std::optional<language::Language> language;        // --lang ja|en
    std::optional<platform::Session> session;          // --platform x11|wayland
    QString error;  // one line; set when the arguments cannot be used
};

struct CommandOption {
    const char *name;
    Start::Command command;
};
constexpr CommandOption CommandOptions[] = {
    {"--capture", Start::Command::Capture},       {"--whiteboard", Start::Command::Whiteboard},
    {"--buffer", Start::Command::Buffer},         {"--screenshot", Start::Command::Screenshot},
    {"--toolbar", Start::Command::Toolbar},       {"--quit", Start::Command::Quit},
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
    // A value of its own or after '='; nothing when it is missing.
    auto valueOf = [argc, argv](int &i, const char *option) -> std::optional<QString> {
        const std::size_t length = std::strlen(option);
        if (std::strcmp(argv[i], option) == 0)
            return i + 1 < argc ? std::optional(QString::fromLocal8Bit(argv[++i])) : std::nullopt;
        return QString::fromLocal8Bit(argv[i] + length + 1);
    };
    auto hasValue = [](const char *argument, const char *option) {
        const std::size_t length = std::strlen(option);
        return std::strcmp(argument, option) == 0
            || (std::strncmp(argument, option, length) == 0 && argument[length] == '=');
    };
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        std::optional<QString> autostart;
        const CommandOption *command = nullptr;
        for (const CommandOption &option : CommandOptions)
            if (option.command == Start::Command::Buffer ? hasValue(argument, option.name)
                                                         : std::strcmp(argument, option.name) == 0)
                command = &option;
        if (command != nullptr) {
            // One command at a time: two would race each other in the running program.
            if (line.action == Action::Command && line.error.isEmpty())
                line.error = QStringLiteral("'%1' cannot be combined with another command")
                                 .arg(QString::fromLocal8Bit(argument));
            choose(Action::Command, argument);
            line.command = command->command;
            if (command->command == Start::Command::Buffer) {
                const std::optional<QString> number = valueOf(i, "--buffer");
                line.bufferNumber = number ? number->toInt() : 0;
                if (line.bufferNumber < 1 || line.bufferNumber > 3) {
                    if (line.error.isEmpty())
                        line.error = QStringLiteral("--buffer takes 1, 2 or 3");
                }
            }
        } else if (hasValue(argument, "--home")) {
            const std::optional<QString> home = valueOf(i, "--home");
            if (!home || home->isEmpty()) {
                if (line.error.isEmpty())
                    line.error = QStringLiteral("--home takes a folder");
            } else {
                line.home = *home;
            }
        } else if (hasValue(argument, "--lang")) {
            const std::optional<QString> value = valueOf(i, "--lang");
            line.language = value ? language::fromOption(*value) : std::nullopt;
            if (!line.language && line.error.isEmpty())
                line.error = QStringLiteral("--lang takes 'ja' or 'en'");
        } else if (hasValue(argument, "--platform")) {
            const std::optional<QString> value = valueOf(i, "--platform");
            line.session = value ? platform::sessionFromOption(*value) : std::nullopt;
            if (!line.session && line.error.isEmpty())
                line.error = QStringLiteral("--platform takes 'x11' or 'wayland'");
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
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

// A path as a desktop entry's string value (TryExec takes no quoting).
QString escapedValue(const QString &path)
{
    QString escaped = path;
    return escaped.replace(u'\\', QStringLiteral("\\\\"));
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
    // The program as installed (/usr/bin/inkveil), never a copy of it.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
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
        "TryExec=%2\n"
        "Icon=inkveil\n"
        "Terminal=false\n"
        "StartupNotify=false\n"
        "X-GNOME-Autostart-enabled=true\n").arg(quotedForExec(program), escapedValue(program));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "inkveil: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("Inkveil starts at login (%s)\n", qPrintable(path));
    return 0;
}

// Main over the session's backend, then the event loop; the command this start was
// given goes to the program that runs.
template <typename RealBackend>
int runProgram(QApplication &app, const CommandLine &line)
{
    int status = 0;
    RealBackend backend;
    platform::setBackend(&backend);
    // SIGTERM and its kin leave the way the tray menu's exit command does.
    backend.setTerminationHandler([] { Start::requestExit(); });
    if (line.action == Action::Command && App::PrevInstance()) {
        // Another start won the lock a moment ago; the command goes to it once it
        // listens, and no box says that this one ends.
        QString why;
        if (commandbus::sendOnceListening(line.command, line.bufferNumber, 10000, why)
            != commandbus::Delivery::Delivered) {
            std::fprintf(stderr, "inkveil: the command did not reach the running Inkveil: %s\n",
                         qPrintable(why));
            status = 1;
        }
        platform::setBackend(nullptr);
        return status;
    }
    Start::Main();
    if (!backend.hasExited()) {
        // What the start-up built and dropped (the font database's scan, the pictures
        // the toolbar's faces were drawn from) goes back to the system once the
        // windows are up, rather than staying resident while the program waits.
        QTimer::singleShot(0, &app, [] { platform::returnFreedMemory(); });
        commandbus::listen();
        // The command this start was given, once the toolbar is up.
        if (line.action == Action::Command)
            QTimer::singleShot(0, &app, [command = line.command, number = line.bufferNumber] {
                Start::runCommand(command, number);
            });
    }
    status = backend.hasExited() ? backend.exitCode() : app.exec();
    platform::setBackend(nullptr);
    return status;
}

}  // namespace

int main(int argc, char *argv[])
{
    platform::limitAllocatorHeaps();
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
    case Action::Command:
        break;
    }

    // A command goes to the running program when there is one; the display is not needed
    // for that.
    if (line.action == Action::Command && commandbus::sessionBusAvailable()) {
        QCoreApplication messenger(argc, argv);
        QString why;
        switch (commandbus::send(line.command, line.bufferNumber, why)) {
        case commandbus::Delivery::Delivered:
            return 0;
        case commandbus::Delivery::Failed:
            std::fprintf(stderr, "inkveil: the command did not reach the running Inkveil: %s\n",
                         qPrintable(why));
            return 1;
        case commandbus::Delivery::NobodyListens:
            break;  // this start becomes the running program
        }
    }

    const platform::Session session =
        platform::chooseSession(line.session, qEnvironmentVariable("WAYLAND_DISPLAY"),
                                qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (session == platform::Session::Wayland) {
        // Checked before Qt starts, which would abort with a page of advice instead.
        if (!platform::WaylandBackend::canConnect()) {
            std::fprintf(stderr, "Inkveil cannot connect to the Wayland display \"%s\"\n",
                         qPrintable(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "wayland");
    } else {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display) {
            std::fputs("Inkveil needs an X11 session's display (DISPLAY is not set)\n", stderr);
            return 1;
        }
        if (!platform::X11Backend::canOpenDisplay(display)) {
            std::fprintf(stderr, "Inkveil cannot open the X11 display \"%s\"\n", display);
            return 1;
        }
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
            std::fputs("Inkveil: this is a Wayland session and Inkveil runs on its X11 side "
                       "(--platform x11): here its hotkeys see only the programs that run on "
                       "X11 and a capture can come out black\n",
                       stderr);
        qputenv("QT_QPA_PLATFORM", "xcb");
        Screen::setDotsPerInch(platform::x11::desktopDotsPerInch(display));
    }
    // Screen metrics are device pixels: no desktop scaling of the canvas. The windows grow
    // with the desktop's resolution through the twips per pixel instead, and the toolkit
    // is told the same resolution, so that its menus and message boxes grow alike.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_FONT_DPI", QByteArray::number(Screen::dotsPerInch()));

    // The toolkit's own use of the session bus (the tray, the desktop theme) would wait on
    // a bus that never answers, and libdbus would launch a bus of its own where none
    // runs; an address of no known kind makes every such attempt fail at once.
    if (!commandbus::sessionBusAvailable())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    // The window class names the program whatever its file is called, so that the
    // desktop entry's StartupWMClass matches.
    QApplication::setApplicationName(QStringLiteral("inkveil"));
    QApplication::setApplicationVersion(QStringLiteral(INKVEIL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("inkveil"));
    // The program lives in the tray: hiding its last window does not end it.
    app.setQuitOnLastWindowClosed(false);
    language::use(line.language.value_or(language::fromEnvironment()));

    folders::use(folders::layoutFor(folders::currentEnvironment(line.home)));

    if (session == platform::Session::Wayland)
        return runProgram<platform::WaylandBackend>(app, line);
    return runProgram<platform::X11Backend>(app, line);
}

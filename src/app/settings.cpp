#include "app/settings.h"

#include "app/settings_reader.h"
#include "app/shared_state.h"
#include "files/files.h"
#include "platform/forms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Calls `visit` on the 25 persisted variables in the order of the file's lines and
// stops at the first call that returns false. Returns whether all 25 were visited.
template <class Visitor>
bool visitPersisted(SharedState &state, Visitor &&visit)
{
    return visit(state.MainFormLeftPx) && visit(state.MainFormTopPx)
           && visit(state.PaletteLeftPx) && visit(state.PaletteTopPx)
           && visit(state.PenColorIndex) && visit(state.PenWidthIndex)
           && visit(state.MarkerAlphaPercent) && visit(state.HotkeyShiftCtrl)
           && visit(state.NoPaletteAtOrigin) && visit(state.HotkeyWheel4)
           && visit(state.MainFormOpacity) && visit(state.HotkeyWheel1)
           && visit(state.HotkeyHome) && visit(state.SelectedMode)
           && visit(state.MainFormAlphaOn) && visit(state.WheelOrder1)
           && visit(state.WheelOrder2) && visit(state.WheelOrder3)
           && visit(state.WheelOrder4) && visit(state.WheelOrder5)
           && visit(state.WheelOrder6) && visit(state.BackwardPaletteOff)
           && visit(state.BackwardReverses) && visit(state.ShowMainAtStartup)
           && visit(state.StartWithMarker);
}

// The settings file is open only inside the two routines; its number means nothing
// between calls.
constexpr int16_t SettingsFileNumber = 1;

// What the load made of the file, kept for the saves that follow: a save must not
// destroy values the load could not take in.
enum class Loaded {
    Whole,        // every value was read (a missing or empty file counts as whole)
    StoppedEarly, // a bad value ended the reading; the values after it were not taken
    Unreadable,   // the file exists but could not be read at all
};

struct LoadRecord {
    QString path;      // the file's absolute path at the load
    Loaded loaded = Loaded::Whole;
    QByteArray bytes;  // what was read, for the copy a save keeps of a damaged file
    uint permissions = 0;     // the file's permission bits, which its copy never exceeds
    bool throughLink = false; // the name is a link to a file the program did not write
    QString reason;    // why an unreadable file could not be read
    bool copyKept = false;      // the damaged file is kept as .bad (or an older copy was)
    bool refusalReported = false;
};

LoadRecord g_load;

QString absoluteSettingsPath()
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(shared.SettingsFileName));
}

// Whether a save may replace the file now. A file that was not read whole is first
// kept beside the new one as <name>.bad, once: an older copy is never replaced. A file
// that exists but could not be read is never replaced at all.
bool mayReplace(const QString &path)
{
    if (g_load.path != path || g_load.loaded == Loaded::Whole || g_load.copyKept)
        return true;
    const QByteArray native = QFile::encodeName(path);
    if (g_load.loaded == Loaded::Unreadable) {
        // Once the file is gone, nothing of the user's is left to protect.
        if (!files::exists(path))
            return true;
        if (!g_load.refusalReported)
            std::fprintf(stderr,
                         "inkveil: the settings are not saved: %s could not be read at start "
                         "(%s) and is left as it is\n",
                         native.constData(), qPrintable(g_load.reason));
        g_load.refusalReported = true;
        return false;
    }
    if (g_load.throughLink) {
        // The damaged file is not the program's: it lies where the link points and is
        // never written, since a save replaces the link itself. A copy of it beside the
        // link could show someone else's file to more people than it shows itself.
        std::fprintf(stderr,
                     "inkveil: %s could not be read whole; it is a symbolic link, so no copy "
                     "is made through it: the save replaces the link, and the file it points "
                     "to is left as it is\n",
                     native.constData());
        g_load.copyKept = true;
        return true;
    }
    const QString copy = path + QStringLiteral(".bad");
    if (files::createFile(copy, g_load.bytes, g_load.permissions)) {
        std::fprintf(stderr,
                     "inkveil: %s could not be read whole; the file as it was is kept as %s\n",
                     native.constData(), QFile::encodeName(copy).constData());
    } else if (errno != EEXIST) {
        // Without the copy the save would destroy the values after the bad one; the
        // next save tries again.
        std::fprintf(stderr,
                     "inkveil: the settings are not saved: %s could not be read whole and "
                     "cannot be kept as %s (%s)\n",
                     native.constData(), QFile::encodeName(copy).constData(),
                     std::strerror(errno));
        return false;
    }
    g_load.copyKept = true;
    return true;
}

}  // namespace

void LoadSettings()
{
    QDir::setCurrent(App::Path());

    // A first run finds no file; an empty one reads as no values at all.
    if (!files::exists(shared.SettingsFileName))
        files::createEmptyFile(shared.SettingsFileName);

    g_load = LoadRecord{};
    g_load.path = absoluteSettingsPath();
    // Never waits: a FIFO or a device put at the name is refused, not opened for good.
    const files::ReadResult read = files::readRegularFile(shared.SettingsFileName,
                                                          files::Links::Follow);
    if (!read.bytes) {
        if (files::exists(shared.SettingsFileName)) {
            g_load.loaded = Loaded::Unreadable;
            g_load.reason = read.failure;
            std::fprintf(stderr,
                         "inkveil: the settings could not be read from %s (%s); the program "
                         "starts with the defaults\n",
                         QFile::encodeName(g_load.path).constData(), qPrintable(read.failure));
        }
        return;
    }
    const QByteArray &content = *read.bytes;
    g_load.permissions = read.permissions;
    g_load.throughLink = read.throughLink;
    shared.SettingsFileNo = SettingsFileNumber;

    settings::ValueReader reader(content);
    bool ranOut = false;
    const auto readInto = [&reader, &ranOut](auto &variable) {
        using Value = std::remove_reference_t<decltype(variable)>;
        if (reader.atEnd()) {
            ranOut = true;
            return false;
        }
        const std::optional<qint64> value = reader.next(std::numeric_limits<Value>::min(),
                                                        std::numeric_limits<Value>::max());
        if (!value)
            return false;
        variable = Value(*value);
        return true;
    };
    while (!reader.atEnd()) {
        if (!visitPersisted(shared, readInto)) {
            if (!ranOut) {
                g_load.loaded = Loaded::StoppedEarly;
                g_load.bytes = content;
            }
            break;
        }
    }
    shared.SettingsFileNo = 0;
}

void SaveSettings()
{
    shared.SettingsFileNo = SettingsFileNumber;
    QByteArray content;
    content.reserve(25 * 8);
    visitPersisted(shared, [&content](auto &variable) {
        content += QByteArray::number(qint64(variable));
        content += "\r\n";
        return true;
    });
    // replaceFile writes beside the old file and renames over it; when that fails the
    // old file stays and the program carries on, with a line on standard error.
    const QString path = absoluteSettingsPath();
    if (mayReplace(path) && !files::replaceFile(shared.SettingsFileName, content))
        std::fprintf(stderr, "inkveil: the settings could not be saved as %s: %s\n",
                     QFile::encodeName(path).constData(), std::strerror(errno));
    shared.SettingsFileNo = 0;
}

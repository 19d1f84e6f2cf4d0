// The program's own saves, run until the process is killed, and the check of what a kill
// left behind. kill_during_saves.sh runs it:
//
//   save_driver settings FOLDER       saves the settings over and over, each save a
//                                     whole set of 25 values one higher than the last
//   save_driver pictures FOLDER RUN   saves small pictures into PicSave over and over
//   save_driver check FOLDER          checks every file (see check()), then starts the
//                                     program as a user would, which removes the
//                                     temporaries of killed saves, and checks that none
//                                     is left
//   save_driver saves-fail FOLDER     a settings save and a picture save that cannot be
//                                     written (disk_faults.sh makes the folder full or
//                                     read-only): each is reported once with the path,
//                                     nothing on disk changes, no temporary is left
//   save_driver saves-work FOLDER     both saves succeed (after space is freed)
//
// "ready" on standard output says that the saves begin. The simulated backend stands
// in for the desktop; the files are real.

#include "app/picture_folders.h"
#include "app/settings.h"
#include "app/shared_state.h"
#include "files/bmp.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/sim/sim_backend.h"
#include "start.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

constexpr int PictureWidth = 32;
constexpr int PictureHeight = 24;

// Every persisted variable set from one number, so that a file mixing two saves shows.
void setAll(int32_t k)
{
    SharedState &s = shared;
    for (int32_t *value : {&s.MainFormLeftPx, &s.MainFormTopPx, &s.PaletteLeftPx, &s.PaletteTopPx,
                           &s.PenColorIndex, &s.PenWidthIndex, &s.MarkerAlphaPercent})
        *value = k;
    for (int16_t *value :
         {&s.HotkeyShiftCtrl, &s.NoPaletteAtOrigin, &s.HotkeyWheel4, &s.MainFormOpacity,
          &s.HotkeyWheel1, &s.HotkeyHome, &s.SelectedMode, &s.MainFormAlphaOn, &s.WheelOrder1,
          &s.WheelOrder2, &s.WheelOrder3, &s.WheelOrder4, &s.WheelOrder5, &s.WheelOrder6,
          &s.BackwardPaletteOff, &s.BackwardReverses, &s.ShowMainAtStartup, &s.StartWithMarker})
        *value = int16_t(k % 30000);
}

// The picture a name stands for: one colour from the name's hash.
QImage pictureFor(const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(qRgb(uchar(hash[0]), uchar(hash[1]), uchar(hash[2])));
    for (int x = 0; x < PictureWidth; ++x)
        image.setPixel(x, x % PictureHeight, qRgb(uchar(hash[3]), uchar(hash[4]), uchar(hash[5])));
    return image;
}

int failed(const QString &what)
{
    std::fprintf(stderr, "save_driver: %s\n", qPrintable(what));
    return 1;
}

QStringList temporaries(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral(".inkveil-*.tmp")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The settings file holds exactly 25 lines of one save, no older than the last check
// saw; every picture is whole and shows what its name stands for, and no picture the
// last check saw is gone or changed (the manifest beside the folder keeps their hashes).
int check(const QString &folder)
{
    QFile settingsFile(folder + QStringLiteral("/Veilpen.ini"));
    QFile last(folder + QStringLiteral("/../last-save"));
    int32_t lastSave = 0;
    if (last.open(QIODevice::ReadOnly))
        lastSave = last.readAll().trimmed().toInt();
    last.close();
    int checked = 0;
    // An empty file is the one the first start makes, before any save.
    if (settingsFile.exists() && settingsFile.size() == 0 && lastSave > 0)
        return failed(QStringLiteral("an empty settings file after a save"));
    if (settingsFile.exists() && settingsFile.size() > 0) {
        if (!settingsFile.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("the settings file cannot be read"));
        const QByteArray content = settingsFile.readAll();
        const QList<QByteArray> lines = content.split('\n');
        if (lines.size() != 26 || !lines.last().isEmpty())
            return failed(QStringLiteral("the settings file is not 25 lines: ") + QString::fromLatin1(content.toPercentEncoding()));
        const int32_t k = lines[0].chopped(1).toInt();
        for (int i = 0; i < 25; ++i) {
            const QByteArray expected = QByteArray::number(i < 7 ? k : k % 30000) + '\r';
            if (lines[i] != expected)
                return failed(QStringLiteral("line %1 of the settings file mixes saves").arg(i + 1));
        }
        if (k < lastSave)
            return failed(QStringLiteral("the settings went back from save %1 to %2").arg(lastSave).arg(k));
        if (last.open(QIODevice::WriteOnly | QIODevice::Truncate))
            last.write(QByteArray::number(k));
        ++checked;
    }
    if (QFile::exists(folder + QStringLiteral("/Veilpen.ini.bad")))
        return failed(QStringLiteral("a whole settings file was taken for a damaged one"));

    QFile manifestFile(folder + QStringLiteral("/../manifest"));
    std::map<QString, QByteArray> manifest;
    if (manifestFile.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : manifestFile.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                manifest[QString::fromUtf8(parts[0])] = parts[1];
        }
        manifestFile.close();
    }
    const QDir pictures(folder + QStringLiteral("/PicSave"));
    std::map<QString, QByteArray> now;
    for (const QString &name : pictures.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(QLatin1String(".inkveil-")))
            continue;
        QFile file(pictures.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("cannot read ") + name);
        const QByteArray bytes = file.readAll();
        const auto image = bmp::decode(bytes);
        if (!image)
            return failed(QStringLiteral("a partial picture under a real name: ") + name);
        if (*image != pictureFor(name))
            return failed(QStringLiteral("a picture that is not what its name stands for: ") + name);
        now[name] = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        ++checked;
    }
    for (const auto &[name, hash] : manifest) {
        const auto it = now.find(name);
        if (it == now.end())
            return failed(QStringLiteral("a picture disappeared: ") + name);
        if (it->second != hash)
            return failed(QStringLiteral("a picture changed: ") + name);
    }
    if (manifestFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        for (const auto &[name, hash] : now)
            manifestFile.write(name.toUtf8() + ' ' + hash + '\n');

    const qsizetype left = temporaries(folder).size();
    Start::Main();
    if (!temporaries(folder).isEmpty())
        return failed(QStringLiteral("the start left temporaries: ") + temporaries(folder).join(' '));
    std::printf("checked %d files, %lld temporaries removed\n", checked, (long long)left);
    return 0;
}

// Every file under the folder with its bytes.
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// A picture too large for what is left on the small file system of the test.
const QImage &largePicture()
{
    static const QImage picture = [] {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        return image;
    }();
    return picture;
}

int saves(const QString &folder, bool shouldWork, platform::SimBackend &backend)
{
    shared.SettingsFileName = QStringLiteral("Veilpen.ini");
    LoadSettings();
    pictures::createFolderIfMissing(pictures::Folder::PicSave);
    const auto before = snapshot(folder);
    setAll(shared.MainFormLeftPx + 1);
    SaveSettings();
    const QString name = QStringLiteral("large_%1.bmp").arg(shared.MainFormLeftPx);
    const auto written = pictures::savePicture(largePicture(), pictures::Folder::PicSave, name);
    const auto after = snapshot(folder);
    if (shouldWork) {
        if (!written || !backend.messageBoxes.empty())
            return failed(QStringLiteral("the picture save failed after space was freed"));
        const auto picture = bmp::load(pictures::folderPath(pictures::Folder::PicSave) + '/' + *written);
        if (!picture || *picture != largePicture())
            return failed(QStringLiteral("the picture saved after space was freed is not whole"));
        shared = SharedState{};
        shared.SettingsFileName = QStringLiteral("Veilpen.ini");
        LoadSettings();
        if (QStringLiteral("large_%1.bmp").arg(shared.MainFormLeftPx) != name)
            return failed(QStringLiteral("the settings saved after space was freed did not arrive"));
        std::puts("both saves work");
        return 0;
    }
    if (written)
        return failed(QStringLiteral("a picture was saved where there is no room for it"));
    if (backend.messageBoxes.size() != 1)
        return failed(QStringLiteral("%1 messages for one failed save").arg(backend.messageBoxes.size()));
    const QString text = backend.messageBoxes.front().text;
    const QString path = pictures::folderPath(pictures::Folder::PicSave) + '/' + name;
    if (!text.contains(QDir::cleanPath(path)))
        return failed(QStringLiteral("the message does not name the file: ") + text);
    if (before != after)
        return failed(QStringLiteral("a failed save changed what was on disk or left a temporary"));
    std::printf("both saves failed and changed nothing; the message: %s\n", qPrintable(text));
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return failed(QStringLiteral("usage: save_driver settings|pictures|check FOLDER [RUN]"));
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::SimBackend backend;
    platform::setBackend(&backend);
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    App::setPath(folder);
    int status = 0;
    if (mode == QLatin1String("check")) {
        status = check(folder);
    } else if (mode == QLatin1String("settings")) {
        shared.SettingsFileName = QStringLiteral("Veilpen.ini");
        LoadSettings();
        int32_t k = shared.MainFormLeftPx;
        std::puts("ready");
        std::fflush(stdout);
        for (;;) {
            setAll(++k);
            SaveSettings();
        }
    } else if (mode == QLatin1String("pictures") && argc > 3) {
        pictures::createFolderIfMissing(pictures::Folder::PicSave);
        std::puts("ready");
        std::fflush(stdout);
        for (int k = 1;; ++k) {
            const QString name = QStringLiteral("%1_%2.bmp").arg(QString::fromLocal8Bit(argv[3])).arg(k);
            if (!pictures::savePicture(pictureFor(name), pictures::Folder::PicSave, name))
                return failed(QStringLiteral("a save failed: ") + name);
        }
    } else if (mode == QLatin1String("saves-fail") || mode == QLatin1String("saves-work")) {
        status = saves(folder, mode == QLatin1String("saves-work"), backend);
    } else {
        status = failed(QStringLiteral("unknown mode ") + mode);
    }
    std::fflush(nullptr);
    // The forms the start made belong to a program that would now run on; they are not
    // taken down.
    _exit(status);
}

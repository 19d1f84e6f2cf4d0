// The settings dialog's folder and program commands: open, delete and transfer the
// picture folders, the file manager, the mouse settings and the web link.

#include "settings/settings_commands.h"

#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "files/files.h"
#include "platform/forms.h"
#include "platform/language.h"
#include "platform/win32.h"
#include "settings/form5.h"
#include "toolbar/form1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace settings {
namespace {

const QString Title = QStringLiteral("Inkveil");

// "\PicSave" or "\CutSave", as the messages name the folders.
QString messageName(pictures::Folder folder)
{
    return QStringLiteral("\\") + pictures::folderName(folder);
}

// The names a save gives a file when its own name is taken: name.bmp, name_2.bmp, …
// They are the file system's bytes, so that a name that is not UTF-8 is kept as it is.
QByteArray candidateName(const QByteArray &name, int number)
{
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = dot > 0 ? name.left(dot) : name;
    const QByteArray extension = dot > 0 ? name.mid(dot) : QByteArray();
    return stem + '_' + QByteArray::number(number) + extension;
}

// Whether a file of these bytes is there already under the name or one of its
// follow-on names. The names are taken in turn up to the first free one; whatever is
// no regular file takes its name without being opened for good (a FIFO never answers).
bool alreadyThere(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    for (int number = 1;; ++number) {
        const QByteArray candidate = candidateName(name, number);
        // A dangling link takes a name too: a new file never goes there.
        if (!files::entryExists(folder, candidate))
            return false;
        // A longer file is told apart without reading it all.
        const files::ReadResult there =
            files::readRegularFileAt(folder, candidate, files::Links::Follow, bytes.size());
        if (there.bytes && *there.bytes == bytes)
            return true;
    }
}

// A path for standard error: the name's own bytes, with control characters written as
// \xNN so that a name can neither end the line nor pass for another one.
QByteArray printablePath(const QString &folder, const QByteArray &name)
{
    QByteArray path = QFile::encodeName(QDir::cleanPath(folder)) + '/';
    for (const char c : name) {
        const uchar byte = uchar(c);
        if (byte < 0x20 || byte == 0x7f)
            path += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            path += c;
    }
    return path;
}

void reportNotCopied(const QString &from, const QByteArray &name, const QString &to,
                     const QString &reason)
{
    std::fprintf(stderr, "inkveil: %s is not copied into %s: %s\n",
                 printablePath(from, name).constData(),
                 QFile::encodeName(QDir::cleanPath(to)).constData(), qPrintable(reason));
}

// Why an entry that is no regular file stays where it is.
QString reasonNotCopied(files::EntryKind kind)
{
    switch (kind) {
    case files::EntryKind::Folder:
        return QStringLiteral("a folder (only the files beside it are copied)");
    case files::EntryKind::SymbolicLink:
        return QStringLiteral("a symbolic link");
    default:
        return QStringLiteral("not a regular file");
    }
}

}  // namespace

bool openPictureFolder(pictures::Folder folder)
{
    const QString path = pictures::folderPath(folder);
    if (!files::isFolder(path)) {
        QString reason;
        if (files::exists(path) || QFileInfo(path).isSymLink())
            reason = language::text(
                QT_TRANSLATE_NOOP("Inkveil", "その名前はフォルダではないものが使っています"));
        else if (!files::createFolder(path))
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!reason.isEmpty()) {
            MsgBox(language::text(QT_TRANSLATE_NOOP("Inkveil", "フォルダ %1 を開けませんでした: %2。"))
                       .arg(QDir::cleanPath(path), reason),
                   vbOKOnly, Title);
            return false;
        }
    }
    const QByteArray native = path.toUtf8();
    ShellExecuteA(forms::Form5 ? forms::Form5->hWnd() : nullptr, "open", native.constData(), "",
                  "", SW_SHOWNORMAL);
    return true;
}

void deletePictureFolder(pictures::Folder folder)
{
    const QString name = messageName(folder);
    if (MsgBox(language::text(QT_TRANSLATE_NOOP("Inkveil", "%1フォルダを削除しますかか？")).arg(name), vbYesNo | vbQuestion, Title) != vbYes)
        return;
    const QString path = pictures::folderPath(folder);
    // A folder that is a link: the link goes, what it points to stays.
    const bool deleted = QFileInfo(path).isSymLink() ? QFile::remove(path) : files::deleteFolder(path);
    if (deleted)
        MsgBox(language::text(QT_TRANSLATE_NOOP("Inkveil", "%1フォルダを削除しました")).arg(name), vbOKOnly, Title);
}

bool copyKeepingEveryPicture(const QString &from, const QString &to)
{
    if (!files::isFolder(from) || !files::isFolder(to))
        return false;
    const std::optional<std::vector<files::Entry>> entries = files::listEntries(from);
    if (!entries)
        return false;
    bool everyFileCopied = true;
    for (const files::Entry &entry : *entries) {
        if (entry.kind != files::EntryKind::RegularFile) {
            reportNotCopied(from, entry.name, to, reasonNotCopied(entry.kind));
            continue;
        }
        // Refused, not followed: an entry that became a link or a FIFO since the listing.
        const files::ReadResult read =
            files::readRegularFileAt(from, entry.name, files::Links::Refuse);
        if (!read.bytes) {
            reportNotCopied(from, entry.name, to, read.failure);
            everyFileCopied = false;
            continue;
        }
        if (alreadyThere(to, entry.name, *read.bytes))
            continue;
        const qsizetype dot = entry.name.lastIndexOf('.');
        const QByteArray stem = dot > 0 ? entry.name.left(dot) : entry.name;
        const QByteArray extension = dot > 0 ? entry.name.mid(dot) : QByteArray();
        // The copy is never more open than the picture it copies.
        if (!files::createNewFileAt(to, stem, extension, *read.bytes, read.permissions)) {
            reportNotCopied(from, entry.name, to, QString::fromLocal8Bit(std::strerror(errno)));
            everyFileCopied = false;
        }
    }
    return everyFileCopied;
}

bool transferCutSaves()
{
    const QString question =
        language::text(QT_TRANSLATE_NOOP("Inkveil", "%1フォルダにあるファイルを %2フォルダへコピーしますか？"))
            .arg(messageName(pictures::Folder::CutSave), messageName(pictures::Folder::PicSave));
    if (MsgBox(question, vbYesNo | vbQuestion, Title) != vbYes)
        return false;
    const QString picSave = pictures::folderPath(pictures::Folder::PicSave);
    if (!files::exists(picSave) && !QFileInfo(picSave).isSymLink() && !files::createFolder(picSave))
        return false;
    return copyKeepingEveryPicture(pictures::folderPath(pictures::Folder::CutSave), picSave);
}

std::optional<QStringList> mouseSettingsCommand()
{
    // Each desktop's own settings program, opened at its mouse page where it has one.
    static const QStringList programs[] = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("mouse")},
        {QStringLiteral("cinnamon-settings"), QStringLiteral("mouse")},
        {QStringLiteral("budgie-control-center"), QStringLiteral("mouse")},
        {QStringLiteral("mate-mouse-properties")},
        {QStringLiteral("xfce4-mouse-settings")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("systemsettings5"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("kcmshell6"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("kcmshell5"), QStringLiteral("mouse")},
        {QStringLiteral("lxqt-config-input")},
        {QStringLiteral("lxinput")},
    };
    const QStringList folders =
        QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QStringList &program : programs)
        for (const QString &folder : folders) {
            if (!QDir::isAbsolutePath(folder))
                continue;
            const QFileInfo candidate(folder + QLatin1Char('/') + program.first());
            if (candidate.isFile() && candidate.isExecutable()) {
                QStringList command = program;
                command.first() = candidate.absoluteFilePath();
                return command;
            }
        }
    return std::nullopt;
}

}  // namespace settings

namespace {

// Back on top, unless the user has hidden the toolbar: then it stays hidden.
void raiseToolbar()
{
    if (!forms::Form1 || !forms::Form1->isLoaded() || shared.MainFormHidden != 0)
        return;
    ShowWindow(forms::Form1->hWnd(), SW_RESTORE);
    SetWindowPos(forms::Form1->hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

void Form5::PicSaveを開く_Click()
{
    if (!settings::openPictureFolder(pictures::Folder::PicSave))
        return;
    closeDialog();
    raiseToolbar();
}

void Form5::CutSaveを開く_Click()
{
    if (!settings::openPictureFolder(pictures::Folder::CutSave))
        return;
    closeDialog();
    raiseToolbar();
}

void Form5::PicSaveを削除_Click()
{
    settings::deletePictureFolder(pictures::Folder::PicSave);
}

void Form5::CutSaveを削除_Click()
{
    settings::deletePictureFolder(pictures::Folder::CutSave);
}

void Form5::転送1_Click()
{
    if (!settings::transferCutSaves())
        return;
    closeDialog();
    raiseToolbar();
}

// The folder of PicSave and CutSave in the desktop's file manager: the pictures are what
// a user looks for there, and the settings file is not to be edited by hand.
void Form5::Explore_Click()
{
    const QByteArray folder = pictures::root().toUtf8();
    ShellExecuteA(hWnd(), "open", folder.constData(), "", "", SW_SHOWNORMAL);
    closeDialog();
    raiseToolbar();
}

// Where no desktop's mouse settings program is installed nothing is started; the dialog
// closes all the same.
void Form5::マウス設定_Click()
{
    if (const std::optional<QStringList> command = settings::mouseSettingsCommand())
        platform::startProgram(*command);
    closeDialog();
    raiseToolbar();
}

void Form5::Label4_Click()
{
    const QByteArray address = WebAddress.toUtf8();
    ShellExecuteA(hWnd(), "open", address.constData(), "", "", SW_SHOWNORMAL);
    closeDialog();
}

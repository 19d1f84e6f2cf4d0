/*
 * Decides where the settings and pictures live, and moves the files of an older single-folder
 * layout there. currentEnvironment gathers the inputs, layoutFor turns them into paths without
 * touching the disk, use publishes the result to App and pictures, and prepare makes the folders
 * and runs the migration. The migration copies each file before deleting its source and collects
 * what happened in a Migration, which prepare reports on standard error. Both use and prepare
 * belong before LoadSettings, which works in App::Path and creates an empty settings file when it
 * finds none.
 */
#include "app/user_folders.h"

#include "app/picture_folders.h"
#include "files/files.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace folders {

namespace {

// Holds empty paths until use() is called; current() hands out a reference to it, so a later use()
// shows through references already taken.
Layout g_layout;

// Only an absolute value names a folder; a relative one is treated as unset.
QString absoluteOr(const QString &value, const QString &fallback)
{
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

// Shared by currentEnvironment and layoutFor, so user-dirs.dirs is looked up under the same
// configuration folder that the settings go into.
QString configHomeOf(const Environment &environment)
{
    return absoluteOr(environment.configHome, environment.home + QStringLiteral("/.config"));
}

// The unquoted, unescaped VALUE of KEY="VALUE"; nothing when the line has another form.
std::optional<QByteArray> quotedValue(const QByteArray &line, const QByteArray &key)
{
    const QByteArray text = line.trimmed();
    // The shortest match, KEY="", is three characters longer than the key. Without the length
    // test, KEY=" would pass with its single quote counted as both the opening and the closing
    // one.
    if (!text.startsWith(key + "=\"") || !text.endsWith('"') || text.size() < key.size() + 3)
        return std::nullopt;
    const QByteArray quoted = text.mid(key.size() + 2, text.size() - key.size() - 3);
    QByteArray value;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        // A backslash is dropped and the character after it taken literally, so a\"b yields a"b. A
        // quote without a backslash inside the value rejects the line, and a backslash in last
        // place has nothing to escape and is kept.
        if (quoted[i] == '\\' && i + 1 < quoted.size())
            ++i;
        else if (quoted[i] == '"')
            return std::nullopt;
        value += quoted[i];
    }
    return value;
}

// "name.ext" as "name" and ".ext"; a name without a dot (or only a leading one) has no
// extension.
std::pair<QString, QString> stemAndExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last dot splits: "Veilpen.ini.bad" gives "Veilpen.ini" and ".bad", so a number
    // added on a name clash lands before ".bad".
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

bool isRealFolder(const QString &path)
{
    // isDir() follows links, so a link to a folder passes it; the second test keeps the migration
    // from emptying a folder that lies elsewhere.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Moves one plain file into `toFolder` under its own name or the next free _N name.
void moveFile(const QString &fromFolder, const QString &name, const QString &toFolder,
              Migration &migration)
{
    const QString from = fromFolder + u'/' + name;
    // The whole file is read, written anew and only then removed, rather than renamed, so the move
    // also works between file systems and a failure at any step leaves the source in place. A link
    // is refused and recorded as a failure.
    const files::ReadResult read = files::readRegularFile(from, files::Links::Refuse);
    if (!read.bytes) {
        migration.failures << QStringLiteral("%1 could not be read (%2)").arg(from, read.failure);
        return;
    }
    const auto [stem, extension] = stemAndExtension(name);
    // The copy is never more open than the file it replaces.
    const std::optional<QString> given =
        files::createNewFile(toFolder, stem, extension, *read.bytes, read.permissions & 0777);
    if (!given) {
        migration.failures << QStringLiteral("%1 could not be copied into %2 (%3)")
                                  .arg(from, toFolder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (!QFile::remove(from)) {
        // Both copies stay: the next start would copy it again, so say it once now.
        migration.failures << QStringLiteral("%1 was copied to %2 but could not be removed")
                                  .arg(from, toFolder + u'/' + *given);
        return;
    }
    // Counts only files whose source is gone; one that was copied but could not be removed appears
    // under failures instead.
    ++migration.moved;
    if (*given != name)
        migration.renamed << QStringLiteral("%1 is now %2").arg(from, toFolder + u'/' + *given);
}

void removeLeftovers(const QString &folder, Migration &migration)
{
    const QDir dir(folder);
    // The executable copy the old launcher kept, and the temporaries of its copies and
    // of the program's saves; nothing else is deleted.
    const QString copy = dir.filePath(QStringLiteral("inkveil"));
    const QFileInfo copyInfo(copy);
    // A link named "inkveil" is left alone, since isFile() by itself would accept one that points
    // to a file.
    if (copyInfo.isFile() && !copyInfo.isSymLink() && QFile::remove(copy))
        migration.oldCopyRemoved = true;
    // The names begin with a dot, so QDir lists them only with the Hidden flag. Each question mark
    // stands for exactly one character, so the first pattern takes a suffix of six and no other
    // length.
    const QStringList temporaries = dir.entryList(
        {QStringLiteral(".inkveil.??????"), QStringLiteral(".inkveil-*.tmp")},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    // A failed removal is not recorded here, but the file left behind keeps the old folder from
    // being removed.
    for (const QString &name : temporaries)
        QFile::remove(dir.filePath(name));
}

}  // namespace

Environment currentEnvironment(const QString &homeOption)
{
    Environment environment;
    // Set before the read below, because configHomeOf falls back to a path under home when
    // XDG_CONFIG_HOME is unset or relative.
    environment.home = QDir::homePath();
    environment.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    environment.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    environment.inkveilHome = qEnvironmentVariable("INKVEIL_HOME");
    environment.homeOption = homeOption;
    // A sane user-dirs.dirs is a few hundred bytes.
    const files::ReadResult read = files::readRegularFile(
        configHomeOf(environment) + QStringLiteral("/user-dirs.dirs"), files::Links::Follow,
        64 * 1024);
    // A missing, unreadable or refused file leaves userDirs empty, and layoutFor then falls back
    // to the Pictures folder under home.
    if (read.bytes)
        environment.userDirs = *read.bytes;
    return environment;
}

QString picturesFolderFromUserDirs(const QByteArray &userDirs, const QString &home)
{
    QString folder;
    // The loop does not stop at the first match, so the last usable line wins. A comment line does
    // not start with the key and is passed over.
    for (const QByteArray &line : userDirs.split('\n')) {
        const std::optional<QByteArray> value = quotedValue(line, "XDG_PICTURES_DIR");
        if (!value)
            continue;
        const QString text = QString::fromUtf8(*value);
        // Only $HOME at the start is expanded. Cutting five characters keeps the slash: with home
        // "/home/u", "$HOME/Bilder" becomes "/home/u/Bilder". A value of any other form, such as a
        // relative path, is ignored and leaves an earlier result standing.
        if (text == QLatin1String("$HOME"))
            folder = home;
        else if (text.startsWith(QLatin1String("$HOME/")))
            folder = QDir::cleanPath(home + text.mid(5));
        else if (text.startsWith(u'/'))
            folder = QDir::cleanPath(text);
    }
    return folder;
}

Layout layoutFor(const Environment &environment)
{
    // The option wins over INKVEIL_HOME, and either one overrides the XDG folders altogether.
    const QString ownHome =
        !environment.homeOption.isEmpty() ? environment.homeOption : environment.inkveilHome;
    if (!ownHome.isEmpty()) {
        // Made absolute now, because LoadSettings later changes the current directory and a
        // relative path would then point somewhere else.
        const QString folder = QDir::cleanPath(QDir(ownHome).absolutePath());
        // Settings and pictures share the one folder, and the empty old folder makes prepare skip
        // the migration.
        return Layout{folder, folder, QString()};
    }
    QString pictures = picturesFolderFromUserDirs(environment.userDirs, environment.home);
    if (pictures.isEmpty())
        pictures = environment.home + QStringLiteral("/Pictures");
    const QString dataHome =
        absoluteOr(environment.dataHome, environment.home + QStringLiteral("/.local/share"));
    // cleanPath: a home of "/" gives "/.config", not "//.config".
    return Layout{QDir::cleanPath(configHomeOf(environment) + QStringLiteral("/inkveil")),
                  QDir::cleanPath(pictures + QStringLiteral("/Inkveil")),
                  QDir::cleanPath(dataHome + QStringLiteral("/inkveil"))};
}

void use(const Layout &layout)
{
    // Only records the paths; the folders themselves are made by prepare.
    g_layout = layout;
    App::setPath(layout.settings);
    pictures::setRoot(layout.pictures);
}

const Layout &current()
{
    return g_layout;
}

void prepare(const Layout &layout)
{
    // mkpath also makes missing parents and succeeds when the folder exists, so naming the same
    // folder twice does no harm. A failure is reported and the start goes on.
    for (const QString &folder : {layout.settings, layout.pictures}) {
        if (!folder.isEmpty() && !QDir().mkpath(folder))
            std::fprintf(stderr, "inkveil: cannot make the folder %s\n",
                         QFile::encodeName(folder).constData());
    }
    // Once a migration has removed the old folder, later starts end here.
    if (layout.oldProgramFolder.isEmpty() || !isRealFolder(layout.oldProgramFolder))
        return;
    const Migration migration = migrateOldProgramFolder(layout.oldProgramFolder, layout);
    const QByteArray old = QFile::encodeName(layout.oldProgramFolder);
    if (migration.moved > 0)
        std::fprintf(stderr, "inkveil: moved %d files from %s: the settings to %s, the pictures to %s\n",
                     migration.moved, old.constData(),
                     QFile::encodeName(layout.settings).constData(),
                     QFile::encodeName(layout.pictures).constData());
    for (const QString &line : migration.renamed)
        std::fprintf(stderr, "inkveil: %s, since a file of that name was there already\n",
                     qPrintable(line));
    for (const QString &line : migration.failures)
        std::fprintf(stderr, "inkveil: %s\n", qPrintable(line));
    if (migration.oldCopyRemoved) {
        std::fprintf(stderr, "inkveil: removed the old copy of the program from %s\n", old.constData());
        // A login entry made by the old copy itself starts it, which is gone now; the
        // entry is the user's to change, so it is only named.
        const QString entry =
            QFileInfo(layout.settings).path() + QStringLiteral("/autostart/inkveil.desktop");
        // The search text ends in a slash, so a neighbouring folder whose name merely begins with
        // the old folder's name does not match.
        const files::ReadResult read = files::readRegularFile(entry, files::Links::Follow, 64 * 1024);
        if (read.bytes && read.bytes->contains(QFile::encodeName(layout.oldProgramFolder + u'/')))
            std::fprintf(stderr, "inkveil: %s starts the removed copy at login; "
                                 "inkveil --autostart on makes it start this program\n",
                         QFile::encodeName(entry).constData());
    }
    if (!migration.oldFolderRemoved)
        std::fprintf(stderr, "inkveil: %s still holds files that are not the program's; "
                             "they were left there\n", old.constData());
}

Migration migrateOldProgramFolder(const QString &oldFolder, const Layout &layout)
{
    Migration migration;
    if (!isRealFolder(oldFolder))
        return migration;
    // This has to run before LoadSettings creates an empty Veilpen.ini: with that name taken, the
    // old settings would arrive under a numbered name and not be read.
    for (const QString &name : {QStringLiteral("Veilpen.ini"), QStringLiteral("Veilpen.ini.bad")}) {
        const QString path = oldFolder + u'/' + name;
        // A link is skipped without a word, whereas moveFile would record it as a failure.
        if (QFileInfo::exists(path) && !isLink(path))
            moveFile(oldFolder, name, layout.settings, migration);
    }
    for (const QString &name : {QStringLiteral("PicSave"), QStringLiteral("CutSave")}) {
        const QString from = oldFolder + u'/' + name;
        if (!isRealFolder(from))
            continue;
        const QString to = layout.pictures + u'/' + name;
        // When something already has the name, no folder is made. If it is a plain file, each copy
        // into it fails and is recorded, and the sources stay.
        if (!files::exists(to) && !QDir().mkpath(to)) {
            migration.failures << QStringLiteral("cannot make the folder %1").arg(to);
            continue;
        }
        for (const QString &file : files::listFileNames(from))
            moveFile(from, file, to, migration);
        // rmdir removes only an empty folder, so one that still holds a subfolder or a file that
        // could not be moved stays.
        QDir().rmdir(from);
    }
    removeLeftovers(oldFolder, migration);
    // Comes last, when the files and subfolders that could go are gone; whatever else is inside
    // makes rmdir fail and is kept.
    migration.oldFolderRemoved = QDir().rmdir(oldFolder);
    return migration;
}

}  // namespace folders

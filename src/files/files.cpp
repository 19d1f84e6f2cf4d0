#include "files/files.h"

#include "files/system_calls.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace files {

using namespace posix;

namespace {

// Orders names by their bytes as unsigned values, whatever the locale says.
bool byteOrder(const QByteArray &left, const QByteArray &right)
{
    const qsizetype common = std::min(left.size(), right.size());
    const int order = std::memcmp(left.constData(), right.constData(), size_t(common));
    return order != 0 ? order < 0 : left.size() < right.size();
}

// The names in an open folder except "." and "..", or nothing when it cannot be
// read. The descriptor stays open and owned by the caller.
std::optional<std::vector<QByteArray>> entryNames(int folder)
{
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return std::nullopt;
    DIR *listing = ::fdopendir(copy);
    if (listing == nullptr) {
        ::close(copy);
        return std::nullopt;
    }
    ::rewinddir(listing);
    std::vector<QByteArray> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(listing);
        if (entry == nullptr)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    const bool failed = errno != 0;
    ::closedir(listing);
    if (failed)
        return std::nullopt;
    return names;
}

// The names of the regular files in a folder (links excluded), ascending by bytes.
std::optional<std::vector<QByteArray>> regularFileNames(const QByteArray &folderPath)
{
    Descriptor folder(openRetrying(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        return std::nullopt;
    auto names = entryNames(folder.get());
    if (!names)
        return std::nullopt;
    std::vector<QByteArray> regular;
    for (const QByteArray &name : *names) {
        struct stat info;
        if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            regular.push_back(name);
    }
    std::sort(regular.begin(), regular.end(), byteOrder);
    return regular;
}

// Removes everything inside the open folder. Subfolders are opened relative to their
// parent with O_NOFOLLOW, so a link put in the place of a folder is never entered;
// links are unlinked as links.
bool deleteContent(Descriptor folder)
{
    // Deleting with force: a folder the owner may not write into is opened up first,
    // on the open descriptor, so that read-only content goes as well.
    struct stat self;
    if (::fstat(folder.get(), &self) != 0)
        return false;
    if ((self.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder.get(), (self.st_mode & 07777) | S_IRWXU);

    const auto names = entryNames(folder.get());
    if (!names)
        return false;
    for (const QByteArray &name : *names) {
        struct stat info;
        if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            Descriptor child(openAtRetrying(folder.get(), name.constData(),
                                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.isValid() || !deleteContent(std::move(child)))
                return false;
            if (::unlinkat(folder.get(), name.constData(), AT_REMOVEDIR) != 0)
                return false;
        } else if (::unlinkat(folder.get(), name.constData(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Makes the rename of a replaced file durable. A failure here cannot undo the
// replacement, so it is not reported.
void syncFolder(const QByteArray &folderPath)
{
    Descriptor folder(openRetrying(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isValid())
        ::fsync(folder.get());
}

// Removes a temporary file without losing the errno of the failure that made it useless.
void discard(const QByteArray &temporary)
{
    const int reason = errno;
    ::unlink(temporary.constData());
    errno = reason;
}

// The bytes in a new temporary file whose name starts with `prefix` (a folder and its
// slash), flushed to disk and closed, with `permissions` less the umask. Nothing is left
// behind on failure.
std::optional<QByteArray> writeTemporary(const QByteArray &prefix, const QByteArray &bytes,
                                         uint permissions = NewFilePermissions)
{
    // O_EXCL makes the temporary ours alone; a name already taken is drawn again.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && !file.isValid(); ++attempt) {
        temporary = prefix + ".inkveil-"
                    + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        file = Descriptor(openRetrying(temporary.constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                       mode_t(permissions & NewFilePermissions)));
        if (!file.isValid() && errno != EEXIST)
            return std::nullopt;
    }
    if (!file.isValid())
        return std::nullopt;

    bool written = writeAll(file.get(), bytes.constData(), bytes.size()) && ::fsync(file.get()) == 0;
    // close() can report a failed delayed write (network file systems); it is not
    // retried on EINTR because Linux releases the descriptor either way.
    written = ::close(file.release()) == 0 && written;
    if (!written) {
        discard(temporary);
        return std::nullopt;
    }
    return temporary;
}

// The folder part of a path and the prefix that names a file in it.
struct FolderOf {
    QByteArray folder, prefix;
};
FolderOf folderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return {slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash),
            slash < 0 ? QByteArray() : target.left(slash + 1)};
}

bool replaceNative(const QByteArray &target, const QByteArray &bytes)
{
    if (target.endsWith('/')) {
        errno = EISDIR;
        return false;
    }
    const FolderOf place = folderOf(target);
    const std::optional<QByteArray> temporary = writeTemporary(place.prefix, bytes);
    if (!temporary)
        return false;
    if (::rename(temporary->constData(), target.constData()) != 0) {
        discard(*temporary);
        return false;
    }
    syncFolder(place.folder);
    return true;
}

// Gives the complete temporary file the name `target` only if nothing has that name:
// a hard link (the temporary then goes), or where the file system has none, a rename
// that refuses to replace. Never over an existing entry, links included.
bool nameWithoutReplacing(const QByteArray &temporary, const QByteArray &target)
{
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    return ::syscall(SYS_renameat2, AT_FDCWD, temporary.constData(), AT_FDCWD,
                     target.constData(), RENAME_NOREPLACE)
        == 0;
}

// A name of one entry in a folder: not empty, no slash, no NUL.
bool isEntryName(const QByteArray &name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0') && name != "."
           && name != "..";
}

// Writes the bytes as a new file in the folder under `stem` + `extension` or the first
// free of `stem`_2 + `extension`, …, all in the file system's bytes. The name given, or
// nothing with errno saying why.
std::optional<QByteArray> createNewNative(const QByteArray &folder, const QByteArray &stem,
                                          const QByteArray &extension, const QByteArray &bytes,
                                          uint permissions)
{
    const QByteArray prefix = folder + '/';
    const std::optional<QByteArray> temporary = writeTemporary(prefix, bytes, permissions);
    if (!temporary)
        return std::nullopt;
    constexpr int MostSuffixes = 10000;
    for (int number = 1; number <= MostSuffixes; ++number) {
        const QByteArray name =
            number == 1 ? stem + extension : stem + '_' + QByteArray::number(number) + extension;
        if (nameWithoutReplacing(*temporary, prefix + name)) {
            syncFolder(folder);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    discard(*temporary);
    return std::nullopt;
}

EntryKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::SymbolicLink;
    return EntryKind::Other;
}

}  // namespace

// ---------------------------------------------------------------------------
// Folders and files

bool exists(const QString &path)
{
    const auto native = nativePath(path);
    struct stat info;
    return native && ::stat(native->constData(), &info) == 0;
}

bool isFolder(const QString &path)
{
    const auto native = nativePath(path);
    struct stat info;
    return native && ::stat(native->constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createFolder(const QString &path)
{
    const auto native = nativePath(path);
    return native && ::mkdir(native->constData(), 0777) == 0;
}

bool deleteFolder(const QString &path)
{
    auto native = nativePath(path);
    if (!native)
        return false;
    // A trailing slash would make the system follow a link given as the folder.
    while (native->size() > 1 && native->endsWith('/'))
        native->chop(1);
    const QByteArray last = native->mid(native->lastIndexOf('/') + 1);
    if (last.isEmpty() || last == "." || last == "..")
        return false;
    Descriptor folder(
        openRetrying(native->constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid() || !deleteContent(std::move(folder)))
        return false;
    return ::rmdir(native->constData()) == 0;
}

bool copyFolderContent(const QString &from, const QString &to)
{
    const auto source = nativePath(from);
    const auto target = nativePath(to);
    if (!source || !target || !isFolder(to))
        return false;
    const auto names = regularFileNames(*source);
    if (!names)
        return false;
    for (const QByteArray &name : *names) {
        // An entry swapped for a link or a FIFO since the listing is not read.
        const auto bytes = readOutsideFile(AT_FDCWD, *source + '/' + name, Links::Refuse,
                                           std::numeric_limits<qint64>::max())
                               .bytes;
        if (!bytes || !replaceNative(*target + '/' + name, *bytes))
            return false;
    }
    return true;
}

QStringList listFileNames(const QString &folder)
{
    QStringList result;
    const auto native = nativePath(folder);
    if (!native)
        return result;
    const auto names = regularFileNames(*native);
    if (!names)
        return result;
    for (const QByteArray &name : *names) {
        const QString decoded = QFile::decodeName(name);
        // A name that is not valid UTF-8 could not be opened again through the
        // decoded string, so it is left out.
        if (QFile::encodeName(decoded) == name)
            result.append(decoded);
    }
    return result;
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const auto native = nativePath(path);
    if (!native) {
        errno = EINVAL;
        return false;
    }
    return replaceNative(*native, bytes);
}

ReadResult readRegularFile(const QString &path, Links links, qint64 mostBytes)
{
    const auto native = nativePath(path);
    if (!native) {
        ReadResult result;
        result.failure = QString::fromLocal8Bit(std::strerror(EINVAL));
        errno = EINVAL;
        return result;
    }
    return readOutsideFile(AT_FDCWD, *native, links, mostBytes);
}

std::optional<QByteArray> readFile(const QString &path, qint64 mostBytes)
{
    return readRegularFile(path, Links::Follow, mostBytes).bytes;
}

std::optional<std::vector<Entry>> listEntries(const QString &folder)
{
    const auto native = nativePath(folder);
    if (!native)
        return std::nullopt;
    Descriptor opened(openRetrying(native->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isValid())
        return std::nullopt;
    auto names = entryNames(opened.get());
    if (!names)
        return std::nullopt;
    std::sort(names->begin(), names->end(), byteOrder);
    std::vector<Entry> entries;
    entries.reserve(names->size());
    for (QByteArray &name : *names) {
        struct stat info;
        // An entry gone since the listing is left out.
        if (::fstatat(opened.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back({std::move(name), kindOf(info.st_mode)});
    }
    return entries;
}

bool entryExists(const QString &folder, const QByteArray &name)
{
    const auto native = nativePath(folder);
    struct stat info;
    return native && isEntryName(name)
           && ::lstat((*native + '/' + name).constData(), &info) == 0;
}

ReadResult readRegularFileAt(const QString &folder, const QByteArray &name, Links links,
                             qint64 mostBytes)
{
    const auto native = nativePath(folder);
    if (!native || !isEntryName(name)) {
        ReadResult result;
        result.failure = QString::fromLocal8Bit(std::strerror(EINVAL));
        errno = EINVAL;
        return result;
    }
    return readOutsideFile(AT_FDCWD, *native + '/' + name, links, mostBytes);
}

std::optional<QByteArray> createNewFileAt(const QString &folder, const QByteArray &stem,
                                          const QByteArray &extension, const QByteArray &bytes,
                                          uint permissions)
{
    const auto native = nativePath(folder);
    if (!native || !isEntryName(stem + extension) || extension.contains('/')
        || extension.contains('\0')) {
        errno = EINVAL;
        return std::nullopt;
    }
    return createNewNative(*native, stem, extension, bytes, permissions);
}

bool createEmptyFile(const QString &path)
{
    const auto native = nativePath(path);
    if (!native)
        return false;
    Descriptor file(openRetrying(native->constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.isValid())
        return true;
    struct stat info;
    return errno == EEXIST && ::stat(native->constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool createFile(const QString &path, const QByteArray &bytes, uint permissions)
{
    const auto native = nativePath(path);
    if (!native || native->endsWith('/')) {
        errno = EINVAL;
        return false;
    }
    const FolderOf place = folderOf(*native);
    const std::optional<QByteArray> temporary = writeTemporary(place.prefix, bytes, permissions);
    if (!temporary)
        return false;
    if (!nameWithoutReplacing(*temporary, *native)) {
        discard(*temporary);
        return false;
    }
    syncFolder(place.folder);
    return true;
}

std::optional<QString> createNewFile(const QString &folder, const QString &stem,
                                     const QString &extension, const QByteArray &bytes,
                                     uint permissions)
{
    const auto native = nativePath(folder + QLatin1Char('/') + stem + extension);
    if (!native) {
        errno = EINVAL;
        return std::nullopt;
    }
    const std::optional<QByteArray> name =
        createNewNative(QFile::encodeName(folder), QFile::encodeName(stem),
                        QFile::encodeName(extension), bytes, permissions);
    if (!name)
        return std::nullopt;
    return QFile::decodeName(*name);
}

}  // namespace files

#pragma once
// Folders, listings and whole files: read, replaced atomically, created empty. (BMP
// pictures are in bmp.h.)
//
// Every function reports failure through its result; none throws and none shows
// anything. Paths are local file-system paths (UTF-8 in QString).
//
// Files from outside (the settings file, pictures, the folders' content) are read only
// through readRegularFile, which never waits on what it finds: whatever is not a
// regular file is refused after a non-blocking open, with the reason.

#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

namespace files {

// True when a file or a folder of that name exists (a dangling link does not count).
bool exists(const QString &path);
// True for a folder, or a link to one.
bool isFolder(const QString &path);

// Creates one folder (its parent must exist). False when it could not be made or
// something of that name is already there.
bool createFolder(const QString &path);

// Deletes a folder with all its content. Symbolic links inside it are removed as
// links; what they point to is never touched, and only real subfolders are entered.
// Read-only content is deleted with force: a folder (this one or one inside it) that
// its owner may not read, write or enter is given those rights first, when it can
// be opened at all. False at the first failure (what was
// deleted by then stays deleted), when nothing of that name exists, when the path is
// itself a link (even to a folder) and for "." or "..".
bool deleteFolder(const QString &path);

// Copies every file of `from` into `to` (which must exist), replacing files of the
// same name. Only regular files are copied, each through replaceFile; subfolders,
// links and other entries are skipped. The copies get fresh permissions and times.
// False at the first failure, also when `from` cannot be listed.
bool copyFolderContent(const QString &from, const QString &to);

// The names (without folder) of the plain files in a folder, ascending by name
// (byte order of the UTF-8 names). Plain files are regular files; links, even to
// regular files, and subfolders are not listed, so that the listing names exactly
// what copyFolderContent copies. A name that is not valid UTF-8 is left out, since it
// could not be opened through the string. Empty when the folder cannot be read.
QStringList listFileNames(const QString &folder);

// Replaces the file at `path` with `bytes` atomically: the bytes go to a temporary
// file beside it, are flushed to disk, and the temporary is renamed over the target.
// On failure the old file is left as it was and the temporary is removed.
// The target need not exist. The new file gets the permissions of any new file
// (0666 less the umask) and nothing of the old one is kept; a link at `path` is
// replaced by the file itself. False when a folder is in the way, or on any failure,
// with errno saying why.
bool replaceFile(const QString &path, const QByteArray &bytes);

// The permission bits of a new file before the umask: read and write for everyone.
constexpr uint NewFilePermissions = 0666;

// Writes `bytes` as a new file in `folder` named `stem` + `extension`, or, when that name
// is taken, `stem`_2 + `extension`, `stem`_3 + `extension`, … — never over anything that
// exists. The bytes are complete and flushed under a temporary name first and only then
// get the final one, so a picture never shows half-written under its name. The file gets
// `permissions` less the umask. Returns the name given, or nothing (errno says why; no
// temporary is left behind).
std::optional<QString> createNewFile(const QString &folder, const QString &stem,
                                     const QString &extension, const QByteArray &bytes,
                                     uint permissions = NewFilePermissions);

// Writes `bytes` as a new file at `path` only if nothing of that name exists, complete
// and flushed under a temporary name before it gets its own, with `permissions` less the
// umask (a copy passes those of its original, so that it is never more open than that).
// False when the name is taken (errno EEXIST) or on any failure; no temporary is left
// behind.
bool createFile(const QString &path, const QByteArray &bytes,
                uint permissions = NewFilePermissions);

// Whether a link at the name is followed to the file it points to.
enum class Links { Follow, Refuse };

// What reading a file found.
struct ReadResult {
    std::optional<QByteArray> bytes;  // the whole content; nothing when it was not read
    QString failure;                  // why not, in words, when there are no bytes
    uint permissions = 0;             // the permission bits of the file read
    bool throughLink = false;         // the name was a symbolic link to the file read
};

// The whole content of the regular file at `path`. Nothing is ever waited for: a FIFO,
// a device or a socket at the name (or at the end of a link) is refused as "not a regular
// file" without a byte read or written, a folder as "Is a directory", a file larger than
// `mostBytes` as "File too large"; a link itself, with Links::Refuse, as "a symbolic
// link". Other failures give the system's reason. errno is set on failure as well.
ReadResult readRegularFile(const QString &path, Links links,
                           qint64 mostBytes = std::numeric_limits<qint64>::max());

// readRegularFile's content, following a link.
std::optional<QByteArray> readFile(const QString &path,
                                   qint64 mostBytes = std::numeric_limits<qint64>::max());

// ---- Names as the file system holds them
// A name in a folder is bytes, which need not be valid UTF-8, and a QString cannot carry
// every such name back to the file. Where every file must be reached (the transfer
// between the picture folders), these functions take a folder and a name's own bytes.

enum class EntryKind { RegularFile, Folder, SymbolicLink, Other };
struct Entry {
    QByteArray name;
    EntryKind kind;
};

// Every entry of a folder except "." and "..", links not followed, ascending by the
// bytes of the names; nothing when the folder cannot be listed.
std::optional<std::vector<Entry>> listEntries(const QString &folder);

// True when anything has that name in the folder, a dangling link included.
bool entryExists(const QString &folder, const QByteArray &name);

// readRegularFile of the file `name` in `folder`.
ReadResult readRegularFileAt(const QString &folder, const QByteArray &name, Links links,
                             qint64 mostBytes = std::numeric_limits<qint64>::max());

// createNewFile with the name's bytes: `stem` + `extension`, else `stem`_2 + `extension`,
// … Returns the name given, or nothing (errno says why).
std::optional<QByteArray> createNewFileAt(const QString &folder, const QByteArray &stem,
                                          const QByteArray &extension, const QByteArray &bytes,
                                          uint permissions = NewFilePermissions);

// Creates an empty file if nothing of that name exists. True when a regular file of
// that name is there afterwards (made now, or already there and left untouched);
// false when it cannot be made or something else, such as a folder, is in the way.
bool createEmptyFile(const QString &path);

}  // namespace files

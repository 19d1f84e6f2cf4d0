#include "files/system_calls.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace files::posix {

std::optional<QByteArray> nativePath(const QString &path)
{
    QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0'))
        return std::nullopt;
    return native;
}

int openRetrying(const char *path, int flags, mode_t mode)
{
    int descriptor;
    do {
        descriptor = ::open(path, flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

int openAtRetrying(int folder, const char *name, int flags)
{
    int descriptor;
    do {
        descriptor = ::openat(folder, name, flags);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool writeAll(int descriptor, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

std::optional<QByteArray> readAll(int descriptor, qint64 limit)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    if (info.st_size > limit) {
        errno = EFBIG;
        return std::nullopt;
    }
    try {
        QByteArray bytes;
        bytes.reserve(qsizetype(info.st_size));
        // The size is only a hint: the file may grow or shrink while it is read.
        char chunk[65536];
        for (;;) {
            const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return std::nullopt;
            }
            if (count == 0)
                break;
            if (bytes.size() + count > limit) {
                errno = EFBIG;
                return std::nullopt;
            }
            bytes.append(chunk, qsizetype(count));
        }
        return bytes;
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return std::nullopt;
    }
}

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A failed read: nothing, with the reason in words and in errno.
ReadResult failedRead(int error, const QString &reason = QString())
{
    ReadResult result;
    result.failure = reason.isEmpty() ? systemReason(error) : reason;
    errno = error;
    return result;
}

}  // namespace

ReadResult readOutsideFile(int folder, const QByteArray &name, Links links, qint64 limit)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, and a
    // device could wait for its hardware. O_NOCTTY: a terminal never becomes ours.
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    bool throughLink = false;
    Descriptor file(openAtRetrying(folder, name.constData(), Flags | O_NOFOLLOW));
    if (!file.isValid() && errno == ELOOP) {
        struct stat entry;
        const bool isLink = ::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0
                            && S_ISLNK(entry.st_mode);
        if (!isLink)
            return failedRead(ELOOP);
        if (links == Links::Refuse)
            return failedRead(ELOOP, QStringLiteral("a symbolic link"));
        throughLink = true;
        file = Descriptor(openAtRetrying(folder, name.constData(), Flags));
    }
    if (!file.isValid())
        return failedRead(errno);

    // What the open descriptor is decides, not what the name showed a moment before.
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return failedRead(errno);
    if (S_ISDIR(info.st_mode))
        return failedRead(EISDIR);
    if (!S_ISREG(info.st_mode))
        return failedRead(EINVAL, QStringLiteral("not a regular file"));
    // A regular file is read as usual, waiting for the disk as every read does.
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        return failedRead(errno);

    std::optional<QByteArray> bytes = readAll(file.get(), limit);
    if (!bytes)
        return failedRead(errno);
    ReadResult result;
    result.bytes = std::move(bytes);
    result.permissions = uint(info.st_mode & 07777);
    result.throughLink = throughLink;
    return result;
}

}  // namespace files::posix

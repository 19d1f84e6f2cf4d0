/*
 * Opens, reads and writes files through POSIX calls, repeating a call that a signal interrupted
 * (EINTR) rather than reporting a failure. Reading by path goes from readNative through
 * openRetrying to readAll, with a Descriptor owning the open file in between. Failures come back
 * as a negative descriptor, false or an empty optional, not as exceptions.
 */
#include "platform/system_calls.h"

#include <QFile>

#include <cerrno>
#include <new>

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

// A write may accept only part of the data: if 60000 of 100000 bytes go out, the pointer advances
// and the loop offers the remaining 40000. An empty buffer succeeds without a call.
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
    // Checked before the first read, which on a pipe could block.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit)
        return std::nullopt;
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
            // Tested again here because the file may have grown since fstat: with a limit of 10
            // and 8 bytes held, a chunk of 3 is refused before it is appended.
            if (bytes.size() + count > limit)
                return std::nullopt;
            bytes.append(chunk, qsizetype(count));
        }
        return bytes;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> readNative(const QByteArray &path, int extraFlags, qint64 limit)
{
    Descriptor file(openRetrying(path.constData(), O_RDONLY | O_CLOEXEC | extraFlags));
    if (!file.isValid())
        return std::nullopt;
    return readAll(file.get(), limit);
}

}  // namespace files::posix

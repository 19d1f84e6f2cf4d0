#pragma once
// Thin wrappers of the system calls the file functions are built on: a path in the
// local encoding, a descriptor that closes itself, and opening, reading and writing
// that retry when a signal interrupts them. errno says why a call failed.

#include "files/files.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

#include <sys/types.h>
#include <unistd.h>

namespace files::posix {

// The local form of a path, or nothing when it cannot name a file (empty, or with a
// NUL character, which would silently cut the path short).
std::optional<QByteArray> nativePath(const QString &path);

// Closes the descriptor it holds when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(Descriptor &&other) noexcept : m_descriptor(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            if (m_descriptor >= 0)
                ::close(m_descriptor);
            m_descriptor = other.release();
        }
        return *this;
    }

    int get() const { return m_descriptor; }
    bool isValid() const { return m_descriptor >= 0; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

int openRetrying(const char *path, int flags, mode_t mode = 0);
int openAtRetrying(int folder, const char *name, int flags);

// Writes every byte; a write that makes no progress (a full disk) is a failure.
bool writeAll(int descriptor, const char *data, qsizetype size);

// The whole content of an open regular file, or nothing when it is not a regular
// file, cannot be read or holds more than `limit` bytes.
std::optional<QByteArray> readAll(int descriptor, qint64 limit);

// The one way a file from outside is read: the file at `name` in the open folder
// `folder` (AT_FDCWD: a path), as files::readRegularFile describes it. Opening never
// waits, whatever lies at the name: a FIFO, a device or a socket is refused after the
// open, from what the open descriptor says it is, so nothing can be swapped in between.
ReadResult readOutsideFile(int folder, const QByteArray &name, Links links, qint64 limit);

}  // namespace files::posix

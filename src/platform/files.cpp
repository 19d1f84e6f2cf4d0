#include "platform/files.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// ---------------------------------------------------------------------------
// System calls

// The local form of a path, or nothing when it cannot name a file (empty, or with a
// NUL character, which would silently cut the path short).
std::optional<QByteArray> nativePath(const QString &path)
{
    QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0'))
        return std::nullopt;
    return native;
}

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

int openRetrying(const char *path, int flags, mode_t mode = 0)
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

// Writes every byte; a write that makes no progress (a full disk) is a failure.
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

// The whole content of an open regular file, or nothing when it is not a regular
// file, cannot be read or holds more than `limit` bytes.
std::optional<QByteArray> readAll(int descriptor, qint64 limit)
{
    struct stat info;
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

bool replaceNative(const QByteArray &target, const QByteArray &bytes)
{
    if (target.endsWith('/')) {
        errno = EISDIR;
        return false;
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray prefix = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/")
                                                                        : target.left(slash);

    // O_EXCL makes the temporary ours alone; a name already taken is drawn again.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && !file.isValid(); ++attempt) {
        temporary = prefix + ".inkveil-"
                    + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        file = Descriptor(openRetrying(temporary.constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.isValid() && errno != EEXIST)
            return false;
    }
    if (!file.isValid())
        return false;

    bool written = writeAll(file.get(), bytes.constData(), bytes.size()) && ::fsync(file.get()) == 0;
    // close() can report a failed delayed write (network file systems); it is not
    // retried on EINTR because Linux releases the descriptor either way.
    written = ::close(file.release()) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        const int reason = errno;
        ::unlink(temporary.constData());
        errno = reason;
        return false;
    }
    syncFolder(folder);
    return true;
}

// ---------------------------------------------------------------------------
// BMP

constexpr qint64 kMaximumSide = 16384;
constexpr qint64 kMaximumPixels = 64 * 1024 * 1024;
// The largest uncompressed picture allowed (32 bits per pixel) plus room for
// headers, palette and what some writers leave after the pixels.
constexpr qint64 kMaximumBmpFileBytes = kMaximumPixels * 4 + 16 * 1024 * 1024;

constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitFields = 3;
constexpr quint32 kCompressionAlphaBitFields = 6;

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kCoreHeaderBytes = 12;
constexpr quint32 kPixelsPerMetre = 2835;  // 72 dots per inch

quint16 readU16(const uchar *p) { return quint16(p[0] | (p[1] << 8)); }
quint32 readU32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
void writeU16(uchar *p, quint32 value)
{
    p[0] = uchar(value);
    p[1] = uchar(value >> 8);
}
void writeU32(uchar *p, quint32 value)
{
    writeU16(p, value);
    writeU16(p + 2, value >> 16);
}

// One colour channel of a 16- or 32-bit pixel: a contiguous run of bits, scaled to
// 0..255 with rounding. A channel without bits reads as 0.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint64 maximum = 0;

    uint value(quint32 pixel) const
    {
        if (maximum == 0)
            return 0;
        const quint64 raw = (pixel & mask) >> shift;
        if (maximum == 255)
            return uint(raw);
        return uint((raw * 255 + maximum / 2) / maximum);
    }
};

std::optional<Channel> makeChannel(quint32 mask, int depth)
{
    Channel channel;
    if (mask == 0)
        return channel;
    if (depth < 32 && (mask >> depth) != 0)
        return std::nullopt;
    channel.mask = mask;
    channel.shift = std::countr_zero(mask);
    const quint64 run = quint64(mask) >> channel.shift;
    if ((run & (run + 1)) != 0)
        return std::nullopt;  // holes in the mask
    channel.maximum = run;
    return channel;
}

struct Layout {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int depth = 0;
    quint32 compression = kCompressionNone;
    Channel red, green, blue;
    std::vector<QRgb> palette;
    qint64 pixelOffset = 0;
};

// Rows of uncompressed pixels are padded to a multiple of four bytes.
qint64 storedRowBytes(const Layout &layout)
{
    return (layout.width * layout.depth + 31) / 32 * 4;
}

// The bytes the uncompressed pixels take. The padding of the last row is not
// needed, and some writers leave it out.
qint64 neededRowBytes(const Layout &layout)
{
    return storedRowBytes(layout) * (layout.height - 1) + (layout.width * layout.depth + 7) / 8;
}

// Reads and checks the headers and the palette; nothing is allocated for the pixels
// before every size has been checked against the limits and the data.
std::optional<Layout> readLayout(const uchar *data, qint64 size)
{
    if (size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    Layout layout;
    layout.pixelOffset = readU32(data + 10);
    const quint32 headerBytes = readU32(data + kFileHeaderBytes);
    const bool core = headerBytes == kCoreHeaderBytes;
    if (!core && headerBytes != 40 && headerBytes != 52 && headerBytes != 56 && headerBytes != 108
        && headerBytes != 124)
        return std::nullopt;
    if (kFileHeaderBytes + qint64(headerBytes) > size)
        return std::nullopt;
    const uchar *header = data + kFileHeaderBytes;

    quint32 planes;
    quint32 coloursUsed = 0;
    if (core) {
        layout.width = readU16(header + 4);
        layout.height = readU16(header + 6);
        planes = readU16(header + 8);
        layout.depth = readU16(header + 10);
    } else {
        layout.width = qint32(readU32(header + 4));
        const qint64 height = qint32(readU32(header + 8));
        layout.topDown = height < 0;
        layout.height = layout.topDown ? -height : height;
        planes = readU16(header + 12);
        layout.depth = readU16(header + 14);
        layout.compression = readU32(header + 16);
        coloursUsed = readU32(header + 32);
    }
    if (planes != 1)
        return std::nullopt;
    if (layout.width <= 0 || layout.height <= 0 || layout.width > kMaximumSide
        || layout.height > kMaximumSide || layout.width * layout.height > kMaximumPixels)
        return std::nullopt;

    qint64 afterHeader = kFileHeaderBytes + headerBytes;
    const int depth = layout.depth;
    switch (layout.compression) {
    case kCompressionNone:
        if (core ? depth != 1 && depth != 4 && depth != 8 && depth != 24
                 : depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24
                           && depth != 32)
            return std::nullopt;
        if (depth == 16) {
            layout.red = *makeChannel(0x7c00, 16);
            layout.green = *makeChannel(0x03e0, 16);
            layout.blue = *makeChannel(0x001f, 16);
        } else if (depth == 32) {
            layout.red = *makeChannel(0x00ff0000, 32);
            layout.green = *makeChannel(0x0000ff00, 32);
            layout.blue = *makeChannel(0x000000ff, 32);
        }
        break;
    case kCompressionRle8:
    case kCompressionRle4:
        // Run-length data is always stored bottom-up.
        if (depth != (layout.compression == kCompressionRle8 ? 8 : 4) || layout.topDown)
            return std::nullopt;
        break;
    case kCompressionBitFields:
    case kCompressionAlphaBitFields: {
        if (depth != 16 && depth != 32)
            return std::nullopt;
        const uchar *masks = header + kInfoHeaderBytes;
        if (headerBytes == kInfoHeaderBytes) {
            // The short header keeps its masks between itself and the pixels.
            const qint64 maskBytes = layout.compression == kCompressionBitFields ? 12 : 16;
            if (afterHeader + maskBytes > size)
                return std::nullopt;
            masks = data + afterHeader;
            afterHeader += maskBytes;
        }
        const auto red = makeChannel(readU32(masks), depth);
        const auto green = makeChannel(readU32(masks + 4), depth);
        const auto blue = makeChannel(readU32(masks + 8), depth);
        if (!red || !green || !blue)
            return std::nullopt;
        layout.red = *red;
        layout.green = *green;
        layout.blue = *blue;
        break;
    }
    default:
        return std::nullopt;
    }

    if (layout.pixelOffset < afterHeader || layout.pixelOffset >= size)
        return std::nullopt;

    if (depth <= 8) {
        const qint64 entryBytes = core ? 3 : 4;
        const qint64 possible = qint64(1) << depth;
        if (coloursUsed > possible)
            return std::nullopt;
        // Some writers store fewer colours than they declare; only what lies before
        // the pixels is taken, and a pixel naming a missing colour fails the picture.
        const qint64 entries = std::min<qint64>(coloursUsed == 0 ? possible : coloursUsed,
                                                (layout.pixelOffset - afterHeader) / entryBytes);
        if (entries == 0)
            return std::nullopt;
        layout.palette.reserve(size_t(entries));
        for (qint64 i = 0; i < entries; ++i) {
            const uchar *entry = data + afterHeader + i * entryBytes;
            layout.palette.push_back(qRgb(entry[2], entry[1], entry[0]));
        }
    }

    // Uncompressed pixels must all be there before the picture is allocated. (Run-
    // length data may describe a large picture in a few bytes; its size is bounded
    // by the limits above.)
    if (layout.compression != kCompressionRle8 && layout.compression != kCompressionRle4
        && size - layout.pixelOffset < neededRowBytes(layout))
        return std::nullopt;
    return layout;
}

QRgb *rowPointer(QImage &image, qint64 y)
{
    return reinterpret_cast<QRgb *>(image.bits() + y * image.bytesPerLine());
}

bool decodeRows(const uchar *data, qint64 size, const Layout &layout, QImage &image)
{
    const qint64 width = layout.width;
    const qint64 rowBytes = storedRowBytes(layout);
    if (size - layout.pixelOffset < neededRowBytes(layout))
        return false;

    const QRgb *palette = layout.palette.data();
    const qint64 colours = qint64(layout.palette.size());
    for (qint64 row = 0; row < layout.height; ++row) {
        const uchar *source = data + layout.pixelOffset + row * rowBytes;
        QRgb *target = rowPointer(image, layout.topDown ? row : layout.height - 1 - row);
        switch (layout.depth) {
        case 1:
        case 4:
        case 8: {
            const int depth = layout.depth;
            const int perByte = 8 / depth;
            const uint mask = (1u << depth) - 1;
            for (qint64 x = 0; x < width; ++x) {
                const int shift = 8 - depth * int(x % perByte + 1);
                const uint index = (source[x / perByte] >> shift) & mask;
                if (index >= colours)
                    return false;
                target[x] = palette[index];
            }
            break;
        }
        case 16:
            for (qint64 x = 0; x < width; ++x) {
                const quint32 pixel = readU16(source + 2 * x);
                target[x] = qRgb(layout.red.value(pixel), layout.green.value(pixel),
                                 layout.blue.value(pixel));
            }
            break;
        case 24:
            for (qint64 x = 0; x < width; ++x) {
                const uchar *pixel = source + 3 * x;
                target[x] = qRgb(pixel[2], pixel[1], pixel[0]);
            }
            break;
        case 32:
            for (qint64 x = 0; x < width; ++x) {
                const quint32 pixel = readU32(source + 4 * x);
                target[x] = qRgb(layout.red.value(pixel), layout.green.value(pixel),
                                 layout.blue.value(pixel));
            }
            break;
        }
    }
    return true;
}

// Run-length data: pairs of (count, index) runs, and escapes after a zero count for
// the end of a line (0), of the picture (1), a jump (2) or a literal run (3..255,
// padded to an even number of bytes). Pixels the data skips stay black; runs that
// pass the right edge are clipped there.
bool decodeRunLength(const uchar *data, qint64 size, const Layout &layout, QImage &image)
{
    const bool fourBits = layout.compression == kCompressionRle4;
    const qint64 width = layout.width;
    const qint64 height = layout.height;
    const QRgb *palette = layout.palette.data();
    const qint64 colours = qint64(layout.palette.size());
    image.fill(0xff000000u);

    const uchar *p = data + layout.pixelOffset;
    const uchar *const end = data + size;
    // Counted from the bottom row up; 64 bits so that no file can overflow them.
    qint64 x = 0;
    qint64 y = 0;
    auto put = [&](uint index) {
        if (index >= colours)
            return false;
        if (x < width)
            rowPointer(image, height - 1 - y)[x] = palette[index];
        ++x;
        return true;
    };

    while (y < height) {
        if (end - p < 2)
            // Data that stops without its end mark is accepted only once every
            // pixel has been given.
            return y == height - 1 && x >= width;
        const uint count = p[0];
        const uint code = p[1];
        p += 2;
        if (count > 0) {
            for (uint i = 0; i < count; ++i) {
                const uint index = fourBits ? (i % 2 == 0 ? code >> 4 : code & 0x0f) : code;
                if (!put(index))
                    return false;
            }
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (end - p < 2)
                return false;
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            const qint64 bytes = fourBits ? (code + 1) / 2 : code;
            const qint64 padded = (bytes + 1) / 2 * 2;
            if (end - p < padded)
                return false;
            for (uint i = 0; i < code; ++i) {
                const uint index = fourBits ? (i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0f) : p[i];
                if (!put(index))
                    return false;
            }
            p += padded;
        }
    }
    return true;
}

std::optional<QImage> decodeBmp(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    const auto layout = readLayout(data, size);
    if (!layout)
        return std::nullopt;
    QImage image(int(layout->width), int(layout->height), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const bool decoded = layout->compression == kCompressionRle8
                                 || layout->compression == kCompressionRle4
                             ? decodeRunLength(data, size, *layout, image)
                             : decodeRows(data, size, *layout, image);
    if (!decoded)
        return std::nullopt;
    return image;
}

// Parses one field of the settings file: spaces, an optional minus, digits, spaces.
std::optional<qint64> parseValue(const char *field, qsizetype length, qint64 minimum,
                                 qint64 maximum)
{
    qsizetype i = 0;
    while (i < length && field[i] == ' ')
        ++i;
    const bool negative = i < length && field[i] == '-';
    if (negative)
        ++i;
    const qsizetype digitsStart = i;
    quint64 magnitude = 0;
    bool overflow = false;
    for (; i < length && field[i] >= '0' && field[i] <= '9'; ++i) {
        const uint digit = uint(field[i] - '0');
        if (magnitude > (~quint64(0) - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < length && field[i] == ' ')
        ++i;
    if (i != length || overflow)
        return std::nullopt;

    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    // Wrapping negation in unsigned arithmetic reaches the smallest qint64 as well.
    const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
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
        // O_NOFOLLOW: an entry swapped for a link since the listing is not read.
        const auto bytes = readNative(*source + '/' + name, O_NOFOLLOW,
                                      std::numeric_limits<qint64>::max());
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

bool saveBmp(const QImage &picture, const QString &path)
{
    errno = EINVAL;
    if (picture.isNull())
        return false;
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    errno = ENOMEM;
    if (image.isNull())
        return false;
    const qint64 width = image.width();
    const qint64 height = image.height();
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    const qint64 pixelBytes = rowBytes * height;
    const qint64 headerBytes = kFileHeaderBytes + kInfoHeaderBytes;
    errno = EFBIG;
    if (headerBytes + pixelBytes > qint64(std::numeric_limits<quint32>::max()))
        return false;

    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(headerBytes + pixelBytes), '\0');
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return false;
    }
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    out[0] = 'B';
    out[1] = 'M';
    writeU32(out + 2, quint32(headerBytes + pixelBytes));
    writeU32(out + 10, quint32(headerBytes));
    uchar *info = out + kFileHeaderBytes;
    writeU32(info, kInfoHeaderBytes);
    writeU32(info + 4, quint32(width));
    writeU32(info + 8, quint32(height));  // positive: bottom row first
    writeU16(info + 12, 1);
    writeU16(info + 14, 24);
    writeU32(info + 16, kCompressionNone);
    writeU32(info + 20, quint32(pixelBytes));
    writeU32(info + 24, kPixelsPerMetre);
    writeU32(info + 28, kPixelsPerMetre);

    for (qint64 y = 0; y < height; ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(image.constScanLine(int(y)));
        uchar *target = out + headerBytes + (height - 1 - y) * rowBytes;
        for (qint64 x = 0; x < width; ++x) {
            target[3 * x] = uchar(qBlue(source[x]));
            target[3 * x + 1] = uchar(qGreen(source[x]));
            target[3 * x + 2] = uchar(qRed(source[x]));
        }
    }
    return replaceFile(path, bytes);
}

std::optional<QImage> loadPicture(const QString &path)
{
    const auto native = nativePath(path);
    if (!native)
        return std::nullopt;
    const auto bytes = readNative(*native, 0, kMaximumBmpFileBytes);
    if (!bytes)
        return std::nullopt;
    return decodeBmp(*bytes);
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

std::optional<QByteArray> readFile(const QString &path)
{
    const auto native = nativePath(path);
    if (!native)
        return std::nullopt;
    return readNative(*native, 0, std::numeric_limits<qint64>::max());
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

// ---------------------------------------------------------------------------
// ValueReader

ValueReader::ValueReader(QByteArray data) : m_data(std::move(data)) {}

bool ValueReader::atEnd() const
{
    return m_position >= m_data.size();
}

std::optional<qint64> ValueReader::next(qint64 minimum, qint64 maximum)
{
    if (atEnd())
        return std::nullopt;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    const qsizetype start = m_position;
    qsizetype fieldEnd = start;
    while (fieldEnd < size && data[fieldEnd] != ',' && data[fieldEnd] != '\r'
           && data[fieldEnd] != '\n')
        ++fieldEnd;
    // The field and its terminator are consumed whether the value is good or not.
    m_position = fieldEnd;
    if (m_position < size) {
        const bool crLf = data[m_position] == '\r' && m_position + 1 < size
                          && data[m_position + 1] == '\n';
        m_position += crLf ? 2 : 1;
    }
    return parseValue(data + start, fieldEnd - start, minimum, maximum);
}

}  // namespace files

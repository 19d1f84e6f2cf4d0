#include "files/bmp.h"

#include "files/files.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>
#include <new>

namespace bmp {
namespace {

constexpr qint64 MaximumSide = 16384;
constexpr qint64 MaximumPixels = 64 * 1024 * 1024;
// The largest uncompressed picture allowed (32 bits per pixel) plus room for
// headers, palette and what some writers leave after the pixels.
constexpr qint64 MaximumFileBytes = MaximumPixels * 4 + 16 * 1024 * 1024;

constexpr quint32 CompressionNone = 0;
constexpr quint32 CompressionRle8 = 1;
constexpr quint32 CompressionRle4 = 2;
constexpr quint32 CompressionBitFields = 3;
constexpr quint32 CompressionAlphaBitFields = 6;

constexpr int FileHeaderBytes = 14;
constexpr int InfoHeaderBytes = 40;
constexpr int CoreHeaderBytes = 12;
constexpr quint32 PixelsPerMetre = 2835;  // 72 dots per inch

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
    quint32 compression = CompressionNone;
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

// The fewest bytes of run-length data that give every pixel: a run gives at most 255
// pixels in two bytes (a literal run takes more), and no run goes on into the next row.
// A few bytes could otherwise declare a picture of hundreds of megabytes, made of the
// black of the pixels the data skips.
qint64 leastRunLengthBytes(const Layout &layout)
{
    return layout.height * ((layout.width + 254) / 255) * 2;
}

// Reads and checks the headers and the palette; nothing is allocated for the pixels
// before every size has been checked against the limits and the data.
std::optional<Layout> readLayout(const uchar *data, qint64 size)
{
    if (size < FileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    Layout layout;
    layout.pixelOffset = readU32(data + 10);
    const quint32 headerBytes = readU32(data + FileHeaderBytes);
    const bool core = headerBytes == CoreHeaderBytes;
    if (!core && headerBytes != 40 && headerBytes != 52 && headerBytes != 56 && headerBytes != 108
        && headerBytes != 124)
        return std::nullopt;
    if (FileHeaderBytes + qint64(headerBytes) > size)
        return std::nullopt;
    const uchar *header = data + FileHeaderBytes;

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
    if (layout.width <= 0 || layout.height <= 0 || layout.width > MaximumSide
        || layout.height > MaximumSide || layout.width * layout.height > MaximumPixels)
        return std::nullopt;

    qint64 afterHeader = FileHeaderBytes + headerBytes;
    const int depth = layout.depth;
    switch (layout.compression) {
    case CompressionNone:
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
    case CompressionRle8:
    case CompressionRle4:
        // Run-length data is always stored bottom-up.
        if (depth != (layout.compression == CompressionRle8 ? 8 : 4) || layout.topDown)
            return std::nullopt;
        break;
    case CompressionBitFields:
    case CompressionAlphaBitFields: {
        if (depth != 16 && depth != 32)
            return std::nullopt;
        const uchar *masks = header + InfoHeaderBytes;
        if (headerBytes == InfoHeaderBytes) {
            // The short header keeps its masks between itself and the pixels.
            const qint64 maskBytes = layout.compression == CompressionBitFields ? 12 : 16;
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

    // The pixels must be there before the picture is allocated: all of them when
    // uncompressed; for run-length data, enough bytes to give every pixel.
    const bool runLength =
        layout.compression == CompressionRle8 || layout.compression == CompressionRle4;
    if (size - layout.pixelOffset
        < (runLength ? leastRunLengthBytes(layout) : neededRowBytes(layout)))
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
        case 24: {
            // Four pixels (blue, green, red each) from three little-endian words at a
            // time, then the rest one by one; no byte past the row's pixels is read.
            qint64 x = 0;
            for (; x + 4 <= width; x += 4) {
                const uchar *pixels = source + 3 * x;
                const quint32 a = qFromLittleEndian<quint32>(pixels);
                const quint32 b = qFromLittleEndian<quint32>(pixels + 4);
                const quint32 c = qFromLittleEndian<quint32>(pixels + 8);
                target[x] = 0xff000000u | (a & 0xffffffu);
                target[x + 1] = 0xff000000u | (a >> 24) | ((b & 0xffffu) << 8);
                target[x + 2] = 0xff000000u | (b >> 16) | ((c & 0xffu) << 16);
                target[x + 3] = 0xff000000u | (c >> 8);
            }
            for (; x < width; ++x) {
                const uchar *pixel = source + 3 * x;
                target[x] = qRgb(pixel[2], pixel[1], pixel[0]);
            }
            break;
        }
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
    const bool fourBits = layout.compression == CompressionRle4;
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

}  // namespace

std::optional<QImage> decode(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    const auto layout = readLayout(data, size);
    if (!layout)
        return std::nullopt;
    QImage image(int(layout->width), int(layout->height), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const bool decoded = layout->compression == CompressionRle8
                                 || layout->compression == CompressionRle4
                             ? decodeRunLength(data, size, *layout, image)
                             : decodeRows(data, size, *layout, image);
    if (!decoded)
        return std::nullopt;
    return image;
}

std::optional<QByteArray> encode(const QImage &picture)
{
    errno = EINVAL;
    if (picture.isNull())
        return std::nullopt;
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    errno = ENOMEM;
    if (image.isNull())
        return std::nullopt;
    const qint64 width = image.width();
    const qint64 height = image.height();
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    const qint64 pixelBytes = rowBytes * height;
    const qint64 headerBytes = FileHeaderBytes + InfoHeaderBytes;
    errno = EFBIG;
    if (headerBytes + pixelBytes > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;

    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(headerBytes + pixelBytes), '\0');
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return std::nullopt;
    }
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    out[0] = 'B';
    out[1] = 'M';
    writeU32(out + 2, quint32(headerBytes + pixelBytes));
    writeU32(out + 10, quint32(headerBytes));
    uchar *info = out + FileHeaderBytes;
    writeU32(info, InfoHeaderBytes);
    writeU32(info + 4, quint32(width));
    writeU32(info + 8, quint32(height));  // positive: bottom row first
    writeU16(info + 12, 1);
    writeU16(info + 14, 24);
    writeU32(info + 16, CompressionNone);
    writeU32(info + 20, quint32(pixelBytes));
    writeU32(info + 24, PixelsPerMetre);
    writeU32(info + 28, PixelsPerMetre);

    for (qint64 y = 0; y < height; ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(image.constScanLine(int(y)));
        uchar *target = out + headerBytes + (height - 1 - y) * rowBytes;
        for (qint64 x = 0; x < width; ++x) {
            target[3 * x] = uchar(qBlue(source[x]));
            target[3 * x + 1] = uchar(qGreen(source[x]));
            target[3 * x + 2] = uchar(qRed(source[x]));
        }
    }
    return bytes;
}

bool save(const QImage &picture, const QString &path)
{
    const std::optional<QByteArray> bytes = encode(picture);
    return bytes && files::replaceFile(path, *bytes);
}

std::optional<QImage> load(const QString &path)
{
    const auto bytes = files::readFile(path, MaximumFileBytes);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

}  // namespace bmp

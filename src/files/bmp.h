#pragma once
// BMP pictures: the program writes 24-bit uncompressed files and reads what other
// programs write. Failures are reported through the result; nothing throws.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace bmp {

// The bytes of a 24-bit uncompressed BMP of the picture; nothing (errno says why) for a
// null picture, one too large for the format, or when memory runs out.
std::optional<QByteArray> encode(const QImage &picture);

// Writes a 24-bit uncompressed BMP through files::replaceFile, so a failed write never
// leaves half a file. False on any failure, with errno saying why.
bool save(const QImage &picture, const QString &path);

// Reads a BMP (any depth the format allows: 1, 4, 8, 16, 24, 32 bits, uncompressed or
// RLE) into a Format_RGB32 image. A damaged, truncated or absurdly large file gives
// nothing: no crash, no huge allocation. The declared size is checked before anything
// is allocated for the pixels: more than 16384 pixels on a side or 64 Mi pixels (256 MiB
// as 32-bit pixels) is refused, and so is a size the file's pixel data could not fill.
//
// Headers: the 12-byte core header and the 40-, 52-, 56-, 108- and 124-byte info
// headers. Compression: none; RLE8 and RLE4 (bottom-up only, pixels the runs skip are
// black, runs past the right edge are clipped); bit fields (16 and 32 bits, each mask
// one contiguous run of bits). 16 bits without bit fields are 5-5-5. Alpha is dropped.
// Any pixel naming a colour missing from the palette fails the picture. The padding
// of the last row may be missing; anything else short of the pixels fails. Run-length
// data must be at least long enough to give every pixel in runs of 255 (two bytes per
// run, no run across rows), even where the runs then skip some. Files over 272 MiB are
// refused unread, and so, at once, is whatever is no regular file (a FIFO put in a
// picture's place never holds the reading up).
std::optional<QImage> load(const QString &path);

// load() of bytes already in memory.
std::optional<QImage> decode(const QByteArray &bytes);

}  // namespace bmp

#include "harnesses.h"

#include "app/settings_reader.h"
#include "files/bmp.h"

#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace fuzz {
namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// The settings reader's rules written out the slow way: split at the terminators, then
// match spaces, an optional minus, digits, spaces, and compare the digits as text
// against the limits.
class ReferenceReader {
public:
    explicit ReferenceReader(std::string data) : m_data(std::move(data)) {}
    // Only blank lines (line ends and spaces) left.
    bool atEnd() const
    {
        return m_data.find_first_not_of(std::string(" \r\n"), m_position) == std::string::npos;
    }

    std::optional<qint64> next(qint64 minimum, qint64 maximum)
    {
        if (atEnd())
            return std::nullopt;
        const size_t end = m_data.find_first_of(",\r\n", m_position);
        std::string field = m_data.substr(m_position, end == std::string::npos ? std::string::npos
                                                                                : end - m_position);
        if (end == std::string::npos)
            m_position = m_data.size();
        else if (m_data.compare(end, 2, "\r\n") == 0)
            m_position = end + 2;
        else
            m_position = end + 1;

        const size_t first = field.find_first_not_of(' ');
        const size_t last = field.find_last_not_of(' ');
        if (first == std::string::npos)
            return std::nullopt;
        std::string number = field.substr(first, last - first + 1);
        const bool negative = number[0] == '-';
        std::string digits = negative ? number.substr(1) : number;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        // More than 19 significant digits is beyond any limit the reader is given.
        if (digits.size() > 19)
            return std::nullopt;
        errno = 0;
        const long long value = std::strtoll((negative ? "-" + digits : digits).c_str(), nullptr, 10);
        if (errno == ERANGE || value < minimum || value > maximum)
            return std::nullopt;
        return value;
    }

private:
    std::string m_data;
    size_t m_position = 0;
};

}  // namespace

int settingsReader(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    settings::ValueReader reader(bytes);
    ReferenceReader reference(std::string(reinterpret_cast<const char *>(data), size));
    // The widths of the file's lines, 7 Long and 18 Integer, and the widest range.
    constexpr qint64 limits[][2] = {
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()},
        {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    };
    size_t calls = 0;
    while (!reader.atEnd()) {
        if (reference.atEnd())
            fail("the reader has data left where the reference has none");
        const size_t field = calls % 25;
        const auto &range = limits[field < 7 ? 0 : field < 24 ? 1 : 2];
        const std::optional<qint64> value = reader.next(range[0], range[1]);
        if (value != reference.next(range[0], range[1]))
            fail("the reader and the reference disagree on a value");
        if (value && (*value < range[0] || *value > range[1]))
            fail("a value outside its range");
        // Each call consumes at least one byte, so the loop ends.
        if (++calls > size)
            fail("a value was read without consuming anything");
    }
    if (!reference.atEnd())
        fail("the reader ended before the reference");
    if (reader.next(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()))
        fail("a value after the end of the data");
    return 0;
}

int bmpReader(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QImage> image = bmp::decode(bytes);
    if (!image)
        return 0;
    if (image->isNull() || image->format() != QImage::Format_RGB32)
        fail("a picture that is null or not 32-bit");
    const qint64 pixels = qint64(image->width()) * image->height();
    if (image->width() > 16384 || image->height() > 16384 || pixels > 64 * 1024 * 1024)
        fail("a picture beyond the documented limits");
    // No file gives more than 255 pixels for two bytes (run-length data), and one pixel
    // takes at least a bit: the picture is never much larger than the file that made it.
    if (pixels > qint64(size) * 128)
        fail("a picture far larger than the data that describes it");
    return 0;
}

}  // namespace fuzz

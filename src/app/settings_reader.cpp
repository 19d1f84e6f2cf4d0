/*
 * Turns the text of the settings file into range-checked integers, one field per call. The
 * constructor finds where the trailing blanks begin, next() cuts out a field and steps over its
 * terminator, and parseValue decides whether the field is a number. A rejected field and the end
 * of the data both give nothing, so a caller that must tell them apart asks atEnd() before next(),
 * as LoadSettings does.
 */
#include "app/settings_reader.h"

#include <limits>
#include <utility>

namespace settings {
namespace {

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
        // Tests before multiplying, because unsigned arithmetic would wrap silently. The largest
        // quint64 is 18446744073709551615: after 1844674407370955161 a digit 5 still fits, while a
        // 6 sets overflow.
        if (magnitude > (~quint64(0) - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    // Catches an empty field, one of spaces only and a lone minus.
    if (i == digitsStart)
        return std::nullopt;
    while (i < length && field[i] == ' ')
        ++i;
    if (i != length || overflow)
        return std::nullopt;

    constexpr quint64 Largest = quint64(std::numeric_limits<qint64>::max());
    if (magnitude > Largest + (negative ? 1 : 0))
        return std::nullopt;
    // Wrapping negation in unsigned arithmetic reaches the smallest qint64 as well.
    const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

}  // namespace

ValueReader::ValueReader(QByteArray data) : m_data(std::move(data))
{
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    m_end = m_data.size();
    while (m_end > 0 && blank(m_data.at(m_end - 1)))
        --m_end;
}

bool ValueReader::atEnd() const
{
    return m_position >= m_end;
}

std::optional<qint64> ValueReader::next(qint64 minimum, qint64 maximum)
{
    if (atEnd())
        return std::nullopt;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    const qsizetype start = m_position;
    qsizetype fieldEnd = start;
    // The scan runs to the real end of the data, not to m_end, so "5  " followed by CR LF is one
    // field with its spaces. The position can then pass m_end, which is why atEnd() compares with
    // >=.
    while (fieldEnd < size && data[fieldEnd] != ',' && data[fieldEnd] != '\r'
           && data[fieldEnd] != '\n')
        ++fieldEnd;
    // The field and its terminator are consumed whether the value is good or not.
    m_position = fieldEnd;
    if (m_position < size) {
        // Taken as two terminators, CR LF would put an empty field between every two lines and end
        // the load after the first value.
        const bool crLf = data[m_position] == '\r' && m_position + 1 < size
                          && data[m_position + 1] == '\n';
        m_position += crLf ? 2 : 1;
    }
    return parseValue(data + start, fieldEnd - start, minimum, maximum);
}

}  // namespace settings

#pragma once
// The reading of the settings file's values.

#include <QByteArray>
#include <optional>

namespace settings {

// Sequential reading of decimal values, as the settings file is read: values are
// separated by line ends or commas, leading spaces are skipped. Each call returns the
// next value, or nothing at the end of the data or at a value that is not a decimal
// integer within [minimum, maximum].
//
// A field is: spaces, an optional '-', one or more digits, spaces. It ends at a comma,
// CR LF (one terminator), LF, CR or the end of the data. Anything else in it (a '+',
// a tab, letters, a space between digits) or an empty field gives nothing. Each call
// consumes one field and its terminator, whether its value is good or not.
//
// The data ends where nothing but blank lines is left (line ends and spaces): an editor
// that leaves an empty line, or a CR LF more, after the last value damages nothing. A
// blank line before a value is an empty field all the same.
class ValueReader {
public:
    explicit ValueReader(QByteArray data);
    bool atEnd() const;
    std::optional<qint64> next(qint64 minimum, qint64 maximum);

private:
    QByteArray m_data;
    qsizetype m_position = 0;
    qsizetype m_end = 0;  // where the trailing blank lines begin
};

}  // namespace settings

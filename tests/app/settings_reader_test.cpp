// The settings file's values: fields, terminators and ranges as the file holds them.

#include "app/settings_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Each row's data goes through one reader from start to end, so a row checks both the value of
// each field and where the next field begins after it.
TEST(ValueReaderTest, ReadsFieldsAsTheSettingsFileHoldsThem)
{
    // Long means 32 bits here and Integer 16, whatever the C++ types of those names hold.
    constexpr qint64 LongMin = INT32_MIN, LongMax = INT32_MAX;
    constexpr qint64 IntegerMin = -32768, IntegerMax = 32767;
    using Values = std::vector<std::optional<qint64>>;
    struct Row {
        const char *name;
        QByteArray data;
        // An empty optional stands for a field that is present but gives no valid number; an empty
        // list means the data holds no field at all.
        Values expected;  // then the reader is at the end
        // Rows that name no bounds are read in the 32-bit range, which is why 2147483648 gives no
        // value there.
        qint64 minimum = LongMin;
        qint64 maximum = LongMax;
    };
    // A rejected field is consumed whole and never clipped to the range: after 40000 and -32769
    // fail the 16-bit range, the next call still reads 7.
    const Row rows[] = {
        {"empty data", "", {}},
        {"lines ending in CR LF", "0\r\n-600\r\n255\r\n", {0, -600, 255}},
        {"CR LF is one terminator, LF CR two", "1\r\n2\n\r3", {1, 2, std::nullopt, 3}},
        {"LF and CR alone", "1\n2\r3", {1, 2, 3}},
        {"commas", "1,2,,3", {1, 2, std::nullopt, 3}},
        {"leading and trailing spaces", "  5\r\n 6 ,-7  ", {5, 6, -7}},
        {"empty line", "\r\n4\r\n", {std::nullopt, 4}},
        {"16-bit range", "-32768\r\n32767\r\n40000\r\n-32769\r\n7",
         {-32768, 32767, std::nullopt, std::nullopt, 7}, IntegerMin, IntegerMax},
        {"32-bit range", "2147483647,-2147483648,2147483648", {INT32_MAX, INT32_MIN, std::nullopt}},
        {"64-bit edges", "9223372036854775807,-9223372036854775808,9223372036854775808,"
                         "99999999999999999999999",
         {INT64_MAX, INT64_MIN, std::nullopt, std::nullopt}, INT64_MIN, INT64_MAX},
        {"letters and signs", "abc\r\n+5\r\n5x\r\n-\r\n--5\r\n5-\r\n1", {std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1}},
        {"spaces inside, tabs, a decimal point", "1 2\r\n\t3\r\n4.0\r\n- 5\r\n6",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 6}},
        {"leading zeros and minus zero", "007\r\n-0", {7, 0}},
        {"trailing comma leaves nothing", "1,", {1}},
        {"terminator alone", ",", {std::nullopt}},
        {"blank lines after the last value are no data", "1\r\n\r\n  \r\n\n\r", {1}},
        {"nothing but blank lines", "\r\n \r\n", {}},
        {"a blank line before a value is an empty field", "1\r\n\r\n2\r\n\r\n", {1, std::nullopt, 2}},
    };
    for (const Row &row : rows) {
        settings::ValueReader reader(row.data);
        for (size_t i = 0; i < row.expected.size(); ++i) {
            // next() also returns nothing at the end of the data, so only this check shows that an
            // empty result belongs to a real field.
            EXPECT_FALSE(reader.atEnd()) << row.name << ", value " << i;
            EXPECT_EQ(reader.next(row.minimum, row.maximum), row.expected[i])
                << row.name << ", value " << i;
        }
        EXPECT_TRUE(reader.atEnd()) << row.name;
        // Reading past the end is allowed and gives no value.
        EXPECT_EQ(reader.next(row.minimum, row.maximum), std::nullopt) << row.name;
    }
}

TEST(ValueReaderTest, ReadsAFirstRunSettingsFile)
{
    // In the order of the file's lines; the second value, -600, is the top position of the parked
    // toolbar.
    const std::vector<qint64> values = {0, -600, 0, 0, 3, 2, 0, 0, 0, 0, 255, 0, 0,
                                        1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
    QByteArray file;
    for (qint64 value : values)
        file += QByteArray::number(value) + "\r\n";
    settings::ValueReader reader(file);
    for (size_t line = 0; line < values.size(); ++line) {
        const bool isLong = line < 7;
        EXPECT_EQ(reader.next(isLong ? INT32_MIN : -32768, isLong ? INT32_MAX : 32767), values[line])
            << "line " << line + 1;
    }
    // The CR LF after the last value does not open a 26th field.
    EXPECT_TRUE(reader.atEnd());
}

}  // namespace

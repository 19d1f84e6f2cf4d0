// The names of the picture files: the time as YYYY_MMDD_HHMM_SS.bmp, read once.

#include "../support/capture_fixture.h"

#include "platform/sim/sim_backend.h"

namespace capture {
namespace {

// A clock that moves on by one millisecond every time it is read, as a real clock does
// between two reads.
class MovingClock : public platform::SimBackend {
public:
    QDateTime localDateTime() override
    {
        ++reads;
        const QDateTime now = SimBackend::localDateTime();
        advance(1);
        return now;
    }
    int reads = 0;
};

TEST(TimestampFileNameTest, NamesTheMomentOfASingleClockRead)
{
    SimApp::ensureApplication();
    struct Case {
        const char *name;
        QDateTime at;
        const char *expected;
    };
    const Case cases[] = {
        {"an afternoon", QDateTime(QDate(2005, 11, 21), QTime(13, 24, 43)), "2005_1121_1324_43.bmp"},
        {"a morning, single digits", QDateTime(QDate(2006, 1, 3), QTime(9, 5, 7)), "2006_0103_0905_07.bmp"},
        {"a millisecond before the hour", QDateTime(QDate(2024, 12, 31), QTime(12, 59, 59, 999)),
         "2024_1231_1259_59.bmp"},
        {"a millisecond before the year", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)),
         "2024_1231_2359_59.bmp"},
        {"midnight", QDateTime(QDate(2025, 2, 28), QTime(0, 0, 0)), "2025_0228_0000_00.bmp"},
        {"a three-digit year", QDateTime(QDate(987, 6, 5), QTime(4, 3, 2)), "0987_0605_0403_02.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MovingClock clock;
        clock.setLocalDateTime(c.at);
        platform::setBackend(&clock);
        Form1 toolbar;
        EXPECT_EQ(toolbar.TimestampFileName(), QString::fromLatin1(c.expected));
        EXPECT_EQ(clock.reads, 1);
        platform::setBackend(nullptr);
    }
}

}  // namespace
}  // namespace capture

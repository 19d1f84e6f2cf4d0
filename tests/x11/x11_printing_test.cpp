// The parts of printing that need no print system: which of a printer's papers sets the
// page's margins, and how a failed exchange is worded.

#include "platform/x11/x11_printing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::x11 {
namespace {

// Hundredths of a millimetre in points.
double points(int hundredthsOfMm)
{
    return hundredthsOfMm * 72.0 / 2540.0;
}

constexpr PrinterMedia A4Bordered{21000, 29700, 300, 400, 500, 600};
constexpr PrinterMedia A4WideBorders{21000, 29700, 600, 600, 600, 600};
constexpr PrinterMedia A4Borderless{21000, 29700, 0, 0, 0, 0};
constexpr PrinterMedia A4Rounded{20990, 29690, 300, 300, 300, 300};
constexpr PrinterMedia Letter{21590, 27940, 100, 100, 100, 100};

TEST(PrintingTest, A4MarginsComeFromTheA4ThePrinterAlwaysHonours)
{
    struct Row {
        const char *name;
        std::vector<PrinterMedia> media;
        bool landscape;
        std::optional<QMarginsF> expected;
    };
    const Row rows[] = {
        {"nothing listed (a raw queue)", {}, true, std::nullopt},
        {"no A4 among the papers", {Letter}, true, std::nullopt},
        {"A4 with margins, portrait", {Letter, A4Bordered}, false,
         QMarginsF(points(300), points(500), points(400), points(600))},
        {"landscape keeps the larger of each pair on both sides", {A4Bordered}, true,
         QMarginsF(points(600), points(400), points(600), points(400))},
        {"borderless listed first loses to margins", {A4Borderless, A4Bordered}, false,
         QMarginsF(points(300), points(500), points(400), points(600))},
        {"borderless listed last loses to margins", {A4Bordered, A4Borderless}, false,
         QMarginsF(points(300), points(500), points(400), points(600))},
        {"the smaller margins of two", {A4WideBorders, A4Bordered}, false,
         QMarginsF(points(300), points(500), points(400), points(600))},
        {"borderless alone is taken as it is", {A4Borderless}, true, QMarginsF(0, 0, 0, 0)},
        {"a size listed rounded is still A4", {A4Rounded}, false,
         QMarginsF(points(300), points(300), points(300), points(300))},
    };
    for (const Row &row : rows) {
        const std::optional<QMarginsF> margins = a4Margins(row.media, row.landscape);
        ASSERT_EQ(margins.has_value(), row.expected.has_value()) << row.name;
        if (!margins)
            continue;
        EXPECT_NEAR(margins->left(), row.expected->left(), 1e-9) << row.name;
        EXPECT_NEAR(margins->top(), row.expected->top(), 1e-9) << row.name;
        EXPECT_NEAR(margins->right(), row.expected->right(), 1e-9) << row.name;
        EXPECT_NEAR(margins->bottom(), row.expected->bottom(), 1e-9) << row.name;
    }
}

TEST(PrintingTest, AFailedExchangeSaysWhatHappened)
{
    const QString server = QStringLiteral("/run/cups/cups.sock");
    const QString timedOut = QStringLiteral("the print system at /run/cups/cups.sock did not "
                                            "answer within %1 seconds")
                                 .arg(PrintSystemTimeoutMs / 1000);
    struct Row {
        const char *name;
        bool timedOut;
        QString context;
        QString message;
        QString expected;
    };
    const Row rows[] = {
        // libcups words an interrupted wait as an internal error or a lost connection.
        {"a time-out outweighs libcups' message", true, QStringLiteral("the printer p refused the job"),
         QStringLiteral("Connection timed out"), timedOut},
        {"a time-out with nothing else", true, QString(), QString(), timedOut},
        {"the scheduler's refusal follows the step", false,
         QStringLiteral("the printer p refused the job"),
         QStringLiteral("Destination \"p\" is not accepting jobs."),
         QStringLiteral("the printer p refused the job: Destination \"p\" is not accepting jobs.")},
        {"a step without a message", false, QStringLiteral("no default printer"), QString(),
         QStringLiteral("no default printer")},
        {"a message without a step", false, QString(), QStringLiteral("Bad request"),
         QStringLiteral("Bad request")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(printFailureReason(row.timedOut, server, row.context, row.message), row.expected)
            << row.name;
}

}  // namespace
}  // namespace platform::x11

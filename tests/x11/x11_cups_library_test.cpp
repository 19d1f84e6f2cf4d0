// Loading the print system's library at the first print: found whole, or refused with a
// reason that the print failure can show, never a half-filled table of functions.

#include "platform/x11/x11_cups_library.h"

#include <gtest/gtest.h>

namespace platform::x11 {
namespace {

TEST(CupsLibraryTest, LoadsWholeOrSaysWhyNot)
{
    struct Row {
        const char *name;
        const char *soname;
        bool loads;
        const char *reasonContains;  // with a refusal
    };
    const Row rows[] = {
        {"the library the program was built against", CupsLibraryName, true, ""},
        {"a library that is not installed", "libinkveil-no-such-library.so.0", false,
         "libinkveil-no-such-library.so.0 cannot be loaded"},
        // A library that loads but is not the print system's: no table of null pointers.
        {"a library without the print system's functions", "libz.so.1", false,
         "libz.so.1 has no cupsServer"},
    };
    for (const Row &row : rows) {
        QString why;
        const std::unique_ptr<CupsLibrary> library = loadCupsLibrary(row.soname, why);
        EXPECT_EQ(library != nullptr, row.loads) << row.name << ": " << why.toStdString();
        if (row.loads) {
            ASSERT_TRUE(library) << row.name;
            // One call through the table: the functions are the library's own.
            EXPECT_GT(library->ippPort(), 0) << row.name;
            EXPECT_TRUE(why.isEmpty()) << row.name;
        } else {
            EXPECT_TRUE(why.contains(QString::fromUtf8(row.reasonContains)))
                << row.name << ": " << why.toStdString();
        }
    }
}

}  // namespace
}  // namespace platform::x11

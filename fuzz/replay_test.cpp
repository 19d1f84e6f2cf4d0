// Every input of the seed corpus and every input that ever failed a harness, fed to the
// harnesses once more. Under the sanitizers (make test-sanitize, and make test's own
// sanitizer replay) this also shows that none of them reads or writes out of bounds.

#include "harnesses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Harness {
    const char *name;  // the folder under corpus/ and regressions/
    int (*run)(const uint8_t *, size_t);
};

const Harness harnesses[] = {
    {"settings_reader", fuzz::settingsReader},
    {"bmp", fuzz::bmpReader},
};

TEST(FuzzReplay, CorpusAndRegressions)
{
    for (const Harness &harness : harnesses) {
        size_t inputs = 0;
        for (const char *kind : {"corpus", "regressions"}) {
            const fs::path folder = fs::path(INKVEIL_FUZZ_DIR) / kind / harness.name;
            ASSERT_TRUE(fs::is_directory(folder)) << folder;
            for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
                if (!entry.is_regular_file() || entry.path().filename().string().starts_with('.'))
                    continue;
                SCOPED_TRACE(entry.path().string());
                std::ifstream file(entry.path(), std::ios::binary);
                const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
                harness.run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
                ++inputs;
            }
        }
        // The seeds are part of the repository: an empty corpus means a broken checkout.
        EXPECT_GT(inputs, 0u) << harness.name;
    }
}

}  // namespace

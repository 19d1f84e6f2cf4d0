// Which of the compositor's outputs shows a monitor of the toolkit's.

#include "platform/wayland/wayland_output_copy.h"

#include <gtest/gtest.h>

namespace platform::wayland {
namespace {

// The corner decides first. Failing that the size does, provided that one output alone has it;
// otherwise there is no answer rather than a guess.
TEST(WaylandOutputs, TheOutputOfAMonitor)
{
    using Outputs = std::vector<OutputCopy::Output>;
    const Outputs sideBySide = {{QPoint(0, 0), QSize(1280, 800)}, {QPoint(1280, 0), QSize(1920, 1080)}};
    // A scaled panel: placed in the compositor's layout at half its device pixels.
    const Outputs scaled = {{QPoint(0, 0), QSize(2560, 1600)}, {QPoint(1280, 0), QSize(1920, 1080)}};
    const Outputs twins = {{QPoint(0, 0), QSize(1920, 1080)}, {QPoint(1920, 0), QSize(1920, 1080)}};
    const Outputs single = {{QPoint(0, 0), QSize(1024, 768)}};
    struct Row {
        const char *name;
        // A reference, so rows share the lists above. The empty temporary in the last row is bound
        // by the braces and lives as long as the table.
        const Outputs &outputs;
        QRect monitor;
        // An index into outputs, or nothing when no output can be told.
        std::optional<std::size_t> expected;
    };
    // At (3000, 0) no corner fits, but 1920 x 1080 belongs to output 1 alone. Among the twins both
    // have that size, so neither is chosen.
    const Row rows[] = {
        {"the left one by its corner", sideBySide, QRect(0, 0, 1280, 800), 0},
        {"the right one by its corner", sideBySide, QRect(1280, 0, 1920, 1080), 1},
        {"by its corner whatever its scale", scaled, QRect(1280, 0, 1920, 1080), 1},
        {"by its size where the corners differ", sideBySide, QRect(3000, 0, 1920, 1080), 1},
        {"two of that size: none can be told", twins, QRect(5000, 0, 1920, 1080), std::nullopt},
        {"the only output", single, QRect(0, 0, 800, 600), 0},
        {"no outputs", Outputs{}, QRect(0, 0, 800, 600), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(outputForMonitor(row.outputs, row.monitor), row.expected) << row.name;
}

}  // namespace
}  // namespace platform::wayland

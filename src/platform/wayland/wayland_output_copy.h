#pragma once
// The copy of the compositor's outputs, by the screencopy protocol of the wlroots
// compositors (sway, Hyprland, labwc, river). It speaks over a Wayland connection of its
// own, so that its waits never interleave with the toolkit's: every wait is bounded, and a
// compositor that does not answer costs a black picture after a moment, never a hang.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

namespace platform::wayland {

class OutputCopy {
public:
    OutputCopy();
    ~OutputCopy();
    OutputCopy(const OutputCopy &) = delete;
    OutputCopy &operator=(const OutputCopy &) = delete;

    // True when the compositor answered and offers the screencopy protocol.
    bool isAvailable() const;

    // One output as the compositor says it is placed: its top-left corner in the
    // compositor's layout and its current mode in device pixels.
    struct Output {
        QPoint position;
        QSize pixels;
    };
    std::vector<Output> outputs() const;

    // The next frame of output `index` (of outputs()) at device pixels, without the
    // pointer; nothing when the copy failed or took longer than `timeoutMs`.
    std::optional<QImage> copy(std::size_t index, int timeoutMs);

    // The connection and what it was told (wayland_output_copy.cpp).
    struct Connection;

private:
    std::unique_ptr<Connection> m_connection;
};

// Which output of the compositor's shows the monitor at `monitor` (the toolkit's
// rectangle, device pixels): the one placed at its corner, else the one of its size when
// only one is, else the only output. Nothing when none can be told.
std::optional<std::size_t> outputForMonitor(const std::vector<OutputCopy::Output> &outputs,
                                            QRect monitor);

}  // namespace platform::wayland

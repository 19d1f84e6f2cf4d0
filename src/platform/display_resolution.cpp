#include "platform/display_resolution.h"

#include <QList>

#include <cmath>

namespace display {

std::optional<double> xftDotsPerInch(const QByteArray &resources)
{
    // The last entry wins, as it does for the toolkits that read the same database.
    std::optional<double> found;
    for (const QByteArray &line : resources.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi")
            continue;
        bool ok = false;
        const double value = line.mid(colon + 1).trimmed().toDouble(&ok);
        found = ok && value > 0 && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    return found;
}

std::optional<int> physicalDotsPerInch(QSize pixels, QSize millimetres)
{
    if (pixels.width() <= 0 || millimetres.width() <= 0 || millimetres.height() <= 0)
        return std::nullopt;
    const double across = pixels.width() * 25.4 / millimetres.width();
    const double down = pixels.height() * 25.4 / millimetres.height();
    const double dpi = (across + down) / 2;
    // A few servers report a made-up size of a few millimetres, or of a wall.
    if (dpi < 24 || dpi > 1000)
        return std::nullopt;
    const int steps = int(std::lround(dpi / 48));
    return std::max(96, steps * 48);
}

int chooseDotsPerInch(const QByteArray &resources, QSize pixels, QSize millimetres)
{
    if (const std::optional<double> xft = xftDotsPerInch(resources))
        return int(std::lround(*xft));
    return physicalDotsPerInch(pixels, millimetres).value_or(96);
}

}  // namespace display

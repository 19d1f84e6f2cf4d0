/*
 * Makes fonts sized in pixels: one function picks the family, the other converts the points.
 */
#include "platform/interface_font.h"

#include "platform/raster.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

QFont withPixelSize(QFont font, double points)
{
    // 9 points give 12 pixels; Qt needs a size above 0.
    font.setPixelSize(std::max(1, raster::nearest(points * 96.0 / 72.0)));
    return font;
}

QFont interfaceFont(double points)
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    if (!QFontInfo(font).family().startsWith(QLatin1String("Noto Sans CJK"), Qt::CaseInsensitive))
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return withPixelSize(font, points);
}

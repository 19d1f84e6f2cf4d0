#include "platform/form_style.h"

#include "platform/forms.h"
#include "raster/raster.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

QFont withPixelSize(QFont font, double points)
{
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

int pixelsFromTwips(int twips)
{
    return raster::nearest(twips / double(TwipsPerPixel));
}

QRect pixelRectFromTwips(int left, int top, int width, int height)
{
    return QRect(pixelsFromTwips(left), pixelsFromTwips(top), pixelsFromTwips(width),
                 pixelsFromTwips(height));
}

QColor qColorOf(COLORREF colour)
{
    return QColor(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff));
}

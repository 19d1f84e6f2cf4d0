#include "platform/form_style.h"

#include "platform/forms.h"
#include "platform/language.h"
#include "raster/raster.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

QFont withPixelSize(QFont font, double points)
{
    // 9 points give 12 pixels; Qt refuses a pixel size below 1.
    font.setPixelSize(std::max(1, raster::nearest(points * 96.0 / 72.0)));
    return font;
}

QFont interfaceFont(double points)
{
    // English reads best in the desktop's own sans; the Japanese windows keep the font
    // they were designed in.
    if (language::current() == language::Language::English)
        return withPixelSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), points);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    if (!QFontInfo(font).family().startsWith(QLatin1String("Noto Sans CJK"), Qt::CaseInsensitive))
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return withPixelSize(font, points);
}

namespace {

// Whether `text` in `font`, drawn into `room` with `flags`, keeps inside it: its ink (the
// space a line keeps above and below its letters may overhang, its letters, descenders
// and underline may not).
bool fitsIn(const QFont &font, const QString &text, QRect room, int flags)
{
    const QFontMetrics metrics(font);
    if (flags & Qt::TextWordWrap) {
        // The lines' ink, from the first line's letters to the last one's: the space a line
        // keeps above and below its letters may overhang, as it may for one line.
        const QRect needed = metrics.boundingRect(room, flags, text);
        const int spare = metrics.height() - metrics.tightBoundingRect(text).height();
        return needed.width() <= room.width() && needed.height() - spare <= room.height();
    }
    if (metrics.horizontalAdvance(text) > room.width())
        return false;
    const QRect ink = metrics.tightBoundingRect(text);
    int lineTop = 0;
    if (flags & Qt::AlignVCenter)
        lineTop = (room.height() - metrics.height()) / 2;
    else if (flags & Qt::AlignBottom)
        lineTop = room.height() - metrics.height();
    const int baseLine = lineTop + metrics.ascent();
    int bottom = baseLine + ink.bottom();
    if (font.underline())
        bottom = std::max(bottom, baseLine + metrics.underlinePos() + metrics.lineWidth() - 1);
    return baseLine + ink.top() >= 0 && bottom < room.height();
}

}  // namespace

QFont fittedFont(QFont font, const QString &text, QSize box, int flags)
{
    constexpr int SmallestPixels = 6;
    const int free = 1 << 20;
    const QRect room(0, 0, box.width() > 0 ? box.width() : free, box.height() > 0 ? box.height() : free);
    if (text.isEmpty() || font.pixelSize() <= 0)
        return font;
    while (font.pixelSize() > SmallestPixels && !fitsIn(font, text, room, flags))
        font.setPixelSize(font.pixelSize() - 1);
    return font;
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
    // Red is the lowest byte: 0x0000FF is pure red.
    return QColor(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff));
}

#include "palette/window_places.h"

#include "platform/form_style.h"

#include <algorithm>

namespace palette {

QSize paletteSize()
{
    return designSize(PaletteWidthPx, PaletteHeightPx);
}

namespace {

// The start of a span of `length` nearest to `wanted` that lies within 0 .. `room`.
int64_t keptWithin(int64_t wanted, int64_t length, int64_t room)
{
    return std::max<int64_t>(0, std::min(wanted, room - length));
}

}  // namespace

QPoint placeOnScreen(int64_t left, int64_t top, QSize size, QSize screen)
{
    return QPoint(int(keptWithin(left, size.width(), screen.width())),
                  int(keptWithin(top, size.height(), screen.height())));
}

bool meetsScreen(int64_t left, int64_t top, QSize size, QSize screen)
{
    return left < screen.width() && top < screen.height() && left + size.width() > 0
        && top + size.height() > 0 && size.width() > 0 && size.height() > 0;
}

}  // namespace palette

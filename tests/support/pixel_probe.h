#pragma once
// Reads one pixel of a device context, as the system's GetPixel does. The program itself
// never reads a DC pixel by pixel (its picture boxes answer Point), so this lives with
// the tests that look at what a DC holds.

#include "platform/win32.h"

inline COLORREF GetPixel(HDC hdc, int x, int y)  // CLR_INVALID outside the surface
{
    if (!hdc || !hdc->image || hdc->image->isNull() || !hdc->image->rect().contains(x, y))
        return CLR_INVALID;
    return colorrefFromPixel(hdc->image->pixel(x, y));
}

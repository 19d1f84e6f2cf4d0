#pragma once
// The whole program in the simulation, started the way Main starts it, for the tests of
// the capture's start and end, the canvas timer, the palette window and the wheel hook.

#include "program_fixture.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "start.h"
#include "canvas/form2.h"
#include "palette/form4.h"
#include "platform/windows.h"
#include "settings/form5.h"
#include "toolbar/form1.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace capture {

// Lines of the settings file, numbered from 1.
enum SettingsLine {
    LinePaletteLeft = 3,
    LinePaletteTop = 4,
    LineHotkeyShiftCtrl = 8,
    LineNoPaletteAtOrigin = 9,
    LineHotkeyWheel4 = 10,
    LineHotkeyWheel1 = 12,
    LineHotkeyHome = 13,
    LineSelectedMode = 14,
    LineShowMainAtStartup = 24,
    LineStartWithMarker = 25,
};

// A picture with a different colour in nearly every pixel, so that a copy from the wrong
// place or of the wrong moment shows; `seed` makes two of them differ everywhere.
inline QImage patterned(QSize size, int seed = 0)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xff000000u | uint32_t((x * 7 + seed * 101) & 0xff) << 16
                                     | uint32_t((y * 13 + seed * 37) & 0xff) << 8
                                     | uint32_t(((x ^ y) + seed * 59) & 0xff));
    return image;
}

// Equal pixels (the unused top byte ignored), or where they first differ.
inline ::testing::AssertionResult samePixels(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
            << "size " << actual.width() << "x" << actual.height() << " instead of "
            << expected.width() << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) | 0xff000000u) != (expected.pixel(x, y) | 0xff000000u))
                return ::testing::AssertionFailure()
                    << "first difference at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

class CaptureTest : public ProgramTest {
protected:
    // Writes a settings file holding `values` at their lines and 0 everywhere else, then
    // starts the program and lets what it queued run.
    void startProgram(const std::vector<std::pair<int, int>> &values = {})
    {
        std::map<int, int> lines(values.begin(), values.end());
        QByteArray content;
        for (int line = 1; line <= 25; ++line)
            content += QByteArray::number(lines.count(line) ? lines[line] : 0) + "\r\n";
        writeSettings(content);
        ProgramTest::startProgram();
    }

    bool capturing() const { return forms::Form2 != nullptr && forms::Form2->isLoaded(); }
    Form2 &canvas() { return *forms::Form2; }
    Form1 &toolbar() { return *forms::Form1; }
    bool paletteOpen() const { return forms::Form4 != nullptr && forms::Form4->isLoaded(); }
    Form4 &palette() { return *forms::Form4; }

    // A capture started by the Home hotkey, in `mode`.
    void openCapture(int16_t mode = ModeMarker)
    {
        shared.HotkeyHome = 1;
        shared.SelectedMode = mode;
        sim().tapKey(VK_HOME);
        sim().advance(20);
        ASSERT_TRUE(capturing());
    }

    // The keys of the canvas go elsewhere, so that only the canvas timer sees them.
    void takeKeyboardFromCanvas() { sim().focusWindow(*toolbar().hWnd()); }

    QRect rectOf(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
};

}  // namespace capture

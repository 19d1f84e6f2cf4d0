#pragma once
// The settings dialog in the simulated program: started from a settings file of the
// first run's values with some lines replaced, the toolbar shown at (300, 0), the dialog
// opened from the toolbar's settings button and its controls clicked as a user would.

#include "../support/capture_fixture.h"

#include "controls/controls.h"
#include "platform/form_style.h"
#include "platform/windows.h"
#include "settings/form5.h"

#include <QWidget>

#include <map>
#include <utility>
#include <vector>

namespace settings_test {

// Lines of the settings file, numbered from 1.
enum Line {
    LineLeft = 1,
    LineTop = 2,
    LinePenColor = 5,
    LinePenWidth = 6,
    LineMarkerAlpha = 7,
    LineShiftCtrl = 8,
    LineNoPaletteAtOrigin = 9,
    LineWheel4 = 10,
    LineOpacity = 11,
    LineWheel1 = 12,
    LineHome = 13,
    LineAlphaOn = 15,
    LineWheelOrder1 = 16,
    LineBackwardPaletteOff = 22,
    LineBackwardReverses = 23,
    LineShowMain = 24,
    LineStartWithMarker = 25,
};

class SettingsTest : public capture::CaptureTest {
public:
    using CaptureTest::canvas;
    using CaptureTest::capturing;
    using CaptureTest::toolbar;

    // The first run's file with `values` at their lines; the toolbar is shown at (300, 0)
    // unless the values say otherwise.
    void startWith(const std::vector<std::pair<int, int>> &values = {})
    {
        std::map<int, int> lines = {{1, 300}, {2, 0}, {3, 0}, {4, 0}, {5, 3}, {6, 2}, {7, 0},
                                    {8, 0}, {9, 0}, {10, 0}, {11, 255}, {12, 0}, {13, 0},
                                    {14, 1}, {15, 0}, {16, 1}, {17, 2}, {18, 3}, {19, 4},
                                    {20, 5}, {21, 6}, {22, 0}, {23, 0}, {24, 1}, {25, 0}};
        for (const auto &[line, value] : values)
            lines[line] = value;
        QByteArray content;
        for (const auto &[line, value] : lines)
            content += QByteArray::number(value) + "\r\n";
        writeSettings(content);
        ProgramTest::startProgram();
    }

    void openDialog()
    {
        toolbar().設定_Click();
        sim().settle();
        ASSERT_NE(forms::Form5, nullptr);
    }

    bool dialogOpen() const { return forms::Form5 != nullptr && forms::Form5->isLoaded(); }
    Form5 &dialog() { return *forms::Form5; }

    // A left click in the middle of a control, its tab chosen first by a click on the tab.
    void click(controls::Control *control)
    {
        controls::TabStrip *tabs = dialog().SSTab1;
        for (int i = 0; i < tabs->Tabs(); ++i)
            if (tabs->page(i)->isAncestorOf(control) && tabs->Tab() != i)
                clickAt(windows::screenRect(tabs->hWnd()).topLeft() + tabs->tabRect(i).center());
        clickAt(windows::screenRect(control->hWnd()).center());
    }

    // The control's left edge in twips of its parent widget.
    static int leftTwips(QWidget *control) { return control->x() * twipsPerPixel(); }
};

}  // namespace settings_test

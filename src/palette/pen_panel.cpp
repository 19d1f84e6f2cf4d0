/*
 * Builds the two pen frames, colours and pen points, for whichever form supplies a design, a set
 * of member slots and two click handlers. Fixed tables hold what is the same for every caller, and
 * the design holds what differs. Both frames, their buttons and their "▼" markers are collected as
 * rows and handed to the builder in one call, after which a click reports an index to the caller's
 * handler. The slots must follow the order of the tables.
 */
#include "palette/pen_panel.h"

#include "palette/palette_pictures.h"
#include "platform/form_style.h"

#include <QWidget>

#include <vector>

namespace palette {

namespace {

// The colour index is stored with each button because it differs from the position in the row:
// black is at position 0 with index 11, grey at position 1 with index 1.
struct ColourButton {
    const char *name;
    const char *toolTip;
    COLORREF face;
    int32_t colorIndex;
};

// The row as it reads from the left; black comes first but is the last colour index.
const ColourButton ColourButtons[] = {
    {"黒", QT_TRANSLATE_NOOP("Inkveil", "Black"), RGB(0, 0, 0), 11},
    {"灰", QT_TRANSLATE_NOOP("Inkveil", "Gray"), RGB(192, 192, 192), 1},
    {"白", QT_TRANSLATE_NOOP("Inkveil", "White"), RGB(255, 255, 255), 2},
    {"赤", QT_TRANSLATE_NOOP("Inkveil", "Red"), RGB(255, 0, 0), 3},
    {"緑", QT_TRANSLATE_NOOP("Inkveil", "Geen"), RGB(0, 255, 0), 4},
    {"青", QT_TRANSLATE_NOOP("Inkveil", "Blue"), RGB(0, 0, 255), 5},
    {"黄", QT_TRANSLATE_NOOP("Inkveil", "Yellow"), RGB(255, 255, 0), 6},
    {"マゼンタ", QT_TRANSLATE_NOOP("Inkveil", "Magenta"), RGB(255, 0, 255), 7},
    {"シアン", QT_TRANSLATE_NOOP("Inkveil", "Cyan"), RGB(0, 255, 255), 8},
    {"オレンジ", QT_TRANSLATE_NOOP("Inkveil", "Orange"), RGB(255, 128, 0), 9},
    {"茶", QT_TRANSLATE_NOOP("Inkveil", "Brown"), RGB(171, 119, 80), 10},
};

struct WidthButton {
    const char *name;
    int left;       // twips in the frame
    double points;  // the size of its "●"
};

const WidthButton WidthButtons[] = {
    {"ポイント小", 120, 3.75},
    {"ポイント中", 480, 6.75},
    {"ポイント大", 840, 9},
};

// The step is 15 twips less than a button's width of 255, so neighbours overlap by one pixel at 96
// dpi. The eleventh button starts at 120 + 240 * 10 = 2520 and ends at 2775.
constexpr int ColourButtonLeft = 120;
constexpr int ColourButtonStep = 240;

}  // namespace

void createPenPanel(form_kit::ControlBuilder &kit, QWidget *parent, const PenPanelDesign &design,
                    const PenPanelSlots &members, const std::function<void(int32_t)> &colourClicked,
                    const std::function<void(int32_t)> &widthClicked)
{
    QWidget *colourFrame = nullptr;
    QWidget *widthFrame = nullptr;
    const QColor arrow = qColorOf(MarkerArrowColour);
    // The frame comes as the address of its pointer, since the frame itself does not exist until
    // the rows are built.
    const auto marker = [&](controls::Label **slot, const char *name, QWidget *const *frame, QPoint at) {
        return form_kit::ControlRow{.slot = slot, .parent = frame, .name = name,
                                    .twips = QRect(at, design.markerTwips), .caption = "▼",
                                    .fore = arrow, .points = design.markerPoints};
    };

    std::vector<form_kit::ControlRow> rows;
    rows.push_back({.slot = form_kit::FrameSlot{&colourFrame}, .parent = &parent,
                    .twips = design.colourFrame.twips, .caption = design.colourFrame.caption,
                    .toolTip = design.colourFrame.toolTip, .fore = design.frameCaption});
    for (size_t i = 0; i < std::size(ColourButtons); ++i) {
        const ColourButton &colour = ColourButtons[i];
        // The slot is chosen by position but the click passes the colour index. The handler is
        // copied into the lambda because the button can be clicked long after this function's
        // reference parameters are gone.
        rows.push_back({.slot = members.colours[i], .parent = &colourFrame, .name = colour.name,
                        .twips = QRect(ColourButtonLeft + ColourButtonStep * int(i), 360, 255, 255),
                        .toolTip = colour.toolTip, .back = qColorOf(colour.face),
                        .click = [colourClicked, index = colour.colorIndex] { colourClicked(index); }});
    }
    // The arrow starts at 880, which is colourMarkerLeft(3), the place over red.
    rows.push_back(marker(members.markers[0], "Label3(0)", &colourFrame, QPoint(880, 180)));

    rows.push_back({.slot = form_kit::FrameSlot{&widthFrame}, .parent = &parent,
                    .twips = design.widthFrame.twips, .caption = design.widthFrame.caption,
                    .toolTip = design.widthFrame.toolTip, .fore = design.frameCaption});
    for (size_t i = 0; i < std::size(WidthButtons); ++i) {
        const WidthButton &width = WidthButtons[i];
        // Pen points have no index in their table: the position plus one gives 1 to 3, so
        // reordering the table would change what a click means.
        rows.push_back({.slot = members.widths[i], .parent = &widthFrame, .name = width.name,
                        .twips = QRect(width.left, 400, 375, 255), .caption = "●",
                        .toolTip = design.widthToolTips[i], .back = design.widthFace, .points = width.points,
                        .click = [widthClicked, index = int32_t(i + 1)] { widthClicked(index); }});
    }
    rows.push_back(marker(members.markers[1], "Label3(1)", &widthFrame, QPoint(600, 210)));

    // The rows hold the addresses of the two local frame pointers, so they must be built before
    // this function returns.
    kit.build(rows);
}

}  // namespace palette

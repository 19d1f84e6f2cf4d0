#pragma once
// The pen's colour and width panel, shared by the palette and the settings dialog: a
// frame with the eleven colour buttons (black first) and a "▼" over the current one,
// then a frame with the three width buttons and its "▼". The two windows differ only in
// the frames' places and captions, the width buttons' tooltips and face, and the size of
// the markers.

#include "controls/controls.h"
#include "form_kit/control_builder.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <array>
#include <functional>

class QWidget;

namespace palette {

struct PenPanelFrame {
    QRect twips;
    const char *caption;
    const char *toolTip;
};

struct PenPanelDesign {
    PenPanelFrame colourFrame;
    PenPanelFrame widthFrame;
    QColor frameCaption;
    // Thin, standard, thick.
    std::array<const char *, 3> widthToolTips;
    QColor widthFace;  // invalid: the kit's grey
    QSize markerTwips;
    double markerPoints;
};

// The form's members the panel fills: the colour buttons in the order of the row, the
// width buttons, and the "▼" over the colour (0) and the width (1).
struct PenPanelSlots {
    std::array<controls::CommandButton **, 11> colours;
    std::array<controls::CommandButton **, 3> widths;
    std::array<controls::Label **, 2> markers;
};

// The panel's slots in a form that names its buttons as the palette and the dialog do.
template <class PenForm>
PenPanelSlots penPanelSlotsOf(PenForm &form)
{
    return {{&form.黒, &form.灰, &form.白, &form.赤, &form.緑, &form.青, &form.黄, &form.マゼンタ,
             &form.シアン, &form.オレンジ, &form.茶},
            {&form.ポイント小, &form.ポイント中, &form.ポイント大},
            {&form.Label3[PenForm::ColourMarker], &form.Label3[PenForm::WidthMarker]}};
}

// Makes the panel on `parent`. A colour button calls `colourClicked` with its
// PenColorIndex (1..11, black 11), a width button `widthClicked` with its PenWidthIndex
// (1..3).
void createPenPanel(form_kit::ControlBuilder &kit, QWidget *parent, const PenPanelDesign &design,
                    const PenPanelSlots &members, const std::function<void(int32_t)> &colourClicked,
                    const std::function<void(int32_t)> &widthClicked);

}  // namespace palette

#pragma once
// Builds a form's controls from its design: a table of rows, one per control, each with
// the member that will hold the control, its name, its rectangle in twips of the widget
// it lies on, and what it shows. The type of the member picks the kind of control. The
// rows are made in table order, which is also their stacking order where two overlap by
// a pixel of rounding.

#include "controls/controls.h"
#include "platform/win32.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <variant>

class QWidget;

namespace form_kit {

// A frame around a group of controls, held as the widget the group's rows lie on.
struct FrameSlot {
    QWidget **frame;
};

// Where a made control goes: the form's member (or array element) for it.
using Slot = std::variant<controls::CommandButton **, controls::Label **, controls::PictureControl **,
                          controls::CheckBox **, controls::HScrollBar **, FrameSlot>;

// The range of a scroll bar row and the value it starts at (none keeps the lowest).
struct BarRange {
    int16_t min = 0;
    int16_t max = 0;
    std::optional<int16_t> start = {};
    int16_t largeChange = 1;
};

struct ControlRow {
    Slot slot = {};
    // The widget the control lies on, by the variable that holds it: a frame made by an
    // earlier row of the same table is there by the time this row is made.
    QWidget *const *parent = nullptr;
    const char *name = "";
    QRect twips = {};
    const char *caption = nullptr;  // UTF-8; none leaves the control without one
    const char *toolTip = nullptr;  // UTF-8
    // Text colour (a frame's caption colour) and face colour; an invalid face leaves a
    // label transparent and a button in the kit's grey.
    QColor fore = {};
    QColor back = {};
    // The text size; 0 keeps the widget's font (a check box then takes the window's 9).
    double points = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QImage picture = {};
    BarRange bar = {};
    // Whether the control takes the keyboard when clicked.
    bool takesFocus = false;
    // A button's, label's, picture's or check box's Click.
    std::function<void()> click = {};
};

class ControlBuilder {
public:
    // `frameBorder` is the edge colour of the form's frames.
    ControlBuilder(controls::ControlSet &controls, HWND form, QColor frameBorder = QColor(128, 128, 128));

    // The controls on `parent` are designed from another corner than the widget's own:
    // `twips` from it in the design (a tab page starts below its row of tabs), then
    // `pixels` more (a window's face inside a frame it draws itself).
    void setDesignOrigin(const QWidget *parent, QPoint twips, QPoint pixels = QPoint());

    void build(std::span<const ControlRow> rows);
    void build(const ControlRow &row);

    controls::CommandButton *button(QWidget *parent, const ControlRow &row);
    controls::Label *label(QWidget *parent, const ControlRow &row);
    controls::PictureControl *picture(QWidget *parent, const ControlRow &row);
    controls::CheckBox *checkBox(QWidget *parent, const ControlRow &row);
    controls::HScrollBar *bar(QWidget *parent, const ControlRow &row);
    QWidget *frame(QWidget *parent, const ControlRow &row);

private:
    struct Origin {
        QPoint twips;
        QPoint pixels;
    };
    // The row's rectangle in pixels of `parent`.
    QRect placeOf(const QWidget *parent, QRect twips) const;
    void placeAndTip(controls::Control *control, QWidget *parent, const ControlRow &row);

    controls::ControlSet &m_controls;
    HWND m_form;
    QColor m_frameBorder;
    std::map<const QWidget *, Origin> m_origins;
};

}  // namespace form_kit

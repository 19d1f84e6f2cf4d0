/*
 * Turns design rows into live controls. The type of a row's slot selects the maker, which creates
 * the control, places it and applies the looks the row names; the pointer made is written back
 * through the slot. A row's parent is read only when its turn comes, so a frame has to stand
 * before the rows that lie on it. Rectangles pass through an origin kept for each parent, so
 * setDesignOrigin must come before the rows on that parent are built.
 */
#include "form_kit/control_builder.h"

#include "platform/form_style.h"
#include "platform/language.h"

#include <QGroupBox>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace form_kit {

namespace {

// The size of a check box's caption where its row names none: the windows' own.
constexpr double CheckBoxPoints = 9;

// A row's caption or tip in the interface's language: the rows give the Japanese
// interface's texts, which are the catalogue's sources.
QString textOf(const char *utf8)
{
    // A row without a tip still comes through here, so language::text has to take a null pointer.
    return language::text(utf8);
}

}  // namespace

// The control set is held by reference and must outlive the builder.
ControlBuilder::ControlBuilder(controls::ControlSet &controls, HWND form, QColor frameBorder)
    : m_controls(controls), m_form(form), m_frameBorder(frameBorder)
{
}

void ControlBuilder::setDesignOrigin(const QWidget *parent, QPoint twips, QPoint pixels)
{
    // A second call for the same parent replaces its origin; controls already placed stay where
    // they are.
    m_origins[parent] = Origin{twips, pixels};
}

void ControlBuilder::build(std::span<const ControlRow> rows)
{
    for (const ControlRow &row : rows)
        build(row);
}

void ControlBuilder::build(const ControlRow &row)
{
    QWidget *parent = *row.parent;
    std::visit(
        [&](auto slot) {
            using Made = std::remove_pointer_t<std::remove_pointer_t<decltype(slot)>>;
            // Made strips both pointer levels, so a Label ** slot gives Label. FrameSlot is no
            // pointer and is tested by its own type. The last branch takes whatever is left, so a
            // new kind of slot needs its own branch before it.
            if constexpr (std::is_same_v<decltype(slot), FrameSlot>)
                *slot.frame = frame(parent, row);
            else if constexpr (std::is_same_v<Made, controls::CommandButton>)
                *slot = button(parent, row);
            else if constexpr (std::is_same_v<Made, controls::Label>)
                *slot = label(parent, row);
            else if constexpr (std::is_same_v<Made, controls::PictureControl>)
                *slot = picture(parent, row);
            else if constexpr (std::is_same_v<Made, controls::CheckBox>)
                *slot = checkBox(parent, row);
            else
                *slot = bar(parent, row);
        },
        row.slot);
}

QRect ControlBuilder::placeOf(const QWidget *parent, QRect twips) const
{
    const auto found = m_origins.find(parent);
    const Origin origin = found == m_origins.end() ? Origin{} : found->second;
    // The twips are taken off before the conversion and the pixels added after it, unscaled: with
    // an origin of 300 twips and 2 pixels down, a row at y 450 is converted from y 150 and then
    // moved down 2 pixels.
    const QRect design = twips.translated(-origin.twips);
    return pixelRectFromTwips(design.x(), design.y(), design.width(), design.height())
        .translated(origin.pixels);
}

void ControlBuilder::placeAndTip(controls::Control *control, QWidget *parent, const ControlRow &row)
{
    control->place(placeOf(parent, row.twips));
    control->setToolTipText(textOf(row.toolTip));
    // Only switched on here; false leaves the control's own setting alone.
    if (row.takesFocus)
        control->setTakesFocus(true);
}

controls::CommandButton *ControlBuilder::button(QWidget *parent, const ControlRow &row)
{
    auto *made = m_controls.add(new controls::CommandButton(QString::fromUtf8(row.name), parent, m_form));
    placeAndTip(made, parent, row);
    if (row.caption)
        made->setCaption(textOf(row.caption));
    if (row.back.isValid())
        made->setBackColor(row.back);
    if (row.fore.isValid())
        made->setForeColor(row.fore);
    if (row.points > 0)
        made->setFont(interfaceFont(row.points));
    if (!row.picture.isNull())
        made->setPicture(row.picture);
    made->Click = row.click;
    return made;
}

controls::Label *ControlBuilder::label(QWidget *parent, const ControlRow &row)
{
    auto *made = m_controls.add(new controls::Label(QString::fromUtf8(row.name), parent, m_form));
    placeAndTip(made, parent, row);
    made->setCaption(textOf(row.caption));
    if (row.fore.isValid())
        made->setForeColor(row.fore);
    // Set without a check, unlike the button's: an invalid colour is what makes a label
    // transparent.
    made->setBackColor(row.back);
    if (row.points > 0)
        made->setFont(interfaceFont(row.points));
    made->setAlignment(row.alignment);
    made->Click = row.click;
    return made;
}

controls::PictureControl *ControlBuilder::picture(QWidget *parent, const ControlRow &row)
{
    auto *made = m_controls.add(new controls::PictureControl(QString::fromUtf8(row.name), parent, m_form));
    placeAndTip(made, parent, row);
    made->setPicture(row.picture);
    if (row.back.isValid())
        made->setBackColor(row.back);
    made->Click = row.click;
    return made;
}

controls::CheckBox *ControlBuilder::checkBox(QWidget *parent, const ControlRow &row)
{
    auto *made = m_controls.add(new controls::CheckBox(QString::fromUtf8(row.name), parent, m_form));
    placeAndTip(made, parent, row);
    // A check box gets its font in every case: 0 points becomes 9, while 12 stays 12.
    made->setFont(interfaceFont(row.points > 0 ? row.points : CheckBoxPoints));
    made->setCaption(textOf(row.caption));
    if (row.fore.isValid())
        made->setForeColor(row.fore);
    made->Click = row.click;
    return made;
}

controls::HScrollBar *ControlBuilder::bar(QWidget *parent, const ControlRow &row)
{
    auto *made = m_controls.add(new controls::HScrollBar(QString::fromUtf8(row.name), parent, m_form));
    placeAndTip(made, parent, row);
    made->setRange(row.bar.min, row.bar.max);
    if (row.bar.start)
        made->setValue(*row.bar.start);
    // A bar row's click, caption, colours and text size are not used.
    made->LargeChange = row.bar.largeChange;
    return made;
}

QWidget *ControlBuilder::frame(QWidget *parent, const ControlRow &row)
{
    // The frame is not added to m_controls here, and the row's click, picture, face colour and
    // focus setting are not used.
    return controls::addFrame(parent, placeOf(parent, row.twips), textOf(row.caption), row.fore,
                              m_frameBorder, textOf(row.toolTip));
}

}  // namespace form_kit

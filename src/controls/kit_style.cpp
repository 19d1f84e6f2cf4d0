/*
 * Paints push buttons, check boxes, tabs, scroll bars, group boxes and combo boxes in a flat
 * raised look, and leaves whatever it does not handle to Qt's Fusion style. Simple controls are
 * drawn whole in drawControl; the composite ones in drawComplexControl, which first asks
 * subControlRect where the parts lie, so a change of geometry belongs there and not in the
 * painting. The small helpers at the top share one painter and do not restore its pen or brush, so
 * code that runs after them has to set both again before it draws an outline.
 */
#include "controls/kit_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace controls {
namespace {

// The fill of tabs, scroll bar parts and the combo box's drop button. A push button does not use
// it: its face comes from the widget's palette.
const QColor Face(212, 208, 200);
const QColor Track(236, 234, 230);
const QColor Shadow(64, 64, 64);

// The raised edge of a button face, or the sunken one while it is held.
void drawEdge(QPainter &painter, QRect area, const QColor &face, bool sunken)
{
    // Sinking is nothing more than swapping the two colours, so the light seems to come from
    // below.
    const QColor light = sunken ? Shadow : QColor(255, 255, 255);
    const QColor shade = sunken ? QColor(255, 255, 255) : Shadow;
    painter.setPen(light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    // The shaded sides come second and so own the two corners they share with the light sides,
    // bottom left and top right.
    painter.setPen(shade);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    // Only a raised edge gets the second, softer line one pixel inside the shaded sides. That
    // makes it two pixels thick there, which callers allow for when they inset the focus line.
    if (!sunken) {
        painter.setPen(face.darker(140));
        painter.drawLine(area.bottomLeft() + QPoint(1, -1), area.bottomRight() + QPoint(-1, -1));
        painter.drawLine(area.topRight() + QPoint(-1, 1), area.bottomRight() + QPoint(-1, -1));
    }
}

// A small filled triangle pointing left, right or down inside `box`.
void drawArrow(QPainter &painter, QRect box, Qt::ArrowType direction)
{
    // The centre is taken in floating point because QRect::center() rounds to a whole pixel: a box
    // 16 wide at 0 gives 8.0 here, but 7 there.
    const QPointF c = QRectF(box).center();
    // The triangle is s long in its direction and 2s across. A 17 by 17 box gives s = 4.25, so
    // 4.25 by 8.5 pixels; boxes under 8 pixels keep s at 2 so that the arrow stays visible.
    const double s = std::max(2.0, std::min(box.width(), box.height()) / 4.0);
    QPolygonF triangle;
    if (direction == Qt::LeftArrow)
        triangle << QPointF(c.x() - s / 2, c.y()) << QPointF(c.x() + s / 2, c.y() - s)
                 << QPointF(c.x() + s / 2, c.y() + s);
    else if (direction == Qt::RightArrow)
        triangle << QPointF(c.x() + s / 2, c.y()) << QPointF(c.x() - s / 2, c.y() - s)
                 << QPointF(c.x() - s / 2, c.y() + s);
    else
        triangle << QPointF(c.x(), c.y() + s / 2) << QPointF(c.x() - s, c.y() - s / 2)
                 << QPointF(c.x() + s, c.y() - s / 2);
    // The painter leaves here without a pen and with a black brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
}

// The keyboard's place: a dotted line just inside `area`, drawn only while the control
// has the focus, so that a dialog used with the mouse looks as it always did.
void drawFocus(QPainter &painter, const QStyleOption *option, QRect area)
{
    if (!(option->state & QStyle::State_HasFocus) || area.width() < 4 || area.height() < 4)
        return;
    QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(dotted);
    // After drawArrow the brush is still black, and without this reset the rectangle below would
    // be filled and hide the scroll bar's thumb.
    painter.setBrush(Qt::NoBrush);
    // QPainter::drawRect with a one pixel pen covers one pixel more than the rectangle's width and
    // height, hence the -1 to stay inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

// A bar's arrows are square up to a third of its length; the thumb is square too, and
// never narrower than 6 pixels.
int arrowWidthOf(QRect bar)
{
    // A bar 100 by 17 gets arrows 17 wide; one 30 by 17 gets 10, which leaves 10 for the thumb.
    return std::min(bar.height(), bar.width() / 3);
}

int thumbWidthOf(QRect bar)
{
    // The thumb is cut to the room between the arrows before the minimum applies. A bar 12 wide
    // has 4 pixels there, yet the thumb is 6; subControlRect then finds no travel and keeps it at
    // the start.
    return std::max(6, std::min(bar.height(), bar.width() - 2 * arrowWidthOf(bar)));
}

// A frame's line runs 6 pixels below its top; the caption starts 5 pixels in, with 2
// pixels clear on either side of its text.
constexpr int FrameTop = 6;
constexpr int CaptionLeft = 5;
constexpr int CaptionPadding = 2;

int dropButtonWidthOf(QRect box)
{
    // The button is square up to 17 pixels and then only grows taller: a box 14 high gives 14, one
    // 22 high gives 17.
    return std::min(box.height(), 17);
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style passed to it, so it is not deleted here.
KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

KitStyle *kitStyle()
{
    // Created on the first call and held by pointer, so no destructor runs for it at exit, when
    // the application object may already be gone.
    static KitStyle *style = new KitStyle;
    return style;
}

void KitStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton:
        // The cast gives null for an option of another type. Nothing is painted then, since the
        // case returns without going on to Fusion.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const QRect area = button->rect;
            const bool sunken = button->state & State_Sunken;
            const QColor face = button->palette.color(QPalette::Button);
            painter->fillRect(area, face);
            // Icon and text move one pixel down and right while the button is held, in step with
            // the sunken edge.
            const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);
            if (!button->icon.isNull()) {
                const QPixmap picture = button->icon.pixmap(button->iconSize);
                QRect target(QPoint(0, 0), button->iconSize);
                target.moveCenter(area.center());
                painter->drawPixmap(target.topLeft() + shift, picture);
            }
            if (!button->text.isEmpty()) {
                painter->setPen(button->palette.color(QPalette::ButtonText));
                painter->drawText(area.translated(shift), Qt::AlignCenter, button->text);
            }
            // The edge is drawn after icon and text so that neither can cover it. The focus line's
            // inset of 3 leaves one clear pixel inside the two pixel edge.
            drawEdge(*painter, area, face, sunken);
            drawFocus(*painter, option, area.adjusted(3, 3, -3, -3));
        }
        return;
    case CE_CheckBox:
        if (const auto *box = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const QRect area = box->rect;
            const int side = std::min(13, area.height());
            // The sides are one less than the box's size because drawRect adds a pixel. In an area
            // 20 high at 0,0 the square starts at y = 3, spans 0..11 by 3..14, and its outline
            // fills 13 by 13.
            const QRect square(area.left(), area.top() + (area.height() - side) / 2, side - 1, side - 1);
            painter->fillRect(square, Qt::white);
            painter->setPen(Shadow);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(square);
            if (box->state & State_On) {
                painter->setPen(QPen(Qt::black, 2));
                // The tick is two strokes meeting low, left of the middle. With the square at
                // 0..11 by 3..14 they run from (2, 8) to (4, 12) and on to (9, 5).
                painter->drawLine(square.left() + 2, square.center().y(), square.center().x() - 1,
                                  square.bottom() - 2);
                painter->drawLine(square.center().x() - 1, square.bottom() - 2, square.right() - 2,
                                  square.top() + 2);
            }
            const QRect caption = area.adjusted(side + 4, 0, 0, 0);
            painter->setPen(box->palette.color(QPalette::WindowText));
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
            painter->drawText(caption, flags, box->text);
            // The focus line hugs the text as wrapped, not the whole caption area, so the flags
            // must match those of drawText. The intersection keeps the two pixels of widening
            // within the control.
            drawFocus(*painter, option,
                      painter->boundingRect(caption, flags, box->text).adjusted(-2, 0, 2, 0) & area);
        }
        return;
    case CE_TabBarTab:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const bool current = tab->state & State_Selected;
            // Tabs that are not current start two pixels lower, so the current one stands out. The
            // pixel taken off the right separates neighbours, and no bottom line is drawn, which
            // lets a tab run into its page.
            const QRect shape = tab->rect.adjusted(0, current ? 0 : 2, -1, 0);
            painter->fillRect(shape, current ? Face : Face.darker(108));
            painter->setPen(Qt::white);
            painter->drawLine(shape.topLeft(), shape.topRight());
            painter->drawLine(shape.topLeft(), shape.bottomLeft());
            painter->setPen(Shadow);
            painter->drawLine(shape.topRight(), shape.bottomRight());
            painter->setPen(Qt::black);
            painter->drawText(shape, Qt::AlignCenter, tab->text);
            drawFocus(*painter, option, shape.adjusted(3, 2, -2, -1));
        }
        return;
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ScrollBar:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            painter->fillRect(bar->rect, Track);
            const QRect left = subControlRect(control, bar, SC_ScrollBarSubLine, widget);
            const QRect right = subControlRect(control, bar, SC_ScrollBarAddLine, widget);
            for (const auto &[box, direction, part] :
                 {std::tuple{left, Qt::LeftArrow, SC_ScrollBarSubLine},
                  std::tuple{right, Qt::RightArrow, SC_ScrollBarAddLine}}) {
                // Both tests are needed: the sunken state belongs to the whole bar, and
                // activeSubControls tells which part is pressed. Without the latter both arrows
                // would sink together.
                const bool held = (bar->activeSubControls & part) && (bar->state & State_Sunken);
                painter->fillRect(box, Face);
                drawEdge(*painter, box.adjusted(0, 0, -1, -1), Face, held);
                drawArrow(*painter, box.translated(held ? QPoint(1, 1) : QPoint()), direction);
            }
            const QRect knob = subControlRect(control, bar, SC_ScrollBarSlider, widget);
            painter->fillRect(knob, Face);
            drawEdge(*painter, knob.adjusted(0, 0, -1, -1), Face, false);
            drawFocus(*painter, option, knob.adjusted(2, 2, -2, -2));
        }
        return;
    case CC_GroupBox:
        if (const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            // A line around the group, broken at the top where the caption sits on it.
            const QRect caption = subControlRect(control, group, SC_GroupBoxLabel, widget);
            const QRect line = group->rect.adjusted(0, FrameTop, -1, -1);
            painter->setPen(group->palette.color(QPalette::Dark));
            painter->setBrush(Qt::NoBrush);
            if (group->text.isEmpty()) {
                painter->drawRect(line);
            } else {
                // The top line is drawn in two pieces around the caption. In a group 200 wide with
                // text 40 wide the caption covers 5..48, so the pieces run 0..4 and 49..198.
                painter->drawLine(line.topLeft(), QPoint(caption.left() - 1, line.top()));
                painter->drawLine(QPoint(caption.right() + 1, line.top()), line.topRight());
                painter->drawLine(line.topLeft(), line.bottomLeft());
                painter->drawLine(line.bottomLeft(), line.bottomRight());
                painter->drawLine(line.topRight(), line.bottomRight());
                painter->setPen(group->palette.color(QPalette::WindowText));
                // Takes off the padding that subControlRect added to the label, so the text starts
                // where the measured width expects it.
                painter->drawText(caption.adjusted(CaptionPadding, 0, -CaptionPadding, 0),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, group->text);
            }
        }
        return;
    case CC_ComboBox:
        if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            painter->fillRect(box->rect, Qt::white);
            const QRect button = subControlRect(control, box, SC_ComboBoxArrow, widget);
            painter->fillRect(button, Face);
            drawEdge(*painter, button.adjusted(0, 0, -1, -1), Face, false);
            drawArrow(*painter, button, Qt::DownArrow);
            painter->setPen(QColor(128, 128, 128));
            // drawArrow has left a black brush, which would fill the whole box in the drawRect
            // below. The border comes last so that it lies over the white field and the button's
            // top edge.
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(box->rect.adjusted(0, 0, -1, -1));
        }
        return;
    default:
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    // The tab row has no base line of its own: the page's edge is the strip's.
    if (element == PE_FrameTabBarBase)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                               const QWidget *widget) const
{
    // If the option is not a slider's, control falls through the later tests to Fusion's geometry
    // at the end.
    if (control == CC_ScrollBar)
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const QRect area = bar->rect;
            const int arrow = arrowWidthOf(area);
            const int thumb = thumbWidthOf(area);
            const int travel = area.width() - 2 * arrow - thumb;
            const int span = bar->maximum - bar->minimum;
            const int offset =
                span > 0 && travel > 0
                    ? int(std::lround(double(travel) * (bar->sliderPosition - bar->minimum) / span))
                    : 0;
            const QRect knob(area.left() + arrow + offset, area.top(), thumb, area.height());
            switch (part) {
            case SC_ScrollBarSubLine: return QRect(area.left(), area.top(), arrow, area.height());
            case SC_ScrollBarAddLine:
                // QRect::right() is the last pixel inside, so the + 1 gives the edge: 199 + 1 - 17
                // = 183 in a bar 200 wide.
                return QRect(area.right() + 1 - arrow, area.top(), arrow, area.height());
            case SC_ScrollBarSlider: return knob;
            case SC_ScrollBarGroove: return area.adjusted(arrow, 0, -arrow, 0);
            case SC_ScrollBarSubPage:
                // The two page areas and the thumb together fill the groove. In the same example
                // they are 37, 17 and 112 wide, which makes the groove's 166.
                return QRect(area.left() + arrow, area.top(), knob.left() - area.left() - arrow, area.height());
            case SC_ScrollBarAddPage:
                return QRect(knob.right() + 1, area.top(), area.right() + 1 - arrow - knob.right() - 1,
                             area.height());
            default: return QRect();
            }
        }
    if (control == CC_GroupBox) {
        const QRect area = option->rect;
        const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        const QString text = group ? group->text : QString();
        const int textWidth = option->fontMetrics.horizontalAdvance(text);
        switch (part) {
        case SC_GroupBoxLabel:
            return QRect(area.left() + CaptionLeft, area.top(),
                         std::min(textWidth + 2 * CaptionPadding, area.width() - CaptionLeft - 1),
                         option->fontMetrics.height());
        case SC_GroupBoxFrame: return area.adjusted(0, FrameTop, 0, 0);
        // The contents begin one pixel below the frame's line; the caption's height is not
        // counted.
        case SC_GroupBoxContents: return area.adjusted(1, FrameTop + 1, -1, -1);
        default: return QRect();
        }
    }
    if (control == CC_ComboBox) {
        const QRect area = option->rect;
        const int side = dropButtonWidthOf(area);
        switch (part) {
        case SC_ComboBoxArrow: return QRect(area.right() + 1 - side, area.top(), side, area.height());
        case SC_ComboBoxEditField:
            // For a box 100 by 22 the button starts at 83 and the field covers 2..81, which keeps
            // text clear of the border and the button.
            return QRect(area.left() + 2, area.top() + 1, area.width() - side - 3, area.height() - 2);
        case SC_ComboBoxFrame:
        case SC_ComboBoxListBoxPopup: return area;
        default: return QRect();
        }
    }
    return QProxyStyle::subControlRect(control, option, part, widget);
}

}  // namespace controls

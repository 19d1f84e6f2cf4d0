// The horizontal scroll bar on the toolkit's bar, with its held arrows' repeat.

#include "controls/controls.h"

#include "platform/windows.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace controls {

// ---- HScrollBar ----------------------------------------------------------------------

// The toolkit's bar, whose held-arrow repeat the control starts and stops.
class BarWidget final : public QScrollBar {
public:
    explicit BarWidget(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}
    // Passing SliderNoAction stops a running repeat. Otherwise the first repeated step comes after
    // 400 ms and the next ones every 50 ms, 20 a second.
    void repeat(SliderAction action)
    {
        setRepeatAction(action, RepeatDelayMs, RepeatIntervalMs);
    }
    bool repeating() const { return repeatAction() != SliderNoAction; }
    // Which part the user holds, for painting it sunk.
    void hold(QStyle::SubControl part)
    {
        m_held = part;
        update();
    }

protected:
    // Replaces the toolkit's painting because the mouse is handled by HScrollBar: the sunken part
    // is the one given to hold, not one the toolkit tracked itself.
    void paintEvent(QPaintEvent *) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.activeSubControls = m_held;
        if (m_held != QStyle::SC_None)
            option.state |= QStyle::State_Sunken;
        QPainter painter(this);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }

private:
    // The system's keyboard repeat: a pause, then steps at a steady pace.
    static constexpr int RepeatDelayMs = 400;
    static constexpr int RepeatIntervalMs = 50;
    QStyle::SubControl m_held = QStyle::SC_None;
};

// The bar is a child of this control, which deletes it. The signal is connected last, so setting
// up the range and value fires no Change.
HScrollBar::HScrollBar(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_bar = new BarWidget(this);
    m_bar->setRange(0, 32767);
    m_bar->setValue(0);
    showBy(m_bar);
    setTakesFocus(true);
    // Every change of the value, the repeat's steps included, notifies; a change that
    // leaves the value as it was makes no signal.
    QObject::connect(m_bar, &QScrollBar::valueChanged, m_bar, [this] { fire(Change); });
}

// A maximum below the minimum shrinks the range to the minimum: 10 and 3 give 10 to 10. A value
// left outside the new range is moved into it by the toolkit, which fires Change.
void HScrollBar::setRange(int16_t min, int16_t max)
{
    m_bar->setRange(min, std::max(min, max));
}

int16_t HScrollBar::Value() const
{
    return int16_t(m_bar->value());
}

void HScrollBar::setValue(int16_t value)
{
    m_bar->setValue(std::clamp<int>(value, m_bar->minimum(), m_bar->maximum()));
}

namespace {

// The rectangles follow the bar's present position, so the thumb's must be asked for again after
// the value changes.
QRect barPart(const BarWidget *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

}  // namespace

QRect HScrollBar::leftArrow() const
{
    return barPart(m_bar, QStyle::SC_ScrollBarSubLine);
}

QRect HScrollBar::rightArrow() const
{
    return barPart(m_bar, QStyle::SC_ScrollBarAddLine);
}

QRect HScrollBar::thumb() const
{
    return barPart(m_bar, QStyle::SC_ScrollBarSlider);
}

bool HScrollBar::isRepeating() const
{
    return m_bar->repeating();
}

// Turns a left edge of the thumb into a value. With a width of 200, arrows of 16 and a thumb of
// 20, the travel is 148; a left edge at 90 is (90 - 16) / 148 = 0.5 of it, which in a range of 0
// to 100 gives 50. Positions past either end are held at that end.
int16_t HScrollBar::valueAt(int thumbLeft) const
{
    const int arrow = leftArrow().width();
    const int travel = width() - 2 * arrow - thumb().width();
    const int min = m_bar->minimum(), max = m_bar->maximum();
    // No room for the thumb to move: this also avoids dividing by zero.
    if (travel <= 0)
        return int16_t(min);
    const double share = std::clamp(double(thumbLeft - arrow) / travel, 0.0, 1.0);
    return int16_t(min + std::lround(share * (max - min)));
}

// The first step at once, then the toolkit's repeat while the arrow stays held.
void HScrollBar::holdArrow(int step)
{
    m_heldStep = step;
    // The toolkit's repeat moves by the bar's single step, so it must equal the first step made
    // here.
    m_bar->setSingleStep(SmallChange);
    m_bar->hold(step < 0 ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine);
    // setValue may fire Change, and its handler may close this window. The handle is taken
    // beforehand so that the check needs no member of a control that could be gone.
    HWND self = hWnd();
    setValue(int16_t(Value() + step * SmallChange));
    if (!windows::isWindow(self))
        return;
    m_bar->repeat(step < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

// Also runs on a button release when no arrow is held; it then only repaints.
void HScrollBar::releaseArrow()
{
    m_heldStep = 0;
    m_bar->repeat(QAbstractSlider::SliderNoAction);
    m_bar->hold(QStyle::SC_None);
}

// Setting a value can run the Change handler, so no branch touches a member after its last
// setValue or holdArrow.
void HScrollBar::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and must act like the first, or
    // fast clicking would lose every other step.
    case WM_LBUTTONDBLCLK: {
        const QRect knob = thumb();
        const int value = Value();
        if (knob.contains(point)) {
            m_dragging = true;
            // Keeps the thumb from jumping to the pointer: a press at 95 on a thumb starting at 90
            // stores 5, and a move to 105 then puts its left edge at 100.
            m_grabOffset = point.x() - knob.left();
        } else if (leftArrow().contains(point)) {
            holdArrow(-1);
        } else if (rightArrow().contains(point)) {
            holdArrow(1);
        } else if (point.x() < knob.left()) {
            setValue(int16_t(value - LargeChange));
        } else {
            setValue(int16_t(value + LargeChange));
        }
        break;
    }
    // Leaving a held arrow ends the repeat for good; coming back with the button still down does
    // not resume it, since m_heldStep is then 0.
    case WM_MOUSEMOVE:
        if (m_dragging)
            setValue(valueAt(point.x() - m_grabOffset));
        else if (m_heldStep != 0
                 && !(m_heldStep < 0 ? leftArrow() : rightArrow()).contains(point))
            releaseArrow();
        break;
    case WM_LBUTTONUP:
        m_dragging = false;
        releaseArrow();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT)
            setValue(int16_t(Value() - SmallChange));
        else if (wParam == VK_RIGHT)
            setValue(int16_t(Value() + SmallChange));
        break;
    default:
        break;
    }
}

}  // namespace controls

#include "controls/controls.h"

#include "platform/backend.h"
#include "platform/form_style.h"
#include "platform/forms.h"
#include "platform/qt_input.h"
#include "platform/windows.h"

#include "controls/kit_style.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace controls {
namespace {

QPoint pointOf(LPARAM lParam)
{
    return QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

int16_t shiftBits()
{
    platform::InputService &input = platform::input();
    return int16_t((input.isKeyDown(VK_SHIFT) ? 1 : 0) | (input.isKeyDown(VK_CONTROL) ? 2 : 0)
                   | (input.isKeyDown(VK_MENU) ? 4 : 0));
}

// What a frame's caption leaves of the frame's width: its place from the left edge,
// the clear space around the text and the corner.
constexpr int FrameCaptionMargin = 5 + 2 * 2 + 3;

// The keys that click a focused button.
constexpr WPARAM SpaceKey = 0x20;
constexpr WPARAM ReturnKey = 0x0D;

QPalette withColours(QPalette palette, const QColor &fore, const QColor &back)
{
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, fore);
    if (back.isValid())
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            palette.setColor(role, back);
    return palette;
}

}  // namespace

// ---- Control -------------------------------------------------------------------------

Control::Control(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : QWidget(parentWidget)
{
    setObjectName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_window = windows::createWindow(name, parentWindow);
    m_window->widget = this;
    m_window->followsWidget = true;
    m_window->defaultHandler = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return route(msg, wParam, lParam);
    };
}

Control::~Control()
{
    if (m_window && windows::isWindow(m_window)) {
        m_window->widget = nullptr;
        windows::destroyWindow(m_window);
    }
}

void Control::place(QRect pixels)
{
    setGeometry(pixels);
    // A hidden widget hears of its new size only when it shows: the parts follow now, so
    // that input measured against them meets what will be painted.
    layoutParts();
    if (!m_window)
        return;
    // The record is relative to the form's window, which may lie several widgets up.
    QWidget *form = m_window->parent ? m_window->parent->widget : nullptr;
    QPoint origin = pixels.topLeft();
    if (form && parentWidget() && parentWidget() != form)
        origin = parentWidget()->mapTo(form, origin);
    windows::setRect(m_window, QRect(origin, pixels.size()));
    // A control on a hidden page (a tab not chosen) takes no input until the page shows.
    if (form && parentWidget() && parentWidget() != form)
        windows::setVisible(m_window, parentWidget()->isVisibleTo(form));
}

void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    place(pixelRectFromTwips(left, top, width, height));
}

void Control::setTakesFocus(bool takes)
{
    m_takesFocus = takes;
    setFocusPolicy(takes ? Qt::ClickFocus : Qt::NoFocus);
    if (m_shownBy)
        m_shownBy->setFocusPolicy(focusPolicy());
}

// A click still leaves the keyboard where it was, unless the control takes it on a
// click anyway (a bar does): a mouse user sees the window as before.
void Control::setTabStop(bool stop)
{
    const Qt::FocusPolicy onClick = m_takesFocus ? Qt::ClickFocus : Qt::NoFocus;
    setFocusPolicy(stop ? Qt::FocusPolicy(onClick | Qt::TabFocus) : onClick);
    if (m_shownBy)
        m_shownBy->setFocusPolicy(focusPolicy());
}

void Control::setToolTipText(const QString &text)
{
    setToolTip(text);
    if (m_shownBy)
        m_shownBy->setAccessibleDescription(text);
    updateAccessibleName(m_accessibleCaption);
}

// A caption of signs alone (a width button's "●") says nothing read aloud: the tip names
// such a control, and one with neither caption nor tip (a bar) is named by its frame.
void Control::updateAccessibleName(const QString &caption)
{
    m_accessibleCaption = caption;
    if (!m_shownBy)
        return;
    const bool readable = std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); });
    QString name = readable || toolTip().isEmpty() ? caption : toolTip();
    if (const auto *frame = qobject_cast<const QGroupBox *>(parentWidget()); frame && name.isEmpty())
        name = frame->title();
    m_shownBy->setAccessibleName(name);
}

void Control::showBy(QWidget *widget)
{
    m_shownBy = widget;
    widget->setStyle(kitStyle());
    widget->setGeometry(rect());
    widget->setFocusPolicy(focusPolicy());
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    updateAccessibleName(m_accessibleCaption);
    // The control's own focus is the widget's: SetFocus on the record reaches it.
    setFocusProxy(widget);
    refreshFont();
    // The control itself is only the widget's frame: a screen reader sees the widget.
    setAccessibleName(QString());
}

void Control::layoutParts()
{
    if (m_shownBy)
        m_shownBy->setGeometry(rect());
    refreshFont();
}

void Control::refreshFont()
{
    if (m_shownBy)
        m_shownBy->setFont(shownFont());
}

void Control::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

// The widget letters with the control's font, also where a frame between the control and
// its window has a style sheet that would keep the font from reaching it.
void Control::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        refreshFont();
    QWidget::changeEvent(event);
}

// The toolkit widget's own input handling never runs: its events take the registry's
// road like the control's, and the control sets the widget's state from the messages. Tab
// stays with the toolkit, which moves the keyboard along the window's Tab order.
bool Control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_shownBy)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        platform::forwardMouseButton(static_cast<QMouseEvent *>(event), true);
        return true;
    case QEvent::MouseButtonRelease:
        platform::forwardMouseButton(static_cast<QMouseEvent *>(event), false);
        return true;
    case QEvent::MouseMove:
        platform::forwardMouseMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::Wheel:
        // Not the widget's: the wheel goes on to the form, as it always did.
        event->ignore();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (leavesKeyToWidget(key))
            return false;
        platform::forwardKey(key, m_window, event->type() == QEvent::KeyPress);
        return true;
    }
    default:
        return false;
    }
}

void Control::fire(const std::function<void()> &handler)
{
    if (handler) {
        const std::function<void()> copy = handler;
        copy();
    }
}

LRESULT Control::route(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const QPoint point = pointOf(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        if (m_takesFocus)
            SetFocus(m_window);
        if (MouseDown) {
            const int16_t button = msg == WM_LBUTTONDOWN ? 1 : msg == WM_RBUTTONDOWN ? 2 : 4;
            const auto handler = MouseDown;
            // The handler may unload the form (a drag that ends the palette, say).
            HWND self = m_window;
            handler(button, shiftBits(), float(point.x() * TwipsPerPixel),
                    float(point.y() * TwipsPerPixel));
            if (!windows::isWindow(self))
                return 0;
        }
        break;
    }
    case WM_KEYDOWN:
        if (KeyDown) {
            int16_t keyCode = int16_t(wParam);
            const auto handler = KeyDown;
            HWND self = m_window;
            handler(keyCode, shiftBits());
            if (!windows::isWindow(self) || keyCode == 0)
                return 0;
            wParam = WPARAM(keyCode);
        }
        break;
    default:
        break;
    }
    handleMessage(msg, wParam, point);
    return 0;
}

// After each delivery this control may be gone: a click can end the program.
void Control::mousePressEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, true);
}

void Control::mouseDoubleClickEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, true);
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    platform::forwardMouseButton(event, false);
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    platform::forwardMouseMove(event);
}

void Control::keyPressEvent(QKeyEvent *event)
{
    platform::forwardKey(event, m_window, true);
}

void Control::keyReleaseEvent(QKeyEvent *event)
{
    platform::forwardKey(event, m_window, false);
}

bool isClickKey(UINT msg, WPARAM wParam)
{
    return msg == WM_KEYDOWN && (wParam == SpaceKey || wParam == ReturnKey);
}

// ---- ClickTracker --------------------------------------------------------------------

bool ClickTracker::track(UINT msg, bool inside, bool &changed)
{
    const bool wasSunken = m_sunken;
    bool clicked = false;
    switch (msg) {
    case WM_LBUTTONDOWN:
        m_held = true;
        m_sunken = true;
        break;
    case WM_MOUSEMOVE:
        if (m_held)
            m_sunken = inside;
        break;
    case WM_LBUTTONUP:
        clicked = m_held && inside;
        m_held = false;
        m_sunken = false;
        break;
    default:
        break;
    }
    changed = wasSunken != m_sunken;
    return clicked;
}

// ---- CommandButton -------------------------------------------------------------------

CommandButton::CommandButton(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_button = new QPushButton(this);
    m_button->setAutoFillBackground(false);
    showBy(m_button);
    updateColours();
}

void CommandButton::updateColours()
{
    m_button->setPalette(withColours(m_button->palette(), m_foreColor, m_backColor));
}

void CommandButton::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    updateColours();
}

void CommandButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_button->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    m_button->setIconSize(picture.size());
}

void CommandButton::setCaption(const QString &caption)
{
    m_caption = caption;
    m_button->setText(caption);
    updateAccessibleName(caption);
    refreshFont();
}

QFont CommandButton::shownFont() const
{
    // Inside the edge, and a pixel more for the shift while the button is held.
    return fittedFont(font(), m_caption, size() - QSize(3, 3), Qt::AlignCenter);
}

void CommandButton::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    updateColours();
}

void CommandButton::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    if (isClickKey(msg, wParam)) {
        fire(Click);
        return;
    }
    // A command button knows no double-click: a quick second press starts a click of its
    // own, however it arrives.
    if (msg == WM_LBUTTONDBLCLK)
        msg = WM_LBUTTONDOWN;
    bool changed = false;
    const bool clicked = m_click.track(msg, rect().contains(point), changed);
    if (changed)
        m_button->setDown(m_click.sunken());
    if (clicked)
        fire(Click);
}

// ---- Label ---------------------------------------------------------------------------

Label::Label(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    if (hWnd())
        hWnd()->wantsDoubleClicks = true;
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextFormat(Qt::PlainText);
    showBy(m_label);
    updateColours();
}

void Label::updateColours()
{
    m_label->setAutoFillBackground(m_backColor.isValid());
    m_label->setPalette(withColours(m_label->palette(), m_foreColor, m_backColor));
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    m_label->setText(caption);
    updateAccessibleName(caption);
    refreshFont();
}

QFont Label::shownFont() const
{
    return fittedFont(font(), m_caption, size(), int(m_label->alignment()));
}

void Label::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    updateColours();
}

void Label::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    updateColours();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
    refreshFont();
}

void Label::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    if (msg == WM_LBUTTONDBLCLK) {
        fire(DblClick);
        return;
    }
    if (isClickKey(msg, wParam)) {
        fire(Click);
        return;
    }
    bool changed = false;
    if (m_click.track(msg, rect().contains(point), changed))
        fire(Click);
}

// ---- PictureControl ------------------------------------------------------------------

namespace {

// A button that is only its picture, at its top-left corner on its back colour.
class PictureButton final : public QAbstractButton {
public:
    explicit PictureButton(QWidget *parent) : QAbstractButton(parent) {}
    QImage picture;
    QColor backColour;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (backColour.isValid())
            painter.fillRect(rect(), backColour);
        painter.drawImage(QPoint(0, 0), picture);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect();
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
};

}  // namespace

PictureControl::PictureControl(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_button = new PictureButton(this);
    showBy(m_button);
}

void PictureControl::setPicture(const QImage &picture)
{
    m_picture = picture;
    static_cast<PictureButton *>(m_button)->picture = picture;
    m_button->update();
}

void PictureControl::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    static_cast<PictureButton *>(m_button)->backColour = colour;
    m_button->update();
}

void PictureControl::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    if (isClickKey(msg, wParam)) {
        fire(Click);
        return;
    }
    bool changed = false;
    if (m_click.track(msg, rect().contains(point), changed))
        fire(Click);
}

// ---- HScrollBar ----------------------------------------------------------------------

// The toolkit's bar, whose held-arrow repeat the control starts and stops.
class BarWidget final : public QScrollBar {
public:
    explicit BarWidget(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}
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

int16_t HScrollBar::valueAt(int thumbLeft) const
{
    const int arrow = leftArrow().width();
    const int travel = width() - 2 * arrow - thumb().width();
    const int min = m_bar->minimum(), max = m_bar->maximum();
    if (travel <= 0)
        return int16_t(min);
    const double share = std::clamp(double(thumbLeft - arrow) / travel, 0.0, 1.0);
    return int16_t(min + std::lround(share * (max - min)));
}

// The first step at once, then the toolkit's repeat while the arrow stays held.
void HScrollBar::holdArrow(int step)
{
    m_heldStep = step;
    m_bar->setSingleStep(SmallChange);
    m_bar->hold(step < 0 ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine);
    HWND self = hWnd();
    setValue(int16_t(Value() + step * SmallChange));
    if (!windows::isWindow(self))
        return;
    m_bar->repeat(step < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

void HScrollBar::releaseArrow()
{
    m_heldStep = 0;
    m_bar->repeat(QAbstractSlider::SliderNoAction);
    m_bar->hold(QStyle::SC_None);
}

void HScrollBar::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const QRect knob = thumb();
        const int value = Value();
        if (knob.contains(point)) {
            m_dragging = true;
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

// ---- CheckBox ------------------------------------------------------------------------

CheckBox::CheckBox(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_box = new QCheckBox(this);
    showBy(m_box);
    // Its own colour, not the caption colour of the frame it lies in.
    setForeColor(m_foreColor);
}

void CheckBox::setValue(int16_t value)
{
    const int16_t normal = value != 0 ? 1 : 0;
    if (normal == m_value)
        return;
    m_value = normal;
    m_box->setChecked(normal != 0);
    fire(Click);
}

void CheckBox::setCaption(const QString &caption)
{
    m_caption = caption;
    m_box->setText(caption);
    updateAccessibleName(caption);
    refreshFont();
}

QFont CheckBox::shownFont() const
{
    // Beside the box: 13 pixels and 4 clear.
    return fittedFont(font(), m_caption, size() - QSize(17, 0), Qt::AlignVCenter | Qt::TextWordWrap);
}

void CheckBox::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    m_box->setPalette(withColours(m_box->palette(), colour, QColor()));
}

void CheckBox::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    bool changed = false;
    if (isClickKey(msg, wParam) || m_click.track(msg, rect().contains(point), changed))
        setValue(m_value ? 0 : 1);
}

// ---- ComboBox ------------------------------------------------------------------------

ComboBox::ComboBox(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Typed text is the box's text only: Enter never makes it an item.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setFrame(false);
    showBy(m_combo);
    QLineEdit *edit = m_combo->lineEdit();
    edit->setFrame(false);
    edit->setStyle(kitStyle());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        if (!m_settingText)
            m_listIndex = -1;
        fire(Change);
    });
}

// Every item shows whole in the field when chosen.
QFont ComboBox::shownFont() const
{
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    const QRect field =
        m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo);
    QFont fitted = font();
    // A line edit keeps a pixel or two clear at each end of its text.
    const QSize room(field.width() - 4, field.height());
    for (int i = 0; i < m_combo->count(); ++i)
        fitted = fittedFont(fitted, m_combo->itemText(i), room, Qt::AlignVCenter);
    return fitted;
}

void ComboBox::AddItem(const QString &item)
{
    const QString text = Text();
    m_settingText = true;
    m_combo->addItem(item);
    // Adding the first item makes it current in the toolkit's box: the text stays.
    if (m_combo->lineEdit()->text() != text)
        m_combo->lineEdit()->setText(text);
    m_settingText = false;
    refreshFont();
}

void ComboBox::Clear()
{
    const QString text = Text();
    m_settingText = true;
    m_combo->clear();
    if (m_combo->lineEdit()->text() != text)
        m_combo->lineEdit()->setText(text);
    m_settingText = false;
    m_listIndex = -1;
}

int16_t ComboBox::ListCount() const
{
    return int16_t(m_combo->count());
}

QString ComboBox::List(int index) const
{
    return index >= 0 && index < m_combo->count() ? m_combo->itemText(index) : QString();
}

QStringList ComboBox::items() const
{
    QStringList all;
    for (int i = 0; i < m_combo->count(); ++i)
        all.append(m_combo->itemText(i));
    return all;
}

void ComboBox::setListIndex(int16_t index)
{
    if (index < 0 || index >= m_combo->count()) {
        m_listIndex = -1;
        return;
    }
    m_settingText = true;
    m_combo->lineEdit()->setText(m_combo->itemText(index));
    // The start of the text shows, not its end, where the field is narrower.
    m_combo->lineEdit()->setCursorPosition(0);
    m_settingText = false;
    m_listIndex = index;
    fire(Click);
}

QString ComboBox::Text() const
{
    return m_combo->lineEdit()->text();
}

void ComboBox::setText(const QString &text)
{
    m_combo->lineEdit()->setText(text);
    m_combo->lineEdit()->setCursorPosition(0);
    m_listIndex = int16_t(items().indexOf(text));
}

QRect ComboBox::dropButton() const
{
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    option.editable = true;
    return m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_combo);
}

// The field takes the typing; the keys that would step through the list or open the
// toolkit's own list, and Escape, are the control's.
bool ComboBox::leavesKeyToWidget(const QKeyEvent *event) const
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    default:
        return true;
    }
}

// The list is the desktop's popup menu at the box, so that the simulated desktop answers
// it as the real one does.
void ComboBox::showList()
{
    const QStringList list = items();
    if (list.isEmpty())
        return;
    const QPoint at = windows::screenRect(hWnd()).bottomLeft() + QPoint(0, 1);
    HWND self = hWnd();
    const int chosen = platform::shell().popupMenu(list, at);
    // The list took the mouse while it was up: the press's release went to it, so the
    // box must not keep the capture that the press gave it.
    if (windows::capture() == self)
        windows::setCapture(nullptr);
    if (windows::isWindow(self) && chosen >= 0)
        setListIndex(int16_t(chosen));
}

void ComboBox::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    // Alt+Down and F4 open the list from the keyboard, as the system's box does.
    if (msg == WM_KEYDOWN && (wParam == VK_F1 + 3 || (wParam == VK_DOWN && platform::input().isKeyDown(VK_MENU)))) {
        showList();
        return;
    }
    if (msg == WM_LBUTTONDOWN && dropButton().contains(point))
        showList();
}

// ---- TabStrip ------------------------------------------------------------------------

namespace {

// The toolkit's tab row with tabs of equal width across it.
class TabRow final : public QTabBar {
public:
    explicit TabRow(QWidget *parent) : QTabBar(parent)
    {
        setExpanding(true);
        setDrawBase(false);
        setElideMode(Qt::ElideNone);
        setUsesScrollButtons(false);
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        const int tabs = std::max(1, count());
        const int left = width() * index / tabs;
        const int right = width() * (index + 1) / tabs;
        return QSize(right - left, height());
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

}  // namespace

TabStrip::TabStrip(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_bar = new TabRow(this);
    showBy(m_bar);
    // The control is the strip and its pages; the row is the part at its top.
    setFocusProxy(m_bar);
}

void TabStrip::setTabHeight(int32_t twips)
{
    m_tabHeight = pixelsFromTwips(twips);
    layoutParts();
    update();
}

QWidget *TabStrip::addTab(const QString &caption)
{
    auto *page = new QWidget(this);
    m_pages.push_back(page);
    m_captions.append(caption);
    m_bar->addTab(caption);
    m_bar->setCurrentIndex(m_tab);
    layoutParts();
    page->setVisible(int(m_pages.size()) - 1 == m_tab);
    m_bar->raise();
    update();
    return page;
}

QString TabStrip::TabCaption(int index) const
{
    return index >= 0 && index < m_captions.size() ? m_captions.at(index) : QString();
}

QWidget *TabStrip::page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

void TabStrip::setTab(int16_t index)
{
    if (index < 0 || index >= Tabs() || index == m_tab)
        return;
    m_tab = index;
    m_bar->setCurrentIndex(index);
    // Only the current page's controls show, and so take the mouse: their records follow
    // their widgets.
    for (int i = 0; i < Tabs(); ++i)
        m_pages[size_t(i)]->setVisible(i == m_tab);
    update();
    fire(Click);
}

QRect TabStrip::tabRect(int index) const
{
    const int count = std::max<int>(1, Tabs());
    const int left = width() * index / count;
    const int right = width() * (index + 1) / count;
    return QRect(left, 0, right - left, m_tabHeight);
}

void TabStrip::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    if (msg == WM_KEYDOWN) {
        if (wParam == VK_LEFT && m_tab > 0)
            setTab(int16_t(m_tab - 1));
        else if (wParam == VK_RIGHT)
            setTab(int16_t(m_tab + 1));
        return;
    }
    if (msg != WM_LBUTTONDOWN)
        return;
    for (int i = 0; i < Tabs(); ++i)
        if (tabRect(i).contains(point)) {
            setTab(int16_t(i));
            return;
        }
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face(212, 208, 200);
    const QRect page = rect().adjusted(0, m_tabHeight, 0, 0);
    painter.fillRect(page, face);
    const QRect edge = rect().adjusted(0, m_tabHeight, -1, -1);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
    painter.setPen(face.darker(140));
    painter.drawLine(edge.bottomLeft() + QPoint(1, -1), edge.bottomRight() + QPoint(-1, -1));
    painter.drawLine(edge.topRight() + QPoint(-1, 1), edge.bottomRight() + QPoint(-1, -1));
}

void TabStrip::layoutParts()
{
    m_bar->setGeometry(QRect(0, 0, width(), m_tabHeight));
    for (QWidget *page : m_pages)
        page->setGeometry(QRect(0, m_tabHeight, width(), std::max(0, height() - m_tabHeight)));
}

// ---- Form background and frames --------------------------------------------------------

FormBackground::FormBackground(QWidget *parent, HWND form, const QColor &backColour)
    : QWidget(parent), m_form(form)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, backColour);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void FormBackground::mousePressEvent(QMouseEvent *event) { platform::forwardMouseButton(event, true); }
void FormBackground::mouseReleaseEvent(QMouseEvent *event) { platform::forwardMouseButton(event, false); }
void FormBackground::mouseMoveEvent(QMouseEvent *event) { platform::forwardMouseMove(event); }
void FormBackground::keyPressEvent(QKeyEvent *event) { platform::forwardKey(event, m_form, true); }
void FormBackground::keyReleaseEvent(QKeyEvent *event) { platform::forwardKey(event, m_form, false); }

QGroupBox *addFrame(QWidget *parent, QRect pixels, const QString &caption, const QColor &captionColour,
                    const QColor &borderColour, const QString &toolTip)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setGeometry(pixels);
    frame->setStyle(kitStyle());
    // The caption keeps to the frame's top edge, short of its far corner.
    frame->setFont(fittedFont(interfaceFont(9), caption, QSize(pixels.width() - FrameCaptionMargin, 0)));
    QPalette colours = frame->palette();
    colours.setColor(QPalette::WindowText, captionColour);
    colours.setColor(QPalette::Dark, borderColour);
    frame->setPalette(colours);
    frame->setToolTip(toolTip);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->show();
    return frame;
}

}  // namespace controls

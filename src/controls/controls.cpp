#include "controls/controls.h"

#include "platform/backend.h"
#include "platform/form_style.h"
#include "platform/forms.h"
#include "platform/qt_input.h"
#include "platform/windows.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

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

// The raised edge of a button face, or the sunken one while it is held.
void drawEdge(QPainter &painter, QRect area, const QColor &face, bool sunken)
{
    const QColor light = sunken ? QColor(64, 64, 64) : QColor(255, 255, 255);
    const QColor shade = sunken ? QColor(255, 255, 255) : QColor(64, 64, 64);
    painter.setPen(light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(shade);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    if (!sunken) {
        painter.setPen(face.darker(140));
        painter.drawLine(area.bottomLeft() + QPoint(1, -1), area.bottomRight() + QPoint(-1, -1));
        painter.drawLine(area.topRight() + QPoint(-1, 1), area.bottomRight() + QPoint(-1, -1));
    }
}

// A small filled triangle pointing left, right or down inside `box`.
void drawArrow(QPainter &painter, QRect box, Qt::ArrowType direction)
{
    const QPointF c = QRectF(box).center();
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
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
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
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CommandButton::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

void CommandButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void CommandButton::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void CommandButton::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    update();
}

void CommandButton::handleMessage(UINT msg, WPARAM, QPoint point)
{
    // A command button knows no double-click: a quick second press starts a click of its
    // own, however it arrives.
    if (msg == WM_LBUTTONDBLCLK)
        msg = WM_LBUTTONDOWN;
    bool changed = false;
    const bool clicked = m_click.track(msg, rect().contains(point), changed);
    if (changed)
        update();
    if (clicked)
        fire(Click);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);
    const QPoint shift = m_click.sunken() ? QPoint(1, 1) : QPoint(0, 0);
    if (!m_picture.isNull()) {
        QRect target(QPoint(0, 0), m_picture.size());
        target.moveCenter(area.center());
        painter.drawImage(target.topLeft() + shift, m_picture);
    }
    if (!m_caption.isEmpty()) {
        painter.setPen(m_foreColor);
        painter.drawText(area.translated(shift), Qt::AlignCenter, m_caption);
    }
    drawEdge(painter, area, m_backColor, m_click.sunken());
}

// ---- Label ---------------------------------------------------------------------------

Label::Label(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    if (hWnd())
        hWnd()->wantsDoubleClicks = true;
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Label::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    update();
}

void Label::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::handleMessage(UINT msg, WPARAM, QPoint point)
{
    if (msg == WM_LBUTTONDBLCLK) {
        fire(DblClick);
        return;
    }
    bool changed = false;
    if (m_click.track(msg, rect().contains(point), changed))
        fire(Click);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backColor.isValid())
        painter.fillRect(rect(), m_backColor);
    painter.setPen(m_foreColor);
    painter.drawText(rect(), int(m_alignment), m_caption);
}

// ---- PictureControl ------------------------------------------------------------------

PictureControl::PictureControl(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
}

void PictureControl::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureControl::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

void PictureControl::handleMessage(UINT msg, WPARAM, QPoint point)
{
    bool changed = false;
    if (m_click.track(msg, rect().contains(point), changed))
        fire(Click);
}

void PictureControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backColor.isValid())
        painter.fillRect(rect(), m_backColor);
    painter.drawImage(QPoint(0, 0), m_picture);
}

// ---- HScrollBar ----------------------------------------------------------------------

HScrollBar::HScrollBar(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    setTakesFocus(true);
}

void HScrollBar::setRange(int16_t min, int16_t max)
{
    m_min = min;
    m_max = std::max(min, max);
    setValue(m_value);
    update();
}

void HScrollBar::setValue(int16_t value)
{
    const int16_t clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
    fire(Change);
}

int HScrollBar::arrowWidth() const
{
    return std::min(height(), width() / 3);
}

int HScrollBar::thumbWidth() const
{
    return std::max(6, std::min(height(), width() - 2 * arrowWidth()));
}

QRect HScrollBar::leftArrow() const
{
    return QRect(0, 0, arrowWidth(), height());
}

QRect HScrollBar::rightArrow() const
{
    return QRect(width() - arrowWidth(), 0, arrowWidth(), height());
}

QRect HScrollBar::thumb() const
{
    const int travel = width() - 2 * arrowWidth() - thumbWidth();
    const int span = m_max - m_min;
    const int offset = span > 0 ? int(std::lround(double(travel) * (m_value - m_min) / span)) : 0;
    return QRect(arrowWidth() + offset, 0, thumbWidth(), height());
}

int16_t HScrollBar::valueAt(int thumbLeft) const
{
    const int travel = width() - 2 * arrowWidth() - thumbWidth();
    if (travel <= 0)
        return m_min;
    const double share = std::clamp(double(thumbLeft - arrowWidth()) / travel, 0.0, 1.0);
    return int16_t(m_min + std::lround(share * (m_max - m_min)));
}

void HScrollBar::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    switch (msg) {
    case WM_LBUTTONDOWN: {
        const QRect knob = thumb();
        if (knob.contains(point)) {
            m_dragging = true;
            m_grabOffset = point.x() - knob.left();
        } else if (leftArrow().contains(point)) {
            setValue(int16_t(m_value - SmallChange));
        } else if (rightArrow().contains(point)) {
            setValue(int16_t(m_value + SmallChange));
        } else if (point.x() < knob.left()) {
            setValue(int16_t(m_value - LargeChange));
        } else {
            setValue(int16_t(m_value + LargeChange));
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (m_dragging)
            setValue(valueAt(point.x() - m_grabOffset));
        break;
    case WM_LBUTTONUP:
        m_dragging = false;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT)
            setValue(int16_t(m_value - SmallChange));
        else if (wParam == VK_RIGHT)
            setValue(int16_t(m_value + SmallChange));
        break;
    default:
        break;
    }
}

void HScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face(212, 208, 200);
    painter.fillRect(rect(), QColor(236, 234, 230));
    for (const auto &[box, direction] :
         {std::pair{leftArrow(), Qt::LeftArrow}, std::pair{rightArrow(), Qt::RightArrow}}) {
        painter.fillRect(box, face);
        drawEdge(painter, box.adjusted(0, 0, -1, -1), face, false);
        drawArrow(painter, box, direction);
    }
    const QRect knob = thumb();
    painter.fillRect(knob, face);
    drawEdge(painter, knob.adjusted(0, 0, -1, -1), face, false);
}

// ---- CheckBox ------------------------------------------------------------------------

CheckBox::CheckBox(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
}

void CheckBox::setValue(int16_t value)
{
    const int16_t normal = value != 0 ? 1 : 0;
    if (normal == m_value)
        return;
    m_value = normal;
    update();
    fire(Click);
}

void CheckBox::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void CheckBox::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    update();
}

void CheckBox::handleMessage(UINT msg, WPARAM, QPoint point)
{
    bool changed = false;
    if (m_click.track(msg, rect().contains(point), changed))
        setValue(m_value ? 0 : 1);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = std::min(13, height());
    const QRect box(0, (height() - side) / 2, side - 1, side - 1);
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(box);
    if (m_value) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 2);
        painter.drawLine(box.center().x() - 1, box.bottom() - 2, box.right() - 2, box.top() + 2);
    }
    painter.setPen(m_foreColor);
    painter.drawText(rect().adjusted(side + 4, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_caption);
}

// ---- ComboBox ------------------------------------------------------------------------

ComboBox::ComboBox(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this] {
        if (!m_settingText)
            m_listIndex = -1;
        fire(Change);
    });
}

void ComboBox::AddItem(const QString &item)
{
    m_items.append(item);
}

void ComboBox::Clear()
{
    m_items.clear();
    m_listIndex = -1;
}

QString ComboBox::List(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : QString();
}

void ComboBox::setListIndex(int16_t index)
{
    if (index < 0 || index >= m_items.size()) {
        m_listIndex = -1;
        return;
    }
    m_settingText = true;
    m_edit->setText(m_items.at(index));
    m_settingText = false;
    m_listIndex = index;
    fire(Click);
}

QString ComboBox::Text() const
{
    return m_edit->text();
}

void ComboBox::setText(const QString &text)
{
    m_edit->setText(text);
    m_listIndex = int16_t(m_items.indexOf(text));
}

QRect ComboBox::dropButton() const
{
    const int side = std::min(height(), 17);
    return QRect(width() - side, 0, side, height());
}

void ComboBox::handleMessage(UINT msg, WPARAM, QPoint point)
{
    if (msg != WM_LBUTTONDOWN || !dropButton().contains(point) || m_items.isEmpty())
        return;
    const QPoint at = windows::screenRect(hWnd()).bottomLeft() + QPoint(0, 1);
    HWND self = hWnd();
    const int chosen = platform::shell().popupMenu(m_items, at);
    // The list took the mouse while it was up: the press's release went to it, so the
    // box must not keep the capture that the press gave it.
    if (windows::capture() == self)
        windows::setCapture(nullptr);
    if (windows::isWindow(self) && chosen >= 0)
        setListIndex(int16_t(chosen));
}

void ComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QColor face(212, 208, 200);
    const QRect button = dropButton();
    painter.fillRect(button, face);
    drawEdge(painter, button.adjusted(0, 0, -1, -1), face, false);
    drawArrow(painter, button, Qt::DownArrow);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ComboBox::resizeEvent(QResizeEvent *)
{
    m_edit->setGeometry(QRect(2, 1, width() - dropButton().width() - 3, height() - 2));
}

// ---- TabStrip ------------------------------------------------------------------------

TabStrip::TabStrip(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
}

void TabStrip::setTabHeight(int32_t twips)
{
    m_tabHeight = pixelsFromTwips(twips);
    layoutPages();
    update();
}

QWidget *TabStrip::addTab(const QString &caption)
{
    auto *page = new QWidget(this);
    m_pages.push_back(page);
    m_captions.append(caption);
    layoutPages();
    page->setVisible(int(m_pages.size()) - 1 == m_tab);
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
    // Only the current page's controls show and take the mouse.
    for (int i = 0; i < Tabs(); ++i) {
        const bool current = i == m_tab;
        m_pages[size_t(i)]->setVisible(current);
        // Control has no meta-object of its own: findChildren<Control *> would hand out
        // every widget of the page, the plain frames too.
        for (QWidget *child : m_pages[size_t(i)]->findChildren<QWidget *>())
            if (auto *control = dynamic_cast<Control *>(child); control && control->hWnd())
                windows::setVisible(control->hWnd(), current);
    }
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

void TabStrip::handleMessage(UINT msg, WPARAM, QPoint point)
{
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
    painter.fillRect(rect().adjusted(0, m_tabHeight, 0, 0), face);
    drawEdge(painter, rect().adjusted(0, m_tabHeight, -1, -1), face, false);
    for (int i = 0; i < Tabs(); ++i) {
        const QRect tab = tabRect(i).adjusted(0, i == m_tab ? 0 : 2, -1, 0);
        painter.fillRect(tab, i == m_tab ? face : face.darker(108));
        painter.setPen(Qt::white);
        painter.drawLine(tab.topLeft(), tab.topRight());
        painter.drawLine(tab.topLeft(), tab.bottomLeft());
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(tab.topRight(), tab.bottomRight());
        painter.setPen(Qt::black);
        painter.drawText(tab, Qt::AlignCenter, m_captions.at(i));
    }
}

void TabStrip::resizeEvent(QResizeEvent *)
{
    layoutPages();
}

void TabStrip::layoutPages()
{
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
    frame->setFont(interfaceFont(9));
    frame->setToolTip(toolTip);
    frame->setStyleSheet(
        QStringLiteral("QGroupBox { color: %1; border: 1px solid %2; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 5px; padding: 0 2px; }")
            .arg(captionColour.name(), borderColour.name()));
    frame->setFocusPolicy(Qt::NoFocus);
    frame->show();
    return frame;
}

}  // namespace controls

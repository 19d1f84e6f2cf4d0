// The controls that are clicked: command buttons, labels, pictures and check boxes.

#include "controls/controls.h"

#include "controls/control_colours.h"
#include "platform/form_style.h"
#include "platform/windows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace controls {

// ---- CommandButton -------------------------------------------------------------------

CommandButton::CommandButton(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    // The push button only shows the state. Its mouse and most key events are taken by Control's
    // event filter, so clicks are worked out in handleMessage.
    m_button = new QPushButton(this);
    m_button->setAutoFillBackground(false);
    showBy(m_button);
    updateColours();
}

void CommandButton::updateColours()
{
    // Starts from the button's present palette, so roles that withColours does not touch keep
    // their values. An invalid back colour leaves the face roles as they were.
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
    // A null picture takes the icon off again, which leaves the caption alone on the face.
    m_button->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    // The icon size must follow the picture, since at the style's default size a larger picture
    // would be drawn shrunk.
    m_button->setIconSize(picture.size());
}

void CommandButton::setCaption(const QString &caption)
{
    m_caption = caption;
    m_button->setText(caption);
    updateAccessibleName(caption);
    // Comes after m_caption is set, because shownFont measures that member and not the button's
    // text.
    refreshFont();
}

// A control of 80 by 25 pixels leaves 77 by 22 for the caption.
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
    // Keys click on the way down and bypass the tracker, so the button does not sink for them.
    if (isClickKey(msg, wParam)) {
        fire(Click);
        return;
    }
    // A command button knows no double-click: a quick second press starts a click of its
    // own, however it arrives.
    if (msg == WM_LBUTTONDBLCLK)
        msg = WM_LBUTTONDOWN;
    bool changed = false;
    // A press sets the tracker's held and sunken state, moving off raises the button while it
    // stays held, and only a release inside gives a click. A release outside ends the press with
    // no Click.
    const bool clicked = m_click.track(msg, rect().contains(point), changed);
    // The look is brought up to date before Click runs, since the handler may destroy this control
    // and m_button with it.
    if (changed)
        m_button->setDown(m_click.sunken());
    if (clicked)
        fire(Click);
}

// ---- Label ---------------------------------------------------------------------------

Label::Label(const QString &name, QWidget *parentWidget, HWND parentWindow)
    : Control(name, parentWidget, parentWindow)
{
    // Lets a quick second press arrive as WM_LBUTTONDBLCLK, which handleMessage turns into
    // DblClick.
    if (hWnd())
        hWnd()->wantsDoubleClicks = true;
    m_label = new QLabel(this);
    // Set before showBy, which fits the font through shownFont and so already reads the alignment
    // from m_label.
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // By default QLabel guesses the format, and a caption that looks like markup would be rendered
    // as rich text.
    m_label->setTextFormat(Qt::PlainText);
    showBy(m_label);
    updateColours();
}

void Label::updateColours()
{
    // Without a valid back colour nothing is filled and the parent shows through. The palette may
    // still hold an earlier back colour then, so the fill flag is what makes the label
    // transparent.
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
    // Measures with the alignment flags the label paints with, so setAlignment has to refresh the
    // font too.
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
    // Returns before the tracker hears of this press, so the release that follows finds nothing
    // held and fires no further Click. Press, release, second press, release give Click and then
    // DblClick.
    if (msg == WM_LBUTTONDBLCLK) {
        fire(DblClick);
        return;
    }
    if (isClickKey(msg, wParam)) {
        fire(Click);
        return;
    }
    // Required by track but not used: a label has no sunken look.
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
        // The fill goes first so that the picture lies over it. An invalid colour leaves the
        // parent's background around the picture.
        if (backColour.isValid())
            painter.fillRect(rect(), backColour);
        painter.drawImage(QPoint(0, 0), picture);
        // Drawn last, over the picture. The button has the focus whenever the control does, being
        // its focus proxy.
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
    // The header declares m_button as a plain QAbstractButton because PictureButton is local to
    // this file. The cast holds as the constructor assigns nothing else to it.
    static_cast<PictureButton *>(m_button)->picture = picture;
    // The picture is a bare field of the button, so a repaint has to be asked for.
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
    // Any nonzero value counts as ticked, so -1 is stored as 1. Normalising before the comparison
    // means that setting 5 on a ticked box changes nothing and fires no Click.
    const int16_t normal = value != 0 ? 1 : 0;
    if (normal == m_value)
        return;
    // Value and tick are both settled before Click runs, so the handler reads the new state, and
    // setting the same value again from there ends at the test above.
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

// A control of 120 by 20 pixels leaves 103 by 20 for the caption, which may wrap within that
// height.
QFont CheckBox::shownFont() const
{
    // Beside the box: 13 pixels and 4 clear.
    return fittedFont(font(), m_caption, size() - QSize(17, 0), Qt::AlignVCenter | Qt::TextWordWrap);
}

void CheckBox::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    // The invalid back colour tells withColours to leave the face roles alone.
    m_box->setPalette(withColours(m_box->palette(), colour, QColor()));
}

void CheckBox::handleMessage(UINT msg, WPARAM wParam, QPoint point)
{
    bool changed = false;
    // The toolkit's box never toggles itself, as its input is filtered away. setValue fires Click,
    // so firing here as well would run the handler twice.
    if (isClickKey(msg, wParam) || m_click.track(msg, rect().contains(point), changed))
        setValue(m_value ? 0 : 1);
}

}  // namespace controls

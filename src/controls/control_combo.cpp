// The combo box on the toolkit's editable box, its list shown as the desktop's popup menu.

#include "controls/controls.h"

#include "controls/kit_style.h"
#include "platform/backend.h"
#include "platform/form_style.h"
#include "platform/windows.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOption>

namespace controls {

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

}  // namespace controls

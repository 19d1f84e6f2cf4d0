#pragma once
// The forms' small controls: command buttons, clickable labels and pictures, a horizontal
// scroll bar, check boxes, an editable combo box and a tab strip.
//
// Each control is a widget with a window record of its own, a child of its form's record,
// holding the toolkit's own widget for its kind (a push button, a label, a check box, a
// scroll bar, a combo box, a tab bar), which gives it the keyboard focus and the
// accessible role and name that screen readers read; the kit's one style gives them the
// forms' look. Real and simulated input take the same road: the widgets hand Qt's mouse
// and key events to the window registry, and the record's message handler acts on the
// messages that come back, setting the toolkit widget's state from there. Geometry is
// given in twips relative to the parent widget (a frame or a tab page may lie between
// the control and its form). The widget is the truth about the control's place and
// visibility: its record follows it, relative to the form.
//
// An event handler may do anything, even unload the form and this control with it: a
// control calls its handler last, on a copy, and touches nothing of itself afterwards.

#include "platform/win32.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace controls {

class Control : public QWidget {
public:
    Control(const QString &name, QWidget *parentWidget, HWND parentWindow);
    ~Control() override;

    HWND hWnd() const { return m_window; }
    // Position and size in pixels relative to the parent widget.
    void place(QRect pixels);
    // The same in twips (rounded to whole pixels).
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);
    // The form's record took this one along when it went: forget it.
    void forgetWindow() { m_window = nullptr; }
    // The tip, which also names the control for a screen reader where it has no caption.
    void setToolTipText(const QString &text);
    // Whether the control takes the keyboard when clicked (the form keeps it otherwise).
    void setTakesFocus(bool takes);
    // Whether the control is in its window's Tab order.
    void setTabStop(bool stop);
    // The font its text shows in (see shownFont).
    QFont letteringFont() const { return shownFont(); }
    // The toolkit widget that shows the control (null for a control that paints itself).
    QWidget *shownBy() const { return m_shownBy; }

    // Before the control's own handling: a mouse press with its button (1, 2, 4) and the
    // point in twips of the control.
    std::function<void(int16_t button, int16_t shift, float x, float y)> MouseDown;
    std::function<void(int16_t &keyCode, int16_t shift)> KeyDown;

protected:
    // A mouse or key message for this control; for a mouse message `point` is relative
    // to the control, for a key message wParam is the virtual-key code.
    virtual void handleMessage(UINT msg, WPARAM wParam, QPoint point) {}
    // Runs `handler` (a copy of it) when it is set.
    static void fire(const std::function<void()> &handler);
    // Makes `widget` (a new child) the toolkit widget that shows this control: it covers
    // the control, takes the kit's style and hands its input to the window registry.
    void showBy(QWidget *widget);
    // The accessible name: the caption, else the tip.
    void updateAccessibleName(const QString &caption);
    QString m_accessibleCaption;

    // Places the control's parts within it: by default its widget covers it.
    virtual void layoutParts();
    // The font the widget letters with: the control's own, made smaller where its text
    // would not fit the control (the windows' designs are sized for a narrower font).
    virtual QFont shownFont() const { return font(); }
    void refreshFont();
    // Whether a key is the toolkit widget's own to handle (typing in a text field), on
    // neither the registry's road nor the control's messages.
    virtual bool leavesKeyToWidget(const QKeyEvent *) const { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    LRESULT route(UINT msg, WPARAM wParam, LPARAM lParam);
    HWND m_window = nullptr;
    QWidget *m_shownBy = nullptr;
    bool m_takesFocus = false;
};

// Whether a key message is one that acts as a click on a focused button (Space, Enter).
bool isClickKey(UINT msg, WPARAM wParam);

// Follows a left press on the control to its release: sunk while the cursor stays on
// it, a click when the button comes up on it.
class ClickTracker {
public:
    // True when the message made a click; `changed` tells whether `sunken` changed.
    bool track(UINT msg, bool inside, bool &changed);
    bool sunken() const { return m_sunken; }

private:
    bool m_held = false;
    bool m_sunken = false;
};

// A command button: a face colour, a picture or a caption, a raised edge that sinks while
// the left button holds it.
class CommandButton : public Control {
public:
    CommandButton(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void setBackColor(const QColor &colour);
    QColor BackColor() const { return m_backColor; }
    void setPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    void setCaption(const QString &caption);
    const QString &Caption() const { return m_caption; }
    void setForeColor(const QColor &colour);
    std::function<void()> Click;

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;
    QFont shownFont() const override;

private:
    void updateColours();
    QColor m_backColor = QColor(212, 208, 200);
    QColor m_foreColor = Qt::black;
    QImage m_picture;
    QString m_caption;
    ClickTracker m_click;
    QPushButton *m_button = nullptr;
};

// A label that reports clicks: a caption on its back colour (or on what lies under it).
class Label : public Control {
public:
    Label(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void setCaption(const QString &caption);
    const QString &Caption() const { return m_caption; }
    void setForeColor(const QColor &colour);
    // An invalid colour leaves the label transparent.
    void setBackColor(const QColor &colour);
    void setAlignment(Qt::Alignment alignment);
    std::function<void()> Click;
    // A second left click soon after the first, in the same place: the first was a Click.
    std::function<void()> DblClick;

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;
    QFont shownFont() const override;

private:
    void updateColours();
    QString m_caption;
    QColor m_foreColor = Qt::black;
    QColor m_backColor;
    ClickTracker m_click;
    QLabel *m_label = nullptr;
};

// A picture that reports clicks, drawn at its top-left corner on the back colour. It acts
// as a button: Space and Enter click it while it has the keyboard, and its tip names it.
class PictureControl : public Control {
public:
    PictureControl(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void setPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    void setBackColor(const QColor &colour);
    std::function<void()> Click;

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;

private:
    QImage m_picture;
    QColor m_backColor;
    ClickTracker m_click;
    QAbstractButton *m_button = nullptr;
};

// A horizontal scroll bar: an arrow at each end, the track between them and a thumb.
// A click on an arrow moves the value by SmallChange, a click on the track beside the
// thumb by LargeChange toward the click, dragging the thumb follows the cursor; the
// arrow keys move it by SmallChange while it has the keyboard. An arrow held down repeats
// its step, as the toolkit repeats it, until the button comes up or the cursor leaves the
// arrow. Change runs after every change of the value, also one made by setValue.
class BarWidget;
class HScrollBar : public Control {
public:
    HScrollBar(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void setRange(int16_t min, int16_t max);  // the value is kept inside it
    int16_t Value() const;
    void setValue(int16_t value);  // clamped to the range
    int16_t SmallChange = 1;
    int16_t LargeChange = 1;
    std::function<void()> Change;

    // The parts in pixels of the control, for painting and for the tests' clicks.
    QRect leftArrow() const;
    QRect rightArrow() const;
    QRect thumb() const;
    // Whether a held arrow is repeating its step.
    bool isRepeating() const;

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;

private:
    int16_t valueAt(int thumbLeft) const;
    void holdArrow(int step);
    void releaseArrow();
    BarWidget *m_bar = nullptr;
    bool m_dragging = false;
    int m_grabOffset = 0;  // cursor to thumb's left edge while dragging
    int m_heldStep = 0;    // the step of the arrow held down, 0 when none is
};

// A check box: a box and its caption. A click toggles Value between 0 and 1; Click runs
// after every change of Value, also one made by setValue, as the form runtime does. A
// caption wider than the control wraps onto further lines, centred as a block beside
// the box.
class CheckBox : public Control {
public:
    CheckBox(const QString &name, QWidget *parentWidget, HWND parentWindow);

    int16_t Value() const { return m_value; }
    void setValue(int16_t value);  // 0 unticked, 1 ticked
    void setCaption(const QString &caption);
    const QString &Caption() const { return m_caption; }
    void setForeColor(const QColor &colour);
    std::function<void()> Click;

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;
    QFont shownFont() const override;

private:
    int16_t m_value = 0;
    QString m_caption;
    QColor m_foreColor = Qt::black;
    ClickTracker m_click;
    QCheckBox *m_box = nullptr;
};

// A combo box with an editable text field and a drop-down list. Typed text stays in the
// field and never joins the list. A click on the drop button shows the list as a popup
// at the control; choosing an item puts it into the field and sets ListIndex.
class ComboBox : public Control {
public:
    ComboBox(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void AddItem(const QString &item);
    void Clear();
    int16_t ListCount() const;
    QString List(int index) const;  // an empty string out of range
    // -1 when the text is not an item chosen from the list.
    int16_t ListIndex() const { return m_listIndex; }
    void setListIndex(int16_t index);
    QString Text() const;
    void setText(const QString &text);  // as if typed: the list index becomes -1
    std::function<void()> Click;   // an item was chosen
    std::function<void()> Change;  // the text changed

    QRect dropButton() const;  // in pixels of the control

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;
    bool leavesKeyToWidget(const QKeyEvent *event) const override;
    QFont shownFont() const override;

private:
    QStringList items() const;
    void showList();
    int16_t m_listIndex = -1;
    QComboBox *m_combo = nullptr;
    bool m_settingText = false;
};

// A row of tabs across the top; each tab has a page below it that holds that tab's
// controls, and only the current tab's page shows. Tabs share the row's width equally.
// Click runs after the current tab changed, by a click, by the arrow keys while the row
// has the keyboard, or by setTab.
class TabStrip : public Control {
public:
    TabStrip(const QString &name, QWidget *parentWidget, HWND parentWindow);

    void setTabHeight(int32_t twips);
    // Adds a tab and returns its page, the parent widget of the tab's controls.
    QWidget *addTab(const QString &caption);
    int16_t Tabs() const { return int16_t(m_pages.size()); }
    QString TabCaption(int index) const;
    QWidget *page(int index) const;
    int16_t Tab() const { return m_tab; }
    void setTab(int16_t index);
    std::function<void()> Click;

    QRect tabRect(int index) const;  // in pixels of the control

protected:
    void handleMessage(UINT msg, WPARAM wParam, QPoint point) override;
    void paintEvent(QPaintEvent *event) override;
    // The row of tabs at the top, the pages below it.
    void layoutParts() override;

private:
    std::vector<QWidget *> m_pages;
    QStringList m_captions;
    int16_t m_tab = 0;
    int m_tabHeight = 20;  // pixels
    QTabBar *m_bar = nullptr;
};

// The controls a form made, shown as they are added. When the form's window goes, its
// record takes the controls' records along; forgetWindows() tells the controls so (their
// widgets go with the window's widget).
class ControlSet {
public:
    template <class C>
    C *add(C *control)
    {
        m_controls.push_back(control);
        control->show();
        return control;
    }
    const std::vector<Control *> &all() const { return m_controls; }
    void forgetWindows()
    {
        for (Control *control : m_controls)
            control->forgetWindow();
        m_controls.clear();
    }

private:
    std::vector<Control *> m_controls;
};

// A form's background: its back colour, and Qt's input handed to the window registry,
// where it reaches the form (or a control with a window of its own) the same way
// simulated input does. After each delivery the form may be gone: nothing of the widget
// is touched then.
class FormBackground final : public QWidget {
public:
    FormBackground(QWidget *parent, HWND form, const QColor &backColour);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    HWND m_form;
};

// A frame around a group of controls, its caption on the top edge (pixels relative to
// `parent`). It takes no input of its own.
QGroupBox *addFrame(QWidget *parent, QRect pixels, const QString &caption, const QColor &captionColour,
                    const QColor &borderColour, const QString &toolTip);

}  // namespace controls

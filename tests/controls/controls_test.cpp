// The control kit driven through simulated input: clicks inside and outside, controls
// inside a frame and on tab pages, the scroll bar's change notification and its held
// arrow, check boxes whose handler runs for changes from code, the combo box's list, the
// tab strip, the keys that click, and the roles and names a screen reader reads.

#include "controls/controls.h"
#include "platform/forms.h"
#include "platform/windows.h"
#include "../support/sim_app.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace {

class KitForm final : public Form {
public:
    KitForm() : Form(QStringLiteral("KitForm")) {}
    std::vector<std::string> events;
    controls::CommandButton *button = nullptr;
    controls::Label *label = nullptr;
    controls::PictureControl *picture = nullptr;
    controls::HScrollBar *bar = nullptr;
    controls::CheckBox *check = nullptr;
    controls::ComboBox *combo = nullptr;
    controls::TabStrip *tabs = nullptr;
    controls::CommandButton *onSecondTab = nullptr;

protected:
    void createControls() override
    {
        QWidget *face = widget();
        face->setFixedSize(400, 300);
        // A frame between the form and some of its controls, 50 pixels in.
        auto *frame = new QWidget(face);
        frame->setGeometry(50, 40, 300, 100);
        HWND form = hWnd();
        button = new controls::CommandButton(QStringLiteral("button"), frame, form);
        button->Move(150, 150, 900, 450);  // 10, 10, 60 x 30 pixels in the frame
        button->Click = [this] { events.push_back("button"); };
        label = new controls::Label(QStringLiteral("label"), face, form);
        label->Move(0, 3000, 600, 300);
        label->Click = [this] { events.push_back("label"); };
        label->MouseDown = [this](int16_t b, int16_t, float x, float y) {
            events.push_back("label down " + std::to_string(b) + " at " + std::to_string(int(x)) + ","
                             + std::to_string(int(y)));
        };
        picture = new controls::PictureControl(QStringLiteral("picture"), face, form);
        picture->Move(1500, 3000, 300, 300);
        picture->Click = [this] { events.push_back("picture"); };
        bar = new controls::HScrollBar(QStringLiteral("bar"), frame, form);
        bar->Move(1500, 150, 2400, 240);  // 100, 10, 160 x 16 pixels in the frame
        bar->setRange(5, 100);
        bar->LargeChange = 10;
        bar->Change = [this] { events.push_back("bar " + std::to_string(bar->Value())); };
        check = new controls::CheckBox(QStringLiteral("check"), face, form);
        check->Move(3000, 3000, 1200, 300);
        check->Click = [this] { events.push_back("check " + std::to_string(check->Value())); };
        combo = new controls::ComboBox(QStringLiteral("combo"), face, form);
        combo->Move(0, 3600, 1800, 300);
        combo->Click = [this] { events.push_back("combo " + std::to_string(combo->ListIndex())); };
        tabs = new controls::TabStrip(QStringLiteral("tabs"), face, form);
        tabs->Move(0, 1800, 4500, 1050);  // 0, 120, 300 x 70 pixels
        tabs->setTabHeight(300);
        tabs->addTab(QStringLiteral("No.1"));
        QWidget *second = tabs->addTab(QStringLiteral("No.2"));
        tabs->addTab(QStringLiteral("No.3"));
        // A plain widget beside the page's controls, as the dialogs' frames are.
        new QGroupBox(QStringLiteral("frame"), second);
        onSecondTab = new controls::CommandButton(QStringLiteral("onSecondTab"), second, form);
        onSecondTab->Move(150, 150, 900, 450);
        onSecondTab->Click = [this] { events.push_back("second tab"); };
        tabs->Click = [this] { events.push_back("tab " + std::to_string(tabs->Tab())); };
    }
    void destroyControls() override
    {
        for (controls::Control *control : std::initializer_list<controls::Control *>{
                 button, label, picture, bar, check, combo, tabs, onSecondTab})
            control->forgetWindow();
    }
};

class ControlKit : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        form = std::make_unique<KitForm>();
        form->Load();
        form->Move(100 * TwipsPerPixel, 100 * TwipsPerPixel, 400 * TwipsPerPixel, 300 * TwipsPerPixel);
        form->Show();
        sim().settle();
    }
    void TearDown() override
    {
        form->Unload();
        form.reset();
        SimTest::TearDown();
    }

    // A left click at a point of the form.
    void click(QPoint inForm)
    {
        const QPoint at = QPoint(100, 100) + inForm;
        sim().mouseMove(at);
        sim().mouseDown(1);
        sim().mouseUp(1);
        sim().settle();
    }
    std::vector<std::string> takeEvents() { return std::exchange(form->events, {}); }

    std::unique_ptr<KitForm> form;
};

// Controls inside a frame get their clicks at their place in the form; a press on the
// control released outside it is no click; a right click is none either.
TEST_F(ControlKit, ClicksReachTheControlUnderTheCursor)
{
    EXPECT_EQ(windows::screenRect(form->button->hWnd()), QRect(160, 150, 60, 30));
    click({61, 51});
    click({5, 205});
    click({105, 205});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"button", "label down 1 at 75,75", "label", "picture"}));

    sim().mouseMove({170, 160});
    sim().mouseDown(1);
    sim().mouseMove({300, 290});
    sim().mouseUp(1);
    sim().mouseMove({170, 160});
    sim().mouseDown(2);
    sim().mouseUp(2);
    sim().settle();
    EXPECT_TRUE(takeEvents().empty());
}

// The widget is the truth about a control's place and visibility: moved or hidden by
// the toolkit's own calls, the control takes the clicks at its new place, or none.
TEST_F(ControlKit, ClicksFollowTheWidgetMovedOrHidden)
{
    form->label->move(300, 250);  // from (0, 200)
    click({5, 205});
    click({305, 255});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"label down 1 at 75,75", "label"}));
    EXPECT_EQ(windows::screenRect(form->label->hWnd()).topLeft(), QPoint(400, 350));

    form->button->hide();
    click({61, 51});
    EXPECT_TRUE(takeEvents().empty()) << "a hidden button took a click";
    form->button->show();
    click({61, 51});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"button"}));
}

// The bar: arrows by SmallChange, the track by LargeChange, the ends hold, and a value
// set from code notifies too, but only when it changes.
TEST_F(ControlKit, ScrollBarChangesNotifyAlsoFromCode)
{
    controls::HScrollBar &bar = *form->bar;
    EXPECT_EQ(bar.Value(), 5) << "the value is kept inside the range";
    takeEvents();
    const QPoint origin = windows::screenRect(bar.hWnd()).topLeft() - QPoint(100, 100);
    click(origin + bar.rightArrow().center());
    click(origin + QPoint(bar.rightArrow().left() - 2, 8));
    click(origin + bar.leftArrow().center());
    bar.setValue(100);
    bar.setValue(100);
    bar.setValue(300);
    click(origin + bar.rightArrow().center());
    bar.setValue(-4);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"bar 6", "bar 16", "bar 15", "bar 100", "bar 5"}));
}

// A check box toggles on a click, and its handler runs for every change of the value,
// from a click or from code; setting the value it has runs nothing.
TEST_F(ControlKit, CheckBoxHandlerRunsForChangesFromCode)
{
    click({205, 205});
    click({205, 205});
    form->check->setValue(1);
    form->check->setValue(1);
    form->check->setValue(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"check 1", "check 0", "check 1", "check 0"}));
}

// A caption too long for one line wraps: its ink reaches further down than one line
// would (measured with the control's own font, whatever font that is).
TEST(ControlKitPainting, CheckBoxCaptionWrapsOntoMoreLines)
{
    SimApp app;
    QWidget parent;
    controls::CheckBox check(QStringLiteral("wrapped"), &parent, nullptr);
    check.setGeometry(0, 0, 120, 80);
    check.setCaption(QStringLiteral("word word word word word word word word word word word"));
    QImage picture(check.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    check.render(&picture);
    int top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 20; x < picture.width(); ++x)  // the caption's side of the box
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top) << "no caption was drawn";
    EXPECT_GT(bottom - top + 1, check.fontMetrics().height() * 3 / 2);
}

// The list takes the mouse while it is up, the release of the press that opened it
// included: the next click, elsewhere, reaches its own control.
TEST_F(ControlKit, ComboBoxListLetsTheMouseGo)
{
    controls::ComboBox &combo = *form->combo;
    combo.AddItem(QStringLiteral("one"));
    sim().queuePopupChoice(0);
    sim().mouseMove(windows::screenRect(combo.hWnd()).topLeft() + combo.dropButton().center());
    sim().mouseDown(1);
    sim().settle();
    EXPECT_EQ(combo.Text(), QStringLiteral("one"));
    EXPECT_EQ(windows::capture(), nullptr);
    takeEvents();
    click({205, 205});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"check 1"}));
}

// The box's frame and drop button on their own colours, whatever the arrow drew.
TEST(ControlKitPainting, ComboBoxPaintsItsFace)
{
    SimApp app;
    QWidget parent;
    controls::ComboBox combo(QStringLiteral("painted"), &parent, nullptr);
    combo.setGeometry(0, 0, 120, 20);
    QImage picture(combo.size(), QImage::Format_RGB32);
    picture.fill(Qt::green);
    combo.render(&picture);
    const QRect button = combo.dropButton();
    EXPECT_EQ(QColor(picture.pixel(button.left() + 3, button.top() + 3)), QColor(212, 208, 200));
    EXPECT_EQ(QColor(picture.pixel(1, 1)), QColor(Qt::white));
}

// The combo box: the drop button offers the list, a choice fills the text; typed text
// stays out of the list, and its index is -1 unless it is an item.
TEST_F(ControlKit, ComboBoxListAndTypedText)
{
    controls::ComboBox &combo = *form->combo;
    for (const char *item : {"マーカー", "直線", "カット", "カットセーブ"})
        combo.AddItem(QString::fromUtf8(item));
    sim().queuePopupChoice(3);
    click(windows::screenRect(combo.hWnd()).topLeft() - QPoint(100, 100) + combo.dropButton().center());
    ASSERT_EQ(sim().popupMenus.size(), 1u);
    EXPECT_EQ(sim().popupMenus.back().size(), 4);
    EXPECT_EQ(combo.Text(), QStringLiteral("カットセーブ"));
    EXPECT_EQ(combo.ListIndex(), 3);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"combo 3"}));

    combo.setText(QStringLiteral("カット "));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.ListCount(), 4);
    combo.setText(QStringLiteral("直線"));
    EXPECT_EQ(combo.ListIndex(), 1);
    // A dismissed list changes nothing.
    sim().queuePopupChoice(-1);
    click(windows::screenRect(combo.hWnd()).topLeft() - QPoint(100, 100) + combo.dropButton().center());
    EXPECT_EQ(combo.Text(), QStringLiteral("直線"));
    EXPECT_TRUE(takeEvents().empty());
}

// The tab strip: a click on a tab shows its page, whose controls then take clicks; the
// hidden pages' controls take none.
TEST_F(ControlKit, TabStripShowsOnePageAtATime)
{
    controls::TabStrip &tabs = *form->tabs;
    const QPoint secondButton = windows::screenRect(form->onSecondTab->hWnd()).center() - QPoint(100, 100);
    click(secondButton);
    EXPECT_TRUE(takeEvents().empty()) << "the second page is hidden";
    click(tabs.tabRect(1).center() + QPoint(0, 120));
    EXPECT_EQ(tabs.Tab(), 1);
    EXPECT_TRUE(tabs.page(1)->isVisibleTo(form->widget()));
    EXPECT_FALSE(tabs.page(0)->isVisibleTo(form->widget()));
    click(secondButton);
    tabs.setTab(2);
    click(secondButton);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"tab 1", "second tab", "tab 2"}));
    EXPECT_EQ(tabs.TabCaption(2), QStringLiteral("No.3"));
}

// Space and Enter click the control that has the keyboard; other keys click nothing.
TEST_F(ControlKit, SpaceAndEnterClickTheFocusedControl)
{
    struct Case {
        const char *name;
        std::function<controls::Control *(KitForm &)> control;
        int key;
        std::vector<std::string> events;
    };
    constexpr int Space = 0x20, Enter = 0x0D;
    const Case cases[] = {
        {"button, Space", [](KitForm &f) -> controls::Control * { return f.button; }, Space, {"button"}},
        {"button, Enter", [](KitForm &f) -> controls::Control * { return f.button; }, Enter, {"button"}},
        {"button, A", [](KitForm &f) -> controls::Control * { return f.button; }, 'A', {}},
        {"button, Escape", [](KitForm &f) -> controls::Control * { return f.button; }, VK_ESCAPE, {}},
        {"picture, Space", [](KitForm &f) -> controls::Control * { return f.picture; }, Space, {"picture"}},
        {"label, Enter", [](KitForm &f) -> controls::Control * { return f.label; }, Enter, {"label"}},
        {"check box, Space", [](KitForm &f) -> controls::Control * { return f.check; }, Space, {"check 1"}},
        {"bar, Space", [](KitForm &f) -> controls::Control * { return f.bar; }, Space, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(c.control(*form)->hWnd());
        sim().tapKey(c.key);
        sim().settle();
        EXPECT_EQ(takeEvents(), c.events);
    }
}

// An arrow held down steps again and again until the button comes up; the cursor
// leaving the arrow stops it too. Only the values are checked, never the pace.
TEST_F(ControlKit, AHeldBarArrowRepeats)
{
    controls::HScrollBar &bar = *form->bar;
    bar.setValue(10);
    takeEvents();
    const QRect place = windows::screenRect(bar.hWnd());
    const auto waitUntil = [](const std::function<bool()> &condition) {
        QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    };

    sim().mouseMove(place.topLeft() + bar.rightArrow().center());
    sim().mouseDown(1);
    sim().settle();
    EXPECT_TRUE(waitUntil([&] { return bar.Value() >= 14; })) << "the value stayed at " << bar.Value();
    sim().mouseUp(1);
    sim().settle();
    EXPECT_FALSE(bar.isRepeating());
    const int16_t released = bar.Value();
    const std::vector<std::string> events = takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "bar " + std::to_string(released)) << "every step notified";
    sim().settle();
    EXPECT_EQ(bar.Value(), released);

    sim().mouseMove(place.topLeft() + bar.leftArrow().center());
    sim().mouseDown(1);
    sim().settle();
    EXPECT_TRUE(bar.isRepeating());
    sim().mouseMove(place.topLeft() + bar.thumb().center() + QPoint(0, 0));
    sim().settle();
    EXPECT_FALSE(bar.isRepeating()) << "the cursor left the arrow";
    sim().mouseUp(1);
    sim().settle();
}

// The first node under a control that says what it is: the control itself, or the
// toolkit widget it is shown by.
QAccessibleInterface *accessibleOf(QAccessibleInterface *node)
{
    if (!node)
        return nullptr;
    const QAccessible::Role role = node->role();
    if (role != QAccessible::Client && role != QAccessible::Grouping && role != QAccessible::NoRole)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *found = accessibleOf(node->child(i)))
            return found;
    return nullptr;
}

// A screen reader finds each control's role, and its name from its caption, else from
// its tip (a picture, a caption of signs), else from its frame (a bar).
TEST(ControlKitAccessibility, RolesAndNames)
{
    SimApp app;
    QWidget parent;
    auto *frame = new QGroupBox(QStringLiteral("αブレンド"), &parent);
    controls::CommandButton open(QStringLiteral("open"), &parent, nullptr);
    open.setCaption(QStringLiteral("開く"));
    open.setToolTipText(QStringLiteral("フォルダーを開きます"));
    controls::CommandButton thick(QStringLiteral("thick"), &parent, nullptr);
    thick.setCaption(QStringLiteral("●"));
    thick.setToolTipText(QStringLiteral("ペンを太くします"));
    controls::CommandButton colour(QStringLiteral("colour"), &parent, nullptr);
    colour.setToolTipText(QStringLiteral("Red"));
    controls::PictureControl cross(QStringLiteral("cross"), &parent, nullptr);
    cross.setToolTipText(QStringLiteral("フォームを閉じます"));
    controls::CheckBox check(QStringLiteral("check"), &parent, nullptr);
    check.setCaption(QStringLiteral("Home キーで起動する"));
    controls::Label label(QStringLiteral("label"), &parent, nullptr);
    label.setCaption(QStringLiteral("40%"));
    controls::HScrollBar bar(QStringLiteral("bar"), frame, nullptr);
    controls::ComboBox combo(QStringLiteral("combo"), &parent, nullptr);
    combo.AddItem(QStringLiteral("直線"));
    combo.setListIndex(0);
    controls::TabStrip tabs(QStringLiteral("tabs"), &parent, nullptr);
    tabs.addTab(QStringLiteral("No.1"));
    tabs.addTab(QStringLiteral("No.2"));

    struct Case {
        const char *name;
        QWidget *control;
        QAccessible::Role role;
        QString accessibleName;  // null: not checked
    };
    const Case cases[] = {
        {"a captioned button", &open, QAccessible::Button, QStringLiteral("開く")},
        {"a button of a sign", &thick, QAccessible::Button, QStringLiteral("ペンを太くします")},
        {"a colour button", &colour, QAccessible::Button, QStringLiteral("Red")},
        {"a picture", &cross, QAccessible::Button, QStringLiteral("フォームを閉じます")},
        {"a check box", &check, QAccessible::CheckBox, QStringLiteral("Home キーで起動する")},
        {"a label", &label, QAccessible::StaticText, QStringLiteral("40%")},
        {"a bar in a frame", &bar, QAccessible::ScrollBar, QStringLiteral("αブレンド")},
        {"a combo box", &combo, QAccessible::ComboBox, QString()},
        {"a tab strip", &tabs, QAccessible::PageTabList, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface *node = accessibleOf(QAccessible::queryAccessibleInterface(c.control));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), c.role);
        if (!c.accessibleName.isNull()) {
            EXPECT_EQ(node->text(QAccessible::Name), c.accessibleName);
        }
    }
    QAccessibleInterface *row = accessibleOf(QAccessible::queryAccessibleInterface(&tabs));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount() >= 2, true);
    EXPECT_EQ(row->child(1)->role(), QAccessible::PageTab);
    EXPECT_EQ(row->child(1)->text(QAccessible::Name), QStringLiteral("No.2"));
}

// A check box ticked from code shows its tick to a screen reader too.
TEST(ControlKitAccessibility, CheckedStateFollowsTheValue)
{
    SimApp app;
    QWidget parent;
    controls::CheckBox check(QStringLiteral("check"), &parent, nullptr);
    QAccessibleInterface *node = accessibleOf(QAccessible::queryAccessibleInterface(&check));
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->state().checked);
    check.setValue(1);
    EXPECT_TRUE(node->state().checked);
}

}  // namespace

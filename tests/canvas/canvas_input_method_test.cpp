// The canvas takes keys, never text: no widget of it asks for an input method, so that
// no preedit or candidate window of one opens over the frozen screen.

#include "../support/capture_fixture.h"

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace capture {
namespace {

class CanvasInputMethodTest : public CaptureTest {};

// What the toolkit asks the widget with the keyboard before it lets an input method in.
bool answersInputMethodEnabled(QWidget *widget)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

TEST_F(CanvasInputMethodTest, NoWidgetOfTheCanvasTakesAnInputMethod)
{
    startProgram({{LineHotkeyHome, 1}});
    openCapture();
    QWidget *surface = canvas().Picture1->widget();
    ASSERT_NE(surface, nullptr);
    std::vector<QWidget *> widgets{canvas().widget()};
    for (QWidget *child : canvas().widget()->findChildren<QWidget *>())
        widgets.push_back(child);
    for (QWidget *widget : widgets) {
        EXPECT_FALSE(widget->testAttribute(Qt::WA_InputMethodEnabled)) << widget->metaObject()->className();
        EXPECT_FALSE(answersInputMethodEnabled(widget)) << widget->metaObject()->className();
        EXPECT_FALSE(widget->inputMethodQuery(Qt::ImEnabled).toBool()) << widget->metaObject()->className();
    }
}

}  // namespace
}  // namespace capture

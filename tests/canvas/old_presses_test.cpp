// A press counts as "pressed since the last query" only while it is recent: one made
// seconds earlier in another program, or during a capture, is no right button held over
// a toolbar button and no hotkey.

#include "../support/capture_fixture.h"

#include "toolbar/toolbar_controls.h"

#include <QDir>
#include <QStringList>

#include <functional>

namespace capture {
namespace {

using platform::SimBackend;

class OldPressesTest : public CaptureTest {
public:
    using CaptureTest::capturing;
    using CaptureTest::openCapture;
    using CaptureTest::rectOf;
    using CaptureTest::toolbar;

    // A right click on the desktop, away from every window of the program.
    void rightClickElsewhere()
    {
        sim().mouseMove(QPoint(5, sim().screenSize().height() - 5));
        sim().mouseDown(2);
        sim().mouseUp(2);
        sim().settle();
    }

    int picturesSaved() const
    {
        return int(QDir(programFolder() + QStringLiteral("/PicSave"))
                       .entryList(QDir::Files)
                       .size());
    }
};

struct OldPressCase {
    const char *name;
    std::vector<std::pair<int, int>> settings;
    std::function<void(OldPressesTest &, SimBackend &)> play;
    bool capturing;          // at the end
    int picturesSaved;       // into PicSave
    const char *messageBox;  // the text of the one box shown, or null for none
};

TEST_F(OldPressesTest, APressFromLongAgoCountsNoMore)
{
    const OldPressCase rows[] = {
        {"a right click elsewhere, then a plain click on the capture button: a capture",
         {{LineShowMainAtStartup, 1}},
         [](OldPressesTest &t, SimBackend &sim) {
             t.rightClickElsewhere();
             sim.advance(3000);
             t.clickAt(t.rectOf(t.toolbar().マーカー->hWnd()).center());
             sim.advance(500);
         },
         true, 0, nullptr},
        {"a right click elsewhere, then a plain click on an empty buffer: its message",
         {{LineShowMainAtStartup, 1}},
         [](OldPressesTest &t, SimBackend &sim) {
             t.rightClickElsewhere();
             sim.advance(3000);
             t.clickAt(t.rectOf(t.toolbar().バッファ1->hWnd()).center());
             sim.advance(500);
         },
         false, 0, "Buffer №1 is Empty."},
        {"Ctrl+C in another program, then Shift+A: no capture",
         {{LineHotkeyShiftCtrl, 1}},
         [](OldPressesTest &, SimBackend &sim) {
             sim.keyDown(VK_CONTROL);
             sim.advance(60);
             sim.tapKey('C');
             sim.advance(60);
             sim.keyUp(VK_CONTROL);
             sim.advance(3000);
             sim.keyDown(VK_SHIFT);
             sim.advance(60);
             sim.tapKey('A');
             sim.advance(60);
             sim.keyUp(VK_SHIFT);
             sim.advance(500);
         },
         false, 0, nullptr},
        {"Home pressed during a capture opens none after Escape",
         {{LineHotkeyHome, 1}},
         [](OldPressesTest &t, SimBackend &sim) {
             t.openCapture();
             sim.advance(500);
             sim.tapKey(VK_HOME);
             sim.advance(500);
             sim.tapKey(VK_ESCAPE);
             sim.advance(2000);
         },
         false, 0, nullptr},
        {"Shift+Ctrl pressed during a capture opens none after Escape",
         {{LineHotkeyShiftCtrl, 1}},
         [](OldPressesTest &t, SimBackend &sim) {
             sim.keyDown(VK_SHIFT);
             sim.keyDown(VK_CONTROL);
             sim.advance(40);
             sim.keyUp(VK_CONTROL);
             sim.keyUp(VK_SHIFT);
             sim.advance(500);
             EXPECT_TRUE(t.capturing()) << "Shift+Ctrl opens the first capture";
             sim.keyDown(VK_SHIFT);
             sim.keyDown(VK_CONTROL);
             sim.advance(40);
             sim.keyUp(VK_CONTROL);
             sim.keyUp(VK_SHIFT);
             sim.advance(500);
             sim.tapKey(VK_ESCAPE);
             sim.advance(2000);
         },
         false, 0, nullptr},
    };
    for (const OldPressCase &row : rows) {
        SCOPED_TRACE(row.name);
        startProgram(row.settings);
        row.play(*this, sim());
        EXPECT_EQ(capturing(), row.capturing);
        EXPECT_EQ(picturesSaved(), row.picturesSaved);
        QStringList boxes;
        for (const auto &box : sim().messageBoxes)
            boxes << box.text;
        EXPECT_EQ(boxes, row.messageBox ? QStringList{QString::fromUtf8(row.messageBox)}
                                        : QStringList{});
        restart();
    }
}

// What the horizon must keep: a right button held during the click, and a quick tap
// between two ticks of the hotkey timer.
TEST_F(OldPressesTest, APressMadeWhileTheProgramLooksStillCounts)
{
    startProgram({{LineShowMainAtStartup, 1}, {LineHotkeyHome, 1}});
    sim().mouseMove(QPoint(5, sim().screenSize().height() - 5));
    sim().mouseDown(2);
    sim().advance(3000);
    clickAt(rectOf(toolbar().マーカー->hWnd()).center());
    sim().mouseUp(2);
    sim().advance(500);
    EXPECT_FALSE(capturing()) << "the right button held over the click takes a screenshot";
    EXPECT_EQ(picturesSaved(), 1);

    sim().advance(3000);
    sim().tapKey(VK_HOME);  // down and up between two ticks
    sim().advance(25);
    EXPECT_TRUE(capturing()) << "a tap of Home between two ticks starts a capture";

    // Escape, then Home at once, while the canvas is still going away: Home came after
    // the capture and opens the next one.
    sim().advance(1000);
    bool canvasStillThere = false;
    sim().schedule(100, [&] {
        canvasStillThere = capturing();
        sim().tapKey(VK_HOME);
    });
    sim().tapKey(VK_ESCAPE);
    sim().advance(2000);
    ASSERT_TRUE(canvasStillThere) << "Home came while the canvas was going away";
    EXPECT_TRUE(capturing()) << "Home right after Escape starts the next capture";
}

}  // namespace
}  // namespace capture

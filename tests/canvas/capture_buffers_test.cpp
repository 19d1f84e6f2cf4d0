// The toolbar's screen buffers, the whiteboard and the settings button: storing the screen
// with the right button held, a capture on a stored buffer or on the board, the message of
// an empty buffer, and the settings written before the dialog opens.

#include "../support/capture_fixture.h"

#include "toolbar/toolbar_controls.h"

#include <QFile>

namespace capture {
namespace {

class BufferTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        startProgram({{LineShowMainAtStartup, 1}, {LineHotkeyHome, 1}});
        ASSERT_TRUE(toolbar().Visible());
    }

    controls::CommandButton *bufferButton(int number)
    {
        controls::CommandButton *const buttons[] = {toolbar().バッファ1, toolbar().バッファ2,
                                                   toolbar().バッファ3};
        return buttons[number - 1];
    }

    void click(controls::CommandButton *button) { clickAt(rectOf(button->hWnd()).center()); }

    // A click with the right button held down meanwhile (pressed away from the button).
    void clickWithRightHeld(controls::CommandButton *button)
    {
        sim().mouseMove(QPoint(5, sim().screenSize().height() - 5));
        sim().mouseDown(2);
        click(button);
        sim().mouseUp(2);
    }

    void endCapture()
    {
        sim().tapKey(VK_ESCAPE);
        sim().advance(500);
        ASSERT_FALSE(capturing());
    }

    // The canvas reset by a right click, as the user undoes everything.
    void resetCanvas()
    {
        sim().mouseMove({400, 300});
        sim().settle();
        sim().mouseDown(2);
        sim().mouseUp(2);
        sim().advance(30);
    }
};

// Each buffer: empty, stored with the right button held (no capture, the toolbar out of
// the way for the copy and back afterwards), then shown on a changed desktop; the
// canvas's reset returns to the stored screen.
TEST_F(BufferTest, EachBufferIsEmptyStoredAndShown)
{
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const QImage stored = patterned(sim().screenSize(), number);
        sim().setDesktop(stored);

        click(bufferButton(number));
        sim().advance(50);
        EXPECT_FALSE(capturing()) << "an empty buffer opens nothing";
        ASSERT_EQ(sim().messageBoxes.size(), 1u);
        EXPECT_EQ(sim().messageBoxes[0].text, QStringLiteral("Buffer №%1 is Empty.").arg(number));
        EXPECT_EQ(sim().messageBoxes[0].title, QStringLiteral("Inkveil"));

        std::vector<bool> shownDuringStore;
        for (int at : {100, 250})
            sim().schedule(at, [&] { shownDuringStore.push_back(toolbar().Visible()); });
        clickWithRightHeld(bufferButton(number));
        sim().advance(400);
        EXPECT_EQ(shownDuringStore, (std::vector<bool>{false, false}));
        EXPECT_TRUE(toolbar().Visible());
        EXPECT_FALSE(capturing()) << "storing opens no capture";

        sim().setDesktop(patterned(sim().screenSize(), 10 + number));
        click(bufferButton(number));
        sim().advance(50);
        ASSERT_TRUE(capturing());
        EXPECT_TRUE(samePixels(canvas().Picture1->surface(), stored));
        EXPECT_EQ(sim().messageBoxes.size(), 1u);

        canvas().Picture1->Line(10 * twipsPerPixel(), 10 * twipsPerPixel(), 200 * twipsPerPixel(),
                                100 * twipsPerPixel(), RGB(255, 0, 0));
        resetCanvas();
        EXPECT_TRUE(samePixels(canvas().Picture1->surface(), stored));
        endCapture();
        sim().messageBoxes.clear();
    }
}

// A stored buffer belongs to its own number only.
TEST_F(BufferTest, StoringOneBufferLeavesTheOthersEmpty)
{
    clickWithRightHeld(bufferButton(2));
    sim().advance(400);
    click(bufferButton(1));
    sim().advance(50);
    EXPECT_FALSE(capturing());
    ASSERT_EQ(sim().messageBoxes.size(), 1u);
    EXPECT_EQ(sim().messageBoxes[0].text, QStringLiteral("Buffer №1 is Empty."));
    EXPECT_EQ(shared.BufferFilled2, -1);
    EXPECT_EQ(shared.BufferFilled1, 0);
    EXPECT_EQ(shared.BufferFilled3, 0);
}

// The whiteboard: a uniform light grey board that the eraser brings back.
TEST_F(BufferTest, WhiteboardIsAGreyBoardTheEraserRestores)
{
    sim().setDesktop(patterned(sim().screenSize(), 4));
    click(toolbar().ホワイトボード);
    sim().advance(50);
    ASSERT_TRUE(capturing());
    QImage board(sim().screenSize(), QImage::Format_RGB32);
    board.fill(QColor(224, 224, 224));
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), board));
    EXPECT_TRUE(samePixels(forms::store().消しゴム用Pic.Image(), board));
    resetCanvas();
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), board));
}

// The settings button writes the position and the settings every time, even when
// nothing changed, and opens the dialog built anew.
TEST_F(BufferTest, SettingsButtonWritesTheFileFirst)
{
    const QString path = programFolder() + QStringLiteral("/Veilpen.ini");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QFile::remove(path));
        click(toolbar().設定);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().count('\n'), 25);
        ASSERT_NE(forms::Form5, nullptr);
        EXPECT_TRUE(forms::Form5->isLoaded());
    }
}

}  // namespace
}  // namespace capture

// Paging through the saved pictures from the canvas: Page Down / Page Up polled by the
// canvas's second timer and the slideshow tool's clicks, the shared position among the
// names (the first step of a capture, wrap-around, names that are no pictures), and a
// picture shown centred on the grey page, which the eraser then restores.

#include "../support/capture_fixture.h"

#include "controls/controls.h"
#include "files/bmp.h"
#include "files/files.h"

#include "../support/fifo_feeder.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace capture {
namespace {

constexpr QSize Screen(64, 48);

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class PagingTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        setScreenSize(Screen);
        QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
    }

    // A picture file in PicSave; its colour tells it on the canvas.
    void savePicture(const QString &name, const QImage &picture)
    {
        ASSERT_TRUE(bmp::save(picture, programFolder() + QStringLiteral("/PicSave/") + name));
    }

    void saveColours(std::initializer_list<std::pair<const char *, QRgb>> pictures)
    {
        for (const auto &[name, colour] : pictures)
            savePicture(QString::fromLatin1(name), solid(Screen, colour));
    }

    // The colour in the middle of the canvas.
    QRgb shownColour()
    {
        const QImage &surface = canvas().Picture1->surface();
        return surface.pixel(surface.width() / 2, surface.height() / 2) | 0xff000000u;
    }

    // One step through the canvas's own keys: Page Up forward, Page Down back, each seen
    // by the next tick of the 500 ms timer.
    void pageUp()
    {
        sim().tapKey(VK_PRIOR);
        sim().advance(500);
    }
    void pageDown()
    {
        sim().tapKey(VK_NEXT);
        sim().advance(500);
    }
};

constexpr QRgb Red = 0xffff0000, Green = 0xff00ff00, Blue = 0xff0000ff;

// After start-up the first step either way shows the first name; later steps move by one
// and wrap at both ends; a second capture's first step shows again the picture shown last.
TEST_F(PagingTest, StepsThroughTheNamesInOrderAndWrap)
{
    struct Case {
        const char *name;
        std::vector<bool> forward;  // the steps of the first capture
        std::vector<QRgb> shown;    // after each
        std::vector<bool> secondCapture;
        std::vector<QRgb> shownThen;
    };
    const Case cases[] = {
        {"forward from the start", {true, true, true, true}, {Red, Green, Blue, Red}, {true, true}, {Red, Green}},
        {"back from the start", {false, false, false}, {Red, Blue, Green}, {false, true}, {Green, Blue}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(Screen);
        QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
        // Written out of order: the names page in ascending order all the same.
        saveColours({{"2024_0101_1200_02.bmp", Blue}, {"2024_0101_1200_00.bmp", Red},
                     {"2024_0101_1200_01.bmp", Green}});
        startProgram({{LineHotkeyHome, 1}});
        openCapture(ModeLine);
        for (size_t i = 0; i < c.forward.size(); ++i) {
            c.forward[i] ? pageUp() : pageDown();
            EXPECT_EQ(shownColour(), c.shown[i]) << "step " << i;
        }
        sim().tapKey(VK_ESCAPE);
        sim().advance(500);
        openCapture(ModeLine);
        for (size_t i = 0; i < c.secondCapture.size(); ++i) {
            c.secondCapture[i] ? pageUp() : pageDown();
            EXPECT_EQ(shownColour(), c.shownThen[i]) << "second capture, step " << i;
        }
        restart();
    }
}

// The paging timer runs no backend timer on a canvas left alone; the next key wakes it on
// its half-second beat, so a press is paged exactly when it was before it could sleep.
TEST_F(PagingTest, ThePagingTimerSleepsOnARestingCanvasAndKeepsItsBeat)
{
    saveColours({{"2024_0101_1200_00.bmp", Red}, {"2024_0101_1200_01.bmp", Green}});
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeLine);
    // The moment the page changes after a Page Up tapped now, to the millisecond.
    const auto pagedAt = [this] {
        const QRgb before = shownColour();
        sim().tapKey(VK_PRIOR);
        for (int waited = 0; waited <= 600; ++waited) {
            if (shownColour() != before)
                return platform::clock().monotonicMs();
            sim().advance(1);
        }
        ADD_FAILURE() << "no page within 600 ms";
        return qint64(0);
    };
    const qint64 first = pagedAt();
    sim().advance(2000 + 170);
    EXPECT_TRUE(canvas().Timer2.isAsleep()) << "asleep while no key is down";
    const qint64 second = pagedAt();
    EXPECT_FALSE(canvas().Timer2.isAsleep());
    EXPECT_EQ((second - first) % 500, 0) << "paged " << second - first << " ms after the first";
}

// A name not ending in "bmp" is passed over once; of two in a row the second is tried,
// and a file that is no picture ends the step with the canvas, the snapshot and the
// eraser as they were.
TEST_F(PagingTest, NamesThatAreNoPicturesAndDamagedFiles)
{
    saveColours({{"a.bmp", Red}, {"d.bmp", Green}});
    ASSERT_TRUE(files::replaceFile(programFolder() + QStringLiteral("/PicSave/b.txt"), "not a picture"));
    ASSERT_TRUE(files::replaceFile(programFolder() + QStringLiteral("/PicSave/c.bmp"), "BM damaged"));
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeLine);
    pageUp();  // a.bmp
    EXPECT_EQ(shownColour(), Red);
    EXPECT_EQ(shared.PicSaveIndex, 0);
    const QImage canvasBefore = canvas().Picture1->surface().copy();
    const QImage eraserBefore = forms::store().消しゴム用Pic.Image().copy();
    pageUp();  // b.txt passed over: c.bmp, damaged
    EXPECT_EQ(shared.PicSaveIndex, 2);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), canvasBefore));
    EXPECT_TRUE(samePixels(forms::store().消しゴム用Pic.Image(), eraserBefore));
    pageUp();  // d.bmp
    EXPECT_EQ(shownColour(), Green);
    EXPECT_EQ(shared.PicSaveIndex, 3);
}

// A picture replaced by a FIFO (or a link to one) after the list was read: the step
// answers at once and shows nothing, the canvas keeps its picture and the next step goes
// on. The FIFO is fed a picture of its own, which a read that waited would show.
TEST_F(PagingTest, APictureReplacedByAFifoShowsNothingAndNeverWaits)
{
    struct Case {
        const char *name;
        bool link;
    };
    const Case cases[] = {{"a FIFO", false}, {"a link to a FIFO", true}};
    const std::optional<QByteArray> fed = bmp::encode(solid(Screen, Blue));
    ASSERT_TRUE(fed);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(Screen);
        QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
        saveColours({{"a.bmp", Red}, {"b.bmp", Green}, {"c.bmp", Red}});
        startProgram({{LineHotkeyHome, 1}});
        openCapture(ModeLine);
        pageUp();  // a.bmp
        ASSERT_EQ(shownColour(), Red);

        const QString picture = programFolder() + QStringLiteral("/PicSave/b.bmp");
        ASSERT_TRUE(QFile::remove(picture));
        QTemporaryDir elsewhere;
        const QString fifoPath = c.link ? elsewhere.filePath("fifo") : picture;
        FifoFeeder fifo(fifoPath, *fed);
        ASSERT_TRUE(fifo.valid());
        if (c.link)
            ASSERT_TRUE(QFile::link(fifoPath, picture));
        const QImage before = canvas().Picture1->surface().copy();
        pageUp();  // b.bmp, no picture now
        EXPECT_FALSE(fifo.readerWaited());
        EXPECT_EQ(shared.PicSaveIndex, 1);
        EXPECT_TRUE(samePixels(canvas().Picture1->surface(), before));
        EXPECT_TRUE(capturing());
        pageUp();  // c.bmp
        EXPECT_EQ(shared.PicSaveIndex, 2);
        EXPECT_EQ(shownColour(), Red);
        sim().tapKey(VK_ESCAPE);
        sim().advance(500);
        restart();
    }
}

// More than 32,767 files: the count and the position hold the whole folder, so a step
// back from the first picture reaches the last one, and the palette's counter shows it.
TEST_F(PagingTest, AFolderOfMoreThan32767FilesPagesToItsEnd)
{
    setScreenSize(QSize(1024, 768));
    const QByteArray folder = QFile::encodeName(programFolder() + QStringLiteral("/PicSave"));
    constexpr int Files = 32770;
    // Empty files, made directly: all but the first and the last are never read.
    for (int number = 1; number < Files - 1; ++number) {
        const QByteArray path = folder + "/b" + QByteArray::number(number).rightJustified(5, '0') + ".bmp";
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0) << path.constData();
        ::close(file);
    }
    saveColours({{"a.bmp", Red}, {"z.bmp", Blue}});
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeFill);
    ASSERT_EQ(canvas().List1.ListCount(), Files);
    pageDown();  // the first step of the capture: a.bmp
    EXPECT_EQ(shownColour(), Red);
    pageDown();  // back from the first: the last
    EXPECT_EQ(shared.PicSaveIndex, Files - 1);
    EXPECT_EQ(shownColour(), Blue);
    canvas().キャプチャ中の設定画面表示();
    sim().settle();
    ASSERT_TRUE(paletteOpen());
    EXPECT_EQ(palette().Label2[3]->Caption(), QString::number(Files));
    // And forward from the last wraps to the first.
    clickAt(windows::screenRect(palette().右PicSaveLoad->hWnd()).center());
    EXPECT_EQ(shared.PicSaveIndex, 0);
    EXPECT_EQ(shownColour(), Red);
}

// An empty folder leaves everything as it was; a missing one is made at capture start.
TEST_F(PagingTest, AnEmptyOrMissingFolderPagesNothing)
{
    QDir(programFolder() + QStringLiteral("/PicSave")).removeRecursively();
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeLine);
    EXPECT_TRUE(files::isFolder(programFolder() + QStringLiteral("/PicSave")));
    const QImage before = canvas().Picture1->surface().copy();
    pageUp();
    pageDown();
    EXPECT_EQ(shared.PicSaveIndex, 0);
    EXPECT_EQ(shared.PicSaveListFresh, -1);
    EXPECT_TRUE(samePixels(canvas().Picture1->surface(), before));
}

// A picture at its own size in the middle of the grey page, a larger one cut evenly; the
// eraser then restores the shown page.
TEST_F(PagingTest, APictureIsCentredOnTheGreyPage)
{
    struct Case {
        const char *name;
        QSize screen, picture;
        QPoint at;  // where the picture's top-left pixel lands (negative: cut)
    };
    const Case cases[] = {
        {"smaller, even", {64, 48}, {20, 10}, {22, 19}},
        {"smaller, odd difference", {65, 49}, {20, 10}, {22, 20}},
        {"larger, cut evenly", {64, 48}, {80, 60}, {-8, -6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(c.screen);
        QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
        const QImage picture = patterned(c.picture, 3);
        savePicture(QStringLiteral("a.bmp"), picture);
        startProgram({{LineHotkeyHome, 1}});
        openCapture(ModeSlideshow);
        // The slideshow tool's right click goes forward.
        sim().mouseMove({5, 5});
        sim().settle();
        sim().mouseDown(2);
        sim().mouseUp(2);
        sim().settle();
        QImage expected = solid(c.screen, qRgb(224, 224, 224));
        for (int y = 0; y < c.picture.height(); ++y)
            for (int x = 0; x < c.picture.width(); ++x)
                if (QRect(QPoint(0, 0), c.screen).contains(c.at + QPoint(x, y)))
                    expected.setPixel(c.at + QPoint(x, y), picture.pixel(x, y));
        EXPECT_TRUE(samePixels(canvas().Picture1->surface(), expected));
        EXPECT_TRUE(samePixels(forms::store().消しゴム用Pic.Image(), expected));
        restart();
    }
}

// The palette's browser: "→" and "←" page with the counter following (the palette stays
// open), Page Down / Page Up on the palette only arm at the first poll that sees them,
// and a double-click on the counter goes back to the first picture.
TEST_F(PagingTest, ThePalettePagesWithItsCounter)
{
    // Room for the palette.
    setScreenSize(QSize(1024, 768));
    QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
    saveColours({{"a.bmp", Red}, {"b.bmp", Green}, {"c.bmp", Blue}});
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeFill);
    const auto openPalette = [this] {
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        ASSERT_TRUE(paletteOpen());
    };
    const auto click = [this](controls::Control *control) {
        clickAt(windows::screenRect(control->hWnd()).center());
    };
    openPalette();
    click(palette().右PicSaveLoad);
    EXPECT_EQ(shownColour(), Red);
    EXPECT_EQ(palette().Label2[3]->Caption(), QStringLiteral("1"));
    click(palette().右PicSaveLoad);
    EXPECT_EQ(shownColour(), Green);
    EXPECT_EQ(palette().Label2[3]->Caption(), QStringLiteral("2"));
    click(palette().左PicSaveLoad);
    click(palette().左PicSaveLoad);
    EXPECT_EQ(shownColour(), Blue) << "back from the first wraps to the last";
    EXPECT_EQ(palette().Label2[3]->Caption(), QStringLiteral("3"));
    EXPECT_TRUE(paletteOpen());
    // The fill tool keeps its pixel unit after the arrows.
    EXPECT_EQ(canvas().Picture1->ScaleMode(), 3);

    // Page Up: the first poll arms, the next one pages.
    sim().tapKey(VK_PRIOR);
    sim().advance(500);
    EXPECT_EQ(shared.PicSaveIndex, 2);
    sim().tapKey(VK_PRIOR);
    sim().advance(500);
    EXPECT_EQ(shared.PicSaveIndex, 0);
    EXPECT_EQ(shownColour(), Red);

    // A single click on the counter does nothing; a double-click shows the first again.
    click(palette().右PicSaveLoad);
    ASSERT_EQ(shared.PicSaveIndex, 1);
    sim().advance(600);
    click(palette().Label2[3]);
    EXPECT_EQ(shared.PicSaveIndex, 1);
    sim().advance(600);
    click(palette().Label2[3]);
    sim().advance(100);
    click(palette().Label2[3]);
    EXPECT_EQ(shared.PicSaveIndex, 0);
    EXPECT_EQ(shownColour(), Red);
    EXPECT_EQ(palette().Label2[3]->Caption(), QStringLiteral("1"));

    // The palette closes on the shown picture, which the eraser then restores.
    palette().クローズ_Click();
    sim().advance(200);
    EXPECT_EQ(shownColour(), Red);
    EXPECT_EQ(forms::store().消しゴム用Pic.Image().pixel(512, 384) | 0xff000000u, Red);
}

// "Save" writes the canvas as a new file and rebuilds the canvas's list: Page Up on the
// canvas reaches the new file in the same capture.
TEST_F(PagingTest, SaveThenPagingReachesTheNewFile)
{
    setScreenSize(QSize(1024, 768));
    QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
    saveColours({{"2024_0101_0000_00.bmp", Red}});
    sim().setLocalDateTime(QDateTime(QDate(2025, 6, 1), QTime(10, 0, 0)));
    sim().setDesktop(solid(QSize(1024, 768), Green));
    startProgram({{LineHotkeyHome, 1}});
    openCapture(ModeLine);
    canvas().キャプチャ中の設定画面表示();
    sim().settle();
    ASSERT_TRUE(paletteOpen());
    clickAt(windows::screenRect(palette().PicSave->hWnd()).center());
    sim().advance(200);
    EXPECT_FALSE(paletteOpen());
    EXPECT_EQ(files::listFileNames(programFolder() + QStringLiteral("/PicSave")),
              (QStringList{QStringLiteral("2024_0101_0000_00.bmp"), QStringLiteral("2025_0601_1000_00.bmp")}));
    EXPECT_EQ(canvas().List1.ListCount(), 2);
    pageUp();  // the first step of the capture: index 0
    EXPECT_EQ(shownColour(), Red);
    pageUp();
    EXPECT_EQ(shownColour(), Green);
}

// What waits behind a click on "Save" runs while the save lets pending input through, and
// may close the palette: a second click of a quick double-click (which saves and closes)
// or Ctrl. The first click's save then ends there, and the capture goes on in the tool's
// own unit.
TEST_F(PagingTest, InputQueuedBehindSaveMayCloseThePalette)
{
    struct Case {
        const char *name;
        bool secondClick;  // else Ctrl
        int pictures;
    };
    const Case cases[] = {
        {"double-click", true, 1},
        {"Ctrl", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setScreenSize(QSize(1024, 768));
        QDir(programFolder()).mkdir(QStringLiteral("PicSave"));
        startProgram({{LineHotkeyHome, 1}});
        openCapture(ModeFill);
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        ASSERT_TRUE(paletteOpen());
        sim().mouseMove(windows::screenRect(palette().PicSave->hWnd()).center());
        sim().mouseDown(1);
        sim().mouseUp(1);
        if (c.secondClick) {
            sim().mouseDown(1);
            sim().mouseUp(1);
        } else {
            sim().tapKey(VK_CONTROL);
        }
        sim().advance(200);
        EXPECT_FALSE(paletteOpen());
        ASSERT_TRUE(capturing());
        EXPECT_EQ(canvas().Picture1->ScaleMode(), 3);
        EXPECT_EQ(files::listFileNames(programFolder() + QStringLiteral("/PicSave")).size(),
                  qsizetype(c.pictures));
        restart();
    }
}

}  // namespace
}  // namespace capture

// The composed screen and its copies: the stacking order with its topmost band, the
// desktop under the windows, translucent windows, device contexts and Print Screen.

#include "runtime_fixture.h"

#include "platform/picture_box.h"

namespace runtime {
namespace {

TEST_F(Runtime, ScreenCopyStacksWindowsWithATopmostBand)
{
    sim().setDesktop(solid(QSize(1024, 768), Blue));
    PaintedWindow a(QStringLiteral("A"), QRect(100, 100, 200, 200), Red);
    PaintedWindow b(QStringLiteral("B"), QRect(200, 200, 200, 200), Green);
    PaintedWindow hidden(QStringLiteral("hidden"), QRect(0, 0, 50, 50), White);
    windows::setVisible(hidden.hwnd, false);

    struct Row {
        const char *name;
        std::function<void()> step;
        uint32_t overlap;  // the colour where A and B overlap
    };
    const Row rows[] = {
        {"the later raised window is on top", [] {}, Green},
        {"a topmost window is above the others", [&] { SetWindowPos(a.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, Red},
        {"raising a normal window leaves it under the topmost band", [&] { windows::raise(b.hwnd); }, Red},
        {"leaving the band puts it on top of the others", [&] { SetWindowPos(a.hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, Red},
        {"then a raise wins again", [&] { windows::raise(b.hwnd); }, Green},
        {"a hidden window is not drawn", [&] { ShowWindow(b.hwnd, SW_HIDE); }, Red},
    };
    for (const Row &row : rows) {
        row.step();
        HDC screen = GetDC(nullptr);
        const QImage &image = *screen->image;
        EXPECT_EQ(pixel(image, 250, 250), row.overlap) << row.name;
        EXPECT_EQ(pixel(image, 150, 150), Red) << row.name;
        EXPECT_EQ(pixel(image, 10, 10), Blue) << row.name;
        EXPECT_EQ(pixel(image, 1023, 767), Blue) << row.name;
        ReleaseDC(nullptr, screen);
    }
    // Nothing was moved or sized by the stacking calls.
    EXPECT_EQ(a.hwnd->rect, QRect(100, 100, 200, 200));
}

TEST_F(Runtime, DesktopIsGrabbedOnlyWhereNoOpaqueWindowCoversTheArea)
{
    struct CountingSim : SimBackend {
        int grabs = 0;
        void grabDesktop(QImage &into, QRect area, QPoint intoOrigin) override
        {
            ++grabs;
            SimBackend::grabDesktop(into, area, intoOrigin);
        }
    };
    struct Row {
        const char *name;
        QRect window;
        std::function<void(HWND)> setUp;
        QRect area;
        int grabs;
    };
    const QRect screen(0, 0, 1024, 768);
    const Row rows[] = {
        {"an opaque full-screen window", screen, [](HWND) {}, screen, 0},
        {"a window that does not claim to be opaque", screen, [](HWND w) { w->opaque = false; }, screen, 1},
        {"a translucent window", screen,
         [](HWND w) {
             SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) | WS_EX_LAYERED);
             SetLayeredWindowAttributes(w, 0, 200, LWA_ALPHA);
         },
         screen, 1},
        {"a layered window at full alpha", screen,
         [](HWND w) {
             SetWindowLongA(w, GWL_EXSTYLE, WS_EX_LAYERED);
             SetLayeredWindowAttributes(w, 0, 255, LWA_ALPHA);
         },
         screen, 0},
        {"a hidden window", screen, [](HWND w) { ShowWindow(w, SW_HIDE); }, screen, 1},
        {"a smaller window", QRect(0, 0, 1023, 768), [](HWND) {}, screen, 1},
        {"an area inside a small window", QRect(100, 100, 50, 50), [](HWND) {}, QRect(110, 110, 20, 20), 0},
    };
    for (const Row &row : rows) {
        CountingSim counting;
        platform::setBackend(&counting);
        {
            PaintedWindow window(QStringLiteral("W"), row.window, Red);
            row.setUp(window.hwnd);
            QImage target = solid(QSize(1024, 768), Black);
            windows::composeScreen(target, row.area);
            EXPECT_EQ(counting.grabs, row.grabs) << row.name;
        }
        platform::setBackend(&sim());
    }
}

TEST_F(Runtime, TranslucentWindowIsBlendedWithItsConstantAlpha)
{
    const uint32_t desktop = 0xff2050f0u, window = 0xfff0a010u;
    sim().setDesktop(solid(QSize(1024, 768), desktop));
    PaintedWindow w(QStringLiteral("toolbar"), QRect(10, 10, 150, 38), window);
    EXPECT_EQ(SetLayeredWindowAttributes(w.hwnd, 0, 128, LWA_ALPHA), 0) << "not layered yet";
    SetWindowLongA(w.hwnd, GWL_EXSTYLE, GetWindowLongA(w.hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    for (int alpha : {0, 1, 77, 128, 254, 255}) {
        ASSERT_EQ(SetLayeredWindowAttributes(w.hwnd, 0, BYTE(alpha), LWA_ALPHA), 1);
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(pixel(*screen->image, 20, 20), referenceBlend(window, desktop, alpha)) << "alpha " << alpha;
        EXPECT_EQ(pixel(*screen->image, 5, 5), desktop) << "alpha " << alpha;
        ReleaseDC(nullptr, screen);
    }
}

TEST_F(Runtime, FormWithoutAPainterIsRenderedFromItsWidget)
{
    sim().setDesktop(solid(QSize(1024, 768), Blue));
    ProbeForm form;
    form.background = QColor(0x12, 0x34, 0x56);
    form.showAt(QRect(300, 200, 40, 30));
    HDC screen = GetDC(nullptr);
    const QImage &image = *screen->image;
    struct Row {
        const char *name;
        QPoint at;
        uint32_t colour;
    };
    const Row rows[] = {
        {"top-left corner", {300, 200}, 0xff123456u},
        {"bottom-right corner", {339, 229}, 0xff123456u},
        {"left of it", {299, 210}, Blue},
        {"below it", {310, 230}, Blue},
        {"right of it", {340, 210}, Blue},
    };
    for (const Row &row : rows)
        EXPECT_EQ(pixel(image, row.at.x(), row.at.y()), row.colour) << row.name;
    ReleaseDC(nullptr, screen);
    form.Unload();
}

TEST_F(Runtime, ScreenDcCopiesWhatTheUserSeesIntoASurface)
{
    const QImage desktop = numbered(1024, 768);
    sim().setDesktop(desktop);
    PaintedWindow w(QStringLiteral("W"), QRect(50, 40, 30, 20), Red);
    QImage surface = solid(QSize(120, 90), Grey);
    DeviceContext dc{&surface};

    HDC screen = GetDC(nullptr);
    const uchar *firstBuffer = screen->image->constBits();
    ASSERT_EQ(BitBlt(&dc, 0, 0, 120, 90, screen, 20, 10, SRCCOPY), 1);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const QPoint s(x + 20, y + 10);
            const uint32_t expected = w.hwnd->rect.contains(s) ? Red : pixel(desktop, s.x(), s.y());
            ASSERT_EQ(pixel(surface, x, y), expected) << x << "," << y;
        }
    HDC again = GetDC(nullptr);
    EXPECT_EQ(again->image->constBits(), firstBuffer) << "the screen copy is reused";
    ReleaseDC(nullptr, again);
}

// The screen composed straight into a hidden buffer leaves exactly what a block copy from
// the screen's DC leaves there, inside the block and around it.
TEST_F(Runtime, ComposingTheScreenIntoABufferMatchesACopyFromTheScreenDc)
{
    sim().setDesktop(numbered(1024, 768));
    PaintedWindow w(QStringLiteral("W"), QRect(50, 40, 30, 20), Red);
    const struct {
        const char *name;
        QRect block;
    } rows[] = {
        {"the whole screen", QRect(0, 0, 1024, 768)},
        {"a block over the window", QRect(45, 35, 41, 31)},
        {"a block past the screen's corner", QRect(1000, 750, 100, 100)},
        {"an empty block", QRect(10, 10, 0, 5)},
    };
    for (const auto &row : rows) {
        PictureBox composed(PictureBox::Kind::Hidden);
        PictureBox copied(PictureBox::Kind::Hidden);
        for (PictureBox *box : {&composed, &copied}) {
            box->Move(0, 0, 1024 * 15, 768 * 15);
            box->setPicture(solid(QSize(1024, 768), Grey));
        }
        const QRect &b = row.block;
        EXPECT_EQ(composeScreenInto(composed.hDC(), b.x(), b.y(), b.width(), b.height()), 1) << row.name;
        HDC screen = GetDC(nullptr);
        BitBlt(copied.hDC(), b.x(), b.y(), b.width(), b.height(), screen, b.x(), b.y(), SRCCOPY);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(composed.Image(), copied.Image()) << row.name;
    }
}

TEST_F(Runtime, DeviceContextOperations)
{
    const QImage source = numbered(8, 8);
    // The destination: grey with a white column at x = 8 that stops a fill.
    auto base = [](int x, int) { return x == 8 ? White : Grey; };
    auto src = [&](int x, int y) { return pixel(source, x, y); };
    struct Row {
        const char *name;
        std::function<BOOL(HDC dst, HDC src)> operation;
        BOOL result;
        std::function<uint32_t(int x, int y)> expected;
    };
    const Row rows[] = {
        {"BitBlt copies a block",
         [](HDC d, HDC s) { return BitBlt(d, 2, 3, 4, 4, s, 1, 1, SRCCOPY); }, 1,
         [&](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 7 ? src(x - 1, y - 2) : base(x, y); }},
        {"BitBlt clips at the destination's edge",
         [](HDC d, HDC s) { return BitBlt(d, 14, 13, 5, 5, s, 0, 0, SRCCOPY); }, 1,
         [&](int x, int y) { return x >= 14 && y >= 13 && y < 16 ? src(x - 14, y - 13) : base(x, y); }},
        {"BitBlt with another raster operation fails",
         [](HDC d, HDC s) { return BitBlt(d, 0, 0, 4, 4, s, 0, 0, 0x00EE0086); }, 0,
         [&](int x, int y) { return base(x, y); }},
        {"StretchBlt doubles",
         [](HDC d, HDC s) { return StretchBlt(d, 0, 0, 8, 8, s, 2, 2, 4, 4, SRCCOPY); }, 1,
         [&](int x, int y) { return x < 8 && y < 8 ? src(2 + x / 2, 2 + y / 2) : base(x, y); }},
        {"AlphaBlend takes the constant alpha from byte 2 and ignores the alpha format",
         [](HDC d, HDC s) { return AlphaBlend(d, 1, 1, 6, 6, s, 0, 0, 6, 6, (1u << 24) | (64u << 16)); }, 1,
         [&](int x, int y) {
             return x >= 1 && x < 7 && y >= 1 && y < 7 ? referenceBlend(src(x - 1, y - 1), base(x, y), 64) : base(x, y);
         }},
        {"AlphaBlend fails for a source block outside the source",
         [](HDC d, HDC s) { return AlphaBlend(d, 0, 0, 4, 4, s, 6, 6, 4, 4, 128u << 16); }, 0,
         [&](int x, int y) { return base(x, y); }},
        {"ExtFloodFill without an owner fills black up to the other colour",
         [](HDC d, HDC) { return ExtFloodFill(d, 3, 3, colorrefFromPixel(Grey), FLOODFILLSURFACE); }, 1,
         [&](int x, int y) { return x < 8 ? Black : base(x, y); }},
        {"ExtFloodFill fails where the pixel has another colour",
         [](HDC d, HDC) { return ExtFloodFill(d, 3, 3, RGB(255, 0, 0), FLOODFILLSURFACE); }, 0,
         [&](int x, int y) { return base(x, y); }},
    };
    for (const Row &row : rows) {
        QImage destination(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                reinterpret_cast<uint32_t *>(destination.scanLine(y))[x] = base(x, y);
        QImage sourceCopy = source;
        DeviceContext dst{&destination}, srcDc{&sourceCopy};
        EXPECT_EQ(row.operation(&dst, &srcDc), row.result) << row.name;
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                wrong += pixel(destination, x, y) != row.expected(x, y);
        EXPECT_EQ(wrong, 0) << row.name;
    }

    QImage image = solid(QSize(4, 4), 0xff102030u);
    DeviceContext dc{&image};
    EXPECT_EQ(GetPixel(&dc, 1, 1), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(&dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(&dc, -1, 0), CLR_INVALID);
}

TEST_F(Runtime, PrintScreenPutsTheScreenOnTheClipboard)
{
    sim().setDesktop(numbered(1024, 768));
    PaintedWindow w(QStringLiteral("W"), QRect(500, 300, 100, 100), Green);
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::GetFormat(Clipboard::vbCFBitmap));

    keybd_event(VK_SNAPSHOT, 0, 0, 0);
    ASSERT_TRUE(Clipboard::GetFormat(Clipboard::vbCFBitmap));
    const QImage copied = Clipboard::GetData(Clipboard::vbCFBitmap);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(copied, *screen->image);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixel(copied, 550, 350), Green);
    EXPECT_TRUE(sim().sentKeys.empty()) << "the system's part is played, not a key sent";

    Clipboard::Clear();
    keybd_event(VK_SNAPSHOT, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(Clipboard::GetFormat(Clipboard::vbCFBitmap)) << "a release copies nothing";

    keybd_event(VK_LMENU, 0, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_LMENU, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(sim().sentKeys, (std::vector<std::pair<int, bool>>{{VK_LMENU, false}, {VK_LMENU, true}}));
}

}  // namespace
}  // namespace runtime

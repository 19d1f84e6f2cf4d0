// Forms over the window services: loading and unloading, geometry in twips, popup
// menus, the tray icon, dragging by the body and the cursor's confinement.

#include "runtime_fixture.h"

namespace runtime {
namespace {

TEST_F(Runtime, FormLoadAndUnloadWithCancel)
{
    ProbeForm form;
    form.Load();
    // A second Load on a loaded form does nothing, so the log below holds each entry once.
    form.Load();
    EXPECT_EQ(form.ownLog, (std::vector<std::string>{"createControls with widget", "Form_Load"}));
    EXPECT_EQ(form.windowAtLoad, form.hWnd()) << "the window exists when Form_Load runs";
    HWND hwnd = form.hWnd();
    // The QPointer turns null when the widget is deleted, which lets the test check for deletion
    // without touching the dead object.
    QPointer<QWidget> widget = form.widget();
    EXPECT_EQ(hwnd->widget, widget.data());

    // The probe now sets cancel to -1 in Form_Unload; Unload then returns false and leaves form
    // and window in place.
    form.cancelUnload = true;
    EXPECT_FALSE(form.Unload());
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(windows::isWindow(hwnd));

    form.cancelUnload = false;
    form.ownLog.clear();
    SendMessageA(hwnd, WM_CLOSE, 0, 0);  // the close box
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(windows::isWindow(hwnd));
    EXPECT_TRUE(widget.isNull());
    // The entry lacks " window": by the time destroyControls runs the window is already gone,
    // while the widget still exists.
    EXPECT_EQ(form.ownLog, (std::vector<std::string>{"Form_Unload", "destroyControls widget"}));
    EXPECT_TRUE(form.Unload()) << "unloading an unloaded form is nothing";

    // The same object can be loaded again after an unload.
    form.ownLog.clear();
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.ownLog.back(), "Form_Load") << "Show loads";
    form.Unload();
}

TEST_F(Runtime, FormGeometryIsInTwips)
{
    struct Row {
        const char *name;
        int32_t twips;
        int pixels;
    };
    // A pixel is 15 twips and values round to the nearest pixel: 7 / 15 gives 0, 8 / 15 gives 1,
    // and 1000 / 15 = 66.7 gives 67.
    const Row rows[] = {
        {"zero", 0, 0}, {"under half a pixel", 7, 0}, {"over half a pixel", 8, 1},
        {"a toolbar's width", 2250, 150}, {"not a whole pixel", 1000, 67}, {"above the screen", -9000, -600},
    };
    ProbeForm form;
    for (const Row &row : rows) {
        form.setLeft(row.twips);
        form.setTop(row.twips);
        form.setWidth(std::abs(row.twips));
        EXPECT_EQ(form.hWnd()->rect.topLeft(), QPoint(row.pixels, row.pixels)) << row.name;
        EXPECT_EQ(form.hWnd()->rect.width(), std::abs(row.pixels)) << row.name;
        // The position is held in whole pixels, so reading back can differ from what was set: 1000
        // twips come back as 67 * 15 = 1005.
        EXPECT_EQ(form.Left(), row.pixels * 15) << row.name;
    }
    // In pixels this is x 10, y 20, width 150, height 38. RECT's right and bottom are exclusive,
    // hence 10 + 150 = 160 and 20 + 38 = 58.
    form.Move(150, 300, 2250, 570);
    RECT rect;
    ASSERT_EQ(GetWindowRect(form.hWnd(), &rect), 1);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 160);
    EXPECT_EQ(rect.bottom, 58);
    EXPECT_EQ(Screen::Width(), 1024 * 15);
    EXPECT_EQ(Screen::Height(), 768 * 15);
    form.Unload();
}

TEST_F(Runtime, PopupMenuRunsTheChosenItem)
{
    struct Row {
        const char *name;
        // A zero-based index into the items, counting the separator; -1 stands for a menu closed
        // without a choice.
        int choice;
        std::string ran;
    };
    const Row rows[] = {
        {"the first item", 0, "show"},
        {"the last item", 3, "exit"},
        {"a separator does nothing", 2, ""},
        {"a dismissed menu does nothing", -1, ""},
        {"an index past the end does nothing", 4, ""},
    };
    ProbeForm form;
    form.showAt(QRect(0, 0, 10, 10));
    for (const Row &row : rows) {
        std::string ran;
        // The separator carries an action too, so an empty result proves that PopupMenu refuses to
        // run it.
        const std::vector<MenuItem> items = {
            {QStringLiteral("表示"), [&] { ran = "show"; }},
            {QStringLiteral("消す"), [&] { ran = "hide"; }},
            {QStringLiteral("-"), [&] { ran = "separator"; }},
            {QStringLiteral("終了"), [&] { ran = "exit"; }},
        };
        // The choice must be queued beforehand, because PopupMenu has already run the chosen
        // action when it returns.
        sim().queuePopupChoice(row.choice);
        form.PopupMenu(items);
        EXPECT_EQ(ran, row.ran) << row.name;
    }
    // Dismissed menus are recorded as well, one entry a row.
    ASSERT_EQ(sim().popupMenus.size(), std::size(rows));
    EXPECT_EQ(sim().popupMenus[0], (QStringList{QStringLiteral("表示"), QStringLiteral("消す"), QStringLiteral("-"), QStringLiteral("終了")}));
    form.Unload();
}

TEST_F(Runtime, TrayIconReportsToItsWindowAsAMouseMove)
{
    ProbeForm form;
    form.Load();
    NOTIFYICONDATAA data;
    data.cbSize = 88;
    data.hWnd = form.hWnd();
    data.uID = 5;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // The icon's events reach the window under this message number, so the form receives them
    // through Form_MouseMove.
    data.uCallbackMessage = WM_MOUSEMOVE;
    std::strcpy(data.szTip, "Inkveil");
    ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
    ASSERT_EQ(sim().trayIcons.count(5), 1u);
    EXPECT_EQ(sim().trayIcons.at(5).tip, QStringLiteral("Inkveil"));
    EXPECT_FALSE(sim().trayIcons.at(5).icon.isNull()) << "a default icon stands in";

    sim().trayMouse(5, 513);
    ASSERT_EQ(form.mouse.size(), 1u);
    EXPECT_EQ(form.mouse[0].kind, 'M');
    // The event's value arrives in the place of the x coordinate and is scaled from pixels to
    // twips like one: 513 becomes 7695. A handler has to divide by 15 to get it back.
    EXPECT_EQ(form.mouse[0].x, 513 * 15);

    // Removal finds the icon by its window and uID.
    NOTIFYICONDATAA removal;
    removal.cbSize = 88;
    removal.hWnd = form.hWnd();
    removal.uID = 5;
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &removal), 1);
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &removal), 1) << "removing a missing icon is harmless";
    form.Unload();
}

TEST_F(Runtime, DragByTheBodyMovesTheWindowUntilTheButtonIsUp)
{
    ProbeForm form;
    form.showAt(QRect(100, 100, 150, 38));
    int ticks = 0;
    Timer timer([&] { ++ticks; });
    timer.setInterval(10);
    timer.setEnabled(true);
    sim().mouseMove(QPoint(120, 110));
    sim().mouseDown(1);
    sim().settle();
    ASSERT_EQ(windows::capture(), form.hWnd());
    // The moves and the release are scheduled before the drag starts, because the SendMessageA
    // call below does not return until the button is up. The move at 80 ms falls after the release
    // and must not shift the window.
    sim().schedule(20, [&] { sim().mouseMove(QPoint(170, 160)); });
    sim().schedule(40, [&] { sim().mouseMove(QPoint(220, 130)); });
    sim().schedule(60, [&] { sim().mouseUp(1); });
    sim().schedule(80, [&] { sim().mouseMove(QPoint(0, 0)); });
    // Counted after settle(), so the press itself is already included.
    const size_t eventsBefore = form.mouse.size();
    const qint64 start = sim().monotonicMs();

    // The press gave the form the capture, which is let go before the window is asked to drag
    // itself by its caption.
    ReleaseCapture();
    SendMessageA(form.hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    EXPECT_EQ(sim().monotonicMs() - start, 60) << "returns at the release";
    // The cursor went from (120, 110) to (220, 130) by the release, and the window moves by the
    // same (100, 20) from (100, 100).
    EXPECT_EQ(form.hWnd()->rect, QRect(200, 120, 150, 38));
    EXPECT_EQ(form.mouse.size(), eventsBefore) << "the drag's mouse messages are consumed";
    // At 10 ms apart, five ticks fit before the release at 60 ms.
    EXPECT_EQ(ticks, 5) << "timers keep running during the drag";
    EXPECT_EQ(windows::capture(), nullptr);

    // Without the left button down there is nothing to drag.
    SendMessageA(form.hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    // The simulated clock has not advanced, so the call returned without waiting for input.
    EXPECT_EQ(sim().monotonicMs() - start, 60);
    form.Unload();
}

TEST_F(Runtime, CursorStaysInsideTheScreenAndTheConfinement)
{
    struct Row {
        const char *name;
        std::optional<RECT> confinement;
        QPoint requested, expected;
    };
    // The far edges are exclusive: a confinement ending at (200, 150) stops the cursor at (199,
    // 149), and the 1024 x 768 screen stops it at (1023, 767). The last row's rectangle reaches
    // past the screen, so the screen's edge decides.
    const Row rows[] = {
        {"free inside the screen", std::nullopt, {500, 400}, {500, 400}},
        {"free past the screen's edges", std::nullopt, {-5, 5000}, {0, 767}},
        {"confined past the corner", RECT{100, 100, 200, 150}, {500, 500}, {199, 149}},
        {"confined before the corner", RECT{100, 100, 200, 150}, {0, 0}, {100, 100}},
        {"a confinement is cut to the screen", RECT{1000, 700, 2000, 2000}, {1500, 1500}, {1023, 767}},
    };
    for (const Row &row : rows) {
        if (row.confinement)
            ClipCursor(&*row.confinement);
        else
            ClipCursor(nullptr);
        SetCursorPos(row.requested.x(), row.requested.y());
        POINT p;
        ASSERT_EQ(GetCursorPos(&p), 1);
        EXPECT_EQ(QPoint(p.x, p.y), row.expected) << row.name;
    }
    ClipCursor(nullptr);
    // Passing null leaves no confinement at all, rather than one the size of the screen.
    EXPECT_FALSE(sim().confinement.has_value());
}

}  // namespace
}  // namespace runtime

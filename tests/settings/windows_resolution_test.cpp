// The windows at the display's resolution: at 192 dpi the toolbar, the settings dialog
// and the palette, and every control in them, are their 96-dpi selves at twice the size;
// at 144 dpi at one and a half times. The canvas keeps the screen's device pixels.

#include "settings_fixture.h"

#include "palette/form4.h"

#include <QWidget>

#include <cmath>
#include <vector>

namespace settings_test {
namespace {

// Every widget of a window, in the order the toolkit keeps them, with its rectangle in
// the window's pixels; its name says which it is.
struct Part {
    QString name;
    QRect rect;
};

std::vector<Part> partsOf(QWidget *window)
{
    std::vector<Part> parts{{QStringLiteral("window"), QRect(QPoint(0, 0), window->size())}};
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // A combo box's list is a window of its own, shown only while it is open; the
        // tab row's scroll buttons are never needed.
        if (child->window() != window || !child->isVisibleTo(window))
            continue;
        parts.push_back({child->objectName() + QLatin1Char('/') + QLatin1String(child->metaObject()->className()),
                         QRect(child->mapTo(window, QPoint(0, 0)), child->size())});
    }
    return parts;
}

struct Windows {
    std::vector<Part> toolbar, dialog, palette;
    QSize canvasPicture;
};

class WindowsResolutionTest : public SettingsTest {
protected:
    void TearDown() override
    {
        SettingsTest::TearDown();
        Screen::setDotsPerInch(96);
    }

    // The program started afresh at `dpi`: the toolbar, the dialog and, in a capture, the
    // palette, each looked at as it opens.
    Windows windowsAt(int dpi)
    {
        restart();
        Screen::setDotsPerInch(dpi);
        Windows seen;
        startWith({{LineHome, 1}, {3, 100}, {4, 100}});
        seen.toolbar = partsOf(toolbar().widget());
        openDialog();
        seen.dialog = partsOf(dialog().widget());
        dialog().Unload();
        sim().settle();
        openCapture();
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        EXPECT_TRUE(paletteOpen());
        if (paletteOpen())
            seen.palette = partsOf(palette().widget());
        seen.canvasPicture = canvas().Picture1->Image().size();
        return seen;
    }
};

// Whether `big` is `small` at `scale` times its place and size, within `slack` pixels.
bool scaledFrom(QRect small, QRect big, double scale, int slack)
{
    const auto near = [&](int a, int b) { return std::abs(int(std::lround(a * scale)) - b) <= slack; };
    return near(small.x(), big.x()) && near(small.y(), big.y()) && near(small.width(), big.width())
        && near(small.height(), big.height());
}

TEST_F(WindowsResolutionTest, EveryControlGrowsWithTheDisplay)
{
    const Windows at96 = windowsAt(96);
    ASSERT_EQ(at96.toolbar.front().rect.size(), QSize(150, 38));
    ASSERT_EQ(at96.dialog.front().rect.size(), QSize(220, 296));
    ASSERT_EQ(at96.palette.front().rect.size(), QSize(194, 308));
    struct Row {
        const char *name;
        int dpi;
        double scale;
        int slack;
    };
    const Row rows[] = {
        // A control's place rounds to whole pixels once for itself and once for the frame
        // it lies in.
        {"192 dpi", 192, 2.0, 2},
        {"144 dpi", 144, 1.5, 3},
    };
    for (const Row &row : rows) {
        const Windows seen = windowsAt(row.dpi);
        for (const auto &[what, small, big] :
             {std::tuple{"toolbar", &at96.toolbar, &seen.toolbar}, std::tuple{"dialog", &at96.dialog, &seen.dialog},
              std::tuple{"palette", &at96.palette, &seen.palette}}) {
            ASSERT_EQ(small->size(), big->size()) << row.name << " " << what;
            for (size_t i = 0; i < small->size(); ++i) {
                const Part &a = (*small)[i];
                const Part &b = (*big)[i];
                ASSERT_EQ(a.name, b.name) << row.name << " " << what;
                EXPECT_TRUE(scaledFrom(a.rect, b.rect, row.scale, row.slack))
                    << row.name << " " << what << " " << a.name.toStdString() << ": " << a.rect.x() << ","
                    << a.rect.y() << " " << a.rect.width() << "x" << a.rect.height() << " became " << b.rect.x()
                    << "," << b.rect.y() << " " << b.rect.width() << "x" << b.rect.height();
            }
        }
        // The canvas is the screen in device pixels at every resolution.
        EXPECT_EQ(seen.canvasPicture, sim().screenSize()) << row.name;
    }
}

// With no remembered place the palette opens below the centre by the design's allowance;
// grown at 192 dpi it is taller than that allowance, and on a projector's 768 lines the
// default would start above the top edge.
TEST_F(WindowsResolutionTest, ThePalettesDefaultPlaceStaysOnASmallScreen)
{
    for (const int dpi : {96, 144, 192}) {
        restart();
        Screen::setDotsPerInch(dpi);
        startWith({{LineHome, 1}});
        openCapture();
        canvas().キャプチャ中の設定画面表示();
        sim().settle();
        ASSERT_TRUE(paletteOpen()) << dpi;
        const QRect place = palette().widget()->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), sim().screenSize()).contains(place))
            << dpi << " dpi: palette at " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height();
    }
}

}  // namespace
}  // namespace settings_test

#pragma once
// What the tests of the form runtime share: colours and pictures that show where each
// pixel came from, the reference blend, a window painted in one colour, a form that
// records what happens to it, and the fixture that takes away every window a test made.

#include "../support/pixel_probe.h"
#include "../support/sim_app.h"

#include "platform/forms.h"
#include "platform/win32.h"
#include "platform/windows.h"
#include "raster/raster.h"

#include <QDir>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

using platform::SimBackend;

constexpr uint32_t Blue = 0xff0000ffu;
constexpr uint32_t Red = 0xffff0000u;
constexpr uint32_t Green = 0xff00ff00u;
constexpr uint32_t Grey = 0xff808080u;
constexpr uint32_t White = 0xffffffffu;
constexpr uint32_t Black = 0xff000000u;

inline uint32_t pixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const uint32_t *>(image.constScanLine(y))[x];
}

// Every pixel its own colour, so a copy shows where each pixel came from.
inline QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t *>(image.scanLine(y))[x] = 0xff000000u | uint32_t(y << 12) | uint32_t(x);
    return image;
}

inline QImage solid(QSize size, uint32_t colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The blend every translucent path must produce, per channel, in floating point.
inline uint32_t referenceBlend(uint32_t source, uint32_t destination, int alpha)
{
    uint32_t result = 0xff000000u;
    for (int shift : {0, 8, 16}) {
        const double s = (source >> shift) & 0xff, d = (destination >> shift) & 0xff;
        result |= uint32_t(std::lround(s * alpha / 255.0 + d * (255 - alpha) / 255.0)) << shift;
    }
    return result;
}

// A top-level window that paints itself in one colour; destroyed with its owner.
struct PaintedWindow {
    HWND hwnd;
    PaintedWindow(const QString &name, QRect rect, uint32_t colour)
        : hwnd(windows::createWindow(name))
    {
        windows::setRect(hwnd, rect);
        HWND self = hwnd;
        hwnd->paintInto = [self, colour](QImage &target, QPoint origin, QRect area) {
            raster::fillRect(raster::viewOf(target), QRect(origin, self->rect.size()) & area, colour);
        };
        windows::setVisible(hwnd, true);
        windows::raise(hwnd);
    }
    ~PaintedWindow() { windows::destroyWindow(hwnd); }
    PaintedWindow(const PaintedWindow &) = delete;
    PaintedWindow &operator=(const PaintedWindow &) = delete;
};

// A form that records what happens to it.
class ProbeForm : public Form {
public:
    explicit ProbeForm(QString name = QStringLiteral("Probe")) : Form(std::move(name)) {}

    struct MouseEvent {
        char kind;  // 'D'own, 'M'ove, 'U'p
        int16_t button;
        int16_t shift;
        float x, y;
    };
    std::vector<MouseEvent> mouse;
    std::vector<std::pair<int16_t, int16_t>> keys;  // (key code, shift)
    std::vector<std::string> *log = &ownLog;
    std::vector<std::string> ownLog;
    bool cancelUnload = false;
    QColor background;
    HWND windowAtLoad = nullptr;

    void Form_Load() override
    {
        windowAtLoad = hWnd();
        log->push_back("Form_Load");
    }
    void Form_Unload(int16_t &cancel) override
    {
        log->push_back("Form_Unload");
        if (cancelUnload)
            cancel = -1;
    }
    void Form_MouseDown(int16_t button, int16_t shift, float x, float y) override
    {
        mouse.push_back({'D', button, shift, x, y});
        log->push_back("Form_MouseDown");
    }
    void Form_MouseMove(int16_t button, int16_t shift, float x, float y) override
    {
        mouse.push_back({'M', button, shift, x, y});
    }
    void Form_MouseUp(int16_t button, int16_t shift, float x, float y) override
    {
        mouse.push_back({'U', button, shift, x, y});
    }
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override { keys.emplace_back(keyCode, shift); }

    // Places the form at a rectangle in pixels and shows it.
    void showAt(QRect pixels)
    {
        Move(pixels.x() * 15, pixels.y() * 15, pixels.width() * 15, pixels.height() * 15);
        Show();
    }

protected:
    void createControls() override
    {
        log->push_back(std::string("createControls") + (widget() ? " with widget" : ""));
        if (background.isValid()) {
            QPalette palette = widget()->palette();
            palette.setColor(QPalette::Window, background);
            widget()->setPalette(palette);
            widget()->setAutoFillBackground(true);
        }
    }
    void destroyControls() override
    {
        log->push_back(std::string("destroyControls") + (windows::isWindow(windowAtLoad) ? " window" : "")
                       + (widget() ? " widget" : ""));
    }
    Qt::WindowFlags windowFlags() const override { return Qt::Window | Qt::FramelessWindowHint; }
};

// Each test takes away every window it made, so that none shows in the next one's screen.
class Runtime : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        m_before = windows::stackingOrder();
    }
    void TearDown() override
    {
        std::vector<HWND> left;
        for (HWND hwnd : windows::stackingOrder())
            if (std::find(m_before.begin(), m_before.end(), hwnd) == m_before.end())
                left.push_back(hwnd);
        EXPECT_TRUE(left.empty()) << "the test left windows behind";
        for (HWND hwnd : left)
            windows::destroyWindow(hwnd);
        SimTest::TearDown();
    }

private:
    std::vector<HWND> m_before;
};

}  // namespace runtime

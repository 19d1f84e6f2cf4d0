#pragma once
// A capture canvas in the simulation, opened the way the toolbar opens it, with small
// helpers to drive it with simulated input and to build the pictures a test expects.

#include "canvas_session.h"
#include "sim_app.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "palette/form4.h"
#include "platform/forms.h"
#include "platform/picture_box.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace drawing {

constexpr QSize ScreenSize(320, 240);

inline uint32_t rgb(int r, int g, int b)
{
    return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A capture with a different colour in nearly every pixel, so that a figure drawn in
// the wrong place or left behind by a band shows.
inline QImage patternedCapture(QSize size = ScreenSize)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, rgb((x * 37 + y * 11) & 0xff, ((x * 5) ^ (y * 3)) & 0xff,
                                     (x + y * 7) & 0xff));
    return image;
}

inline QImage uniformCapture(uint32_t colour, QSize size = ScreenSize)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline uint32_t pixelAt(const QImage &image, QPoint p)
{
    return image.pixel(p) | 0xff000000u;
}

// Equal images, or the number of differing pixels and the first of them.
inline ::testing::AssertionResult sameImage(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) | 0xff000000u) != (expected.pixel(x, y) | 0xff000000u)) {
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << differing << " pixels differ, the first at (" << first.x() << ", " << first.y()
        << "): " << std::hex << (actual.pixel(first) | 0xff000000u) << " instead of "
        << (expected.pixel(first) | 0xff000000u);
}

// A hidden picture box holding `picture`, in twips, to draw the figures a test expects
// with the same primitives the canvas uses.
inline std::unique_ptr<PictureBox> referenceBox(const QImage &picture, int16_t drawWidth)
{
    auto box = std::make_unique<PictureBox>(PictureBox::Kind::Hidden);
    box->AutoSize = true;
    box->setPicture(picture);
    box->setScaleMode(1);
    box->DrawWidth = drawWidth;
    return box;
}

inline float twips(int pixels) { return float(pixels * twipsPerPixel()); }

class CanvasTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        setScreenSize(screenSize());
        canvas_session::resetState(screenSize());
    }

    // The simulated screen; a fixture that needs another overrides it.
    virtual QSize screenSize() const { return ScreenSize; }

    void TearDown() override
    {
        canvas_session::close();
        SimTest::TearDown();
    }

    // As the toolbar starts a capture: the starting picture into the store, then the
    // canvas loaded and shown.
    void openCanvas(int16_t mode, const QImage &capture)
    {
        canvas_session::open(sim(), mode, capture);
    }

    Form2 &canvas() { return *forms::Form2; }
    PictureBox &box() { return *forms::Form2->Picture1; }
    QImage visible() { return box().surface().copy(); }

    // Real simulated input through the window: the cursor, then the button, each
    // delivered as the system would.
    void moveTo(QPoint p) { canvas_session::moveTo(sim(), p); }
    void press(int button = 1) { canvas_session::press(sim(), button); }
    void release(int button = 1) { canvas_session::release(sim(), button); }
    void drag(QPoint from, std::initializer_list<QPoint> path, int button = 1)
    {
        moveTo(from);
        press(button);
        for (QPoint p : path)
            moveTo(p);
        release(button);
    }
};

}  // namespace drawing

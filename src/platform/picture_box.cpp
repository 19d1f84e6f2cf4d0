#include "platform/picture_box.h"

#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/qt_input.h"
#include "platform/windows.h"

#include <QBackingStore>
#include <QCursor>
#include <QWindow>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QVariant>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int16_t ScalePixels = 3;

// Pixel coordinates far outside any surface are held here so that the conversion to int
// stays defined; the raster operations clip exactly whatever lies inside this range.
constexpr double CoordinateLimit = double(1 << 30);

int toPixel(double v)
{
    return raster::nearest(std::clamp(v, -CoordinateLimit, CoordinateLimit));
}

bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// Mouse messages carry Shift and Ctrl in wParam but not Alt, which the events report too.
bool altDown()
{
    return platform::hasBackend() && platform::input().isKeyDown(VK_MENU);
}

QImage inSurfaceFormat(const QImage &picture)
{
    return picture.format() == QImage::Format_RGB32
               ? picture
               : picture.convertToFormat(QImage::Format_RGB32);
}

// Fills `image` with one colour: in place when nobody else holds its pixels, else on a
// new buffer, so that pixels about to be overwritten are never copied first.
void fillImage(QImage &image, QSize size, uint32_t colour)
{
    if (image.size() == size && image.isDetached() && !image.isNull())
        raster::fillRect(raster::viewOf(image), image.rect(), colour);
    else
        image = raster::makeSurface(size.width(), size.height(), colour);
}

QImage resized(const QImage &old, int width, int height, uint32_t fill)
{
    QImage image = raster::makeSurface(width, height, fill);
    if (!image.isNull() && !old.isNull())
        raster::copyBlock(raster::viewOf(image), 0, 0, raster::constViewOf(old), 0, 0, old.width(),
                          old.height());
    return image;
}

// The top-level widget's property naming the picture (its cache key) prepaintWindow wrote
// into the window's backing store. The first paint reads and clears it.
constexpr const char *PrepaintedFrame = "inkveilPrepaintedFrame";

// The store's image when it is a plain image whose pixels are a surface's: 32 bits a
// pixel, one device pixel per pixel. (The X11 store of an opaque window is premultiplied
// ARGB whose alpha the server ignores.)
QImage *plainStoreImage(QPaintDevice *device)
{
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if (image->isNull() || image->devicePixelRatio() != 1.0
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    return image;
}

}  // namespace

void prepaintWindow(QWidget &window, QSize size, const QImage &frame)
{
    window.setProperty(PrepaintedFrame, QVariant());
    QBackingStore *store = window.backingStore();
    // Where a window pixel is not a device pixel the toolkit sizes its store itself.
    if (!store || size.isEmpty() || window.devicePixelRatio() != 1.0)
        return;
    const bool fresh = store->size() != size;
    // A window with an alpha channel has its store cleared before each paint, so a frame
    // written ahead would not survive until the first one.
    const QWindow *handle = window.windowHandle();
    const bool writeFrame = !frame.isNull() && frame.size() == size
                            && frame.format() == QImage::Format_RGB32 && handle
                            && !handle->format().hasAlpha()
                            && !window.testAttribute(Qt::WA_TranslucentBackground);
    if (!fresh && !writeFrame)
        return;
    if (fresh)
        store->resize(size);
    // Sized only: the frame written later makes the pages, which spreads a first showing's
    // work over both waits of a capture.
    if (!writeFrame)
        return;
    const QRect all(QPoint(0, 0), size);
    store->beginPaint(all);
    QImage *image = plainStoreImage(store->paintDevice());
    if (image && image->size() == size) {
        const raster::PixelView target{reinterpret_cast<uint32_t *>(image->bits()), image->width(),
                                       image->height(), int(image->bytesPerLine() / 4)};
        raster::copyBlock(target, 0, 0, raster::constViewOf(frame), 0, 0, size.width(),
                          size.height());
        window.setProperty(PrepaintedFrame, QVariant::fromValue(frame.cacheKey()));
    }
    store->endPaint();
}

// ---- The view ------------------------------------------------------------------------

// Shows the visible surface and hands real input to the window registry in screen
// coordinates, where it takes the same road as simulated input.
class PictureBox::View final : public QWidget {
public:
    View(PictureBox *box, QWidget *parent) : QWidget(parent), m_box(box)
    {
        // The surface covers the whole widget, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // A picture box takes keys, never text: with the keyboard on it, no input method
        // may open its preedit or candidate window over the picture (the canvas's).
        setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    ~View() override
    {
        // The parent widget may be torn down before the box: leave no dangling pointers.
        if (m_box)
            m_box->forgetView();
    }

    // The box is going while this view may be inside one of its own events (a key that
    // ends the capture): the view stops showing it and goes when the event is over.
    void leaveBox()
    {
        m_box = nullptr;
        hide();
        deleteLater();
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled)
            return false;
        return QWidget::inputMethodQuery(query);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_box)
            return;
        const QImage &surface = m_box->surface();
        // What the window's backing store already holds, once: any paint may change it.
        const QVariant prepainted = window()->property(PrepaintedFrame);
        if (prepainted.isValid())
            window()->setProperty(PrepaintedFrame, QVariant());
        if (surface.isNull())
            return;
        QPainter painter(this);
        if (QImage *store = backingImage(painter)) {
            // The window's backing store is a plain image of the surface's format: the
            // changed rectangles are copied into it row by row. The toolkit's own image
            // drawing splits a tall, thin rectangle (a rubber band's side) across its
            // thread pool, which costs far more than the pixels.
            const QPoint offset = mapTo(window(), QPoint(0, 0));
            // The store holds this very picture already, written while the window was
            // not shown yet: there is nothing to copy.
            if (prepainted.isValid() && prepainted.value<qint64>() == surface.cacheKey()
                && offset.isNull() && store->size() == surface.size()
                && plainStoreImage(store) == store) {
                return;
            }
            for (const QRect &rect : event->region()) {
                const QRect part = rect & surface.rect();
                raster::copyBlock(raster::PixelView{reinterpret_cast<uint32_t *>(store->bits()),
                                                    store->width(), store->height(),
                                                    int(store->bytesPerLine() / 4)},
                                  part.x() + offset.x(), part.y() + offset.y(),
                                  raster::constViewOf(surface), part.x(), part.y(), part.width(),
                                  part.height());
            }
            return;
        }
        // Each rectangle is drawn exactly, so the region's clip is not needed.
        painter.setClipping(false);
        for (const QRect &rect : event->region())
            painter.drawImage(rect.topLeft(), surface, rect);
    }

    // The image the painter writes to, when it is the window's raster backing store in
    // a format whose pixels are the surface's (xRGB, one device pixel per pixel), and the
    // painter maps this widget onto it by a plain translation.
    QImage *backingImage(QPainter &painter) const
    {
        QPaintEngine *engine = painter.paintEngine();
        QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return nullptr;
        auto *image = static_cast<QImage *>(device);
        const QImage::Format format = image->format();
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
            return nullptr;
        if (image->devicePixelRatio() != 1.0 ||
            painter.deviceTransform().type() > QTransform::TxTranslate)
            return nullptr;
        const QPointF mapped = painter.deviceTransform().map(QPointF(0, 0));
        if (mapped.toPoint() != mapTo(window(), QPoint(0, 0)))
            return nullptr;
        return image;
    }

    // The view draws no focus mark, so the focus moving in or out changes nothing on
    // it; the default handlers would repaint the whole box (a full screen on the canvas,
    // which gets the focus just after its first frame).
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}

    // After each delivery the box (and this view) may be gone: a key can end the capture.
    void mousePressEvent(QMouseEvent *event) override
    {
        platform::forwardMouseButton(event, true);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        platform::forwardMouseButton(event, true);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        platform::forwardMouseButton(event, false);
    }
    void mouseMoveEvent(QMouseEvent *event) override { platform::forwardMouseMove(event); }

    void wheelEvent(QWheelEvent *event) override
    {
        // Qt's angle delta uses the same 120 per notch as the system's wheel messages.
        const int delta = event->angleDelta().y();
        event->accept();
        if (delta != 0)
            windows::deliverWheel(event->globalPosition().toPoint(), delta);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_box)
            platform::forwardKey(event, m_box->m_window, true);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (m_box)
            platform::forwardKey(event, m_box->m_window, false);
    }

private:
    PictureBox *m_box;
};

// ---- Construction ----------------------------------------------------------------------

PictureBox::PictureBox(Kind kind, QWidget *parentWidget, HWND parentWindow)
    : m_kind(kind), m_imageDC{&m_image, this}, m_surfaceDC{&m_surface, this},
      m_rectTwips(0, 0, 0, 0)
{
    if (m_kind != Kind::Windowed)
        return;
    m_view = new View(this, parentWidget);
    m_window = windows::createWindow(QStringLiteral("PictureBox"), parentWindow);
    m_window->widget = m_view;
    m_window->surfaceOwner = this;
    m_window->opaque = true;
    m_window->defaultHandler = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return handleMessage(msg, wParam, lParam);
    };
    m_window->paintInto = [this](QImage &target, QPoint origin, QRect area) {
        const QImage &shown = surface();
        const QRect part = QRect(origin, shown.size()) & area & target.rect();
        if (part.isEmpty())
            return;
        raster::copyBlock(raster::viewOf(target), part.x(), part.y(),
                          raster::constViewOf(shown), part.x() - origin.x(),
                          part.y() - origin.y(), part.width(), part.height());
    };
    applyGeometry();
    windows::changed(m_window);
    updateCursor();
    if (parentWidget)
        m_view->show();
}

PictureBox::~PictureBox()
{
    if (ownsWindow())
        windows::destroyWindow(m_window);
    m_window = nullptr;
    if (m_view)
        std::exchange(m_view, nullptr)->leaveBox();
}

// The parent's record may have taken this one along already.
bool PictureBox::ownsWindow() const
{
    return windows::isWindow(m_window);
}

void PictureBox::forgetView()
{
    if (ownsWindow())
        m_window->widget = nullptr;
    m_view = nullptr;
}

// ---- Geometry ----------------------------------------------------------------------------

int32_t PictureBox::Left() const { return m_rectTwips.x(); }
int32_t PictureBox::Top() const { return m_rectTwips.y(); }
int32_t PictureBox::Width() const { return m_rectTwips.width(); }
int32_t PictureBox::Height() const { return m_rectTwips.height(); }

void PictureBox::setWidth(int32_t twips)
{
    m_rectTwips.setWidth(std::max(0, twips));
    applyGeometry();
}

void PictureBox::setHeight(int32_t twips)
{
    m_rectTwips.setHeight(std::max(0, twips));
    applyGeometry();
}

void PictureBox::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_rectTwips = QRect(left, top, std::max(0, width), std::max(0, height));
    applyGeometry();
}

void PictureBox::setScaleMode(int16_t mode) { m_scaleMode = mode; }

float PictureBox::ScaleWidth() const { return fromPixelsX(pixelWidth()); }
float PictureBox::ScaleHeight() const { return fromPixelsY(pixelHeight()); }
int PictureBox::pixelWidth() const { return pixelSize().width(); }
int PictureBox::pixelHeight() const { return pixelSize().height(); }

QSize PictureBox::pixelSize() const
{
    return m_pixelsPending ? m_pendingSize : m_image.size();
}

void PictureBox::makePendingPixels() const
{
    if (!m_pixelsPending)
        return;
    m_pixelsPending = false;
    m_image = raster::makeSurface(m_pendingSize.width(), m_pendingSize.height(), m_pendingFill);
}

void PictureBox::applyGeometry()
{
    const QRect pixels(raster::nearest(m_rectTwips.x() / twipsPerPixel()),
                       raster::nearest(m_rectTwips.y() / twipsPerPixel()),
                       raster::nearest(m_rectTwips.width() / twipsPerPixel()),
                       raster::nearest(m_rectTwips.height() / twipsPerPixel()));
    resizePixels(pixels.width(), pixels.height());
    if (m_view)
        m_view->setGeometry(pixels);
    if (m_window)
        windows::setRect(m_window, pixels);
}

void PictureBox::resizePixels(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (pixelSize() == QSize(width, height))
        return;
    m_ownPixels = QImage();
    if (m_pixelsPending && m_pendingFill == pixelFromColorref(m_backColor)) {
        // Kept pixels and new area alike are the background: still nothing to make.
        m_pendingSize = QSize(width, height);
        damage(QRect(0, 0, width, height));
        return;
    }
    makePendingPixels();
    const uint32_t fill = pixelFromColorref(m_backColor);
    m_image = resized(m_image, width, height, fill);
    if (m_kind == Kind::Windowed) {
        if (!m_surfaceIsImage)
            m_surface = resized(m_surface, width, height, fill);
        if (m_view)
            m_view->update();
    }
    damage(QRect(0, 0, width, height));
}

// ---- Pictures ----------------------------------------------------------------------------

void PictureBox::setAutoRedraw(bool on)
{
    if (m_autoRedraw && !on)
        separateSurface();
    m_autoRedraw = on;
}

// From now on the surface and the picture may differ: the surface takes the picture's
// pixels, shared, so that whichever is drawn on next gets a copy of its own.
void PictureBox::separateSurface()
{
    if (m_kind != Kind::Windowed || !m_surfaceIsImage)
        return;
    if (!m_ownPixels.isNull() && m_ownPixelsOf == m_image.cacheKey())
        m_surface = std::exchange(m_ownPixels, QImage());
    else
        m_surface = m_image;
    m_ownPixels = QImage();
    m_surfaceIsImage = false;
}

void PictureBox::provideOwnPixels(QImage samePixels)
{
    m_ownPixels = QImage();
    if (samePixels.isNull() || m_pixelsPending || samePixels.size() != m_image.size()
        || samePixels.format() != m_image.format())
        return;
    m_ownPixels = std::move(samePixels);
    m_ownPixelsOf = m_image.cacheKey();
}

// Before a write into the persistent picture: while others share it, the pixels given
// for that become the picture, instead of a copy made now.
void PictureBox::takeOwnPixelsIfShared()
{
    if (m_ownPixels.isNull())
        return;
    if (m_ownPixelsOf == m_image.cacheKey() && !m_image.isDetached()) {
        m_image = std::exchange(m_ownPixels, QImage());
        // The surface showed the picture it was; it shows the one it is now.
        if (m_kind == Kind::Windowed && m_surfaceIsImage)
            m_surface = QImage();
        return;
    }
    if (m_ownPixelsOf != m_image.cacheKey())
        m_ownPixels = QImage();
}

// The visible surface shows the persistent picture itself, holding no pixels of its own.
void PictureBox::showImageOnSurface()
{
    m_surface = QImage();
    m_surfaceIsImage = true;
    if (m_view)
        m_view->update();
}

void PictureBox::setPicture(const QImage &picture)
{
    m_ownPixels = QImage();
    if (picture.isNull()) {
        clearPicture();
        return;
    }
    const QImage source = inSurfaceFormat(picture);
    if (AutoSize) {
        // Taking the picture first makes the resize below find the size already right.
        m_pixelsPending = false;
        m_image = source;
        m_rectTwips.setSize(QSize(raster::nearest(source.width() * twipsPerPixel()),
                                  raster::nearest(source.height() * twipsPerPixel())));
        applyGeometry();
    } else if (source.size() == pixelSize()) {
        m_pixelsPending = false;
        m_image = source;
    } else {
        makePendingPixels();
        fillImage(m_image, m_image.size(), pixelFromColorref(m_backColor));
        raster::copyBlock(raster::viewOf(m_image), 0, 0, raster::constViewOf(source), 0, 0,
                          source.width(), source.height());
    }
    if (m_kind == Kind::Windowed)
        showImageOnSurface();
    damage(m_image.rect());
}

void PictureBox::clearPicture()
{
    m_ownPixels = QImage();
    if (m_pixelsPending) {
        // Still no pixels: the picture is all the new background.
        m_pendingFill = pixelFromColorref(m_backColor);
        damage(QRect(QPoint(0, 0), m_pendingSize));
        return;
    }
    fillImage(m_image, m_image.size(), pixelFromColorref(m_backColor));
    if (m_kind == Kind::Windowed)
        showImageOnSurface();
    damage(m_image.rect());
}

void PictureBox::turnHalfRound()
{
    QImage &target = drawTarget();
    if (target.isNull())
        return;
    raster::turnHalfRound(raster::viewOf(target));
    damage(target.rect());
}

QImage PictureBox::Image() const
{
    makePendingPixels();
    return m_image;
}

void PictureBox::releasePixels()
{
    if (m_kind != Kind::Hidden || m_pixelsPending)
        return;
    m_ownPixels = QImage();
    m_pendingSize = m_image.size();
    m_pendingFill = pixelFromColorref(m_backColor);
    m_image = QImage();
    m_pixelsPending = true;
}

void PictureBox::preparePixelsForOverwrite(int32_t widthTwips, int32_t heightTwips)
{
    if (m_kind != Kind::Hidden)
        return;
    m_rectTwips.setSize(QSize(std::max(0, widthTwips), std::max(0, heightTwips)));
    const QSize size(raster::nearest(m_rectTwips.width() / twipsPerPixel()),
                     raster::nearest(m_rectTwips.height() / twipsPerPixel()));
    if (!m_pixelsPending && m_image.size() == size && !m_image.isNull() && m_image.isDetached())
        return;
    m_pixelsPending = false;
    m_image = QImage(size, QImage::Format_RGB32);
    raster::touchPages(raster::viewOf(m_image));
}

HDC PictureBox::hDC()
{
    if (m_kind == Kind::Windowed && !m_autoRedraw) {
        separateSurface();
        return &m_surfaceDC;
    }
    makePendingPixels();
    takeOwnPixelsIfShared();
    return &m_imageDC;
}

void PictureBox::Refresh()
{
    if (m_kind != Kind::Windowed)
        return;
    if (m_autoRedraw) {
        showImageOnSurface();
        damage(m_image.rect());
        return;
    }
    if (m_view)
        m_view->update();
    if (Paint) {
        auto handler = Paint;  // the handler may replace itself
        handler();
    }
}

void PictureBox::setBackColor(COLORREF colour) { m_backColor = colour; }

const QImage &PictureBox::surface() const
{
    if (m_kind == Kind::Windowed && !m_surfaceIsImage)
        return m_surface;
    makePendingPixels();
    return m_image;
}

QWidget *PictureBox::widget() const { return m_view; }

void PictureBox::imageChanged(const QImage *image, QRect rect)
{
    if (!image)
        return;
    rect &= image->rect();
    if (rect.isEmpty())
        return;
    if (image == &m_surface) {
        m_surfaceIsImage = false;
        damage(rect);
        return;
    }
    if (image != &m_image)
        return;
    if (m_kind == Kind::Hidden) {
        damage(rect);
        return;
    }
    if (!m_autoRedraw)
        return;  // the persistent picture changed; the surface shows it at the next Refresh
    if (!m_surfaceIsImage)
        raster::copyBlock(raster::viewOf(m_surface), rect.x(), rect.y(),
                          raster::constViewOf(m_image), rect.x(), rect.y(), rect.width(),
                          rect.height());
    damage(rect);
}

void PictureBox::damage(QRect rect)
{
    if (rect.isEmpty())
        return;
    if (m_view)
        m_view->update(rect);
    if (surfaceChanged)
        surfaceChanged(rect);
}

// ---- Drawing -----------------------------------------------------------------------------

double PictureBox::toPixelsX(double v) const
{
    return m_scaleMode == ScalePixels ? v : v / twipsPerPixel();
}

double PictureBox::toPixelsY(double v) const
{
    return m_scaleMode == ScalePixels ? v : v / twipsPerPixel();
}

float PictureBox::fromPixelsX(int px) const
{
    return m_scaleMode == ScalePixels ? float(px) : float(px * twipsPerPixel());
}

float PictureBox::fromPixelsY(int py) const
{
    return m_scaleMode == ScalePixels ? float(py) : float(py * twipsPerPixel());
}

raster::Pen PictureBox::pen(COLORREF colour) const
{
    raster::Pen pen;
    pen.colour = pixelFromColorref(colour);
    pen.width = std::max<int>(1, DrawWidth);
    pen.mode = DrawMode == 10 ? raster::PenMode::NotXor : raster::PenMode::Copy;
    // Wider pens always draw solid, as the system does.
    pen.style = DrawStyle == 2 && pen.width == 1 ? raster::PenStyle::Dotted
                                                 : raster::PenStyle::Solid;
    return pen;
}

QImage &PictureBox::drawTarget()
{
    if (m_kind == Kind::Windowed && !m_autoRedraw) {
        separateSurface();
        return m_surface;
    }
    makePendingPixels();
    takeOwnPixelsIfShared();
    return m_image;
}

void PictureBox::Line(float x1, float y1, float x2, float y2, COLORREF colour, LineKind kind)
{
    if (!finite(x1, y1) || !finite(x2, y2))
        return;
    QImage &target = drawTarget();
    if (target.isNull())
        return;
    const raster::PixelView view = raster::viewOf(target);
    const QPoint a(toPixel(toPixelsX(x1)), toPixel(toPixelsY(y1)));
    const QPoint b(toPixel(toPixelsX(x2)), toPixel(toPixelsY(y2)));
    const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                    QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    const raster::Pen p = pen(colour);
    QRect changed;
    switch (kind) {
    case LineKind::Segment:
        raster::drawLine(view, a, b, p, &changed);
        break;
    case LineKind::Box:
        raster::drawBox(view, box, p, &changed);
        break;
    case LineKind::FilledBox:
        raster::fillRect(view, box, p.colour, p.mode, &changed);
        break;
    }
    imageChanged(&target, changed);
}

void PictureBox::Circle(float x, float y, float radius, COLORREF colour, float aspect)
{
    if (!finite(x, y) || !finite(radius, aspect) || radius < 0)
        return;
    const double magnitude = std::fabs(double(aspect));
    double rx = radius;
    double ry = radius;
    if (magnitude < 1)
        ry = radius * magnitude;
    else
        rx = radius / magnitude;
    // The radii scale like coordinates but stay fractional.
    rx = toPixelsX(rx);
    ry = toPixelsY(ry);
    if (!std::isfinite(rx) || !std::isfinite(ry))
        return;
    QImage &target = drawTarget();
    if (target.isNull())
        return;
    const QPointF centre(toPixel(toPixelsX(x)), toPixel(toPixelsY(y)));
    QRect changed;
    raster::drawEllipse(raster::viewOf(target), centre, rx, ry, pen(colour), &changed);
    imageChanged(&target, changed);
}

void PictureBox::PaintPicture(const QImage &picture, float x, float y, float width, float height,
                              QRect source)
{
    if (picture.isNull() || !finite(x, y) || !finite(width, height))
        return;
    QImage &target = drawTarget();
    if (target.isNull())
        return;
    if (source.isNull())
        source = picture.rect();
    // The position and the size are rounded separately, so that a picture painted at its
    // own size keeps it wherever it lands.
    const int dx = toPixel(toPixelsX(x));
    const int dy = toPixel(toPixelsY(y));
    const int dw = toPixel(toPixelsX(width));
    const int dh = toPixel(toPixelsY(height));
    if (dw == 0 || dh == 0 || source.width() == 0 || source.height() == 0)
        return;
    const raster::PixelView view = raster::viewOf(target);
    QImage converted;
    if (picture.format() != QImage::Format_RGB32)
        converted = picture.convertToFormat(QImage::Format_RGB32);
    const QImage &pixels = converted.isNull() ? picture : converted;
    // A negative size makes the block reach from d + size to d, mirrored.
    QRect changed;
    raster::stretchBlock(view, dx, dy, dw, dh, raster::constViewOf(pixels), source.x(), source.y(),
                         source.width(), source.height(), &changed);
    imageChanged(&target, changed);
}

COLORREF PictureBox::Point(float x, float y)
{
    if (!finite(x, y))
        return CLR_INVALID;
    const QImage &image = drawTarget();
    const int px = toPixel(toPixelsX(x));
    const int py = toPixel(toPixelsY(y));
    if (!image.rect().contains(px, py))
        return CLR_INVALID;
    return colorrefFromPixel(reinterpret_cast<const uint32_t *>(image.constScanLine(py))[px]);
}

// ---- Pointer -----------------------------------------------------------------------------

void PictureBox::setMousePointer(int16_t pointer)
{
    m_mousePointer = pointer;
    updateCursor();
}

void PictureBox::setMouseIcon(const CursorPicture &icon)
{
    m_mouseIcon = icon;
    updateCursor();
}

void PictureBox::updateCursor()
{
    if (!m_view)
        return;
    if (m_mousePointer == 99 && !m_mouseIcon.image.isNull())
        m_view->setCursor(QCursor(QPixmap::fromImage(m_mouseIcon.image), m_mouseIcon.hotSpot.x(),
                                  m_mouseIcon.hotSpot.y()));
    else
        m_view->setCursor(Qt::ArrowCursor);
}

// ---- Messages ----------------------------------------------------------------------------

LRESULT PictureBox::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::function<void(int16_t, int16_t, float, float)> *mouseEvent = nullptr;
    int16_t button = 0;
    switch (msg) {
    case WM_LBUTTONDOWN: mouseEvent = &MouseDown; button = 1; break;
    case WM_RBUTTONDOWN: mouseEvent = &MouseDown; button = 2; break;
    case WM_MBUTTONDOWN: mouseEvent = &MouseDown; button = 4; break;
    case WM_LBUTTONUP: mouseEvent = &MouseUp; button = 1; break;
    case WM_RBUTTONUP: mouseEvent = &MouseUp; button = 2; break;
    case WM_MBUTTONUP: mouseEvent = &MouseUp; button = 4; break;
    case WM_MOUSEMOVE:
        mouseEvent = &MouseMove;
        button = int16_t(((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0)
                         | ((wParam & MK_MBUTTON) ? 4 : 0));
        break;
    case WM_KEYDOWN: {
        if (!KeyDown)
            return 0;
        const bool known = platform::hasBackend();
        const int16_t shift = int16_t((known && platform::input().isKeyDown(VK_SHIFT) ? 1 : 0)
                                      | (known && platform::input().isKeyDown(VK_CONTROL) ? 2 : 0)
                                      | (altDown() ? 4 : 0));
        int16_t keyCode = int16_t(wParam);
        // A copy: the handler may unload the form and this box with it, so nothing of the
        // box is touched after the call.
        auto handler = KeyDown;
        handler(keyCode, shift);
        return 0;
    }
    default:
        return 0;
    }
    if (!*mouseEvent)
        return 0;
    const int16_t shift = int16_t(((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0)
                                  | (altDown() ? 4 : 0));
    // Client coordinates, 16 bits each and signed (a captured drag may leave the box).
    const float x = fromPixelsX(GET_X_LPARAM(lParam));
    const float y = fromPixelsY(GET_Y_LPARAM(lParam));
    auto handler = *mouseEvent;
    handler(button, shift, x, y);
    return 0;
}

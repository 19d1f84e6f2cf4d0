/*
 * Draws the palette's small icons in code, and gives the positions of the "▼" markers for a chosen
 * colour or pen width. Each drawing function creates an image of the requested device size, scales
 * its painter to design pixels and then places its figures in those units, so that strokes keep
 * their proportions at any display scale. Tool icons are the exception: they are fetched from the
 * images held by the shared form store. Apart from that store the functions keep no state, and
 * they can be called in any order.
 */
#include "palette/palette_pictures.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "platform/form_style.h"

#include <QPainter>

#include <algorithm>

namespace palette {

int colourMarkerLeft(int32_t colorIndex)
{
    // Black has the last index but the leftmost button, so the final entry is the smallest: index
    // 11 reads lefts[10], which is 190. The other ten rise from left to right with their index.
    static constexpr int lefts[] = {420, 650, 880, 1140, 1380, 1600, 1840, 2080, 2330, 2570, 190};
    return colorIndex >= 1 && colorIndex <= 11 ? lefts[colorIndex - 1] : -1;
}

int widthMarkerLeft(int32_t widthIndex)
{
    // The width buttons start at 120, 480 and 840 twips in their frame, so the arrow's left edge
    // lies 120, 120 and 90 twips inside its button.
    static constexpr int lefts[] = {240, 600, 930};
    return widthIndex >= 1 && widthIndex <= 3 ? lefts[widthIndex - 1] : -1;
}

namespace {

// The painter draws in design pixels (96 dpi) on a picture of `size` device pixels: the
// figures, their edges and strokes come out at the display's scale, drawn at the size
// they show rather than scaled up from a small picture. Returns the picture's size in
// design pixels.
QSizeF useDesignCoordinates(QPainter &painter, QSize size)
{
    // Dividing the device size by the same factor the painter is scaled by keeps the two in step.
    // With a scale of 1.5, a picture 24 pixels wide is 16 design pixels wide.
    const double scale = designScale();
    painter.scale(scale, scale);
    return QSizeF(size) / scale;
}

}  // namespace

QImage drawExitIcon(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The image has no alpha channel, so the corners left free by the rounded face must be filled
    // with the palette's own background.
    image.fill(qColorOf(PaletteBackColour));
    QPainter painter(&image);
    const QSizeF design = useDesignCoordinates(painter, size);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(QPointF(0, 0), design).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(255, 200, 200), 1));
    painter.setBrush(QColor(200, 0, 0));
    painter.drawRoundedRect(face, 3, 3);
    // A power sign: an open ring with a bar through its gap.
    const QRectF ring = face.adjusted(face.width() * 0.22, face.height() * 0.24,
                                      -face.width() * 0.22, -face.height() * 0.16);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(ring, 120 * 16, -240 * 16);
    painter.drawLine(QPointF(face.center().x(), face.top() + face.height() * 0.14),
                     QPointF(face.center().x(), ring.center().y()));
    return image;
}

QImage drawCrossIcon(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qColorOf(PaletteBackColour));
    QPainter painter(&image);
    const QSizeF design = useDesignCoordinates(painter, size);
    // Qt's drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
    // height, so the face is made one smaller. A 17 by 16 picture gives a face of 16 by 15, whose
    // outline just fits.
    const QRect face = QRect(QPoint(0, 0), design.toSize()).adjusted(0, 0, -1, -1);
    painter.setPen(QColor(255, 255, 255));
    painter.setBrush(QColor(212, 208, 200));
    painter.drawRect(face);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    // Smoothing starts only now, after the straight edges, so that it affects the diagonal strokes
    // and not the frame.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = QRectF(face).adjusted(4.5, 4, -4.5, -4);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
    return image;
}

QImage drawBufferIcon(QSize size, int number, BufferDirection direction)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QSizeF design = useDesignCoordinates(painter, size);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF screen(2, 2, design.width() * 0.55, design.height() - 5);
    painter.setPen(QPen(QColor(32, 32, 96), 1));
    painter.setBrush(direction == BufferDirection::Save ? QColor(160, 200, 255) : QColor(255, 230, 150));
    painter.drawRect(screen);
    // The number as pips, so that the face needs no font.
    painter.setPen(Qt::NoPen);
    // Pips are spaced evenly between the screen's top and bottom edges: two of them stand at 1/3
    // and 2/3 of the height, three at 1/4, 1/2 and 3/4. A number of 0 draws none.
    painter.setBrush(QColor(32, 32, 96));
    for (int pip = 0; pip < number; ++pip)
        painter.drawEllipse(QPointF(screen.center().x(), screen.top() + screen.height() * (pip + 1) / (number + 1)),
                            1.6, 1.6);
    // The arrow points into the screen for a save, out of it for a load.
    const double y = design.height() / 2.0;
    const double inner = screen.right() + 1;
    const double outer = design.width() - 2.0;
    const double tip = direction == BufferDirection::Save ? inner : outer;
    const double tail = direction == BufferDirection::Save ? outer : inner;
    // The barbs run back from the tip towards the tail, so their sign follows the direction. At a
    // design width of 25 the screen ends at 15.75: a save has its tip at 16.75 and barbs reaching
    // 20.25, a load has its tip at 23 and barbs reaching 19.5.
    const double head = direction == BufferDirection::Save ? 3.5 : -3.5;
    painter.setPen(QPen(QColor(192, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(tail, y), QPointF(tip, y));
    painter.drawLine(QPointF(tip, y), QPointF(tip + head, y - 3));
    painter.drawLine(QPointF(tip, y), QPointF(tip + head, y + 3));
    return image;
}

QImage drawPrinterIcon(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QSizeF design = useDesignCoordinates(painter, size);
    // Whole units keep the edges sharp, as this icon is drawn without smoothing. For 24 by 24 the
    // sheets start at x = 6, the body at y = 8 and the lower sheet at y = 16. The sheets are drawn
    // around the body in order, so the lower one overlaps it.
    const int w = qRound(design.width());
    const int h = qRound(design.height());
    painter.setPen(QColor(32, 32, 32));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(w / 4, 1, w / 2, h / 3));  // paper going in
    painter.setBrush(QColor(96, 96, 104));
    painter.drawRect(QRect(2, h / 3, w - 5, h / 3));  // the body
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(w / 4, 2 * h / 3, w / 2, h / 3 - 2));  // the page coming out
    painter.setPen(QColor(0, 160, 0));
    painter.drawPoint(w - 6, h / 3 + 3);
    return image;
}

QImage drawRotateIcon(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QSizeF design = useDesignCoordinates(painter, size);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(QPointF(0, 0), design).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(QColor(0, 96, 0), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, 90 * 16, 180 * 16);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from the right. The first arc runs
    // from the top over the left side to the bottom. This one goes on from there and ends at 270 +
    // 150 = 420, that is 60 degrees, which leaves a gap beside the upper arrow head.
    painter.drawArc(ring, 270 * 16, 150 * 16);
    // Arrow heads at both ends of the half turns.
    const QPointF top(ring.center().x(), ring.top());
    const QPointF bottom(ring.center().x(), ring.bottom());
    painter.drawLine(top, top + QPointF(3, -2.5));
    painter.drawLine(top, top + QPointF(3, 2.5));
    painter.drawLine(bottom, bottom + QPointF(-3, -2.5));
    painter.drawLine(bottom, bottom + QPointF(-3, 2.5));
    return image;
}

QImage drawToolIcon(int tool)
{
    Form3 &store = forms::store();
    // Indices into Image2 by tool number less one. They don't run in step with the tools: fill (5)
    // uses 6, the dot (7) uses 5, and cut and cut-save use 9 and 8. The -1 marks the marker, whose
    // picture is in Image1.
    static constexpr int pointerOfTool[] = {-1, 2, 3, 4, 6, 7, 5, 9, 8, 10};
    if (tool < 1 || tool > 10)
        return QImage();
    // The range test above must come first, as it keeps this index inside the table. Other numbers
    // get a null image.
    const int pointer = pointerOfTool[tool - 1];
    return pointer < 0 ? store.Image1.image : store.Image2[size_t(pointer)].image;
}

}  // namespace palette

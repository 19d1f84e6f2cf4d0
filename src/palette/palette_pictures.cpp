#include "palette/palette_pictures.h"

#include "platform/form_style.h"

#include <QPainter>

#include <algorithm>

namespace palette {

QImage drawExitIcon(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qColorOf(PaletteBackColour));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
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
    const QRect face = QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1);
    painter.setPen(QColor(255, 255, 255));
    painter.setBrush(QColor(212, 208, 200));
    painter.drawRect(face);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = QRectF(face).adjusted(4.5, 4, -4.5, -4);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
    return image;
}

QImage drawCaptionLabel(QSize size, const QString &text)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qColorOf(TitleBackColour));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = interfaceFont(9.75);
    font.setPixelSize(std::max(8, size.height() - 1));
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return image;
}

}  // namespace palette

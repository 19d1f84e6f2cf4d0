/*
 * Collects one printed page in a single process-wide record and hands it to the platform's shell
 * service at the end. The setters edit the page settings or the scale, while measuring and
 * painting go through pixelsPerUnit() and area(), which ask the printer for its printable area on
 * first need and keep the answer until the page changes. Pictures are queued in printer pixels and
 * nothing reaches the printer before EndDoc(). The first failure text stays in the record and
 * makes area() return null from then on.
 */
#include "platform/printer.h"

#include "platform/backend.h"

#include <optional>
#include <utility>
#include <vector>

namespace Printer {
namespace {

struct Document {
    platform::ShellService::PrinterPage page;
    int16_t scaleMode = 1;
    std::optional<platform::ShellService::PrintableArea> area;
    std::vector<platform::ShellService::PrintedPicture> pictures;
    QString failure;
};

Document &document()
{
    static Document current;
    return current;
}

void fail(const QString &why)
{
    if (document().failure.isEmpty())
        document().failure = why;
}

// The printable area for the page as set now, asked of the printer the first time.
const platform::ShellService::PrintableArea *area()
{
    Document &doc = document();
    if (!doc.failure.isEmpty())
        return nullptr;
    // An unusable answer is dropped again rather than kept, so a filled area always has a positive
    // resolution and a non-empty pixel rectangle; the divisions by pixelsPerUnit() rely on that.
    if (!doc.area) {
        QString why;
        doc.area = platform::shell().printableArea(doc.page, why);
        if (!doc.area || doc.area->dotsPerInch <= 0 || doc.area->pixels.isEmpty()) {
            doc.area.reset();
            fail(why.isEmpty() ? QStringLiteral("no default printer") : why);
            return nullptr;
        }
    }
    return &*doc.area;
}

// Printer pixels per unit of the scale.
double pixelsPerUnit()
{
    // Zero means there is no usable area, and callers test for it before dividing. In twips a 600
    // dpi printer gives 600 / 1440 = 0.4167 pixels a unit; in scale mode 3 a unit is one pixel.
    const auto *printable = area();
    if (!printable)
        return 0;
    return document().scaleMode == 3 ? 1.0 : printable->dotsPerInch / 1440.0;
}

// A change of the page makes the printable area be asked again.
template <class Change>
void changePage(Change change)
{
    change(document().page);
    document().area.reset();
}

}  // namespace

void setOrientation(int16_t orientation)
{
    if (orientation != vbPRORPortrait && orientation != vbPRORLandscape)
        return fail(QStringLiteral("orientation %1 is not offered").arg(orientation));
    changePage([&](auto &page) { page.landscape = orientation == vbPRORLandscape; });
}

void setPaperSize(int16_t paperSize)
{
    if (paperSize != vbPRPSA4)
        fail(QStringLiteral("paper size %1 is not offered").arg(paperSize));
}

void setPrintQuality(int16_t quality)
{
    changePage([&](auto &page) { page.highQuality = quality == vbPRPQHigh; });
}

void setColorMode(int16_t mode)
{
    changePage([&](auto &page) { page.colour = mode != vbPRCMMonochrome; });
}

void setScaleMode(int16_t mode)
{
    if (mode != 1 && mode != 3)
        return fail(QStringLiteral("scale mode %1 is not offered").arg(mode));
    document().scaleMode = mode;
}

double ScaleWidth()
{
    const double perUnit = pixelsPerUnit();
    // A positive factor implies that area() has just filled the record's area, so it can be
    // dereferenced here. At 600 dpi, 4800 pixels are 4800 / 0.4167 = 11520 twips.
    return perUnit > 0 ? document().area->pixels.width() / perUnit : 0;
}

double ScaleHeight()
{
    const double perUnit = pixelsPerUnit();
    return perUnit > 0 ? document().area->pixels.height() / perUnit : 0;
}

void PaintPicture(const QImage &picture, double x, double y, double width, double height)
{
    const double perUnit = pixelsPerUnit();
    if (perUnit <= 0)
        return;
    if (picture.isNull())
        return fail(QStringLiteral("no picture to print"));
    // The rectangle is converted now, so a later change of the scale mode does not move pictures
    // already queued.
    document().pictures.push_back(
        {picture, QRectF(x * perUnit, y * perUnit, width * perUnit, height * perUnit)});
}

bool EndDoc(QString &why)
{
    // The record is taken out and replaced before anything can fail, so the next document starts
    // with default settings and no failure whatever the outcome of this one.
    Document finished = std::move(document());
    document() = Document{};
    if (finished.failure.isEmpty() && !finished.area)
        finished.failure = QStringLiteral("nothing was printed");
    if (!finished.failure.isEmpty()) {
        why = finished.failure;
        return false;
    }
    return platform::shell().printPage(finished.page, finished.pictures, why);
}

}  // namespace Printer

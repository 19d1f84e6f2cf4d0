#include "platform/x11/x11_page_printing.h"

#include "platform/x11/x11_printing.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

namespace platform::x11 {

namespace {

// The resolution of the page: the printer's fine one or the screen's, as the toolkit's
// printing gave them.
constexpr int HighQualityDotsPerInch = 1200;

int pageDotsPerInch(const ShellService::PrinterPage &page)
{
    if (page.highQuality)
        return HighQualityDotsPerInch;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// One A4 page in the orientation asked for, with the margins the destination's paper
// leaves unprintable (or the program's own where it says nothing).
QPageLayout pageLayout(const ShellService::PrinterPage &page, const DefaultDestination &destination)
{
    const QMarginsF margins = a4Margins(destination.media, page.landscape)
                                  .value_or(QMarginsF(DefaultPageMarginPoints,
                                                      DefaultPageMarginPoints,
                                                      DefaultPageMarginPoints,
                                                      DefaultPageMarginPoints));
    return QPageLayout(QPageSize(QPageSize::A4),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Point);
}

// The page as a PDF: each picture scaled into its rectangle, whose coordinates are
// printer pixels from the printable area's corner. Empty when it could not be drawn.
QByteArray pagePdf(const ShellService::PrinterPage &page, const QPageLayout &layout,
                   const std::vector<ShellService::PrintedPicture> &pictures)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("Inkveil"));
        writer.setResolution(pageDotsPerInch(page));
        if (!writer.setPageLayout(layout))
            return {};
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        for (const ShellService::PrintedPicture &item : pictures)
            painter.drawImage(item.target, page.colour ? item.picture
                                                       : item.picture.convertToFormat(QImage::Format_Grayscale8));
        if (!painter.end())
            return {};
    }
    return pdf.data();
}

}  // namespace

std::optional<ShellService::PrintableArea> printableArea(const ShellService::PrinterPage &page,
                                                         QString &why)
{
    const std::optional<DefaultDestination> destination = findDefaultDestination(why);
    if (!destination)
        return std::nullopt;
    const int dotsPerInch = pageDotsPerInch(page);
    // A painter on the page works in these pixels, from the printable area's corner.
    return ShellService::PrintableArea{pageLayout(page, *destination).paintRectPixels(dotsPerInch).size(),
                         dotsPerInch};
}

bool printPage(const ShellService::PrinterPage &page,
               const std::vector<ShellService::PrintedPicture> &pictures, QString &why)
{
    const std::optional<DefaultDestination> destination = findDefaultDestination(why);
    if (!destination)
        return false;
    const QByteArray pdf = pagePdf(page, pageLayout(page, *destination), pictures);
    if (pdf.isEmpty()) {
        why = QStringLiteral("the page could not be drawn");
        return false;
    }
    return submitPdf(*destination, pdf, QStringLiteral("Inkveil"), page.landscape, why);
}

}  // namespace platform::x11

#pragma once
// The default printer as the form runtime offers it: the page settings, a scale over the
// printable area, pictures painted onto the page, and EndDoc, which hands the page to the
// printer. Any step may fail (no default printer, a page the printer refuses); the first
// failure is kept, every later step of that document does nothing, and EndDoc reports it.
// EndDoc also starts the next document afresh.

#include <QImage>
#include <QString>
#include <cstdint>

namespace Printer {

constexpr int16_t vbPRORPortrait = 1, vbPRORLandscape = 2;
constexpr int16_t vbPRPSA4 = 9;
constexpr int16_t vbPRPQHigh = -4;
constexpr int16_t vbPRCMMonochrome = 1, vbPRCMColor = 2;

void setOrientation(int16_t orientation);
// Only A4 (9) is offered; any other size fails the document.
void setPaperSize(int16_t paperSize);
void setPrintQuality(int16_t quality);
void setColorMode(int16_t mode);
// 1 twips, 3 printer pixels; any other mode fails the document.
void setScaleMode(int16_t mode);
// The printable area in the scale; 0 once the document failed.
double ScaleWidth();
double ScaleHeight();
// Draws `picture` scaled into the rectangle (in the scale) on the page.
void PaintPicture(const QImage &picture, double x, double y, double width, double height);
// Prints the page. False, with the reason in `why`, when the document failed.
bool EndDoc(QString &why);

}  // namespace Printer

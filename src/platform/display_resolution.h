#pragma once
// Which resolution the program's windows are laid out for: the one the desktop asks for
// (its X resources' Xft.dpi), else what the screen's physical size gives, else 96.

#include <QByteArray>
#include <QSize>

#include <optional>

namespace display {

// The Xft.dpi entry of an X resource database as the server holds it (lines of
// "name:\tvalue"); none when the entry is missing or no positive number.
std::optional<double> xftDotsPerInch(const QByteArray &resources);

// The resolution of a screen of `pixels` that measures `millimetres`, in steps of 48 dpi
// (whole and half design scales) and never below 96: a panel's reported size is rough
// (96 dpi reads as 93 or 100), and a projector's can be anything. None when a side is
// unknown (0) or the answer is beyond any real screen.
std::optional<int> physicalDotsPerInch(QSize pixels, QSize millimetres);

// The rule as a whole: Xft.dpi rounded to whole dots per inch, then the physical size,
// then 96.
int chooseDotsPerInch(const QByteArray &resources, QSize pixels, QSize millimetres);

}  // namespace display

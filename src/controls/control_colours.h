#pragma once
// The colours a control's widget paints with, for the kit's controls only.

#include <QColor>
#include <QPalette>

namespace controls {

// `palette` with `fore` as every text colour and, where it is valid, `back` as every face.
QPalette withColours(QPalette palette, const QColor &fore, const QColor &back);

}  // namespace controls

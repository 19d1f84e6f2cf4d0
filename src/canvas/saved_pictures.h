#pragma once
// Paging through the pictures saved in PicSave: one step back or forward through a list
// of names, which the palette and the canvas share with PicSaveIndex, and the showing of
// the picture reached.

#include "platform/forms.h"

#include <QString>

#include <cstdint>

namespace saved_pictures {

enum class Direction { Previous, Next };

// Moves PicSaveIndex one step through `names`: the first step of a capture
// (`firstLoadDone` 0) shows the index it finds again, the index wraps at both ends, and a
// name not ending in "bmp" is passed over once. False, with nothing changed, when the
// list is empty.
bool step(Direction direction, const StringList &names, int16_t &firstLoadDone);

// `picture` on `page` (the first capture's picture box): as it is when it has the
// screen's size, else centred at its own size on a screen-sized page of the page's grey
// (cut evenly on all sides when larger). A buffer stored on one monitor and opened on
// another of another size is shown this way too.
void putOnPage(PictureBox &page, const QImage &picture);

// Which way the snapshot under the palette learns the shown picture.
enum class Snapshot { FromStore, FromCanvas };

// The picture of that name in PicSave, centred at its own size on a screen-sized grey
// page, becomes the first capture, the canvas picture, the palette's snapshot and what
// the eraser restores. A file that cannot be read as a picture changes nothing: false.
bool show(const QString &name, Snapshot snapshot);

}  // namespace saved_pictures

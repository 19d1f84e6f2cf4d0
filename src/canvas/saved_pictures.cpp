#include "canvas/saved_pictures.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "files/bmp.h"
#include "platform/forms.h"

namespace saved_pictures {

namespace {

bool isPictureName(const QString &name)
{
    return name.endsWith(QLatin1String("bmp"));
}

}  // namespace

bool step(Direction direction, const StringList &names, int16_t &firstLoadDone)
{
    const int32_t count = names.ListCount();
    if (count == 0)
        return false;
    int32_t index = shared.PicSaveIndex;
    const int32_t by = direction == Direction::Next ? 1 : -1;
    if (shared.PicSaveListFresh == -1) {
        shared.PicSaveListFresh = 0;
        // Only the backward step counts as the capture's first load here.
        if (direction == Direction::Previous)
            firstLoadDone = 1;
    } else {
        index += by;
    }
    if (firstLoadDone == 0) {
        index -= by;
        firstLoadDone = 1;
    }
    // Each direction wraps at its own end only: the first forward step of a capture can
    // stand at -1 for a moment, an empty name that is passed over to index 0.
    const auto wrap = [count, direction](int32_t i) {
        if (direction == Direction::Next)
            return i > count - 1 ? 0 : i;
        return i < 0 ? count - 1 : i;
    };
    index = wrap(index);
    if (!isPictureName(names.List(index)))
        index = wrap(index + by);
    shared.PicSaveIndex = index;
    return true;
}

void putOnPage(PictureBox &page, const QImage &picture)
{
    const int32_t width = picture.width() * Screen::TwipsPerPixelX();
    const int32_t height = picture.height() * Screen::TwipsPerPixelY();

    // A blank page of the screen's size in the first capture's grey, the picture centred
    // on it at its own size (cut evenly on all sides when larger).
    page.setAutoRedraw(true);
    if (picture.size() == QSize(Screen::WidthPixels(), Screen::HeightPixels())) {
        // A picture of the screen's size covers the whole page: it becomes the page as it
        // is. The pixels are the same; a full-screen fill and a full-screen copy, each
        // into memory just allocated, are saved.
        page.Move(0, 0, Screen::Width(), Screen::Height());
        page.setPicture(picture);
    } else {
        page.clearPicture();
        page.Move(0, 0, Screen::Width(), Screen::Height());
        page.PaintPicture(picture, float((Screen::Width() - width) / 2.0),
                          float((Screen::Height() - height) / 2.0), float(width), float(height));
    }
}

bool show(const QString &name, Snapshot snapshot)
{
    // Each file is read once: the picture's size comes with its pixels.
    const std::optional<QImage> picture =
        bmp::load(pictures::folderPath(pictures::Folder::PicSave) + QLatin1Char('/') + name);
    if (!picture || !forms::Form2 || !forms::Form2->Picture1)
        return false;
    Form3 &store = forms::store();
    PictureBox &page = store.Picture1;
    putOnPage(page, *picture);

    PictureBox &canvas = *forms::Form2->Picture1;
    canvas.setPicture(page.Image());
    if (snapshot == Snapshot::FromStore)
        store.バッファPic1.setPicture(page.Image());
    else
        BitBlt(store.バッファPic1.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(),
               canvas.hDC(), 0, 0, SRCCOPY);
    BitBlt(store.消しゴム用Pic.hDC(), 0, 0, Screen::WidthPixels(), Screen::HeightPixels(),
           page.hDC(), 0, 0, SRCCOPY);
    return true;
}

}  // namespace saved_pictures

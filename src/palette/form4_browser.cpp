// The palette's saved-picture browser: "Save" writes the canvas into PicSave, "←" and
// "→" (and Page Down / Page Up on the palette's timer) page through the saved pictures,
// and a double-click on the counter goes back to the first of them.

#include "palette/form4.h"

#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "canvas/pen_state.h"
#include "canvas/saved_pictures.h"
#include "controls/controls.h"
#include "toolbar/form1.h"

namespace {

void canvasInTwips()
{
    if (forms::Form2 && forms::Form2->Picture1)
        forms::Form2->Picture1->setScaleMode(canvas::ScaleTwips);
}

}  // namespace

void Form4::LoadPreviousBitmap()
{
    pageSavedPictures(saved_pictures::Direction::Previous);
}

void Form4::LoadNextBitmap()
{
    pageSavedPictures(saved_pictures::Direction::Next);
}

// One step through the palette's list, the counter following it; the palette stays open
// over the new picture.
void Form4::pageSavedPictures(saved_pictures::Direction direction)
{
    if (!forms::Form2)
        return;
    if (!saved_pictures::step(direction, List1, forms::Form2->ビットマップロード最初))
        return;
    if (Label2[PictureCounter])
        Label2[PictureCounter]->setCaption(QString::number(shared.PicSaveIndex + 1));
    saved_pictures::show(List1.List(shared.PicSaveIndex), saved_pictures::Snapshot::FromStore);
}

void Form4::左PicSaveLoad_Click()
{
    canvasInTwips();
    LoadPreviousBitmap();
    keepFillInPixels();
}

void Form4::右PicSaveLoad_Click()
{
    canvasInTwips();
    LoadNextBitmap();
    keepFillInPixels();
}

// The first saved picture, whether or not this capture has paged before.
void Form4::Label2_DblClick()
{
    shared.PicSaveListFresh = -1;
    shared.PicSaveIndex = 0;
    右PicSaveLoad_Click();
}

// The canvas as a new file in PicSave (the palette out of the way), then the canvas's
// list anew, so that paging reaches the new file in this capture.
void Form4::PicSave_Click()
{
    canvasInTwips();
    SetWindowPos(hWnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    DoEvents();
    // What was pending may have closed the palette (the second click of a double-click on
    // this button saves and closes it): the palette is gone, and so is its command.
    if (forms::Form4 != this) {
        keepFillInPixels();
        return;
    }
    Hide();
    shared.DrawEnabled = 0;
    if (forms::Form1)
        forms::Form1->ビットマップ自動保存();
    if (forms::Form2) {
        forms::Form2->List1.Clear();
        pictures::createFolderIfMissing(pictures::Folder::PicSave);
        for (const QString &name : pictures::fileNames(pictures::Folder::PicSave))
            forms::Form2->List1.AddItem(name);
    }
    フォーム4を閉じる();
    ResetZoomState();
    keepFillInPixels();
}

// The toolbar's screen buffers, whiteboard and settings buttons, and the two routines
// that write pictures into PicSave and CutSave under names made of the time.

#include "toolbar/form1.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "app/picture_folders.h"

// Still to come with the screen buffers and the whiteboard: storing the screen in a
// buffer (right button held), opening a capture on a stored buffer or a blank board,
// and the empty-buffer messages.
void Form1::バッファ1_Click() {}

void Form1::バッファ2_Click() {}

void Form1::バッファ3_Click() {}

void Form1::ホワイトボード_Click() {}

// Still to come with the settings dialog: the position and settings written, the dialog
// rebuilt and shown.
void Form1::設定_Click() {}

// The canvas picture (the screen as it was when the palette opened, strokes included)
// into PicSave. The marker stays off while the file is written.
void Form1::ビットマップ自動保存()
{
    shared.DrawEnabled = 0;
    pictures::createFolderIfMissing(pictures::Folder::PicSave);
    if (forms::Form2 && forms::Form2->Picture1)
        pictures::savePicture(forms::Form2->Picture1->Image(), pictures::Folder::PicSave,
                              TimestampFileName());
    shared.DrawEnabled = -1;
}

// The range the cut-save tool copied into the store, into CutSave.
void Form1::カットセーブ処理()
{
    pictures::createFolderIfMissing(pictures::Folder::CutSave);
    pictures::savePicture(forms::store().カットサーブ用Pic.Image(), pictures::Folder::CutSave,
                          TimestampFileName());
}

// YYYY_MMDD_HHMM_SS.bmp of the local time. The clock is read once, so that a name made
// across a change of second, minute or day never mixes two moments.
QString Form1::TimestampFileName()
{
    return pictures::timestampName(Now());
}

// The toolbar's screen buffers, whiteboard and settings buttons, and the two routines
// that write pictures into PicSave and CutSave under names made of the time.

#include "toolbar/form1.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "canvas/saved_pictures.h"
#include "platform/language.h"
#include "settings/form5.h"

void Form1::バッファ1_Click() { bufferClicked(1); }

void Form1::バッファ2_Click() { bufferClicked(2); }

void Form1::バッファ3_Click() { bufferClicked(3); }

// With the right button held the screen is stored in the buffer (the toolbar out of the
// way meanwhile, no capture); otherwise a stored buffer opens a capture on its picture,
// and the reset of the canvas later returns to it.
void Form1::bufferClicked(int number)
{
    Form3 &store = forms::store();
    PictureBox *const buffers[] = {&store.ScreenBF1, &store.ScreenBF2, &store.ScreenBF3};
    int16_t *const filled[] = {&shared.BufferFilled1, &shared.BufferFilled2, &shared.BufferFilled3};
    PictureBox &buffer = *buffers[number - 1];
    int16_t &bufferFilled = *filled[number - 1];

    focusText1();
    if (GetAsyncKeyState(VK_RBUTTON) != 0) {
        bufferFilled = -1;
        takeMonitorUnderPointer();
        setVisible(false);
        Sleep(300);
        copyScreenInto(buffer);
        Screen::useWholeDesktop();
        setVisible(true);
    } else if (bufferFilled != 0) {
        takeMonitorUnderPointer();
        setVisible(false);
        forms::unloadAndDrop(forms::Form5);
        Sleep(100);
        saved_pictures::putOnPage(store.Picture1, buffer.Image());
        Timer1.setEnabled(false);
        openCanvas();
    } else {
        MsgBox(language::text(QT_TRANSLATE_NOOP("Inkveil", "Buffer №%1 is Empty.")).arg(number), vbOKOnly,
               QStringLiteral("Inkveil"));
    }
}

// A capture on an empty board: the first-capture buffer without a picture shows its
// light grey background, which the eraser then brings back.
void Form1::ホワイトボード_Click()
{
    focusText1();
    takeMonitorUnderPointer();
    setVisible(false);
    forms::unloadAndDrop(forms::Form5);
    Sleep(100);
    PictureBox &board = forms::store().Picture1;
    board.setAutoRedraw(true);
    board.Move(0, 0, Screen::Width(), Screen::Height());
    board.clearPicture();
    Timer1.setEnabled(false);
    openCanvas();
}

// The position and the settings are written every time, then the dialog is built anew
// from them.
void Form1::設定_Click()
{
    focusText1();
    SaveMainFormPosition();
    forms::unloadAndDrop(forms::Form5);
    forms::Form5 = new ::Form5;
    forms::Form5->Load();
    forms::Form5->Show();
}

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

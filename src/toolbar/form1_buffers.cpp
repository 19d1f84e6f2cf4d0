// The toolbar's screen buffers, whiteboard and settings buttons, and the two routines
// that write pictures into PicSave and CutSave under names made of the time.

#include "toolbar/form1.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace toolbar {

// Writes `picture` as a BMP file into the named picture folder. A failed write (a plain
// file where the folder should be, a read-only folder, a full disk) is reported in a
// message box that names the file and the reason, and the program goes on, the capture
// still open.
bool savePictureFile(const QImage &picture, const QString &folderName, const QString &fileName)
{
    const QString path = Form1::pictureFolderPath(folderName) + QLatin1Char('/') + fileName;
    if (files::saveBmp(picture, path))
        return true;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    MsgBox(QStringLiteral("The picture could not be saved as ") + QDir::cleanPath(QFileInfo(path).absoluteFilePath())
               + QStringLiteral(": ") + reason + QStringLiteral("."),
           vbOKOnly, QStringLiteral("Inkveil"));
    return false;
}

}  // namespace toolbar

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
    createPictureFolderIfMissing(QStringLiteral("PicSave"));
    if (forms::Form2 && forms::Form2->Picture1)
        toolbar::savePictureFile(forms::Form2->Picture1->Image(), QStringLiteral("PicSave"),
                                 TimestampFileName());
    shared.DrawEnabled = -1;
}

// The range the cut-save tool copied into the store, into CutSave.
void Form1::カットセーブ処理()
{
    createPictureFolderIfMissing(QStringLiteral("CutSave"));
    toolbar::savePictureFile(forms::store().カットサーブ用Pic.Image(), QStringLiteral("CutSave"),
                             TimestampFileName());
}

// YYYY_MMDD_HHMM_SS.bmp of the local time. The clock is read once, so that a name made
// across a change of second, minute or day never mixes two moments.
QString Form1::TimestampFileName()
{
    const QDateTime now = Now();
    const QDate date = now.date();
    const QTime time = now.time();
    const auto digits = [](int value, int count) {
        return (QStringLiteral("0") + QString::number(value)).right(count);
    };
    return digits(date.year(), 4) + QLatin1Char('_') + digits(date.month(), 2)
        + digits(date.day(), 2) + QLatin1Char('_') + digits(time.hour(), 2)
        + digits(time.minute(), 2) + QLatin1Char('_') + digits(time.second(), 2)
        + QStringLiteral(".bmp");
}

#pragma once
// The program's picture folders: PicSave (screenshots and canvas saves, paged through by
// the browser) and CutSave (saved ranges), under the user's pictures folder (see
// user_folders.h). Their paths, the folders made when missing, their listings, the
// timestamp names of new pictures and the writing of a picture into one of them.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace pictures {

enum class Folder { PicSave, CutSave };

// The folder that holds PicSave and CutSave; empty (the default) puts them in the program
// folder, App::Path.
void setRoot(const QString &folder);
QString root();

// "PicSave" or "CutSave".
QString folderName(Folder folder);
// The folder's path under root().
QString folderPath(Folder folder);
// Makes the folder when nothing of its name is there; a plain file in the way counts as
// there, and nothing is reported.
void createFolderIfMissing(Folder folder);
// The names of the plain files in the folder, ascending by name.
QStringList fileNames(Folder folder);

// YYYY_MMDD_HHMM_SS.bmp of `moment`.
QString timestampName(const QDateTime &moment);

// Writes `picture` as a new BMP file named `fileName` into the folder. A picture is never
// replaced: when the name is taken (two saves in one second), "_2", "_3", … go before
// ".bmp", so the names still sort in save order; and a file shows under its name only
// once it is complete. A failed write (a plain file where the folder should be, a
// read-only folder, a full disk) is reported in a message box titled "Inkveil" that
// names the file and the reason, and the program goes on. The name written, if any.
std::optional<QString> savePicture(const QImage &picture, Folder folder, const QString &fileName);

}  // namespace pictures

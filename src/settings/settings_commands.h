#pragma once
// The settings dialog's shortcuts to the picture folders and the desktop: open, delete
// and transfer PicSave and CutSave, and find the desktop's mouse settings program.

#include "app/picture_folders.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace settings {

// Makes sure the folder is a folder and hands it to the desktop's opener. A missing
// folder is made first. Anything else of that name (a plain file, which the opener might
// run, a dangling link) is never opened: the failure is shown in a message box. True when
// the folder was handed on.
bool openPictureFolder(pictures::Folder folder);

// Asks whether to delete the folder; on Yes deletes it with all its content, read-only
// files included, and says so. Links are never followed: a folder that is itself a link
// loses only the link, links inside are removed as links. A failure (nothing there, a
// plain file of that name, something that cannot be removed) ends it silently, keeping
// what was not deleted yet.
void deletePictureFolder(pictures::Folder folder);

// Copies every plain file of `from` into `to` without ever replacing one: a file whose
// content is already there under its name, or under one of the names a save gives when
// its own is taken (name_2.bmp, name_3.bmp, …), is skipped; any other goes in under the
// first free of those names, with no more permissions than it has. Names are taken as
// the file system's bytes, UTF-8 or not. What is not copied (a subfolder, a link, a
// FIFO or device, a file that cannot be read or written) is named on standard error
// with the reason, and the copy goes on; nothing is ever waited on. False when a plain
// file could not be copied, or when either folder is not there.
bool copyKeepingEveryPicture(const QString &from, const QString &to);

// Asks whether to copy CutSave's pictures into PicSave; on Yes makes PicSave if it is
// missing and copies them as copyKeepingEveryPicture does. True when the copy was made;
// false for No and, silently, at any failure.
bool transferCutSaves();

// The first of the common desktops' mouse settings programs found on the search path,
// as an argument vector whose first element is the program's absolute path. Relative
// entries of the search path (the current folder) are never searched.
std::optional<QStringList> mouseSettingsCommand();

}  // namespace settings

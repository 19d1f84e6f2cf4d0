#pragma once
// Where the program keeps its files for the user running it. The program folder of the
// forms (App::Path, the current directory, which holds the settings file) and the folder
// of PicSave and CutSave are per-user folders that the program never shares with its
// executable:
//
//   settings   $XDG_CONFIG_HOME/inkveil (~/.config/inkveil when unset)
//   pictures   the user's Pictures folder (XDG_PICTURES_DIR of user-dirs.dirs,
//              ~/Pictures when unset) / Inkveil
//
// A home of its own (the --home option, else INKVEIL_HOME) keeps both in that one folder,
// for tests and for a program carried on a stick. Relative XDG variables are ignored, as
// the base-directory rules say; a relative home is taken from the current directory.
//
// Earlier versions ran a copy of the executable from ~/.local/share/inkveil and kept the
// settings and pictures beside it; the first start without a home of its own moves them
// over (see migrateOldProgramFolder).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace folders {

// What the folders depend on, read from the environment by currentEnvironment.
struct Environment {
    QString home = {};          // $HOME
    QString configHome = {};    // $XDG_CONFIG_HOME
    QString dataHome = {};    // $XDG_DATA_HOME
    QString inkveilHome = {};    // $INKVEIL_HOME
    QString homeOption = {};    // --home DIR
    QByteArray userDirs = {};    // the content of <config home>/user-dirs.dirs, if any
};

struct Layout {
    QString settings;          // the program folder: the settings file lives here
    QString pictures;          // PicSave and CutSave live here
    QString oldProgramFolder;  // where an earlier version kept both; empty with a home
};

// The environment of this process; `homeOption` is the --home option's folder or empty.
// user-dirs.dirs is read without waiting (a FIFO at its name counts as no file).
Environment currentEnvironment(const QString &homeOption);

// The folders for `environment`.
Layout layoutFor(const Environment &environment);

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, with a leading
// $HOME/ replaced by `home`: the line must be KEY="VALUE", VALUE either absolute or
// starting with $HOME; a backslash escapes the next character. Empty when the file has
// no usable line for it (the last usable line wins, as when the shell reads it).
QString picturesFolderFromUserDirs(const QByteArray &userDirs, const QString &home);

// Makes `layout` the program's: App::Path names the settings folder and the picture
// folders go under layout.pictures. Nothing is created.
void use(const Layout &layout);
// The layout given to use(); empty until then.
const Layout &current();

// Creates the two folders (with their parents) when missing, then moves an earlier
// version's files over when the layout names an old program folder. Problems are said on
// standard error; the program goes on with whatever is there.
void prepare(const Layout &layout);

// What moving an old program folder did, for the report on standard error.
struct Migration {
    int moved = 0;             // files now in the new folders
    QStringList renamed;       // "<old> is now <new>" for each file that took a _2 name
    QStringList failures;      // one sentence each
    bool oldCopyRemoved = false;
    bool oldFolderRemoved = false;
};

// Moves the settings file (and a kept .bad copy) of `oldFolder` into layout.settings and
// the files of its PicSave and CutSave into layout.pictures' folders of those names.
// Nothing that exists is ever replaced: a taken name gets _2, _3, ... before its
// extension, as a picture saved in a taken second does. A file is removed from the old
// folder only once its copy is complete. The old copy of the executable and the
// temporary files of earlier versions are removed, then every folder left empty. Links
// are never followed: a link where a folder or file should be is left as it is.
Migration migrateOldProgramFolder(const QString &oldFolder, const Layout &layout);

}  // namespace folders

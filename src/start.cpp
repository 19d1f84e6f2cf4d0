#include "start.h"

#include "app/forms_access.h"
#include "app/picture_folders.h"
#include "app/shared_state.h"
#include "app/user_folders.h"
#include "platform/forms.h"
#include "platform/language.h"
#include "platform/screen_area.h"
#include "toolbar/form1.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace Start {

namespace {

// A save writes its bytes under a temporary name first (".inkveil-<random>.tmp" beside
// the file it makes). A process killed during a save leaves that file behind; with the
// instance lock held, no other save can be under way in these folders, so every such
// file is left over from an earlier run.
void removeStaleTemporaries()
{
    const QStringList folders = {App::Path(), pictures::folderPath(pictures::Folder::PicSave),
                                 pictures::folderPath(pictures::Folder::CutSave)};
    for (const QString &path : folders) {
        QDir folder(path);
        const QStringList stale =
            folder.entryList({QStringLiteral(".inkveil-*.tmp")},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &file : stale)
            QFile::remove(folder.filePath(file));
    }
}

}  // namespace

void Main()
{
    if (App::PrevInstance()) {
        // The running instance is not told anything; this one ends before it has read a
        // setting or made a window. The box is all a desktop start shows; a start from a
        // terminal also learns there what to do instead.
        std::fputs("inkveil: Inkveil is already running for this user on this display, so "
                   "this start ends; inkveil --toolbar shows the running one's toolbar\n",
                   stderr);
        MsgBox(language::text(QT_TRANSLATE_NOOP("Inkveil", "このプログラムは複数起動が出来ません。　終了します。")), vbOKOnly,
               QStringLiteral("Inkveil"));
        End();
        return;
    }

    // With the lock held, no other instance is using or moving these folders.
    folders::prepare(folders::current());
    QDir::setCurrent(App::Path());
    removeStaleTemporaries();

    // Measured again at each capture's start, on the monitor it is on; a window left on a
    // monitor that goes away moves to the primary one.
    platform::followMonitorChanges();
    shared.ScreenWidthPx =
        int16_t(Screen::WidthPixels());
    shared.ScreenHeightPx =
        int16_t(Screen::HeightPixels());

    InitGlobals();

    // The load handler parks the toolbar above the screen and shows it properly only
    // when asked to; the Show that follows leaves a parked toolbar where nobody sees it.
    if (forms::Form1 == nullptr)
        forms::Form1 = new ::Form1;
    forms::Form1->Load();
    forms::Form1->Show();
}

void runCommand(Command command, int bufferNumber)
{
    ::Form1 *const toolbar = forms::Form1;
    if (toolbar == nullptr || !toolbar->isLoaded())
        return;
    if (command == Command::Quit) {
        requestExit();
        return;
    }
    // The hotkeys are polled exactly while no capture is open.
    if (!toolbar->Timer1.Enabled())
        return;
    switch (command) {
    case Command::Capture:
        toolbar->StartCapture();
        break;
    case Command::Whiteboard:
        toolbar->ホワイトボード_Click();
        break;
    case Command::Buffer:
        if (bufferNumber == 1)
            toolbar->バッファ1_Click();
        else if (bufferNumber == 2)
            toolbar->バッファ2_Click();
        else if (bufferNumber == 3)
            toolbar->バッファ3_Click();
        break;
    case Command::Screenshot:
        toolbar->focusText1();
        toolbar->SaveScreenshot();
        break;
    case Command::Toolbar:
        toolbar->mnu_表示_Click();
        break;
    case Command::Quit:
        break;
    }
}

void requestExit()
{
    if (forms::Form1 != nullptr && forms::Form1->isLoaded())
        forms::Form1->mnu_終了_Click();
    else
        End();
}

}  // namespace Start

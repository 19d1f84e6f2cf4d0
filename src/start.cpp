#include "start.h"

#include "app/forms_access.h"
#include "app/shared_state.h"
#include "platform/forms.h"
#include "toolbar/form1.h"

#include <QDir>
#include <QFile>

namespace Start {

namespace {

// A save writes its bytes under a temporary name first (".inkveil-<random>.tmp" beside
// the file it makes). A process killed during a save leaves that file behind; with the
// instance lock held, no other save can be under way in these folders, so every such
// file is left over from an earlier run.
void removeStaleTemporaries()
{
    const QStringList folders = {QStringLiteral("."), QStringLiteral("PicSave"),
                                 QStringLiteral("CutSave")};
    for (const QString &name : folders) {
        QDir folder(QDir(App::Path()).filePath(name));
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
        // setting or made a window.
        MsgBox(QStringLiteral("このプログラムは複数起動が出来ません。　終了します。"), vbOKOnly,
               QStringLiteral("Inkveil"));
        End();
        return;
    }

    QDir::setCurrent(App::Path());
    removeStaleTemporaries();

    // Measured once: a later change of the display resolution is not noticed.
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

void requestExit()
{
    if (forms::Form1 != nullptr && forms::Form1->isLoaded())
        forms::Form1->mnu_終了_Click();
    else
        End();
}

}  // namespace Start

// Both ends of the process: the refusal of a second instance, and whole runs from the
// start to the tray menu's exit command.

#include "../support/program_fixture.h"

#include "platform/windows.h"
#include "toolbar/toolbar_pictures.h"

namespace {

class StartTest : public ProgramTest {
protected:
    // The screen point of the close box of the toolbar.
    QPoint closeBoxOnScreen()
    {
        return toolbarRect().topLeft() + toolbar::closeBoxRect().center();
    }
};

TEST_F(StartTest, SecondInstanceIsRefusedBeforeAnythingHappens)
{
    sim().setOtherInstanceRunning(true);
    Start::Main();
    sim().settle();

    ASSERT_EQ(sim().messageBoxes.size(), 1u);
    const auto &box = sim().messageBoxes.front();
    EXPECT_EQ(box.text, QStringLiteral("このプログラムは複数起動が出来ません。\u3000終了します。"));
    EXPECT_EQ(box.title, QStringLiteral("Inkveil"));
    EXPECT_EQ(box.buttons, platform::ShellService::Buttons::Ok);
    EXPECT_EQ(sim().exitCode, 0);

    // No setting was read (the file is not even created), no window, no tray icon.
    EXPECT_TRUE(programFolderEntries().isEmpty()) << programFolderEntries().join(' ').toStdString();
    EXPECT_EQ(forms::Form1, nullptr);
    EXPECT_TRUE(windows::stackingOrder().empty());
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_EQ(sim().trayAddCount, 0);
    EXPECT_EQ(shared.SettingsFileName, QString());
}

TEST_F(StartTest, FirstRunWithoutShowingWritesTheFirstRunFile)
{
    startProgram();
    EXPECT_FALSE(toolbarOnScreen());
    EXPECT_EQ(toolbarRect().top(), -600);
    EXPECT_EQ(sim().trayIcons.size(), 1u);

    Start::requestExit();

    EXPECT_EQ(sim().exitCode, 0);
    EXPECT_EQ(settingsContent(),
              QByteArray("0\r\n-600\r\n0\r\n0\r\n3\r\n2\r\n0\r\n0\r\n0\r\n0\r\n255\r\n0\r\n0\r\n"
                         "1\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n0\r\n0\r\n0\r\n"));
    EXPECT_TRUE(sim().trayIcons.empty());
}

TEST_F(StartTest, WholeRunFromTrayToExit)
{
    startProgram();
    // Resident: only the tray icon shows.
    ASSERT_EQ(sim().trayIcons.count(5), 1u);
    // A first start: every hotkey is off, and the tooltip says how to choose one.
    EXPECT_EQ(sim().trayIcons.at(5).tip,
              QStringLiteral("Inkveil: ホットキーはオフ (SetUp で選択)"));
    EXPECT_FALSE(toolbarOnScreen());
    EXPECT_EQ(shared.ScreenWidthPx, 1024);
    EXPECT_EQ(shared.ScreenHeightPx, 768);
    EXPECT_EQ(shared.MainFormHidden, -1);
    EXPECT_TRUE(QFileInfo(programFolder() + "/PicSave").isDir());
    EXPECT_TRUE(QFileInfo(programFolder() + "/CutSave").isDir());
    EXPECT_EQ(settingsContent(), QByteArray());  // made empty at the first start

    // A left click on the icon shows the toolbar centred.
    sim().trayMouse(5, 513);
    EXPECT_TRUE(toolbarOnScreen());
    EXPECT_EQ(toolbarRect(), QRect(437, 365, 150, 38));
    EXPECT_EQ(shared.MainFormHidden, 0);

    // The close box hides it and writes the settings; the program and its icon stay.
    clickAt(closeBoxOnScreen());
    EXPECT_FALSE(toolbarOnScreen());
    ASSERT_NE(forms::Form1, nullptr);
    EXPECT_TRUE(forms::Form1->isLoaded());
    EXPECT_FALSE(sim().hasExited());
    EXPECT_EQ(sim().trayIcons.count(5), 1u);
    EXPECT_TRUE(forms::Form1->Timer1.Enabled());
    const QByteArray afterClose = settingsContent();
    EXPECT_TRUE(afterClose.startsWith("437\r\n365\r\n")) << afterClose.toStdString();

    // The tray menu's exit command ends it all.
    sim().queuePopupChoice(3);
    sim().trayMouse(5, 517);
    ASSERT_EQ(sim().popupMenus.size(), 1u);
    EXPECT_EQ(sim().popupMenus.front(),
              (QStringList{QStringLiteral("Inkveil を表示する"), QStringLiteral("Inkveil を消す"),
                           QStringLiteral("-"), QStringLiteral("Inkveil を終了する")}));
    EXPECT_EQ(sim().exitCode, 0);
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_EQ(forms::Form1, nullptr);
    EXPECT_FALSE(forms::storeExists());
    EXPECT_EQ(settingsContent(),
              QByteArray("437\r\n365\r\n0\r\n0\r\n3\r\n2\r\n0\r\n0\r\n0\r\n0\r\n255\r\n0\r\n0\r\n"
                         "1\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n0\r\n0\r\n0\r\n"));
    EXPECT_EQ(programFolderEntries(),
              (QStringList{QStringLiteral("CutSave"), QStringLiteral("PicSave"),
                           QStringLiteral("Veilpen.ini")}));
    EXPECT_TRUE(sim().messageBoxes.empty());
}

TEST_F(StartTest, ExitWhileTheSettingsDialogIsOpenUnloadsEveryWindow)
{
    startProgram();
    forms::store();
    forms::Form5 = new Form5;
    forms::Form5->Load();
    forms::Form5->Show();
    forms::Form4 = new Form4;

    toolbarForm().mnu_終了_Click();

    EXPECT_EQ(sim().exitCode, 0);
    EXPECT_EQ(forms::Form5, nullptr);
    EXPECT_EQ(forms::Form4, nullptr);
    EXPECT_EQ(forms::Form1, nullptr);
    EXPECT_FALSE(forms::storeExists());
    EXPECT_TRUE(windows::stackingOrder().empty());
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_TRUE(settingsContent().startsWith("0\r\n-600\r\n"));
}

TEST_F(StartTest, ExitDuringACaptureWithThePaletteOpenRestoresTheDesktop)
{
    startProgram();
    // A capture as the hotkey opens it, then the palette over it.
    toolbarForm().StartCapture();
    ASSERT_NE(forms::Form2, nullptr);
    ASSERT_NE(shared.PrevWndProc, 0);
    forms::Form2->キャプチャ中の設定画面表示();
    ASSERT_NE(forms::Form4, nullptr);
    ASSERT_TRUE(sim().confinement.has_value());

    toolbarForm().mnu_終了_Click();

    EXPECT_EQ(sim().exitCode, 0);
    EXPECT_EQ(forms::Form2, nullptr);
    EXPECT_EQ(forms::Form4, nullptr);
    // The canvas's unload ran: the wheel hook is gone and the input-method display is
    // shown again; the palette's unload freed the cursor.
    EXPECT_EQ(shared.PrevWndProc, 0);
    ASSERT_FALSE(sim().inputMethodDisplay.empty());
    EXPECT_TRUE(sim().inputMethodDisplay.back());
    EXPECT_FALSE(sim().confinement.has_value());
    EXPECT_TRUE(windows::stackingOrder().empty());
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_TRUE(settingsContent().startsWith("0\r\n-600\r\n"));
}

// A save killed half-way leaves its temporary file; the next start removes those of
// the program folder and the picture folders, and nothing else. A refused second start
// removes nothing: the running instance may be in the middle of a save.
TEST_F(StartTest, StartRemovesTemporariesLeftByAKilledSave)
{
    const QStringList stale = {QStringLiteral(".inkveil-1f2e3d4c5b6a7980.tmp"),
                               QStringLiteral("PicSave/.inkveil-0123456789abcdef.tmp"),
                               QStringLiteral("CutSave/.inkveil-fedcba9876543210.tmp")};
    const QStringList kept = {QStringLiteral("Veilpen.ini"), QStringLiteral(".inkveil-notes.txt"),
                              QStringLiteral("inkveil-1.tmp"),
                              QStringLiteral("PicSave/2026_0101_1200_00.bmp"),
                              QStringLiteral("CutSave/.inkveil-kept.tmp.bmp")};
    for (const bool otherInstance : {true, false}) {
        SCOPED_TRACE(otherInstance ? "second instance" : "first instance");
        restart();
        const QDir folder(programFolder());
        folder.mkdir(QStringLiteral("PicSave"));
        folder.mkdir(QStringLiteral("CutSave"));
        for (const QString &name : stale + kept) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
            file.write(name == QStringLiteral("Veilpen.ini") ? settingsOf({5, 6}) : QByteArray("x"));
        }
        sim().setOtherInstanceRunning(otherInstance);
        startProgram();
        for (const QString &name : kept)
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
        for (const QString &name : stale)
            EXPECT_EQ(QFileInfo::exists(folder.filePath(name)), otherInstance) << name.toStdString();
    }
}

TEST_F(StartTest, ScreenIsMeasuredOnceAtStart)
{
    setScreenSize(QSize(1366, 768));
    startProgram();
    EXPECT_EQ(shared.ScreenWidthPx, 1366);
    EXPECT_EQ(shared.ScreenHeightPx, 768);
}

TEST_F(StartTest, TerminationWithoutToolbarStillEnds)
{
    Start::requestExit();
    EXPECT_EQ(sim().exitCode, 0);
    EXPECT_EQ(settingsContent(), QByteArray("<missing>"));
}

}  // namespace

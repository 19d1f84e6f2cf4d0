// The commands another start hands to the running program (inkveil --capture, ...): each
// does what its button, hotkey or tray action does, and nothing that the user could not
// do at that moment.

#include "../support/capture_fixture.h"
#include "../support/interface_language.h"

#include <QDir>

namespace {

using capture::CaptureTest;

// Adds a view of the program folder to the capture fixture, so that a test can tell a saved
// screenshot from a command that did nothing.
class CommandTest : public CaptureTest {
protected:
    // Names of the plain files in a subfolder of the program folder. QDir gives an empty list for
    // a folder that does not exist, so a count of 0 holds whether or not the program has created
    // it.
    QStringList pictures(const char *folder)
    {
        return QDir(programFolder() + u'/' + QLatin1String(folder)).entryList(QDir::Files);
    }
};

TEST_F(CommandTest, CommandsOnTheResidentProgram)
{
    // The state expected once the command has settled. An empty messageBox means that no box may
    // appear; buffer is the button number in the Buffer rows and 0 in the others.
    struct Row {
        const char *name;
        Start::Command command;
        int buffer;
        bool capturing;
        bool toolbarShown;
        int screenshots;
        QString messageBox;
        bool hiddenFirst = false;  // the tray menu's hide command before it
    };
    // Buffer 2 has a button but holds nothing, which the user is told; number 4 has no button and
    // passes without a word.
    const Row rows[] = {
        // Every hotkey is off in the settings: the command is the user's own hotkey.
        {"capture", Start::Command::Capture, 0, true, false, 0, {}},
        {"whiteboard", Start::Command::Whiteboard, 0, true, false, 0, {}},
        {"an empty buffer", Start::Command::Buffer, 2, false, false, 0, "Buffer №2 is Empty."},
        {"a buffer that is no button", Start::Command::Buffer, 4, false, false, 0, {}},
        {"screenshot", Start::Command::Screenshot, 0, false, false, 1, {}},
        {"screenshot, the toolbar staying hidden", Start::Command::Screenshot, 0, false, false, 1, {}, true},
        {"toolbar", Start::Command::Toolbar, 0, false, true, 0, {}},
    };
    // Each row counts its own pictures: the second screenshot row expects 1, not 2, and the
    // toolbar row after it 0, so nothing saved by one row may survive restart().
    for (const Row &row : rows) {
        startProgram();
        if (row.hiddenFirst)
            forms::Form1->mnu_消す_Click();
        // Off the screen beforehand, so that a toolbar seen after the command is the command's
        // doing.
        ASSERT_FALSE(toolbarOnScreen()) << row.name;
        Start::runCommand(row.command, row.buffer);
        sim().settle();
        EXPECT_EQ(capturing(), row.capturing) << row.name;
        EXPECT_EQ(toolbarOnScreen(), row.toolbarShown) << row.name;
        // toolbarOnScreen() is also false for a toolbar parked above the screen, which still
        // counts as visible. Visible() shows that the screenshot did not even bring back that
        // state after the hide command.
        if (row.hiddenFirst)
            EXPECT_FALSE(forms::Form1->Visible()) << row.name;
        EXPECT_EQ(pictures("PicSave").size(), row.screenshots) << row.name;
        if (row.messageBox.isEmpty()) {
            EXPECT_TRUE(sim().messageBoxes.empty()) << row.name;
        } else {
            // This has to stop the test, since front() on an empty list is undefined.
            ASSERT_EQ(sim().messageBoxes.size(), 1u) << row.name;
            EXPECT_EQ(sim().messageBoxes.front().text, row.messageBox) << row.name;
        }
        EXPECT_FALSE(sim().hasExited()) << row.name;
        restart();
    }
}

TEST_F(CommandTest, WhileACaptureIsOpenOnlyQuitActs)
{
    const Start::Command ignored[] = {Start::Command::Capture, Start::Command::Whiteboard,
                                      Start::Command::Buffer, Start::Command::Screenshot,
                                      Start::Command::Toolbar};
    startProgram();
    sim().setDesktop(capture::patterned(sim().screenSize()));
    openCapture();
    const QImage before = canvas().Picture1->Image();
    // The desktop changes after the capture was taken. A command that captured again would bring
    // this second pattern into Picture1 and fail the comparison with before.
    sim().setDesktop(capture::patterned(sim().screenSize(), 1));
    for (Start::Command command : ignored) {
        Start::runCommand(command, 1);
        sim().settle();
        EXPECT_TRUE(capturing());
        EXPECT_FALSE(toolbarOnScreen());
        EXPECT_TRUE(capture::samePixels(canvas().Picture1->Image(), before));
    }
    // The loop sent the Buffer command too, so the message about an empty buffer, which the
    // program gives outside a capture, is held back here as well.
    EXPECT_TRUE(pictures("PicSave").isEmpty());
    EXPECT_TRUE(sim().messageBoxes.empty());

    Start::runCommand(Start::Command::Quit);
    sim().settle();
    EXPECT_TRUE(sim().hasExited());
    EXPECT_EQ(sim().exitCode, 0);
    // One line for each of the 25 settings: quitting from within a capture still writes the whole
    // file.
    EXPECT_EQ(settingsContent().count("\r\n"), 25);
}

TEST_F(CommandTest, QuitWritesTheSettingsAsTheTrayExitDoes)
{
    startProgram();
    sim().trayMouse(5, 513);
    ASSERT_TRUE(toolbarOnScreen());
    Start::runCommand(Start::Command::Quit);
    // Read without settle(): the exit has to be complete when runCommand returns.
    EXPECT_EQ(sim().exitCode, 0);
    EXPECT_TRUE(sim().trayIcons.empty());
    EXPECT_EQ(forms::Form1, nullptr);
    // The first two lines are the left and top of the toolbar, centred when it was shown: (1024 -
    // 150) / 2 = 437 and (768 - 38) / 2 = 365.
    EXPECT_TRUE(settingsContent().startsWith("437\r\n365\r\n")) << settingsContent().toStdString();
    // After the exit a late command finds nothing to act on.
    Start::runCommand(Start::Command::Capture);
    EXPECT_EQ(forms::Form2, nullptr);
}

}  // namespace

namespace {

// The tray icon's tooltip names the hotkeys that are on, or says that none is and how
// to choose one; the settings dialog's boxes change it at once.
TEST_F(CommandTest, TrayTipNamesTheHotkeysThatAreOn)
{
    using namespace capture;
    struct Row {
        const char *name;
        std::vector<std::pair<int, int>> settings;
        QString japanese;
        QString english;
    };
    // In UTF-8 the last Japanese tip takes exactly 63 bytes: 54 up to the end of "Shift+Ctrl" and
    // 9 for the three characters after it. The English one reaches 63 with the space after "start
    // a", so "capture" is lost.
    const Row rows[] = {
        {"none", {}, "Inkveil: ホットキーはオフ (SetUp で選択)",
         "Inkveil: hotkeys off; choose wheel/Home/Shift+Ctrl in SetUp"},
        {"Home", {{LineHotkeyHome, 1}}, "Inkveil: Homeで開始", "Inkveil: Home starts a capture"},
        {"a flag that is not 1 is off", {{LineHotkeyHome, 2}}, "Inkveil: ホットキーはオフ (SetUp で選択)",
         "Inkveil: hotkeys off; choose wheel/Home/Shift+Ctrl in SetUp"},
        {"all that can be on at once",
         {{LineHotkeyWheel1, 1}, {LineHotkeyHome, 1}, {LineHotkeyShiftCtrl, 1}},
         "Inkveil: ホイール/Home/Shift+Ctrlで開始", "Inkveil: wheel click, Home, Shift+Ctrl start a capture"},
        {"four wheel clicks", {{LineHotkeyWheel4, 1}}, "Inkveil: ホイール4回で開始",
         "Inkveil: 4 wheel clicks starts a capture"},
        // In English more than the record holds: cut at 63 bytes. The Japanese fills it.
        {"every key", {{LineHotkeyWheel1, 1}, {LineHotkeyWheel4, 1}, {LineHotkeyHome, 1}, {LineHotkeyShiftCtrl, 1}},
         "Inkveil: ホイール/ホイール4回/Home/Shift+Ctrlで開始",
         "Inkveil: wheel click, 4 wheel clicks, Home, Shift+Ctrl start a "},
    };
    for (const Row &row : rows) {
        startProgram(row.settings);
        // Stops the test when the icon is absent, because at(5) would throw.
        ASSERT_EQ(sim().trayIcons.count(5), 1u) << row.name;
        EXPECT_EQ(sim().trayIcons.at(5).tip, row.japanese) << row.name;
        restart();
        {
            // Made before the program starts, so that the tip is built in English. The inner scope
            // ends it before the next row, which expects Japanese again.
            InterfaceLanguage english(language::Language::English);
            startProgram(row.settings);
            EXPECT_EQ(sim().trayIcons.at(5).tip, row.english) << row.name;
            restart();
        }
    }

    startProgram();
    forms::Form1->設定_Click();
    ASSERT_NE(forms::Form5, nullptr);
    forms::Form5->シフトコントロール->setValue(1);
    EXPECT_EQ(sim().trayIcons.at(5).tip, QStringLiteral("Inkveil: Shift+Ctrlで開始"));
    forms::Form5->シフトコントロール->setValue(0);
    EXPECT_EQ(sim().trayIcons.at(5).tip, QStringLiteral("Inkveil: ホットキーはオフ (SetUp で選択)"));
    // Still one icon: the new tip goes to the icon already there, not to a second one.
    EXPECT_EQ(sim().trayIcons.size(), 1u);
}

}  // namespace

// The settings dialog's folder and program commands: opening and deleting the picture
// folders whatever lies at their names, the transfer that never replaces a picture, the
// file manager, the mouse settings program found on the search path, the web link, and
// the toolbar raised after them only when the user has not hidden it.

#include "settings_fixture.h"

#include "settings/settings_commands.h"

#include "app/picture_folders.h"
#include "../support/fifo_feeder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace settings_test {
namespace {

using Answer = platform::ShellService::Answer;

// A failed open returns from this helper alone: the failure is recorded, but the calling test goes
// on. Truncation lets a test write the same path again and be left with just the new bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The marker stands in for a file that cannot be opened, so a missing picture fails a content
// check visibly instead of passing for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What lies at a name: "folder", "file", "link", "missing".
std::string kindOf(const QString &path)
{
    const QFileInfo info(path);
    // The link test has to come first, because exists() and isDir() look through a link: a
    // dangling link would otherwise count as "missing" and a link to a folder as "folder".
    if (info.isSymLink())
        return "link";
    if (!info.exists())
        return "missing";
    return info.isDir() ? "folder" : "file";
}

// One fixture object serves a whole test, so the cases of a table share `elsewhere`, while the
// loops call restart() to begin each case with a newly started program.
class FolderCommandsTest : public SettingsTest {
protected:
    QString folder(const char *name) const { return programFolder() + QLatin1Char('/') + name; }
    // Somewhere outside the program folder that a link may point to.
    QTemporaryDir elsewhere;

    std::vector<QString> messageTexts() const
    {
        std::vector<QString> texts;
        // The cast lets this const method call sim(); the boxes are only read, and their texts
        // come out in the order shown.
        for (const auto &box : const_cast<FolderCommandsTest *>(this)->sim().messageBoxes)
            texts.push_back(box.text);
        return texts;
    }

    // What the program folder holds at `name` before the command runs.
    enum class Setup { Missing, Folder, PlainFile, LinkToFolder, DanglingLink, FolderWithReadOnlyFile };
    // Called once the program is running and the dialog is open, so the command meets exactly this
    // state and not what starting up left at the name.
    void prepare(const char *name, Setup setup)
    {
        const QString path = folder(name);
        // The old folder must go first: mkdir reports failure for a folder that exists, and
        // neither a file nor a link can be made at a name already taken.
        QDir(path).removeRecursively();
        switch (setup) {
        case Setup::Missing:
            break;
        case Setup::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            writeFile(path + QStringLiteral("/a.bmp"), "picture");
            break;
        case Setup::PlainFile:
            // A runnable script with its execute bits set, so a command that handed over whatever
            // lies at the name would be passing on a program rather than a folder.
            writeFile(path, "#!/bin/sh\necho ran\n");
            ::chmod(QFile::encodeName(path).constData(), 0755);
            break;
        case Setup::LinkToFolder:
            // The picture lies outside the program folder and is reached only through the link. It
            // shows afterwards whether a delete worked on the link or went through it.
            writeFile(elsewhere.path() + QStringLiteral("/kept.bmp"), "kept");
            ASSERT_TRUE(QFile::link(elsewhere.path(), path));
            break;
        case Setup::DanglingLink:
            // Making a symbolic link does not require its target, so this succeeds although
            // nothing exists at the other end.
            ASSERT_TRUE(QFile::link(elsewhere.path() + QStringLiteral("/nothing"), path));
            break;
        case Setup::FolderWithReadOnlyFile: {
            ASSERT_TRUE(QDir().mkdir(path));
            // Removing a file on Unix needs write permission on its folder, not on the file, so
            // mode 0444 alone must not stop the delete.
            const QString file = path + QStringLiteral("/read-only.bmp");
            writeFile(file, "picture");
            ::chmod(QFile::encodeName(file).constData(), 0444);
            // A link inside: removed as a link, what it points to stays.
            writeFile(elsewhere.path() + QStringLiteral("/kept.bmp"), "kept");
            // A recursive delete that descended into this link would empty `elsewhere` and take
            // kept.bmp with it.
            ASSERT_TRUE(QFile::link(elsewhere.path(), path + QStringLiteral("/link")));
            break;
        }
        }
    }
};

// Success means one location opened, no message and a closed dialog; refusal means nothing opened,
// one message with the path, and a dialog that stays open. A missing folder counts as success,
// since the command makes it first: Setup::Missing ends as "folder".
TEST_F(FolderCommandsTest, OpenHandsOnlyAFolderToTheOpener)
{
    struct Case {
        const char *name;
        const char *folderName;
        // A pointer to member names the button without needing a dialog, so the table can be built
        // before any exists and then applied to the new dialog of each case.
        controls::CommandButton *Form5::*button;
        Setup setup;
        bool opened;  // and the dialog closed
        std::string kindAfter;
    };
    const Case cases[] = {
        {"PicSave there", "PicSave", &Form5::PicSaveを開く, Setup::Folder, true, "folder"},
        {"CutSave there", "CutSave", &Form5::CutSaveを開く, Setup::Folder, true, "folder"},
        {"PicSave missing is made", "PicSave", &Form5::PicSaveを開く, Setup::Missing, true, "folder"},
        {"CutSave missing is made", "CutSave", &Form5::CutSaveを開く, Setup::Missing, true, "folder"},
        {"a plain file is never opened", "PicSave", &Form5::PicSaveを開く, Setup::PlainFile, false, "file"},
        {"a link to a folder opens it", "CutSave", &Form5::CutSaveを開く, Setup::LinkToFolder, true, "link"},
        {"a dangling link is never opened", "PicSave", &Form5::PicSaveを開く, Setup::DanglingLink, false,
         "link"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below compare whole lists, one location or one message, so nothing recorded
        // in an earlier case may still be there.
        restart();
        startWith();
        openDialog();
        prepare(c.folderName, c.setup);
        click(dialog().*c.button);
        if (c.opened) {
            // The path handed over is the name in the program folder even when a link lies there;
            // the link's target is not put in its place.
            EXPECT_EQ(sim().openedLocations, std::vector<QString>{folder(c.folderName)});
            EXPECT_TRUE(messageTexts().empty());
        } else {
            EXPECT_TRUE(sim().openedLocations.empty());
            // Stops here if the count is wrong, since the next line reads element 0.
            ASSERT_EQ(messageTexts().size(), 1u);
            EXPECT_TRUE(messageTexts()[0].contains(folder(c.folderName))) << messageTexts()[0].toStdString();
        }
        EXPECT_EQ(dialogOpen(), !c.opened);
        EXPECT_EQ(kindOf(folder(c.folderName)), c.kindAfter);
    }
}

// The question is asked whatever lies at the name, so even a missing folder gives one message. The
// second message, that the folder was deleted, appears only when something was removed: a Yes for
// a plain file or a missing name ends after the question.
TEST_F(FolderCommandsTest, DeleteAsksAndNeverFollowsLinks)
{
    struct Case {
        const char *name;
        const char *folderName;
        controls::CommandButton *Form5::*button;
        Setup setup;
        Answer answer;
        bool saysDone;
        std::string kindAfter;
    };
    const Case cases[] = {
        {"PicSave, Yes", "PicSave", &Form5::PicSaveを削除, Setup::Folder, Answer::Yes, true, "missing"},
        {"CutSave, Yes", "CutSave", &Form5::CutSaveを削除, Setup::Folder, Answer::Yes, true, "missing"},
        {"PicSave, No", "PicSave", &Form5::PicSaveを削除, Setup::Folder, Answer::No, false, "folder"},
        {"missing: nothing after Yes", "PicSave", &Form5::PicSaveを削除, Setup::Missing, Answer::Yes, false,
         "missing"},
        {"a plain file stays", "CutSave", &Form5::CutSaveを削除, Setup::PlainFile, Answer::Yes, false, "file"},
        {"a link loses only itself", "PicSave", &Form5::PicSaveを削除, Setup::LinkToFolder, Answer::Yes, true,
         "missing"},
        {"read-only content and a link inside", "PicSave", &Form5::PicSaveを削除,
         Setup::FolderWithReadOnlyFile, Answer::Yes, true, "missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        prepare(c.folderName, c.setup);
        // The answer has to be queued before the click, because the question is put and answered
        // while the click is being handled.
        sim().queueMessageBoxAnswer(c.answer);
        click(dialog().*c.button);
        const QString name = QStringLiteral("\\") + QString::fromLatin1(c.folderName);
        std::vector<QString> expected = {name + QStringLiteral("フォルダを削除しますかか？")};
        if (c.saysDone)
            expected.push_back(name + QStringLiteral("フォルダを削除しました"));
        EXPECT_EQ(messageTexts(), expected);
        // The comparison above lets the test continue after a mismatch, so an empty list has to be
        // caught before element 0 is read.
        ASSERT_FALSE(sim().messageBoxes.empty());
        EXPECT_EQ(sim().messageBoxes[0].buttons, platform::ShellService::Buttons::YesNo);
        EXPECT_TRUE(sim().messageBoxes[0].questionIcon);
        EXPECT_EQ(sim().messageBoxes[0].title, QStringLiteral("Inkveil"));
        if (c.saysDone)
            EXPECT_EQ(sim().messageBoxes[1].buttons, platform::ShellService::Buttons::Ok);
        // For the link case "missing" means the link itself is gone; the check after this one
        // shows that its target kept its content.
        EXPECT_EQ(kindOf(folder(c.folderName)), c.kindAfter);
        // Nothing a link pointed to was touched.
        if (c.setup == Setup::LinkToFolder || c.setup == Setup::FolderWithReadOnlyFile)
            EXPECT_EQ(readAll(elsewhere.path() + QStringLiteral("/kept.bmp")), "kept");
        // Deleting leaves the dialog open in every case, whether the answer was Yes or No and
        // whether or not anything was removed.
        EXPECT_TRUE(dialogOpen());
    }
}

// A same-name picture with the same content is skipped, one with other content goes in
// beside it under the next free name, and a second transfer adds nothing.
TEST_F(FolderCommandsTest, TransferNeverReplacesAPicture)
{
    startWith();
    openDialog();
    // Nothing here makes the two folders: these writes rely on both being there once the program
    // has started and the dialog is open.
    writeFile(folder("PicSave") + QStringLiteral("/same.bmp"), "same");
    writeFile(folder("PicSave") + QStringLiteral("/differs.bmp"), "canvas save");
    writeFile(folder("CutSave") + QStringLiteral("/same.bmp"), "same");
    writeFile(folder("CutSave") + QStringLiteral("/differs.bmp"), "cut save");
    writeFile(folder("CutSave") + QStringLiteral("/new.bmp"), "new");
    // Round 0 skips same.bmp, adds new.bmp and puts the other differs.bmp in as differs_2.bmp. In
    // round 1 differs.bmp still has other content than its namesake, but differs_2.bmp already
    // holds "cut save", so no differs_3.bmp may appear and the same four names are expected.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The first transfer closed the dialog, so the second round needs it opened again.
        if (round == 1)
            openDialog();
        // Without this the second round would count the first round's question as well and find
        // two messages.
        sim().messageBoxes.clear();
        sim().queueMessageBoxAnswer(Answer::Yes);
        click(dialog().転送1);
        ASSERT_EQ(messageTexts().size(), 1u);
        EXPECT_EQ(messageTexts()[0],
                  QStringLiteral("\\CutSaveフォルダにあるファイルを \\PicSaveフォルダへコピーしますか？"));
        EXPECT_FALSE(dialogOpen());
        // Sorted by name so that the comparison does not depend on the order in which the file
        // system lists the entries.
        EXPECT_EQ(QDir(folder("PicSave")).entryList(QDir::Files, QDir::Name),
                  (QStringList{"differs.bmp", "differs_2.bmp", "new.bmp", "same.bmp"}));
        EXPECT_EQ(readAll(folder("PicSave") + QStringLiteral("/differs.bmp")), "canvas save");
        EXPECT_EQ(readAll(folder("PicSave") + QStringLiteral("/differs_2.bmp")), "cut save");
        EXPECT_EQ(readAll(folder("PicSave") + QStringLiteral("/new.bmp")), "new");
    }
}

// Covers what lies at the two folder names rather than the pictures in them. The dialog closes
// only when a transfer could take place; in the other cases it stays open, and the question
// remains the only message, which is what "silently" means in the case names.
TEST_F(FolderCommandsTest, TransferCases)
{
    struct Case {
        const char *name;
        Setup picSave;
        Setup cutSave;
        Answer answer;
        bool closes;
        std::string picSaveAfter;
    };
    const Case cases[] = {
        {"No copies nothing", Setup::Missing, Setup::Folder, Answer::No, false, "missing"},
        {"a missing PicSave is made first", Setup::Missing, Setup::Folder, Answer::Yes, true, "folder"},
        {"no CutSave: silently open, PicSave made", Setup::Missing, Setup::Missing, Answer::Yes, false,
         "folder"},
        {"a plain file as PicSave: silently open", Setup::PlainFile, Setup::Folder, Answer::Yes, false, "file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        // Both names are set up before the click. With both missing and the answer Yes, PicSave is
        // still made although there is nothing to copy from, so it ends as "folder" while the
        // dialog stays open.
        prepare("PicSave", c.picSave);
        prepare("CutSave", c.cutSave);
        sim().queueMessageBoxAnswer(c.answer);
        click(dialog().転送1);
        EXPECT_EQ(messageTexts().size(), 1u);
        EXPECT_EQ(dialogOpen(), !c.closes);
        EXPECT_EQ(kindOf(folder("PicSave")), c.picSaveAfter);
        if (c.closes)
            EXPECT_EQ(readAll(folder("PicSave") + QStringLiteral("/a.bmp")), "picture");
    }
}

// What a folder holds, by the names' own bytes: a file's content and permissions, or the
// kind of anything else.
std::map<std::string, std::string> entriesOf(const QString &folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    // The path is built from encoded bytes and the names are read back as native strings, so a
    // name that is not valid UTF-8 survives the round trip and can serve as a key.
    const fs::path path(QFile::encodeName(folder).toStdString());
    for (const fs::directory_entry &entry : fs::directory_iterator(path)) {
        const std::string name = entry.path().filename().native();
        // symlink_status describes the entry itself and does not follow a link. The kind must be
        // known before anything is opened, since opening a FIFO for reading blocks until a writer
        // comes.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            entries[name] = "<link>";
        } else if (fs::is_fifo(status)) {
            entries[name] = "<fifo>";
        } else if (fs::is_directory(status)) {
            entries[name] = "<folder>";
        } else {
            // By the path's bytes: a QString could not name every file.
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string content((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
            struct stat info;
            ::stat(entry.path().c_str(), &info);
            // Reading through the buffer iterators leaves the stream's state alone, so `file` is
            // false here only if the open failed. The permission bits are added in octal: a file
            // holding "cut" with mode 0644 becomes "cut 644".
            entries[name] = (file ? content : std::string("<unreadable>")) + " "
                            + QByteArray::number(info.st_mode & 0777, 8).toStdString();
        }
    }
    return entries;
}

// Writes a file by its name's own bytes.
void writeNative(const QString &folder, const QByteArray &name, const QByteArray &bytes,
                 mode_t permissions = 0644)
{
    // Only the folder goes through Qt's encoding; the name is appended as raw bytes, so it may
    // hold bytes that no QString would give back.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    // The mode given to open is reduced by the umask and ignored if the file already exists, so
    // the chmod at the end is what sets the exact permissions.
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, permissions);
    ASSERT_GE(file, 0) << path.constData();
    ASSERT_EQ(::write(file, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(file);
    ::chmod(path.constData(), permissions);
}

// The transfer copies every regular file it can, by the bytes of its name, into the
// first free name and never over a picture, with no more permissions than it has; it
// never waits on a FIFO in either folder (one fed by the test, so that waiting would
// read instead of hanging); and standard error names what is not copied and why.
TEST_F(FolderCommandsTest, TransferCopiesEveryFileItCanAndNamesTheRest)
{
    struct Places {
        QString picSave, cutSave, elsewhere;
    };
    struct Case {
        const char *name;
        // The feeder is handed back through the reference because it has to outlive this call: it
        // must still serve the FIFO during the click and be asked afterwards whether a reader
        // came.
        std::function<void(const Places &, std::unique_ptr<FifoFeeder> &)> prepare;
        std::map<std::string, std::string> picSaveAfter;
        // An empty list is a check too: standard error must then be completely empty.
        std::vector<std::string> said;  // each a part of one line on standard error
    };
    // The form in which entriesOf reports a file of mode 0644, appended to the expected content.
    const std::string shared644 = " 644";
    const Case cases[] = {
        {"a FIFO in PicSave under a CutSave name",
         [](const Places &at, std::unique_ptr<FifoFeeder> &fifo) {
             writeNative(at.cutSave, "a.bmp", "cut");
             // The FIFO is fed the same bytes as the CutSave file holds. A transfer that read it
             // would find equal content and skip the picture, so a_2.bmp shows that the name was
             // treated as taken without comparing.
             fifo = std::make_unique<FifoFeeder>(at.picSave + "/a.bmp", "cut");
         },
         {{"a.bmp", "<fifo>"}, {"a_2.bmp", "cut" + shared644}},
         {}},
        {"a link to a FIFO in PicSave under a CutSave name",
         [](const Places &at, std::unique_ptr<FifoFeeder> &fifo) {
             writeNative(at.cutSave, "a.bmp", "cut");
             // Here the FIFO lies outside both folders and PicSave holds just a link to it, so a
             // transfer that recognised only a FIFO lying directly at the name would follow the
             // link and wait.
             fifo = std::make_unique<FifoFeeder>(at.elsewhere + "/fifo", "cut");
             ASSERT_TRUE(QFile::link(at.elsewhere + "/fifo", at.picSave + "/a.bmp"));
         },
         {{"a.bmp", "<link>"}, {"a_2.bmp", "cut" + shared644}},
         {}},
        {"a name that is not UTF-8",
         [](const Places &at, std::unique_ptr<FifoFeeder> &) {
             // The byte E9 followed by a full stop is not valid UTF-8. The transfer has to carry
             // the name as bytes, and the "_2" goes before the extension just as with an ordinary
             // name.
             writeNative(at.cutSave, "caf\xe9.bmp", "latin");
             writeNative(at.picSave, "caf\xe9.bmp", "other");
         },
         {{"caf\xe9.bmp", "other" + shared644}, {"caf\xe9_2.bmp", "latin" + shared644}},
         {}},
        {"a subfolder and a link are named, the file beside them copied",
         [](const Places &at, std::unique_ptr<FifoFeeder> &) {
             writeNative(at.cutSave, "a.bmp", "cut");
             ASSERT_TRUE(QDir().mkdir(at.cutSave + "/sub"));
             // This picture must not turn up in PicSave: the transfer does not descend into
             // subfolders, and the expected result holds a.bmp alone.
             writeNative(at.cutSave + "/sub", "b.bmp", "in sub");
             writeNative(at.elsewhere, "c.bmp", "elsewhere");
             // The target is an ordinary readable file, so leaving it out is due to the link
             // itself and not to a failed read.
             ASSERT_TRUE(QFile::link(at.elsewhere + "/c.bmp", at.cutSave + "/c.bmp"));
         },
         {{"a.bmp", "cut" + shared644}},
         {"/CutSave/sub is not copied into ", "a folder", "/CutSave/c.bmp is not copied into ",
          "a symbolic link"}},
        {"a FIFO in CutSave is named",
         [](const Places &at, std::unique_ptr<FifoFeeder> &fifo) {
             fifo = std::make_unique<FifoFeeder>(at.cutSave + "/f.bmp", "fed");
         },
         {},
         {"/CutSave/f.bmp is not copied into ", "not a regular file"}},
        {"a private picture stays private",
         [](const Places &at, std::unique_ptr<FifoFeeder> &) {
             // With the umask of 022 a copy created in the usual way would come out as 644,
             // readable by others; the expected 600 shows that the source's permissions limit the
             // copy's.
             writeNative(at.cutSave, "p.bmp", "private", 0600);
         },
         {{"p.bmp", "private 600"}},
         {}},
    };
    // A fixed umask makes the permissions of the copies independent of the environment the tests
    // run in: 0644 and 0600 both pass through 022 unchanged.
    const mode_t savedMask = ::umask(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        // Declared inside the loop, so each case's feeder is released before the next case starts,
        // and stays null where no FIFO is involved.
        std::unique_ptr<FifoFeeder> fifo;
        c.prepare({folder("PicSave"), folder("CutSave"), elsewhere.path()}, fifo);
        if (fifo)
            ASSERT_TRUE(fifo->valid());
        sim().queueMessageBoxAnswer(Answer::Yes);
        // Capturing starts just before the click and ends right after it, so output from starting
        // the program or preparing the folders cannot break the check for an empty standard error.
        testing::internal::CaptureStderr();
        click(dialog().転送1);
        const std::string said = testing::internal::GetCapturedStderr();
        // The feeder notes whether anyone opened the FIFO to read, which turns what would have
        // been a hang into an ordinary failure.
        if (fifo)
            EXPECT_FALSE(fifo->readerWaited());
        EXPECT_EQ(messageTexts().size(), 1u);
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(entriesOf(folder("PicSave")), c.picSaveAfter);
        // Each part is looked for anywhere in the output, so neither the order of the lines nor
        // the full paths matter.
        for (const std::string &part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << part << " in: " << said;
        if (c.said.empty())
            EXPECT_EQ(said, "");
    }
    ::umask(savedMask);
}

// ---- Programs and the toolbar ------------------------------------------------------

// Executables of the given names in a folder of their own, on the search path with the
// folders given before it.
class SearchPath {
public:
    // The new PATH holds only the given folders and this one, so programs really installed on the
    // machine cannot influence the result. The files must be executable to count as programs in a
    // search.
    SearchPath(const QStringList &programs, const QStringList &before = {})
    {
        for (const QString &program : programs) {
            const QString path = m_folder.path() + QLatin1Char('/') + program;
            writeFile(path, "#!/bin/sh\n");
            ::chmod(QFile::encodeName(path).constData(), 0755);
        }
        // The old value has to be read before it is overwritten; the destructor puts it back, so
        // the changed path lasts only as long as this object.
        m_saved = qgetenv("PATH");
        qputenv("PATH", (before + QStringList{m_folder.path()}).join(QLatin1Char(':')).toLocal8Bit());
    }
    ~SearchPath() { qputenv("PATH", m_saved); }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_saved;
};

// The program started is expected with its full path and arguments, and the dialog closes even
// when none is found.
TEST_F(FolderCommandsTest, MouseSettingsTakeTheFirstProgramFound)
{
    struct Case {
        const char *name;
        QStringList installed;
        // The entries "." and "" give a path beginning with ".::", in which the empty element
        // conventionally means the current directory, just as "." does.
        QStringList relativeFolders;  // on the path before the folder of the programs
        QStringList expected;         // the program's name and its arguments; empty: none
    };
    const Case cases[] = {
        {"none installed", {}, {}, {}},
        {"GNOME", {"gnome-control-center"}, {}, {"gnome-control-center", "mouse"}},
        {"Xfce before LXDE", {"lxinput", "xfce4-mouse-settings"}, {}, {"xfce4-mouse-settings"}},
        {"Plasma", {"systemsettings"}, {}, {"systemsettings", "kcm_mouse"}},
        {"MATE", {"mate-mouse-properties"}, {}, {"mate-mouse-properties"}},
        {"the current folder is never searched", {}, {".", ""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        // A program of the first name in the program folder, the current directory.
        writeFile(folder("gnome-control-center"), "#!/bin/sh\n");
        ::chmod(QFile::encodeName(folder("gnome-control-center")).constData(), 0755);
        // Created before the click and kept by name until the end of the iteration: an unnamed
        // temporary would restore the old PATH at once, before the search takes place.
        const SearchPath path(c.installed, c.relativeFolders);
        openDialog();
        click(dialog().マウス設定);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(sim().startedPrograms.empty());
        } else {
            ASSERT_EQ(sim().startedPrograms.size(), 1u);
            QStringList expected = c.expected;
            // The programs' folder is a temporary one whose name is known only now, so the table
            // holds bare names and the full path is completed here.
            expected.first() = path.folder() + QLatin1Char('/') + expected.first();
            EXPECT_EQ(sim().startedPrograms[0], expected);
        }
        EXPECT_FALSE(dialogOpen());
    }
}

// No pictures root is set in this test, and Explore then opens the program folder. Both commands
// close the dialog, hence the second openDialog(), and the list of opened locations grows across
// the two clicks.
TEST_F(FolderCommandsTest, ExploreAndTheWebLink)
{
    startWith();
    openDialog();
    click(dialog().Explore);
    EXPECT_EQ(sim().openedLocations, std::vector<QString>{programFolder()});
    EXPECT_FALSE(dialogOpen());
    openDialog();
    click(dialog().Label4);
    EXPECT_EQ(sim().openedLocations, (std::vector<QString>{programFolder(), Form5::WebAddress}));
    EXPECT_FALSE(dialogOpen());
}

// The pictures are what a user looks for; the settings folder is elsewhere.
TEST_F(FolderCommandsTest, ExploreOpensThePicturesFolder)
{
    const QString pictures = programFolder() + QStringLiteral("/Pictures/Inkveil");
    // Set before the program starts, so the root is in place throughout the run.
    pictures::setRoot(pictures);
    startWith();
    openDialog();
    click(dialog().Explore);
    // The root is kept outside the fixture and would outlast this test; it is cleared before the
    // check so that other tests find Explore at the program folder again.
    pictures::setRoot(QString());
    EXPECT_EQ(sim().openedLocations, std::vector<QString>{pictures});
}

// After the commands that close the dialog the toolbar comes back on top, unless the
// user hid it; the web link never brings it back.
TEST_F(FolderCommandsTest, TheToolbarIsRaisedOnlyWhenNotHidden)
{
    struct Case {
        const char *name;
        // A function rather than a pointer to member, because the controls may differ in class and
        // a pointer to a derived-class member does not convert to one of the base class. Lambdas
        // without captures convert to this type.
        controls::Control *(*control)(Form5 &);
        bool userHidTheToolbar;
        bool shownAfter;
    };
    const Case cases[] = {
        {"open PicSave", [](Form5 &d) -> controls::Control * { return d.PicSaveを開く; }, false, true},
        {"open CutSave, hidden", [](Form5 &d) -> controls::Control * { return d.CutSaveを開く; }, true,
         false},
        {"Explore", [](Form5 &d) -> controls::Control * { return d.Explore; }, false, true},
        {"Explore, hidden", [](Form5 &d) -> controls::Control * { return d.Explore; }, true, false},
        {"mouse", [](Form5 &d) -> controls::Control * { return d.マウス設定; }, false, true},
        {"web link", [](Form5 &d) -> controls::Control * { return d.Label4; }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        startWith();
        openDialog();
        // Both branches leave the toolbar out of sight, but only the menu command counts as the
        // user's own choice. Only by telling the two apart can a command know whether to bring the
        // toolbar back.
        if (c.userHidTheToolbar)
            toolbar().mnu_消す_Click();
        else
            toolbar().setVisible(false);  // out of the way as a capture puts it
        click(c.control(dialog()));
        EXPECT_FALSE(dialogOpen());
        // For the web link the toolbar was merely out of the way and still must stay hidden,
        // unlike after Explore from the same starting state.
        EXPECT_EQ(toolbar().Visible(), c.shownAfter);
        if (c.shownAfter) {
            // Being visible is not enough: the window must also be topmost and the shared hidden
            // flag must be 0, so that the state agrees with what is on screen.
            EXPECT_TRUE(toolbar().hWnd()->topmost);
            EXPECT_EQ(shared.MainFormHidden, 0);
        }
    }
}

}  // namespace
}  // namespace settings_test

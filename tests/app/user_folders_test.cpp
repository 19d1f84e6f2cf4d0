// Where the files live for a user, and the move from the folder earlier versions kept
// beside their copy of the program.

#include "app/user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks how the program's folders are chosen and how the contents of an old program folder are
// moved into them. The two table tests pass the environment and the user-dirs text in as plain
// values, so they neither read nor change the variables of the test process. The migration tests
// work on real files: SetUp lays out the paths under a temporary folder, write() fills the old and
// new folders, and migrateOldProgramFolder() does the move. Its counts and lists are then compared
// with what read() and entries() find on disk.
TEST(UserFolders, LayoutTable)
{
    const QString home = QStringLiteral("/home/ann");
    // A relative --home is resolved against the current folder of the process, so that row's
    // expected path can only be built at run time.
    const QString here = QDir::currentPath();
    struct Row {
        const char *name;
        // Rows name only the fields they set; the rest keep their defaults and stand for unset
        // variables.
        folders::Environment environment;
        // In the order settings, pictures, old program folder. The last is empty when one folder
        // holds everything.
        folders::Layout expected;
    };
    // The comment and the desktop line come first so that the parser has to pass over them.
    // $HOME/Bilder then becomes /home/ann/Bilder, and layoutFor() adds /Inkveil.
    const QByteArray userDirs = "# written by xdg-user-dirs-update\n"
                                "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The rows fix the precedence: --home beats INKVEIL_HOME, which beats the XDG homes. They also
    // fix the joining of paths: the trailing slash of /tmp/t1/ is dropped, and the home "/" gives
    // /.config/inkveil without a double slash.
    const Row rows[] = {
        {"nothing set", {.home = home},
         {home + "/.config/inkveil", home + "/Pictures/Inkveil", home + "/.local/share/inkveil"}},
        {"XDG homes set", {.home = home, .configHome = "/cfg", .dataHome = "/data"},
         {"/cfg/inkveil", home + "/Pictures/Inkveil", "/data/inkveil"}},
        {"relative XDG homes are ignored", {.home = home, .configHome = "cfg", .dataHome = "data"},
         {home + "/.config/inkveil", home + "/Pictures/Inkveil", home + "/.local/share/inkveil"}},
        {"the user's Pictures folder", {.home = home, .userDirs = userDirs},
         {home + "/.config/inkveil", home + "/Bilder/Inkveil", home + "/.local/share/inkveil"}},
        {"INKVEIL_HOME keeps all in one folder", {.home = home, .configHome = "/cfg", .inkveilHome = "/stick/ink"},
         {"/stick/ink", "/stick/ink", QString()}},
        {"--home before INKVEIL_HOME", {.home = home, .inkveilHome = "/stick/ink", .homeOption = "/tmp/t1/"},
         {"/tmp/t1", "/tmp/t1", QString()}},
        {"the root as home", {.home = "/"}, {"/.config/inkveil", "/Pictures/Inkveil", "/.local/share/inkveil"}},
        {"a relative --home from the current folder", {.home = home, .homeOption = "portable"},
         {here + "/portable", here + "/portable", QString()}},
    };
    for (const Row &row : rows) {
        const folders::Layout layout = folders::layoutFor(row.environment);
        EXPECT_EQ(layout.settings, row.expected.settings) << row.name;
        EXPECT_EQ(layout.pictures, row.expected.pictures) << row.name;
        EXPECT_EQ(layout.oldProgramFolder, row.expected.oldProgramFolder) << row.name;
    }
}

// Tests the parser alone: it returns the folder as the file names it, without the Inkveil
// subfolder, and an empty string when no line is usable.
TEST(UserFolders, PicturesFolderFromUserDirsTable)
{
    const QString home = QStringLiteral("/home/ann");
    struct Row {
        const char *name;
        QByteArray text;
        QString expected;
    };
    // An unusable line is skipped and does not cancel an earlier one: after a, b and the relative
    // rel, the result is still b.
    const Row rows[] = {
        {"no file", "", QString()},
        {"under home", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
        {"escaped quote and spaces", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
         "/home/ann/My \"Pics\""},
        {"relative is no folder", "XDG_PICTURES_DIR=\"Pictures\"\n", QString()},
        {"unquoted is no line of the file's form", "XDG_PICTURES_DIR=$HOME/Pictures\n", QString()},
        {"another key only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", QString()},
        {"comment", "# XDG_PICTURES_DIR=\"$HOME/x\"\n", QString()},
        {"the last usable line wins",
         "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\nXDG_PICTURES_DIR=\"rel\"\n",
         "/home/ann/b"},
        {"CR LF and blanks", "  XDG_PICTURES_DIR=\"$HOME/c\"  \r\n", "/home/ann/c"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(folders::picturesFolderFromUserDirs(row.text, home), row.expected) << row.name;
}

// An old program folder and the new folders in one temporary folder.
class MigrationTest : public ::testing::Test {
protected:
    // The old folder is deliberately not created, so a test without one needs no extra step.
    // PicSave and CutSave are not made under the new pictures folder either; the migration has to
    // create them.
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its temporary folder.
        ASSERT_TRUE(m_root.isValid());
        layout = {path("config/inkveil"), path("Pictures/Inkveil"), path("old/inkveil")};
        ASSERT_TRUE(QDir().mkpath(layout.settings));
        ASSERT_TRUE(QDir().mkpath(layout.pictures));
    }

    QString path(const QString &relative) const { return m_root.path() + u'/' + relative; }

    // Creates missing parent folders and replaces any earlier content. Without permissions the
    // file keeps the default rights. An ASSERT that fails in here leaves only this helper: the
    // test is marked as failed, but its body goes on.
    void write(const QString &file, const QByteArray &bytes, QFile::Permissions permissions = {})
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        if (permissions)
            ASSERT_TRUE(out.setPermissions(permissions));
    }

    // The marker keeps a file that cannot be opened apart from an empty one, which reads as no
    // bytes.
    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Hidden is needed to see leftovers whose names begin with a dot, and System to see links
    // whose target is gone. Sorting by name is case-sensitive, so Veilpen.ini comes before
    // notes.txt in the expected lists.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                          | QDir::System,
                                      QDir::Name);
    }

    folders::Layout layout;

private:
    // Deletes the whole tree when the fixture is destroyed. GoogleTest builds a new fixture for
    // each test, so no files carry over.
    QTemporaryDir m_root;
};

TEST_F(MigrationTest, MovesEverythingAndRemovesTheOldCopy)
{
    const QString old = layout.oldProgramFolder;
    // The program copy and the two unfinished files after it are to be deleted, not moved.
    write(old + "/inkveil", "ELF copy", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(old + "/.inkveil.Ab12Cd", "half a copy");
    write(old + "/.inkveil-x1.tmp", "half a save");
    // Readable and writable by the owner only. The mask 0x0077 further down covers the group and
    // other bits, which must still be clear after the move.
    write(old + "/Veilpen.ini", "0\r\n-600\r\n", QFile::ReadOwner | QFile::WriteOwner);
    write(old + "/PicSave/2026_0101_1200_00.bmp", "BM pic");
    write(old + "/CutSave/2026_0101_1200_01.bmp", "BM cut");

    const folders::Migration result = folders::migrateOldProgramFolder(old, layout);

    // The settings file and the two pictures; deleted files do not count as moved.
    EXPECT_EQ(result.moved, 3);
    EXPECT_TRUE(result.renamed.isEmpty()) << result.renamed.join('\n').toStdString();
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join('\n').toStdString();
    EXPECT_TRUE(result.oldCopyRemoved);
    EXPECT_TRUE(result.oldFolderRemoved);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(read(layout.settings + "/Veilpen.ini"), "0\r\n-600\r\n");
    // Never more open than it was.
    EXPECT_EQ(QFileInfo(layout.settings + "/Veilpen.ini").permissions() & 0x0077, 0);
    EXPECT_EQ(read(layout.pictures + "/PicSave/2026_0101_1200_00.bmp"), "BM pic");
    EXPECT_EQ(read(layout.pictures + "/CutSave/2026_0101_1200_01.bmp"), "BM cut");
    // Shows that neither the program copy nor the unfinished files were carried along.
    EXPECT_EQ(entries(layout.settings), QStringList{"Veilpen.ini"});
}

TEST_F(MigrationTest, NameClashesTakeTheNextFreeNumberAndReplaceNothing)
{
    const QString old = layout.oldProgramFolder;
    write(old + "/Veilpen.ini", "old settings");
    write(old + "/PicSave/a.bmp", "old a");
    write(old + "/PicSave/b.bmp", "old b");
    // The names a.bmp and a_2.bmp are both taken in the new folder, so the old a.bmp has to go on
    // to a_3.bmp. The number goes before the extension.
    write(layout.settings + "/Veilpen.ini", "new settings");
    write(layout.pictures + "/PicSave/a.bmp", "new a");
    write(layout.pictures + "/PicSave/a_2.bmp", "new a_2");

    const folders::Migration result = folders::migrateOldProgramFolder(old, layout);

    // Files that got a new name count as moved too; b.bmp met no clash, so only two of the three
    // are listed as renamed.
    EXPECT_EQ(result.moved, 3);
    EXPECT_EQ(result.renamed.size(), 2) << result.renamed.join('\n').toStdString();
    EXPECT_EQ(read(layout.settings + "/Veilpen.ini"), "new settings");
    // The settings already in the new folder keep their name, and the old ones are kept beside
    // them.
    EXPECT_EQ(read(layout.settings + "/Veilpen_2.ini"), "old settings");
    EXPECT_EQ(read(layout.pictures + "/PicSave/a.bmp"), "new a");
    EXPECT_EQ(read(layout.pictures + "/PicSave/a_2.bmp"), "new a_2");
    EXPECT_EQ(read(layout.pictures + "/PicSave/a_3.bmp"), "old a");
    EXPECT_EQ(read(layout.pictures + "/PicSave/b.bmp"), "old b");
    EXPECT_TRUE(result.oldFolderRemoved);
}

TEST_F(MigrationTest, WhatIsNotTheProgramsStaysWhereItIs)
{
    const QString old = layout.oldProgramFolder;
    write(old + "/notes.txt", "mine");
    write(old + "/PicSave/sub/deep.bmp", "in a subfolder");
    write(old + "/PicSave/top.bmp", "top");
    write(path("elsewhere/x.bmp"), "behind a link");
    // Links stand in for the picture folder and the settings file. Following them would take files
    // from a place that is not the program's, so both must stay unmoved, with their target
    // untouched.
    ASSERT_TRUE(QFile::link(path("elsewhere"), old + "/CutSave"));
    ASSERT_TRUE(QFile::link(path("elsewhere/x.bmp"), old + "/Veilpen.ini"));

    const folders::Migration result = folders::migrateOldProgramFolder(old, layout);

    // Only top.bmp qualifies.
    EXPECT_EQ(result.moved, 1);
    EXPECT_FALSE(result.oldFolderRemoved);
    // This old folder never held a program copy, so there was none to remove.
    EXPECT_FALSE(result.oldCopyRemoved);
    EXPECT_EQ(entries(old), (QStringList{"CutSave", "PicSave", "Veilpen.ini", "notes.txt"}));
    // The subfolder is not searched, and it keeps the old PicSave from being removed.
    EXPECT_EQ(entries(old + "/PicSave"), QStringList{"sub"});
    EXPECT_EQ(read(path("elsewhere/x.bmp")), "behind a link");
    EXPECT_EQ(entries(layout.settings), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(layout.pictures + "/CutSave"));
    EXPECT_EQ(read(layout.pictures + "/PicSave/top.bmp"), "top");
}

TEST_F(MigrationTest, AFileThatCannotBeCopiedStaysInTheOldFolder)
{
    const QString old = layout.oldProgramFolder;
    write(old + "/PicSave/a.bmp", "old a");
    // A plain file where the new PicSave should be.
    write(layout.pictures + "/PicSave", "in the way");

    const folders::Migration result = folders::migrateOldProgramFolder(old, layout);

    EXPECT_EQ(result.moved, 0);
    EXPECT_FALSE(result.failures.isEmpty());
    // The original may be deleted only after its copy has succeeded; here it must survive
    // unchanged, and so must the file in the way.
    EXPECT_EQ(read(old + "/PicSave/a.bmp"), "old a");
    EXPECT_EQ(read(layout.pictures + "/PicSave"), "in the way");
    EXPECT_FALSE(result.oldFolderRemoved);
}

TEST_F(MigrationTest, NoOldFolderChangesNothing)
{
    // SetUp only names this path. A missing old folder is an ordinary case that must give a count
    // of zero.
    const folders::Migration result = folders::migrateOldProgramFolder(layout.oldProgramFolder, layout);
    EXPECT_EQ(result.moved, 0);
    EXPECT_FALSE(result.oldFolderRemoved);
    // Both folders exist and were empty, so this also shows that no PicSave or CutSave was created
    // in advance.
    EXPECT_TRUE(entries(layout.settings).isEmpty());
    EXPECT_TRUE(entries(layout.pictures).isEmpty());
}

}  // namespace

/*
 * Tests two sets of functions against a real file system: files::, which replaces, creates, reads,
 * lists, copies and deletes, and bmp::, which turns pictures into bytes and back. The file tests
 * build a small tree in a temporary folder, call a function and compare the tree afterwards, often
 * with a snapshot taken before the call, so that a leftover temporary shows up. The BMP tests use
 * two byte builders: referenceBmp gives the bytes a saved picture must have, and buildBmp makes
 * files, valid or damaged, for the decoder. Some tests change the file size limit, a signal
 * handler or the umask, which belong to the whole process, and so set them back at their end.
 */
#include "files/bmp.h"
#include "files/files.h"

#include "../support/fifo_feeder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Helpers

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // The destructor flushes and closes the file, so the bytes can be read back as soon as the
    // helper returns.
    QFile file(path);
    // A failed ASSERT returns from this helper only, which is why the helper must return void. The
    // calling test is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // An unreadable file gives a marker instead of empty bytes, so that a missing file cannot pass
    // for an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

fs::path fsPath(const QString &path)
{
    // The UTF-8 bytes are taken by std::filesystem as the native name on POSIX, without another
    // conversion.
    return fs::path(path.toStdString());
}

void makeLink(const QString &target, const QString &link)
{
    // The target text is stored as it is and need not exist, so the same helper makes dangling
    // links and relative ones, which are resolved from the folder that holds the link.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
}

// Everything under a folder, links not followed: relative path -> file content,
// "<folder>" or "<link to ...>". Two equal snapshots mean nothing was touched.
std::map<std::string, std::string> snapshot(const QString &folder)
{
    std::map<std::string, std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(fsPath(folder))) {
        const std::string name = fs::relative(entry.path(), fsPath(folder)).string();
        // This must be asked before is_directory(), which follows links: a link to a folder would
        // otherwise be recorded as a plain "<folder>".
        if (entry.is_symlink())
            entries[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (entry.is_directory())
            entries[name] = "<folder>";
        else
            entries[name] = contentOf(QString::fromStdString(entry.path().string())).toStdString();
    }
    return entries;
}

// Takes ints so that values above 127, such as 0xff, can be written in the braces without a
// narrowing error; the cast to char keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// Low byte first; bits above the sixteenth are dropped, which le32 relies on for its first half.
// 2835 is 0x0b13 and gives 13 0b.
QByteArray le16(quint32 value)
{
    return bytes({int(value & 0xff), int((value >> 8) & 0xff)});
}

// Signed fields pass through here as well: a height of -2 becomes 0xfffffffe and is written as fe
// ff ff ff.
QByteArray le32(quint32 value)
{
    return le16(value) + le16(value >> 16);
}

// ---------------------------------------------------------------------------
// Replacing a file

class ReplaceFileTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each one starts with an empty
    // folder, which goes away with the fixture.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

TEST_F(ReplaceFileTest, WritesTheBytesAndLeavesNothingElse)
{
    QByteArray large(1 << 20, '\0');
    // The term i * 7 alone would repeat every 256 bytes. Adding i / 251 breaks that pattern, so a
    // block written twice or in the wrong place does not look right by chance.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 251);
    struct Row {
        const char *name;
        // No value means that there is no file of that name before the call.
        std::optional<QByteArray> old;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"replaces an existing file", QByteArray("old content that is longer"), "new"},
        {"creates a missing file", std::nullopt, "fresh"},
        {"empties a file", QByteArray("old"), ""},
        {"writes a megabyte", QByteArray("old"), large},
    };
    for (const Row &row : rows) {
        // A new folder for each row, so that a leftover from one row cannot be blamed on the next.
        QTemporaryDir dir;
        const QString target = dir.filePath("target.bmp");
        if (row.old)
            writeBytes(target, *row.old);
        EXPECT_TRUE(files::replaceFile(target, row.bytes)) << row.name;
        EXPECT_EQ(contentOf(target), row.bytes) << row.name;
        // Hidden entries are asked for too, since a temporary whose name starts with a dot would
        // otherwise go unseen.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"target.bmp"})
            << row.name;
    }
}

TEST_F(ReplaceFileTest, ReplacesALinkByAFileAndLeavesItsTarget)
{
    writeBytes(path("elsewhere"), "kept");
    makeLink(path("elsewhere"), path("link"));
    ASSERT_TRUE(files::replaceFile(path("link"), "new"));
    // is_symlink() looks at the name itself. The content check on the next line follows links and
    // would also pass if the bytes had gone through the link into its target.
    EXPECT_FALSE(fs::is_symlink(fsPath(path("link"))));
    EXPECT_EQ(contentOf(path("link")), "new");
    EXPECT_EQ(contentOf(path("elsewhere")), "kept");
}

// A failed replacement leaves the folder exactly as it was: the old file intact and
// no temporary behind.
struct FailureRow {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // Prepares `folder`, sets the path to replace; returns why it cannot be forced here.
    std::function<std::string(const QString &folder, QString &target)> arrange;
    // Undoes what arrange changed beyond the content of the folder, such as permission bits or
    // process limits. Rows that changed nothing of the kind keep this empty default.
    std::function<void(const QString &folder)> restore = [](const QString &) {};
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const FailureRow &row, std::ostream *out)
{
    *out << row.name;
}

class ReplaceFileFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(ReplaceFileFailureTest, LeavesTheFolderAsItWas)
{
    const FailureRow &row = GetParam();
    QTemporaryDir dir;
    // A folder one level down, so that a row can take away its write permission while the
    // temporary folder around it stays as it is.
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    writeBytes(folder + "/target", "old content");
    QString target = folder + "/target";
    // An empty reason means that the failure is set up. With a reason the test is skipped, because
    // a success would then prove nothing.
    if (const std::string reason = row.arrange(folder, target); !reason.empty())
        GTEST_SKIP() << reason;
    // Taken after arrange, so that what the row itself adds, such as the folder "sub", counts as
    // the state to keep.
    const auto before = snapshot(folder);
    // 65536 bytes, far above the 1024 that the row with the size limit lets through, so that write
    // has to break off part-way.
    const bool replaced = files::replaceFile(target, QByteArray(64 * 1024, 'n'));
    // Must come before the checks: a file size limit still in force could cut off the test's own
    // output, and a read-only folder could not be cleared away. The snapshot records no permission
    // bits, so setting them back does not count as a difference.
    row.restore(folder);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(snapshot(folder), before);
}

const FailureRow failureRows[] = {
    {"read_only_folder",
     [](const QString &folder, QString &) -> std::string {
         // Permission bits do not stop the superuser.
         if (::geteuid() == 0)
             return "running as root: a read-only folder can still be written";
         ::chmod(QFile::encodeName(folder).constData(), 0555);
         return {};
     },
     [](const QString &folder) { ::chmod(QFile::encodeName(folder).constData(), 0755); }},
    {"write_fails_half_way",
     [](const QString &, QString &) -> std::string {
         // A file size limit makes write() fail part-way, as a full disk does, and
         // binds the superuser too. SIGXFSZ would end the process; ignored, the
         // write reports EFBIG instead.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         ::getrlimit(RLIMIT_FSIZE, &limit);
         // Only the soft limit is lowered. A process without privileges may raise that again up to
         // the hard limit, whereas a lowered hard limit could not be taken back.
         limit.rlim_cur = 1024;
         if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
             return "cannot lower the file size limit";
         return {};
     },
     [](const QString &) {
         rlimit limit{};
         ::getrlimit(RLIMIT_FSIZE, &limit);
         // The hard limit was left alone, so it is still the highest value that the soft one may
         // take.
         limit.rlim_cur = limit.rlim_max;
         ::setrlimit(RLIMIT_FSIZE, &limit);
         // The default action returns only after the limit is raised; in the other order a write
         // in between could end the process.
         std::signal(SIGXFSZ, SIG_DFL);
     }},
    {"folder_in_the_way",
     [](const QString &folder, QString &target) -> std::string {
         // The bytes are written and synced; only the final rename fails.
         QDir().mkdir(folder + "/sub");
         writeBytes(folder + "/sub/inside", "inside");
         // rename() does not put a plain file in the place of a folder. The file inside makes it
         // visible in the snapshot if the folder were emptied to make room.
         target = folder + "/sub";
         return {};
     }},
    {"parent_is_a_plain_file",
     [](const QString &folder, QString &target) -> std::string {
         // "target" is a plain file, so no path can lead through it; the snapshot also shows
         // whether that file was turned into a folder to make the path work.
         target = folder + "/target/child";
         return {};
     }},
    {"missing_parent_folder",
     [](const QString &folder, QString &target) -> std::string {
         // The missing folder must not be created on the way either: "missing" would then appear
         // in the second snapshot.
         target = folder + "/missing/child";
         return {};
     }},
};

// The last argument names each instance after its row, which gives names such as
// LeavesTheFolderAsItWas/read_only_folder instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Failures, ReplaceFileFailureTest, ::testing::ValuesIn(failureRows),
                         [](const auto &info) { return std::string(info.param.name); });

// A new file never takes a name that is there already, in any form: it gets the next
// free "_N" before the extension; its bytes are whole under the final name.
TEST(CreateNewFileTest, TakesTheFirstFreeName)
{
    struct Case {
        const char *name;
        // A name ending in "/" is made as a folder. The markers are cut off before the entry is
        // created.
        std::vector<const char *> present;  // plain files; a name ending in "@" is a dangling link
        const char *expected;
    };
    const Case cases[] = {
        {"free", {}, "a.bmp"},
        {"taken once", {"a.bmp"}, "a_2.bmp"},
        {"taken, the second a dangling link", {"a.bmp", "a_2.bmp@"}, "a_3.bmp"},
        {"a later suffix free only", {"a.bmp", "a_2.bmp", "a_3.bmp"}, "a_4.bmp"},
        {"a folder of the name", {"a.bmp/"}, "a_2.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (QString entry : c.present) {
            // A dangling link does not exist for a check that follows links, yet its name is
            // taken. With "a.bmp" and "a_2.bmp@" present the new file must therefore become
            // "a_3.bmp".
            if (entry.endsWith('@'))
                ASSERT_TRUE(QFile::link("/nonexistent/target", dir.filePath(entry.chopped(1))));
            else if (entry.endsWith('/'))
                ASSERT_TRUE(QDir().mkdir(dir.filePath(entry.chopped(1))));
            else
                writeBytes(dir.filePath(entry), "old");
        }
        // Holds only what was there before the call; the new file is taken out of the second
        // snapshot below, so that the two can be compared whole.
        const auto before = snapshot(dir.path());
        const std::optional<QString> name =
            files::createNewFile(dir.path(), "a", ".bmp", QByteArray(5000, 'n'));
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, QString::fromLatin1(c.expected));
        auto after = snapshot(dir.path());
        // If the file is missing, the index operator adds an empty entry, so the comparison fails
        // in the normal way. It is also the reason why this map cannot be const.
        EXPECT_EQ(after[c.expected], std::string(5000, 'n'));
        after.erase(c.expected);
        EXPECT_EQ(after, before) << "nothing else changes, no temporary stays";
    }
}

// A write that fails part-way (as on a full disk) leaves nothing behind and says why.
TEST(CreateNewFileTest, AFailedWriteLeavesNothing)
{
    QTemporaryDir dir;
    // Takes the first name, so that the failing call is on its way to "a_2.bmp" and the old file
    // has to survive next to it.
    writeBytes(dir.filePath("a.bmp"), "old");
    const auto before = snapshot(dir.path());
    // Must be in place before the limit is lowered: with the default action, the first write past
    // the limit would end the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The lowered limit is a copy, so that the saved values can be put back unchanged.
    rlimit limit = saved;
    limit.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Cleared first, so that a value left by an earlier call cannot be taken for this one's
    // reason.
    errno = 0;
    const std::optional<QString> name =
        files::createNewFile(dir.path(), "a", ".bmp", QByteArray(64 * 1024, 'n'));
    // Copied at once, because the calls that undo the limit and the signal may set errno
    // themselves.
    const int reason = errno;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    // The checks wait until the limit is lifted, since a failure message written to a file would
    // fall under it as well.
    EXPECT_FALSE(name.has_value());
    EXPECT_EQ(reason, EFBIG);
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_FALSE(files::createNewFile(dir.filePath("missing"), "a", ".bmp", "x").has_value());
    // errno still belongs to the call on the line before; nothing may be put between the two.
    EXPECT_EQ(errno, ENOENT);
}

// ---------------------------------------------------------------------------
// Folders

TEST(FolderTest, ListsRegularFilesInByteOrder)
{
    QTemporaryDir dir;
    // Byte order differs from a UTF-16 order for "Ａ" (EF BC A1) and "😀" (F0 9F 98 80),
    // and from a natural or case-blind order for the ASCII names.
    const QStringList names = {"b", "a9", "B", "a10", "a", "é", "😀", "Ａ", ".hidden"};
    for (const QString &name : names)
        writeBytes(dir.filePath(name), "x");
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
    // Links are left out of the list even when they lead to a regular file, so none of the three
    // made here may appear.
    makeLink(dir.filePath("a"), dir.filePath("link to a file"));
    makeLink(dir.filePath("folder"), dir.filePath("link to a folder"));
    makeLink(dir.filePath("nowhere"), dir.filePath("dangling"));

    // "a10" comes before "a9" because the byte 31 is less than 39, and "B" (42) comes before "a"
    // (61). In UTF-16 the emoji starts with D83D and would sort before the wide letter FF21; in
    // UTF-8 it starts with F0 and sorts after EF.
    EXPECT_EQ(files::listFileNames(dir.path()),
              (QStringList{".hidden", "B", "a", "a10", "a9", "b", "é", "Ａ", "😀"}));
    // A missing folder and a plain file given as the folder both yield an empty list, so a caller
    // cannot tell them from an empty folder by this function.
    EXPECT_TRUE(files::listFileNames(dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(files::listFileNames(dir.filePath("a")).isEmpty());
}

TEST(FolderTest, DeleteFolderRemovesLinksButNeverWhatTheyPointTo)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside + "/inner"));
    writeBytes(outside + "/keep.bmp", "keep");
    writeBytes(outside + "/inner/keep too.bmp", "keep too");
    writeBytes(dir.filePath("outside file"), "outside file");
    // Taken before "doomed" exists. Finding the same snapshot at the end shows both that the
    // folder is gone and that what its links pointed to is still there.
    const auto outsideBefore = snapshot(dir.path());

    const QString doomed = dir.filePath("doomed");
    ASSERT_TRUE(QDir().mkpath(doomed + "/sub/deeper"));
    writeBytes(doomed + "/a.bmp", "a");
    writeBytes(doomed + "/sub/b.bmp", "b");
    writeBytes(doomed + "/sub/deeper/c.bmp", "c");
    makeLink(outside, doomed + "/link to folder");
    // Resolved from "doomed/sub": one step up is "doomed", the second is the temporary folder, so
    // it leads to the same "outside" as the absolute link.
    makeLink("../../outside", doomed + "/sub/relative link to folder");
    makeLink(dir.filePath("outside file"), doomed + "/sub/link to file");
    makeLink(dir.filePath("nowhere"), doomed + "/dangling");
    // Without write permission on this folder, an ordinary user cannot remove the file in it.
    // Deletion has to succeed all the same, so it must deal with the permission first.
    ASSERT_TRUE(QDir().mkpath(doomed + "/read only"));
    writeBytes(doomed + "/read only/d.bmp", "d");
    ::chmod(QFile::encodeName(doomed + "/read only").constData(), 0555);

    EXPECT_TRUE(files::deleteFolder(doomed));
    std::error_code error;
    // symlink_status() does not follow a link, so even a dangling one left under this name would
    // be noticed. The error argument keeps a missing path from throwing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(fsPath(doomed), error)));
    EXPECT_EQ(snapshot(dir.path()), outsideBefore);
}

TEST(FolderTest, DeleteFolderRefusesALinkGivenAsTheFolder)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkdir(outside));
    writeBytes(outside + "/keep.bmp", "keep");
    makeLink(outside, dir.filePath("link"));
    // Taken once for all the refused calls below; each has to leave both the link and the folder
    // behind it as they were.
    const auto before = snapshot(dir.path());

    // With a trailing slash the system itself would follow the link.
    for (const QString &name : {QString("link"), QString("link/"), QString("link//")}) {
        EXPECT_FALSE(files::deleteFolder(dir.filePath(name))) << name.toStdString();
        EXPECT_EQ(snapshot(dir.path()), before) << name.toStdString();
    }
    // A missing name and a plain file are refused too, and the snapshot after them shows that the
    // file was not removed.
    EXPECT_FALSE(files::deleteFolder(dir.filePath("missing")));
    EXPECT_FALSE(files::deleteFolder(dir.filePath("outside/keep.bmp")));
    EXPECT_EQ(snapshot(dir.path()), before);

    // A real folder named with a trailing slash is deleted all the same.
    EXPECT_TRUE(files::deleteFolder(outside + "/"));
    EXPECT_FALSE(files::exists(outside));
}

TEST(FolderTest, CopyFolderContentCopiesRegularFilesOnly)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("CutSave");
    const QString to = dir.filePath("PicSave");
    ASSERT_TRUE(QDir().mkpath(from + "/sub"));
    ASSERT_TRUE(QDir().mkdir(to));
    writeBytes(from + "/1.bmp", "one");
    writeBytes(from + "/2.bmp", "two");
    writeBytes(from + "/sub/3.bmp", "three");
    writeBytes(dir.filePath("elsewhere"), "elsewhere");
    makeLink(dir.filePath("elsewhere"), from + "/link.bmp");
    // Longer than the "one" that replaces it, so that a copy which did not cut the old content off
    // would leave a visible tail.
    writeBytes(to + "/1.bmp", "old one, longer");
    writeBytes(to + "/0.bmp", "untouched");

    EXPECT_TRUE(files::copyFolderContent(from, to));
    const std::map<std::string, std::string> expected = {
        {"0.bmp", "untouched"}, {"1.bmp", "one"}, {"2.bmp", "two"}};
    // The whole map is compared, so this also shows that "sub" and "link.bmp" were not copied and
    // that a file known only to the destination was kept.
    EXPECT_EQ(snapshot(to), expected);

    EXPECT_FALSE(files::copyFolderContent(dir.filePath("missing"), to));
    // The destination has to exist beforehand; the copy fails rather than creating it.
    EXPECT_FALSE(files::copyFolderContent(from, dir.filePath("missing")));
    EXPECT_EQ(snapshot(to), expected);
}

TEST(FolderTest, QueriesAndCreation)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("file"), "content");
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
    makeLink(dir.filePath("folder"), dir.filePath("folder link"));
    makeLink(dir.filePath("nowhere"), dir.filePath("dangling"));

    EXPECT_TRUE(files::exists(dir.filePath("file")));
    EXPECT_TRUE(files::exists(dir.filePath("folder")));
    // The question is about what a link leads to, so a dangling link counts as not there, while a
    // link to a folder counts as a folder below.
    EXPECT_FALSE(files::exists(dir.filePath("dangling")));
    EXPECT_FALSE(files::exists(dir.filePath("missing")));
    // The length of 3 keeps the null character in the string. Handed to a C call, such a name
    // would end early and ask for "a" instead.
    EXPECT_FALSE(files::exists(QString::fromUtf8("a\0b", 3)));
    EXPECT_TRUE(files::isFolder(dir.filePath("folder link")));
    EXPECT_FALSE(files::isFolder(dir.filePath("file")));

    EXPECT_TRUE(files::createFolder(dir.filePath("PicSave")));
    EXPECT_TRUE(files::isFolder(dir.filePath("PicSave")));
    // A folder that is there already counts as a failure, unlike createEmptyFile below, which
    // succeeds for an existing file and leaves its content alone.
    EXPECT_FALSE(files::createFolder(dir.filePath("PicSave")));
    EXPECT_FALSE(files::createFolder(dir.filePath("file")));
    // Creates one level only; a missing parent is not made along the way.
    EXPECT_FALSE(files::createFolder(dir.filePath("missing/child")));

    EXPECT_TRUE(files::createEmptyFile(dir.filePath("Veilpen.ini")));
    // The result is an optional holding zero bytes. That is not the same as no value, which the
    // last lines of this test expect for a folder and a missing file.
    EXPECT_EQ(files::readFile(dir.filePath("Veilpen.ini")), QByteArray());
    EXPECT_TRUE(files::createEmptyFile(dir.filePath("file")));
    EXPECT_EQ(files::readFile(dir.filePath("file")), QByteArray("content"));
    EXPECT_FALSE(files::createEmptyFile(dir.filePath("folder")));
    EXPECT_FALSE(files::createEmptyFile(dir.filePath("missing/child")));

    EXPECT_EQ(files::readFile(dir.filePath("folder")), std::nullopt);
    EXPECT_EQ(files::readFile(dir.filePath("missing")), std::nullopt);
}

// ---------------------------------------------------------------------------
// Reading what lies outside

// Whatever lies at a name, a read answers at once: a FIFO (fed by the test, so that a
// read that waits for it gets bytes instead of hanging) or a device is refused with the
// reason, and so is a link where links are refused.
TEST(ReadRegularFileTest, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("file"), "content");
    ::chmod(QFile::encodeName(dir.filePath("file")).constData(), 0640);
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
    FifoFeeder fifo(dir.filePath("fifo"), "fed through the FIFO");
    ASSERT_TRUE(fifo.valid());
    makeLink(dir.filePath("fifo"), dir.filePath("link to the fifo"));
    makeLink(dir.filePath("file"), dir.filePath("link to the file"));
    // /dev/zero never runs out of bytes, so a read that took it for a file would not come to an
    // end.
    makeLink("/dev/zero", dir.filePath("link to a device"));
    makeLink(dir.filePath("nowhere"), dir.filePath("dangling"));

    using files::Links;
    struct Row {
        const char *name;
        const char *path;
        // Refusing links goes before looking at the target: a link to the FIFO is reported as "a
        // symbolic link", not as "not a regular file".
        Links links;
        // The limit is inclusive. "content" has 7 bytes: a limit of 7 reads it, and a limit of 6
        // fails with EFBIG instead of returning a shortened file.
        qint64 mostBytes;
        std::optional<QByteArray> bytes;
        // Refusals by kind have fixed words; the others carry the system's own text, which is why
        // the rows below call strerror() instead of spelling it out.
        std::string failure;  // empty: read
        bool throughLink = false;
    };
    // Stands for no limit, and also picks out the rows that the short form readFile() can repeat.
    constexpr qint64 Any = std::numeric_limits<qint64>::max();
    const Row rows[] = {
        {"a regular file", "file", Links::Refuse, Any, QByteArray("content"), ""},
        {"a link to one, followed", "link to the file", Links::Follow, Any, QByteArray("content"),
         "", true},
        {"a link to one, refused", "link to the file", Links::Refuse, Any, std::nullopt,
         "a symbolic link"},
        {"a FIFO", "fifo", Links::Follow, Any, std::nullopt, "not a regular file"},
        {"a link to a FIFO", "link to the fifo", Links::Follow, Any, std::nullopt,
         "not a regular file"},
        {"a link to a FIFO, refused", "link to the fifo", Links::Refuse, Any, std::nullopt,
         "a symbolic link"},
        {"a device", "link to a device", Links::Follow, Any, std::nullopt, "not a regular file"},
        {"a folder", "folder", Links::Follow, Any, std::nullopt, std::strerror(EISDIR)},
        {"too large", "file", Links::Follow, 6, std::nullopt, std::strerror(EFBIG)},
        {"exactly the limit", "file", Links::Follow, 7, QByteArray("content"), ""},
        {"missing", "missing", Links::Follow, Any, std::nullopt, std::strerror(ENOENT)},
        {"dangling link", "dangling", Links::Follow, Any, std::nullopt, std::strerror(ENOENT)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const files::ReadResult read =
            files::readRegularFile(dir.filePath(row.path), row.links, row.mostBytes);
        EXPECT_EQ(read.bytes, row.bytes);
        EXPECT_EQ(read.failure.toStdString(), row.failure);
        if (read.bytes) {
            // Set with chmod above, so the umask has no say in it. The row that goes through the
            // link expects the same value, which means the permissions are those of the file and
            // not of the link.
            EXPECT_EQ(read.permissions, 0640u);
            EXPECT_EQ(read.throughLink, row.throughLink);
        }
        // The short forms read the same way.
        if (row.links == Links::Follow && row.mostBytes == Any)
            EXPECT_EQ(files::readFile(dir.filePath(row.path)), row.bytes);
    }
    EXPECT_FALSE(fifo.readerWaited());
    // The refused reads must not have removed the FIFO or put a file in its place.
    EXPECT_TRUE(fs::is_fifo(fsPath(dir.filePath("fifo"))));
}

// A picture file that is a FIFO (or a link to one) reads as no picture, at once.
TEST(ReadRegularFileTest, APictureThatIsAFifoIsNoPicture)
{
    QTemporaryDir dir;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    // The FIFO offers the bytes of a valid picture. A load that read them would succeed, so an
    // empty result shows that the FIFO was refused, not that its data was bad.
    const std::optional<QByteArray> encoded = bmp::encode(picture);
    ASSERT_TRUE(encoded);
    FifoFeeder fifo(dir.filePath("a.bmp"), *encoded);
    ASSERT_TRUE(fifo.valid());
    makeLink(dir.filePath("a.bmp"), dir.filePath("b.bmp"));
    for (const char *name : {"a.bmp", "b.bmp"})
        EXPECT_FALSE(bmp::load(dir.filePath(name)).has_value()) << name;
    EXPECT_FALSE(fifo.readerWaited());
}

// Names as bytes: every entry is listed with its kind, whatever its name's bytes, and a
// file named by bytes that are no UTF-8 is read and made under exactly those bytes.
TEST(NamesAsBytesTest, ListReadAndCreateByTheNamesOwnBytes)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The single byte E9 followed by a dot is not valid UTF-8, so this name cannot be relied on to
    // survive a trip through QString.
    const QByteArray latin1 = "caf\xe9.bmp";  // Latin-1, not UTF-8
    // Creates files by system calls on raw bytes, because QFile takes its names as QString.
    const auto writeNative = [&folder](const QByteArray &name, const QByteArray &bytes) {
        const int descriptor = ::open((folder + '/' + name).constData(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(descriptor);
    };
    writeNative(latin1, "latin");
    writeNative("b.bmp", "b");
    ASSERT_TRUE(QDir().mkdir(dir.filePath("sub")));
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would hang the
    // test at the read below.
    ASSERT_EQ(::mkfifo((folder + "/fifo").constData(), 0600), 0);
    makeLink(dir.filePath("b.bmp"), dir.filePath("link"));

    const auto entries = files::listEntries(dir.path());
    ASSERT_TRUE(entries);
    // Turned into pairs so that names, kinds and order are compared in one go.
    std::vector<std::pair<QByteArray, files::EntryKind>> listed;
    for (const files::Entry &entry : *entries)
        listed.emplace_back(entry.name, entry.kind);
    using files::EntryKind;
    // Ordered by the bytes of the names, first letters 62, 63, 66, 6c, 73. The link is listed as a
    // link although it leads to a regular file.
    const std::vector<std::pair<QByteArray, files::EntryKind>> expected = {
        {"b.bmp", EntryKind::RegularFile}, {latin1, EntryKind::RegularFile},
        {"fifo", EntryKind::Other}, {"link", EntryKind::SymbolicLink},
        {"sub", EntryKind::Folder}};
    EXPECT_EQ(listed, expected);
    // Here a missing folder gives no value at all, which sets it apart from an empty one.
    EXPECT_FALSE(files::listEntries(dir.filePath("missing")));

    EXPECT_EQ(files::readRegularFileAt(dir.path(), latin1, files::Links::Refuse).bytes,
              QByteArray("latin"));
    EXPECT_EQ(files::readRegularFileAt(dir.path(), "fifo", files::Links::Follow).failure,
              QStringLiteral("not a regular file"));
    EXPECT_FALSE(files::readRegularFileAt(dir.path(), "../b.bmp", files::Links::Follow).bytes);
    EXPECT_TRUE(files::entryExists(dir.path(), latin1));
    // The same word spelled in UTF-8 is a different name to the file system, so it must not be
    // found.
    EXPECT_FALSE(files::entryExists(dir.path(), "caf\xc3\xa9.bmp"));
    EXPECT_FALSE(files::entryExists(dir.path(), "sub/x"));

    // The name taken: the next one, in the same bytes, with the permissions asked for.
    const auto made = files::createNewFileAt(dir.path(), "caf\xe9", ".bmp", "new", 0600);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, QByteArray("caf\xe9_2.bmp"));
    EXPECT_EQ(files::readRegularFileAt(dir.path(), *made, files::Links::Refuse).bytes,
              QByteArray("new"));
    struct stat info;
    ASSERT_EQ(::stat((folder + '/' + *made).constData(), &info), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // holds as well.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(files::readRegularFileAt(dir.path(), latin1, files::Links::Refuse).bytes,
              QByteArray("latin"));
    EXPECT_FALSE(files::createNewFileAt(dir.path(), "a/b", ".bmp", "x"));
}

// A copy made with its original's permissions is never more open than the original,
// whatever the umask would let through.
TEST(CreateFileTest, TakesThePermissionsItIsGiven)
{
    QTemporaryDir dir;
    // Fixed so that the expected values do not depend on the environment. The umask belongs to the
    // process, so the old one is put back after the loop.
    const mode_t saved = ::umask(022);
    struct Row {
        const char *name;
        uint permissions;
        // The mode found on disk under the umask 022. For 04755 the set-id and execute bits must
        // go, which leaves 0644.
        uint expected;
    } rows[] = {
        {"a new file", files::NewFilePermissions, 0644},
        {"a private original", 0600, 0600},
        {"no execute or set-id bits", 04755, 0644},
    };
    int number = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::number(++number));
        ASSERT_TRUE(files::createFile(path, "bytes", row.permissions));
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, row.expected);
    }
    ::umask(saved);
}

// ---------------------------------------------------------------------------
// BMP writing

// The layout of a 24-bit picture written field by field, as the format lays it out:
// the bottom row first, blue-green-red, rows padded with zeros to four bytes.
QByteArray referenceBmp(const QImage &image)
{
    // Rounds the row up to a multiple of four: 3 pixels are 9 bytes and (9 + 3) / 4 * 4 gives 12,
    // while 4 pixels are 12 bytes and stay at 12.
    const int rowBytes = (image.width() * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * image.height();
    // 54 is the 14-byte file header plus the 40-byte info header, and so both the start of the
    // pixels and the fixed part of the file size. A 3 x 2 picture takes 54 + 2 * 12 = 78 bytes.
    QByteArray out = "BM" + le32(54 + pixelBytes) + le32(0) + le32(54);
    out += le32(40) + le32(image.width()) + le32(image.height()) + le16(1) + le16(24) + le32(0)
           + le32(pixelBytes) + le32(2835) + le32(2835) + le32(0) + le32(0);
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row += bytes({qBlue(pixel), qGreen(pixel), qRed(pixel)});
        }
        // Between 0 and 3 zeros; the row is never longer than rowBytes, so the count cannot be
        // negative.
        out += row + QByteArray(rowBytes - row.size(), '\0');
    }
    return out;
}

TEST(BmpTest, SavedFilesHaveTheExactLayoutAndReadBack)
{
    // The widths cover each amount of padding: 64 needs none, 1 and 5 need one byte, 2 needs two,
    // 3 and 7 need three.
    const QSize sizes[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}, {7, 7}, {64, 3}, {1, 9}};
    // A fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    QTemporaryDir dir;
    for (const QSize size : sizes) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        QImage image(size, QImage::Format_RGB32);
        // The random bits fill only the three colour bytes. The top byte is set to ff, as
        // Format_RGB32 expects it and as the decoded pictures have it.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
        const QString path = dir.filePath(QString::fromStdString(name) + ".bmp");

        ASSERT_TRUE(bmp::save(image, path)) << name;
        EXPECT_EQ(contentOf(path), referenceBmp(image)) << name;
        const auto loaded = bmp::load(path);
        ASSERT_TRUE(loaded) << name;
        EXPECT_EQ(loaded->format(), QImage::Format_RGB32) << name;
        EXPECT_EQ(*loaded, image) << name;
    }
}

TEST(BmpTest, SavingConvertsOtherFormats)
{
    // Stored as three bytes a pixel, so save() has to convert it; the expected bytes come from the
    // same picture converted by Qt.
    QImage image(3, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(1, 2, 3));
    QTemporaryDir dir;
    ASSERT_TRUE(bmp::save(image, dir.filePath("picture.bmp")));
    EXPECT_EQ(contentOf(dir.filePath("picture.bmp")),
              referenceBmp(image.convertToFormat(QImage::Format_RGB32)));
    EXPECT_FALSE(bmp::save(QImage(), dir.filePath("null.bmp")));
    // A null picture must be refused without leaving an empty file under the name.
    EXPECT_FALSE(files::exists(dir.filePath("null.bmp")));
}

// ---------------------------------------------------------------------------
// BMP reading

// The fields of a BMP file to build; the offsets and sizes follow from them.
struct BmpFields {
    quint32 headerBytes = 40;
    qint32 width = 0;
    // Positive for rows stored from the bottom up, negative for rows stored from the top down.
    qint32 height = 0;
    quint16 planes = 1;
    quint16 depth = 24;
    quint32 compression = 0;
    // Written as given and not taken from palette.size(), so that a test can declare a number of
    // colours that does not match the palette.
    quint32 coloursUsed = 0;
    std::vector<quint32> masks = {};  // after a 40-byte header, inside the larger ones
    std::vector<QRgb> palette = {};
    // The stored bytes as they are, with any row padding or run codes already in them; buildBmp
    // adds nothing.
    QByteArray pixels = {};
};

// Joins the parts and derives the file size and pixel offset from their lengths, so a changed
// field does not upset those two by accident. With a 40-byte header, four colours and 8 pixel
// bytes, the offset is 14 + 40 + 16 = 70 and the size 78.
QByteArray buildBmp(const BmpFields &fields)
{
    QByteArray header;
    QByteArray afterHeader;
    // The 12-byte header has 16-bit sizes and no fields for compression, masks or colour count, so
    // those settings are ignored here.
    if (fields.headerBytes == 12) {
        header = le32(12) + le16(fields.width) + le16(fields.height) + le16(fields.planes)
                 + le16(fields.depth);
    } else {
        header = le32(fields.headerBytes) + le32(fields.width) + le32(fields.height)
                 + le16(fields.planes) + le16(fields.depth) + le32(fields.compression)
                 + le32(quint32(fields.pixels.size())) + le32(2835) + le32(2835)
                 + le32(fields.coloursUsed) + le32(0);
        QByteArray masks;
        for (quint32 mask : fields.masks)
            masks += le32(mask);
        // A 40-byte header has no room for masks, so they follow it and push the palette and
        // pixels back; the larger headers hold them right after their first 40 bytes.
        if (fields.headerBytes == 40)
            afterHeader = masks;
        else
            header += masks;
        // Fills the header up to its declared size. At 40 bytes nothing is added; at 124 with four
        // masks, 40 + 16 = 56 bytes are there and 68 zeros follow.
        header += QByteArray(qsizetype(fields.headerBytes) - header.size(), '\0');
    }
    for (QRgb colour : fields.palette) {
        afterHeader += bytes({qBlue(colour), qGreen(colour), qRed(colour)});
        // A palette entry has a fourth, unused byte, except with the 12-byte header, where entries
        // are three bytes long.
        if (fields.headerBytes != 12)
            afterHeader += '\0';
    }
    const quint32 offset = quint32(14 + header.size() + afterHeader.size());
    return "BM" + le32(offset + quint32(fields.pixels.size())) + le32(0) + le32(offset) + header
           + afterHeader + fields.pixels;
}

// These colours have the top byte ff, because pixel() returns opaque values for Format_RGB32 and
// the tests compare all four bytes.
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGreen = 0xff00ff00u;
constexpr QRgb kBlue = 0xff0000ffu;
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kGrey = 0xff808080u;
// Here index 0 is red, 1 green, 2 blue and 3 white; index 4 is the first one out of range. Black
// is left out, so that a black pixel in a result can only be one that the data skipped.
const std::vector<QRgb> kFourColours = {kRed, kGreen, kBlue, kWhite};
const std::vector<QRgb> kSixColours = {kBlack, kRed, kGreen, kBlue, kWhite, kGrey};

// Runs, a literal with its padding byte, a pixel the data skips; all ends marked.
const BmpFields kRle8Picture = {.width = 4, .height = 2, .depth = 8, .compression = 1,
                                .palette = kFourColours,
                                .pixels = bytes({4, 1, 0, 0, /**/ 0, 3, 2, 3, 0, 0, /**/ 0, 1})};
// 5, 0x12 is a run of five pixels that alternates between indexes 1 and 2, for the bottom row; 0,
// 0 ends the row. 0, 3 starts a literal of three pixels, 3, 4 and 5, packed into 0x34 0x50, and 0,
// 1 ends the picture. The last two pixels of the top row get no data and stay black.
const BmpFields kRle4Picture = {.width = 5, .height = 2, .depth = 4, .compression = 2,
                                .palette = kSixColours,
                                .pixels = bytes({5, 0x12, 0, 0, /**/ 0, 3, 0x34, 0x50, /**/ 0, 1})};

// A valid file, given by its fields, with the pixels it must decode to. The rows also serve
// RandomDamageNeverCrashes as originals to damage.
struct DecodeRow {
    const char *name;
    BmpFields fields;
    // The height is not given separately: six expected colours at width 3 mean two rows. This lets
    // a row with a negative stored height be described in the same way.
    int width;
    std::vector<QRgb> expected;  // top row first
};

// Narrow channels are scaled to 0..255. The 5-5-5 pixel 0x4210 has 16 in each channel, and 16 *
// 255 / 31 rounds to 132. The 5-6-5 pixel 0x0841 has 1, 2 and 1, which all come to 8. The ten-bit
// pixel 0x3ff80000 has red 1023, green 512 and blue 0, which gives 255, 128 and 0.
const DecodeRow decodeRows[] = {
    {"8-bit palette, bottom-up",
     {.width = 3, .height = 2, .depth = 8, .palette = kFourColours,
      .pixels = bytes({0, 1, 2, 0, /**/ 3, 0, 1, 0})},
     3, {kWhite, kRed, kGreen, kRed, kGreen, kBlue}},
    {"8-bit palette, top-down",
     {.width = 3, .height = -2, .depth = 8, .palette = kFourColours,
      .pixels = bytes({0, 1, 2, 0, /**/ 3, 0, 1, 0})},
     3, {kRed, kGreen, kBlue, kWhite, kRed, kGreen}},
    {"8-bit palette shorter than declared by the depth",
     {.width = 2, .height = 1, .depth = 8, .coloursUsed = 2, .palette = {kBlue, kWhite},
      .pixels = bytes({1, 0, 0, 0})},
     2, {kWhite, kBlue}},
    {"1-bit, ten pixels",
     {.width = 10, .height = 1, .depth = 1, .palette = {kBlack, kWhite},
      .pixels = bytes({0b10110000, 0b01000000, 0, 0})},
     10, {kWhite, kBlack, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}},
    {"4-bit, odd width",
     {.width = 3, .height = 1, .depth = 4, .palette = kSixColours, .pixels = bytes({0x51, 0x30, 0, 0})},
     3, {kGrey, kRed, kBlue}},
    {"16-bit 5-5-5",
     {.width = 3, .height = 1, .depth = 16,
      .pixels = bytes({0x00, 0x7c, 0xe0, 0x03, 0x10, 0x42, 0, 0})},
     3, {kRed, kGreen, qRgb(132, 132, 132)}},
    {"16-bit 5-6-5 bit fields",
     {.width = 3, .height = 1, .depth = 16, .compression = 3, .masks = {0xf800, 0x07e0, 0x001f},
      .pixels = bytes({0x00, 0xf8, 0xe0, 0x07, 0x41, 0x08, 0, 0})},
     3, {kRed, kGreen, qRgb(8, 8, 8)}},
    {"24-bit",
     {.width = 2, .height = 2, .depth = 24,
      .pixels = bytes({1, 2, 3, 4, 5, 6, 0, 0, /**/ 7, 8, 9, 10, 11, 12, 0, 0})},
     2, {qRgb(9, 8, 7), qRgb(12, 11, 10), qRgb(3, 2, 1), qRgb(6, 5, 4)}},
    {"24-bit without the padding of the last row",
     {.width = 1, .height = 2, .depth = 24, .pixels = bytes({1, 2, 3, 0, /**/ 4, 5, 6})},
     1, {qRgb(6, 5, 4), qRgb(3, 2, 1)}},
    {"32-bit, unused byte ignored",
     {.width = 1, .height = 1, .depth = 32, .pixels = bytes({0x10, 0x20, 0x30, 0x99})},
     1, {qRgb(0x30, 0x20, 0x10)}},
    {"32-bit bit fields, channels swapped",
     {.width = 1, .height = 1, .depth = 32, .compression = 3,
      .masks = {0x000000ff, 0x0000ff00, 0x00ff0000}, .pixels = bytes({0x10, 0x20, 0x30, 0x00})},
     1, {qRgb(0x10, 0x20, 0x30)}},
    {"32-bit bit fields of ten bits in a 124-byte header",
     {.headerBytes = 124, .width = 1, .height = 1, .depth = 32, .compression = 3,
      .masks = {0x3ff00000, 0x000ffc00, 0x000003ff, 0}, .pixels = bytes({0x00, 0x00, 0xf8, 0x3f})},
     1, {qRgb(255, 128, 0)}},
    {"24-bit in a 108-byte header",
     {.headerBytes = 108, .width = 1, .height = 1, .depth = 24, .pixels = bytes({1, 2, 3, 0})},
     1, {qRgb(3, 2, 1)}},
    {"12-byte core header, 24-bit",
     {.headerBytes = 12, .width = 1, .height = 2, .depth = 24,
      .pixels = bytes({1, 2, 3, 0, /**/ 4, 5, 6, 0})},
     1, {qRgb(6, 5, 4), qRgb(3, 2, 1)}},
    {"12-byte core header, 8-bit with three-byte colours",
     {.headerBytes = 12, .width = 2, .height = 1, .depth = 8, .palette = {kGreen, kBlue},
      .pixels = bytes({1, 0, 0, 0})},
     2, {kBlue, kGreen}},
    {"RLE8 runs, literal and a pixel left black", kRle8Picture, 4, {kBlue, kWhite, kRed, kBlack, kGreen, kGreen, kGreen, kGreen}},
    {"RLE8 jump",
     {.width = 3, .height = 2, .depth = 8, .compression = 1, .palette = kFourColours,
      .pixels = bytes({1, 1, 0, 2, 1, 1, 1, 2, 0, 1})},
     3, {kBlack, kBlack, kBlue, kGreen, kBlack, kBlack}},
    {"RLE8 run clipped at the right edge",
     {.width = 2, .height = 1, .depth = 8, .compression = 1, .palette = kFourColours,
      .pixels = bytes({5, 3, 0, 1})},
     2, {kWhite, kWhite}},
    {"RLE4 runs and literal", kRle4Picture, 5, {kBlue, kWhite, kGrey, kBlack, kBlack, kRed, kGreen, kRed, kGreen, kRed}},
    {"RLE8 ended at once, with data enough for every pixel",
     {.width = 3, .height = 2, .depth = 8, .compression = 1, .palette = kFourColours,
      .pixels = bytes({0, 1, 0, 0})},
     3, {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
};

class BmpReadTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;

    // Goes through a real file, so that reading is tested together with decoding. The same name is
    // overwritten by each call, and its old content is cut off.
    std::optional<QImage> load(const QByteArray &file)
    {
        const QString path = m_dir.filePath("picture.bmp");
        writeBytes(path, file);
        return bmp::load(path);
    }
};

TEST_F(BmpReadTest, DecodesEveryDepthAndHeader)
{
    // The row "RLE8 jump" traced: 1, 1 puts green at the bottom left and moves to x = 1; 0, 2, 1,
    // 1 goes one right and one up, to x = 2 in the top row; 1, 2 puts blue there. The four pixels
    // that were passed over stay black.
    for (const DecodeRow &row : decodeRows) {
        const auto image = load(buildBmp(row.fields));
        ASSERT_TRUE(image) << row.name;
        EXPECT_EQ(image->format(), QImage::Format_RGB32) << row.name;
        const int height = int(row.expected.size()) / row.width;
        // Has to stop the test on a mismatch, because the loop below would ask for pixels outside
        // a smaller picture.
        ASSERT_EQ(image->size(), QSize(row.width, height)) << row.name;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < row.width; ++x)
                EXPECT_EQ(image->pixel(x, y), row.expected[size_t(y * row.width + x)])
                    << row.name << " at " << x << "," << y;
    }
}

TEST_F(BmpReadTest, EveryTruncationFails)
{
    // No padding at the ends of these pictures, so that every shorter file misses data.
    const BmpFields pictures[] = {
        {.width = 4, .height = 2, .depth = 24, .pixels = QByteArray(24, '\x40')},
        {.width = 4, .height = 2, .depth = 8, .palette = kFourColours, .pixels = QByteArray(8, '\x02')},
        kRle8Picture,
        kRle4Picture,
    };
    for (const BmpFields &fields : pictures) {
        const QByteArray file = buildBmp(fields);
        // The whole file has to load first; otherwise the failures of the shorter ones would say
        // nothing about the missing bytes.
        ASSERT_TRUE(load(file));
        // Runs from the empty file to one byte short, and so cuts through the headers, the palette
        // and the pixel data in turn.
        for (qsizetype length = 0; length < file.size(); ++length)
            EXPECT_FALSE(load(file.left(length))) << "depth " << fields.depth << ", " << length
                                                  << " of " << file.size() << " bytes";
    }
}

TEST_F(BmpReadTest, DamagedFilesFail)
{
    // Indexes 0 to 3 with four colours, so each index is valid until a row changes an index, the
    // palette or the declared number.
    const BmpFields indexed = {.width = 4, .height = 2, .depth = 8, .palette = kFourColours,
                               .pixels = bytes({0, 1, 2, 3, 3, 2, 1, 0})};
    // Two pixels take 6 bytes and 2 of padding, so two rows make 16 bytes.
    const BmpFields direct = {.width = 2, .height = 2, .depth = 24, .pixels = QByteArray(16, '\x40')};
    // Its data is 4, 1 (four pixels of index 1), 0, 0 (end of row), 0, 3, 2, 3, 0, 0 (a literal of
    // 2, 3, 0 and a padding byte) and 0, 1 (end of picture). Chopping two bytes therefore takes
    // away exactly the end mark.
    const BmpFields runs = kRle8Picture;
    // Takes the fields by value, so the shared picture stays as it is for the next row, and builds
    // the file anew, so that its offset and size fit the change.
    auto with = [](BmpFields fields, const std::function<void(BmpFields &)> &change) {
        change(fields);
        return buildBmp(fields);
    };
    // Overwrites bytes of a finished file, for the parts that BmpFields cannot express: the
    // signature and the pixel offset. The length stays the same.
    auto patched = [](QByteArray file, qsizetype at, const QByteArray &value) {
        file.replace(at, value.size(), value);
        return file;
    };
    // After the two signature bytes, the 4-byte file size and 4 zero bytes.
    constexpr qsizetype offsetField = 10;

    struct Row {
        const char *name;
        QByteArray file;
    };
    // Some rows sit next to a limit. 8192 x 8192 is exactly 64 Mi (67,108,864) pixels and fails
    // because the data is missing, while 8192 x 8193 is one row over. INT32_MIN has no positive
    // counterpart in 32 bits, so turning a top-down height round has to allow for it.
    const Row rows[] = {
        {"empty file", QByteArray()},
        {"no BM signature", patched(buildBmp(direct), 0, "BA")},
        {"truncated file header", buildBmp(direct).left(12)},
        {"truncated info header", buildBmp(direct).left(30)},
        // The last two bytes are the padding of the last row, which may be missing.
        {"truncated pixels", buildBmp(direct).chopped(3)},
        {"huge width", with(direct, [](BmpFields &f) { f.width = 100000; })},
        {"width 16385", with(direct, [](BmpFields &f) { f.width = 16385; })},
        {"height 16385 top-down", with(direct, [](BmpFields &f) { f.height = -16385; })},
        {"smallest height", with(direct, [](BmpFields &f) { f.height = INT32_MIN; })},
        {"more than 64 Mi pixels", with(direct, [](BmpFields &f) { f.width = 8192; f.height = 8193; })},
        {"64 Mi pixels of missing data", with(direct, [](BmpFields &f) { f.width = 8192; f.height = 8192; })},
        {"zero height", with(direct, [](BmpFields &f) { f.height = 0; })},
        {"zero width", with(direct, [](BmpFields &f) { f.width = 0; })},
        {"negative width", with(direct, [](BmpFields &f) { f.width = -2; })},
        {"offset past the end", patched(buildBmp(direct), offsetField, le32(1000))},
        {"offset at the end", patched(buildBmp(direct), offsetField, le32(54 + 16))},
        {"offset inside the header", patched(buildBmp(direct), offsetField, le32(20))},
        {"offset of 2^32 - 1", patched(buildBmp(direct), offsetField, le32(0xffffffffu))},
        {"bit depth 0", with(direct, [](BmpFields &f) { f.depth = 0; })},
        {"bit depth 7", with(direct, [](BmpFields &f) { f.depth = 7; })},
        {"bit depth 64", with(direct, [](BmpFields &f) { f.depth = 64; })},
        {"16 bits in a core header", with(direct, [](BmpFields &f) { f.headerBytes = 12; f.depth = 16; })},
        {"two planes", with(direct, [](BmpFields &f) { f.planes = 2; })},
        {"header size 41", with(direct, [](BmpFields &f) { f.headerBytes = 41; })},
        {"header size larger than the file", with(direct, [](BmpFields &f) { f.headerBytes = 124; }).left(60)},
        {"JPEG compression", with(direct, [](BmpFields &f) { f.compression = 4; })},
        {"palette index out of range", with(indexed, [](BmpFields &f) { f.pixels[5] = char(200); })},
        {"index past the declared colours", with(indexed, [](BmpFields &f) { f.coloursUsed = 3; })},
        {"300 colours declared", with(indexed, [](BmpFields &f) { f.coloursUsed = 300; })},
        {"indexed without a palette", with(indexed, [](BmpFields &f) { f.palette.clear(); })},
        {"bit fields on 24 bits",
         with(direct, [](BmpFields &f) { f.compression = 3; f.masks = {0xff0000, 0xff00, 0xff}; })},
        {"bit fields mask with a hole",
         with(direct, [](BmpFields &f) {
             // The red mask has ones in bits 0 to 7 and 16 to 23 with a gap between them, so it
             // does not describe one channel of adjoining bits.
             f.depth = 32; f.compression = 3; f.masks = {0x00ff00ff, 0xff00, 0xff};
         })},
        {"bit fields mask wider than the pixel",
         with(direct, [](BmpFields &f) {
             // The red mask needs bits 16 to 20, but a 16-bit pixel ends at bit 15.
             f.depth = 16; f.compression = 3; f.masks = {0x1f0000, 0x7e0, 0x1f};
         })},
        {"bit fields masks cut off", with(direct, [](BmpFields &f) {
             f.depth = 32; f.compression = 3; f.pixels.clear();
         }).left(14 + 40 + 6)},
        {"RLE8 on 24 bits", with(direct, [](BmpFields &f) { f.compression = 1; })},
        {"RLE8 top-down", with(runs, [](BmpFields &f) { f.height = -f.height; })},
        {"RLE8 without its end", with(runs, [](BmpFields &f) { f.pixels.chop(2); })},
        {"RLE8 literal past the data", with(runs, [](BmpFields &f) { f.pixels = bytes({0, 9, 1, 1}); })},
        {"RLE8 jump past the data", with(runs, [](BmpFields &f) { f.pixels = bytes({0, 2, 1}); })},
        {"RLE8 index out of range", with(runs, [](BmpFields &f) { f.pixels = bytes({2, 9, 0, 1}); })},
        // A few bytes that jump over everything would make a picture of 256 MiB.
        {"RLE8 of 16384 x 4096 in 1 KB", with(runs, [](BmpFields &f) {
             // 16384 x 4096 is exactly 64 Mi pixels, at four bytes each 256 MiB in memory. The
             // data is 255 jumps of four bytes and the end mark, 1022 bytes in all.
             f.width = 16384;
             f.height = 4096;
             f.pixels = bytes({0, 2, 255, 255}).repeated(255) + bytes({0, 1});
         })},
        {"RLE4 of 4096 x 16384 ending at once", with(runs, [](BmpFields &f) {
             f.depth = 4;
             f.compression = 2;
             f.width = 4096;
             f.height = 16384;
             // The first pair already ends the picture. A pair covers at most 255 pixels, so these
             // 512 pairs could fill 130,560 of 67,108,864. The small picture in decodeRows that
             // also ends at once is accepted: its four bytes could have covered its six pixels.
             f.pixels = bytes({0, 1}).repeated(512);
         })},
    };
    for (const Row &row : rows)
        EXPECT_FALSE(load(row.file)) << row.name;
    EXPECT_FALSE(bmp::load(m_dir.filePath("missing.bmp")));
    // A folder given as the picture has to yield no picture, just like the missing file before it.
    EXPECT_FALSE(bmp::load(m_dir.path()));
}

// Random damage to valid files: whatever comes out must be a sane picture. (Run
// under the address sanitizer, this also shows that nothing is read out of bounds.)
TEST_F(BmpReadTest, RandomDamageNeverCrashes)
{
    // The fixed seed makes the same damaged files in each run, so that a crash can be reproduced.
    std::mt19937 random(7);
    for (const DecodeRow &row : decodeRows) {
        const QByteArray original = buildBmp(row.fields);
        for (int round = 0; round < 200; ++round) {
            QByteArray file = original;
            // One to four bytes are changed. A change may hit the same place twice or write the
            // value that was there, so the file can still be valid, and the test does not demand
            // that loading fails.
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                file[qsizetype(random() % quint32(file.size()))] = char(random());
            // About one file in four is also cut, to a length from 0 to one below its size. This
            // comes after the changes, because an empty file would make the remainder above a
            // division by zero.
            if (random() % 4 == 0)
                file.truncate(qsizetype(random() % quint32(file.size())));
            if (const auto image = load(file)) {
                EXPECT_EQ(image->format(), QImage::Format_RGB32) << row.name;
                // Multiplied in 64 bits, so that a wrong and very large size cannot overflow into
                // a small product and pass.
                EXPECT_LE(qint64(image->width()) * image->height(), 64 * 1024 * 1024) << row.name;
            }
        }
    }
}

}  // namespace

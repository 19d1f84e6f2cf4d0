// The settings file: what InitGlobals makes of every kind of file, and what SaveSettings
// writes back.

#include "app/settings.h"

#include "../support/program_fixture.h"

#include "../support/fifo_feeder.h"

#include <QTemporaryDir>

#include <array>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Values = std::array<long long, 25>;

// The 25 persisted variables in the order of the file's lines.
Values persisted(const SharedState &s)
{
    return {s.MainFormLeftPx,    s.MainFormTopPx,     s.PaletteLeftPx,   s.PaletteTopPx,
            s.PenColorIndex,     s.PenWidthIndex,     s.MarkerAlphaPercent, s.HotkeyShiftCtrl,
            s.NoPaletteAtOrigin, s.HotkeyWheel4,      s.MainFormOpacity, s.HotkeyWheel1,
            s.HotkeyHome,        s.SelectedMode,      s.MainFormAlphaOn, s.WheelOrder1,
            s.WheelOrder2,       s.WheelOrder3,       s.WheelOrder4,     s.WheelOrder5,
            s.WheelOrder6,       s.BackwardPaletteOff, s.BackwardReverses, s.ShowMainAtStartup,
            s.StartWithMarker};
}

QByteArray fileOf(const Values &values)
{
    QByteArray content;
    for (long long value : values)
        content += QByteArray::number(value) + "\r\n";
    return content;
}

// What a missing or empty file yields: pen width 2, red, opacity 255, the marker, the
// wheel order 1..6, everything else 0.
constexpr Values Defaults = {0, 0, 0, 0, 3, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6,
                             0, 0, 0, 0};
constexpr Values AllSet = {100, -200, 300, 400, 9, 3, 55, 1, 1, 1, 128, 1, 1, 42, 1,
                           6,   5,    4,   3,   2, 1, 1, 1, 1, 1};

// A file size limit makes writes fail as a full disk does, and binds the superuser
// too (permission bits do not). Ignored, SIGXFSZ turns into an EFBIG error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};

enum class Obstacle {
    None,
    FolderNamedLikeTheFile,  // a folder named Veilpen.ini: nothing can be made or read
    DiskFullOnSave,          // the save's write fails part-way
};

struct SettingsCase {
    const char *name;
    std::optional<QByteArray> file;  // nothing: no file at all
    Obstacle obstacle;
    Values afterLoad;                // after InitGlobals
    QByteArray fileAfterLoad;        // the file as the load leaves it
    std::function<void()> beforeSave;
    QByteArray fileAfterSave;
    // What Veilpen.ini.bad holds after the save: a file whose reading a bad value ended
    // is kept as it was. Nothing: no such file.
    std::optional<QByteArray> badCopy = std::nullopt;
};

class SettingsTest : public ProgramTest {
protected:
    QByteArray fileContent(const QString &name) const
    {
        QFile file(programFolder() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
};

// Makes the permission bits bind this process: the superuser, as CI runs the tests,
// gives up the capabilities that let it read and write any file until the end of the
// scope. Nothing to do for anyone else.
class PermissionsBind {
public:
    PermissionsBind()
    {
        if (::geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionsBind()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool active() const { return ::geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// A damaged file is kept once: a later save leaves the kept copy alone, and a copy
// from an earlier run is never replaced, while the new file is written all the same.
TEST_F(SettingsTest, DamagedFileIsKeptOnceBesideTheNewOne)
{
    const QByteArray damaged = "5\r\n6\r\nx7\r\n8\r\n9\r\n";
    struct Row {
        const char *name;
        std::optional<QByteArray> olderCopy;
        QByteArray copyAfterSaves;
    } rows[] = {
        {"no older copy: the damaged file is kept", std::nullopt, damaged},
        {"an older copy stays as it was", QByteArray("older\r\n"), QByteArray("older\r\n")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        writeSettings(damaged);
        if (row.olderCopy) {
            QFile older(settingsPath() + QStringLiteral(".bad"));
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write(*row.olderCopy);
        }
        InitGlobals();
        EXPECT_EQ(persisted(shared)[1], 6);
        testing::internal::CaptureStderr();
        SaveSettings();
        shared.MainFormLeftPx = 77;
        SaveSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fileContent(QStringLiteral("Veilpen.ini.bad")), row.copyAfterSaves);
        EXPECT_EQ(settingsContent(), fileOf(persisted(shared)));
        EXPECT_EQ(programFolderEntries(),
                  (QStringList{QStringLiteral("Veilpen.ini"), QStringLiteral("Veilpen.ini.bad")}));
        const bool copied = !row.olderCopy;
        EXPECT_EQ(said.find("Veilpen.ini.bad") != std::string::npos, copied) << said;
    }
}

// A file that exists but cannot be read holds values the program never saw: no save
// writes over it, and standard error says so once, with the file's path.
TEST_F(SettingsTest, UnreadableFileIsNeverWrittenOver)
{
    writeSettings(fileOf(AllSet));
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::Permissions()));
    {
        PermissionsBind bind;
        ASSERT_TRUE(bind.active());
        InitGlobals();
        EXPECT_EQ(persisted(shared), Defaults);
        testing::internal::CaptureStderr();
        SaveSettings();
        SaveSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(QFile::encodeName(settingsPath()).toStdString()), std::string::npos)
            << said;
        EXPECT_EQ(said.find("inkveil:"), said.rfind("inkveil:")) << "said once: " << said;
    }
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(settingsContent(), fileOf(AllSet));
    EXPECT_EQ(programFolderEntries(), QStringList{QStringLiteral("Veilpen.ini")});

    // Once the file is gone there is nothing left to protect: the next save writes.
    ASSERT_TRUE(QFile::remove(settingsPath()));
    SaveSettings();
    EXPECT_EQ(settingsContent(), fileOf(Defaults));
}

// Whatever lies at the file's name, the start goes on at once: a FIFO (fed by the test,
// so that a load that waits on it reads values instead of hanging), a folder or a device
// gives the defaults, the real reason on standard error at the load and at the first
// save, and stays as it is.
TEST_F(SettingsTest, WhatIsNoRegularFileIsRefusedWithTheReason)
{
    enum class Kind { Fifo, LinkToFifo, Folder, LinkToDevice };
    struct Row {
        const char *name;
        Kind kind;
        std::string reason;
    } rows[] = {
        {"a FIFO", Kind::Fifo, "not a regular file"},
        {"a link to a FIFO", Kind::LinkToFifo, "not a regular file"},
        {"a folder", Kind::Folder, std::strerror(EISDIR)},
        {"a link to a device", Kind::LinkToDevice, "not a regular file"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        QTemporaryDir elsewhere;
        std::unique_ptr<FifoFeeder> fifo;
        const QByteArray name = QFile::encodeName(settingsPath());
        switch (row.kind) {
        case Kind::Fifo:
            fifo = std::make_unique<FifoFeeder>(settingsPath(), fileOf(AllSet));
            break;
        case Kind::LinkToFifo:
            fifo = std::make_unique<FifoFeeder>(elsewhere.filePath("fifo"), fileOf(AllSet));
            ASSERT_TRUE(QFile::link(elsewhere.filePath("fifo"), settingsPath()));
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir(programFolder()).mkdir(QStringLiteral("Veilpen.ini")));
            break;
        case Kind::LinkToDevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), settingsPath()));
            break;
        }
        if (fifo)
            ASSERT_TRUE(fifo->valid());
        struct stat before;
        ASSERT_EQ(::lstat(name.constData(), &before), 0);

        testing::internal::CaptureStderr();
        InitGlobals();
        const std::string atLoad = testing::internal::GetCapturedStderr();
        EXPECT_EQ(persisted(shared), Defaults);
        EXPECT_NE(atLoad.find(name.toStdString()), std::string::npos) << atLoad;
        EXPECT_NE(atLoad.find("(" + row.reason + ")"), std::string::npos) << atLoad;

        testing::internal::CaptureStderr();
        SaveSettings();
        SaveSettings();
        const std::string atSaves = testing::internal::GetCapturedStderr();
        EXPECT_NE(atSaves.find("(" + row.reason + ")"), std::string::npos) << atSaves;
        EXPECT_EQ(atSaves.find("inkveil:"), atSaves.rfind("inkveil:")) << "said once: " << atSaves;

        if (fifo)
            EXPECT_FALSE(fifo->readerWaited());
        struct stat after;
        ASSERT_EQ(::lstat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the entry at the name is left as it is";
        EXPECT_EQ(after.st_mode, before.st_mode);
        // System: FIFOs and devices are listed as well.
        EXPECT_EQ(QDir(programFolder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                  | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Veilpen.ini")});
        EXPECT_TRUE(sim().messageBoxes.empty());
    }
}

// Blank lines after the last value (an editor's final empty line, a CR LF more) are no
// data: the file counts as whole, with no copy and nothing said; a blank line before a
// value still ends the reading.
TEST_F(SettingsTest, TrailingBlankLinesAreHarmless)
{
    const QByteArray allSet = fileOf(AllSet);
    const Values fiveSet = {10, 20, 30, 40, 7, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6,
                            0, 0, 0, 0};
    struct Row {
        const char *name;
        QByteArray file;
        Values afterLoad;
        bool whole;
    } rows[] = {
        {"one empty line", allSet + "\r\n", AllSet, true},
        {"several empty lines", allSet + "\r\n\r\n\r\n", AllSet, true},
        {"a bare LF and spaces", allSet + "\n  \r\n ", AllSet, true},
        {"five values and an empty line", "10\r\n20\r\n30\r\n40\r\n7\r\n\r\n", fiveSet, true},
        {"fifty lines and an empty line", fileOf(Values{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                        7, 7, 7, 7, 7, 7, 7, 7, 7, 7})
                                              + allSet + "\r\n",
         AllSet, true},
        {"an empty line before the last value", "10\r\n20\r\n30\r\n40\r\n\r\n7\r\n",
         {10, 20, 30, 40, 3, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        writeSettings(row.file);
        InitGlobals();
        EXPECT_EQ(persisted(shared), row.afterLoad);
        testing::internal::CaptureStderr();
        SaveSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.empty(), row.whole) << said;
        EXPECT_EQ(settingsContent(), fileOf(persisted(shared)));
        QStringList entries{QStringLiteral("Veilpen.ini")};
        if (!row.whole)
            entries.append(QStringLiteral("Veilpen.ini.bad"));
        EXPECT_EQ(programFolderEntries(), entries);
    }
}

// The copy of a damaged file is never more open than the file: it keeps at most the
// file's permissions. Where the name is a link (to a file the program never wrote, here
// a private one), no copy is made through it at all: standard error says so, the save
// replaces the link, and the file it points to stays as it was.
TEST_F(SettingsTest, TheCopyOfADamagedFileIsNeverMoreOpenThanTheFile)
{
    const QByteArray damaged = "5\r\n6\r\nx7\r\n";
    const mode_t savedMask = ::umask(022);
    struct Row {
        const char *name;
        bool link;
        mode_t permissions;
    } rows[] = {
        {"a private file", false, 0600},
        {"a file only its group may read", false, 0640},
        {"a link to a private file", true, 0600},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        QTemporaryDir elsewhere;
        const QString target = row.link ? elsewhere.filePath("private.ini") : settingsPath();
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), row.permissions), 0);
        if (row.link)
            ASSERT_TRUE(QFile::link(target, settingsPath()));

        InitGlobals();
        EXPECT_EQ(persisted(shared)[1], 6);
        testing::internal::CaptureStderr();
        SaveSettings();
        SaveSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("inkveil:"), said.rfind("inkveil:")) << "said once: " << said;
        EXPECT_EQ(settingsContent(), fileOf(persisted(shared)));
        const QString copy = settingsPath() + QStringLiteral(".bad");
        if (row.link) {
            EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
            EXPECT_FALSE(QFileInfo::exists(copy));
            EXPECT_FALSE(QFileInfo(settingsPath()).isSymLink());
            QFile original(target);
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(original.readAll(), damaged);
        } else {
            EXPECT_EQ(fileContent(QStringLiteral("Veilpen.ini.bad")), damaged);
            struct stat info;
            ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, row.permissions);
        }
    }
    ::umask(savedMask);
}

TEST_F(SettingsTest, LoadAndSaveTable)
{
    const QByteArray allSetFile = fileOf(AllSet);
    const QByteArray fiveLines = "10\r\n20\r\n30\r\n40\r\n7\r\n";
    const QByteArray line8TooWide =
        "11\r\n12\r\n13\r\n14\r\n15\r\n16\r\n17\r\n40000\r\n1\r\n1\r\n128\r\n1\r\n1\r\n42\r\n1\r\n"
        "6\r\n5\r\n4\r\n3\r\n2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
    const Values line8Kept = {11, 12, 13, 14, 15, 16, 17, 0, 0, 0, 255, 0, 0, 1, 0,
                              1,  2,  3,  4,  5,  6,  0, 0, 0, 0};
    const Values minusOnes = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const Values widths = {2147483647, -2147483648LL, 40000, -40000, 11, 3, 100,
                           32767,      -32768,        1,     255,    0,  0, 46,
                           0,          1,             2,     3,      4,  5, 6,
                           0,          0,             0,     0};
    const QByteArray longTooWide = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n2147483648\r\n1\r\n";
    const QByteArray integerTooWide = fileOf(widths).replace("32767\r\n", "32768\r\n");
    const Values integerStops = {2147483647, -2147483648LL, 40000, -40000, 11, 3, 100,
                                 0,          0,             0,     255,    0,  0, 1,
                                 0,          1,             2,     3,      4,  5, 6,
                                 0,          0,             0,     0};
    const QByteArray commas =
        "1,2, 3\r\n  4\r\n5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25\r\n";
    const QByteArray fiftyLines = fileOf(Values{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                7, 7, 7, 7, 7, 7, 7, 7, 7, 7})
                                  + allSetFile;
    const QByteArray firstRunFile =
        "0\r\n-600\r\n0\r\n0\r\n3\r\n2\r\n0\r\n0\r\n0\r\n0\r\n255\r\n0\r\n0\r\n1\r\n0\r\n1\r\n2\r\n"
        "3\r\n4\r\n5\r\n6\r\n0\r\n0\r\n0\r\n0\r\n";
    const QByteArray garbageInLine3 = "5\r\n6\r\nseven\r\n8\r\n";
    const QByteArray blankLine = "5\r\n6\r\n\r\n8\r\n";

    const SettingsCase cases[] = {
        {"missing file: created empty, all defaults", std::nullopt, Obstacle::None, Defaults,
         "", {}, fileOf(Defaults)},
        {"first run parked toolbar: the bytes of the first file", std::nullopt, Obstacle::None,
         Defaults, "", [] { shared.MainFormTopPx = -600; }, firstRunFile},
        {"empty file", QByteArray(), Obstacle::None, Defaults, "", {}, fileOf(Defaults)},
        {"5 lines set positions and colour", fiveLines, Obstacle::None,
         {10, 20, 30, 40, 7, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0},
         fiveLines, {},
         fileOf({10, 20, 30, 40, 7, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0})},
        {"line 8 = 40000 keeps lines 1-7 only", line8TooWide, Obstacle::None, line8Kept,
         line8TooWide, {}, fileOf(line8Kept), line8TooWide},
        {"Long and Integer lines at their limits", fileOf(widths), Obstacle::None, widths,
         fileOf(widths), {}, fileOf(widths)},
        {"Long line beyond 32 bits stops the reading", longTooWide, Obstacle::None,
         {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0},
         longTooWide, {}, {}, longTooWide},
        {"Integer line of 32768 stops the reading", integerTooWide, Obstacle::None,
         integerStops, integerTooWide, {}, {}, integerTooWide},
        {"all 25 values", allSetFile, Obstacle::None, AllSet, allSetFile, {}, allSetFile},
        {"50 lines: the values of lines 26-50 win", fiftyLines, Obstacle::None, AllSet,
         fiftyLines, {}, allSetFile},
        {"zeros are replaced by the defaults", fileOf(Values{}), Obstacle::None, Defaults,
         fileOf(Values{}), {}, fileOf(Defaults)},
        {"-1 survives load and save", fileOf(minusOnes), Obstacle::None, minusOnes,
         fileOf(minusOnes), {}, fileOf(minusOnes)},
        {"commas and leading spaces separate values", commas, Obstacle::None,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
          25},
         commas, {},
         fileOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                 23, 24, 25})},
        {"a word stops the reading", garbageInLine3, Obstacle::None,
         {5, 6, 0, 0, 3, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0},
         garbageInLine3, {}, {}, garbageInLine3},
        {"a blank line stops the reading", blankLine, Obstacle::None,
         {5, 6, 0, 0, 3, 2, 0, 0, 0, 0, 255, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0},
         blankLine, {}, {}, blankLine},
        {"a folder in the way: defaults, nothing made, nothing written", std::nullopt,
         Obstacle::FolderNamedLikeTheFile, Defaults, "<folder>", {}, "<folder>"},
        {"a full disk on save keeps the old file", allSetFile, Obstacle::DiskFullOnSave, AllSet,
         allSetFile, [] { shared.MainFormLeftPx = 999; }, allSetFile},
    };

    for (const SettingsCase &row : cases) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        if (row.file)
            writeSettings(*row.file);
        if (row.obstacle == Obstacle::FolderNamedLikeTheFile) {
            ASSERT_TRUE(QDir(programFolder()).mkdir(QStringLiteral("Veilpen.ini")));
        }

        InitGlobals();
        EXPECT_EQ(persisted(shared), row.afterLoad) << row.name;
        EXPECT_EQ(settingsContent(), row.fileAfterLoad) << row.name;

        if (row.beforeSave)
            row.beforeSave();
        if (row.obstacle == Obstacle::DiskFullOnSave) {
            FileSizeLimit limit(8);
            ASSERT_TRUE(limit.active()) << row.name;
            SaveSettings();
        } else {
            SaveSettings();
        }
        const QByteArray expectedAfterSave =
            row.fileAfterSave.isNull() ? fileOf(persisted(shared)) : row.fileAfterSave;
        EXPECT_EQ(settingsContent(), expectedAfterSave) << row.name;
        QStringList expectedEntries{QStringLiteral("Veilpen.ini")};
        if (row.badCopy) {
            expectedEntries.append(QStringLiteral("Veilpen.ini.bad"));
            EXPECT_EQ(fileContent(QStringLiteral("Veilpen.ini.bad")), *row.badCopy) << row.name;
        }
        // A failed save leaves no temporary behind, shows nothing and ends nothing.
        EXPECT_EQ(programFolderEntries(), expectedEntries) << row.name;
        EXPECT_TRUE(sim().messageBoxes.empty()) << row.name;
        EXPECT_FALSE(sim().hasExited()) << row.name;
    }
}

// The saved file always has exactly 25 lines, whatever the file it was read from held.
TEST_F(SettingsTest, SaveWritesTwentyFiveLinesEndingInCrLf)
{
    writeSettings("1\r\n2\r\n3\r\n");
    InitGlobals();
    shared.MainFormTopPx = -600;
    SaveSettings();
    const QByteArray content = settingsContent();
    EXPECT_EQ(content.count("\r\n"), 25);
    EXPECT_EQ(content.count('\n'), 25);
    EXPECT_TRUE(content.endsWith("0\r\n"));
    EXPECT_TRUE(content.startsWith("1\r\n-600\r\n3\r\n"));
}

// InitGlobals' start-up values beside the file's.
TEST_F(SettingsTest, InitGlobalsSetsTheStartUpFlags)
{
    shared.BufferFilled2 = -1;
    shared.CurrentMode = 42;
    shared.DotCursor = 1;
    shared.WheelPosition = 60;
    InitGlobals();
    EXPECT_EQ(shared.SettingsFileName, QStringLiteral("Veilpen.ini"));
    EXPECT_EQ(shared.MainFormHidden, -1);
    EXPECT_EQ(shared.PicSaveListFresh, -1);
    EXPECT_EQ(shared.BufferFilled2, 0);
    EXPECT_EQ(shared.CurrentMode, 0);
    EXPECT_EQ(shared.DotCursor, 0);
    EXPECT_EQ(shared.WheelPosition, 0);
    // No start-up default for these: the renderer and the dialog replace them.
    EXPECT_EQ(shared.MarkerAlphaPercent, 0);
    EXPECT_EQ(shared.StartWithMarker, 0);
}

}  // namespace

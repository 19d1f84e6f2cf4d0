// The two routines that write pictures during a capture: the canvas picture into
// PicSave and the cut range into CutSave, each under the name of the moment.

#include "../support/capture_fixture.h"

#include "files/bmp.h"
#include "files/bmp.h"
#include "files/files.h"

#include <QFileInfo>

#include <QDir>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace capture {
namespace {

using PictureFileTest = CaptureTest;

TEST_F(PictureFileTest, SavesWriteTheirPictureUnderTheTimestamp)
{
    struct Case {
        const char *name;
        const char *folder;
        bool canvas;  // the canvas picture, else the cut range
    };
    const Case cases[] = {
        {"canvas into PicSave", "PicSave", true},
        {"cut range into CutSave", "CutSave", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim().setLocalDateTime(QDateTime(QDate(2006, 1, 3), QTime(9, 5, 7)));
        startProgram({{LineHotkeyHome, 1}});
        QDir(programFolder()).rmdir(QString::fromLatin1(c.folder));
        openCapture();
        QImage expected;
        if (c.canvas) {
            expected = patterned(sim().screenSize(), 8);
            canvas().Picture1->setPicture(expected);
            toolbar().ビットマップ自動保存();
        } else {
            expected = patterned(QSize(37, 21), 9);
            forms::store().カットサーブ用Pic.setPicture(expected);
            toolbar().カットセーブ処理();
        }
        const QString path = programFolder() + QLatin1Char('/') + QString::fromLatin1(c.folder)
            + QStringLiteral("/2006_0103_0905_07.bmp");
        const std::optional<QImage> written = bmp::load(path);
        ASSERT_TRUE(written.has_value()) << path.toStdString();
        EXPECT_TRUE(samePixels(*written, expected));
        EXPECT_EQ(shared.DrawEnabled, -1);
        EXPECT_TRUE(sim().messageBoxes.empty());
        restart();
    }
}

// Saves in one second never replace each other: the later ones get "_2", "_3", … before
// ".bmp", so that the names still sort in save order, also next to the following second
// and across midnight. Nothing of the name is ever written over, not even a link.
TEST_F(PictureFileTest, PicturesAreNeverReplaced)
{
    startProgram({{LineHotkeyHome, 1}});
    openCapture();
    const QString folder = programFolder() + QStringLiteral("/PicSave");
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/target"),
                            folder + QStringLiteral("/2024_1231_2359_59_3.bmp")));
    const struct {
        QDateTime at;
        int seed;
    } saves[] = {
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 100)), 1},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 400)), 2},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 900)), 3},  // _3 is a link: _4
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 50)), 4},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 60)), 5},
    };
    for (const auto &save : saves) {
        // The clock shows `at` now.
        sim().setLocalDateTime(save.at.addMSecs(-sim().monotonicMs()));
        canvas().Picture1->setPicture(patterned(sim().screenSize(), save.seed));
        toolbar().ビットマップ自動保存();
    }
    EXPECT_TRUE(sim().messageBoxes.empty());
    const QStringList expected = {
        QStringLiteral("2024_1231_2359_59.bmp"), QStringLiteral("2024_1231_2359_59_2.bmp"),
        QStringLiteral("2024_1231_2359_59_4.bmp"), QStringLiteral("2025_0101_0000_00.bmp"),
        QStringLiteral("2025_0101_0000_00_2.bmp")};
    EXPECT_EQ(files::listFileNames(folder), expected);
    const int seeds[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        const std::optional<QImage> written = bmp::load(folder + QLatin1Char('/') + expected[i]);
        ASSERT_TRUE(written.has_value()) << expected[i].toStdString();
        EXPECT_TRUE(samePixels(*written, patterned(sim().screenSize(), seeds[i])));
    }
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/2024_1231_2359_59_3.bmp")).isSymLink());
    // No temporary is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::System).size(), 6);
}

// A save that fails is reported with the file's full path and the reason, and the
// capture goes on.
TEST_F(PictureFileTest, FailedSaveIsReportedAndTheCaptureGoesOn)
{
    enum class Obstacle { PlainFile, ReadOnlyFolder, FullDisk };
    struct Case {
        const char *name;
        Obstacle obstacle;
        const char *reason;
    };
    const Case cases[] = {
        {"plain file in the way", Obstacle::PlainFile, "Not a directory"},
        {"read-only folder", Obstacle::ReadOnlyFolder, "Permission denied"},
        // A file size limit makes the write fail part-way as a full disk does (and binds
        // the superuser too); ignored, SIGXFSZ becomes EFBIG.
        {"full disk", Obstacle::FullDisk, "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = programFolder() + QStringLiteral("/PicSave");
        if (c.obstacle == Obstacle::PlainFile) {
            ASSERT_TRUE(files::createEmptyFile(folder));
        } else if (c.obstacle == Obstacle::ReadOnlyFolder) {
            if (geteuid() == 0)
                continue;  // permissions do not stop the superuser
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        sim().setLocalDateTime(QDateTime(QDate(2006, 1, 3), QTime(9, 5, 7)));
        startProgram({{LineHotkeyHome, 1}});
        openCapture();
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (c.obstacle == Obstacle::FullDisk) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            limit.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        toolbar().ビットマップ自動保存();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0)
            << "nothing half-written stays";
        ASSERT_EQ(sim().messageBoxes.size(), 1u);
        EXPECT_EQ(sim().messageBoxes[0].title, QStringLiteral("Inkveil"));
        EXPECT_EQ(sim().messageBoxes[0].text,
                  QStringLiteral("画像を ") + folder + QStringLiteral("/2006_0103_0905_07.bmp として保存できませんでした: ")
                      + QLatin1String(c.reason) + QStringLiteral("。"));
        EXPECT_EQ(shared.DrawEnabled, -1);
        EXPECT_TRUE(capturing());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        restart();
    }
}

}  // namespace
}  // namespace capture

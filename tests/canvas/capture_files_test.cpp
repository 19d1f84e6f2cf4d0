// The two routines that write pictures during a capture: the canvas picture into
// PicSave and the cut range into CutSave, each under the name of the moment.

#include "capture_fixture.h"

#include "platform/bmp.h"
#include "platform/files.h"

#include <QDir>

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

// A save that fails is reported with the file's full path and the reason, and the
// capture goes on.
TEST_F(PictureFileTest, FailedSaveIsReportedAndTheCaptureGoesOn)
{
    struct Case {
        const char *name;
        bool plainFile;  // a plain file named PicSave, else a read-only folder
        const char *reason;
    };
    const Case cases[] = {
        {"plain file in the way", true, "Not a directory"},
        {"read-only folder", false, "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = programFolder() + QStringLiteral("/PicSave");
        if (c.plainFile) {
            ASSERT_TRUE(files::createEmptyFile(folder));
        } else {
            if (geteuid() == 0)
                continue;  // permissions do not stop the superuser
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        sim().setLocalDateTime(QDateTime(QDate(2006, 1, 3), QTime(9, 5, 7)));
        startProgram({{LineHotkeyHome, 1}});
        openCapture();
        toolbar().ビットマップ自動保存();
        ASSERT_EQ(sim().messageBoxes.size(), 1u);
        EXPECT_EQ(sim().messageBoxes[0].title, QStringLiteral("Inkveil"));
        EXPECT_EQ(sim().messageBoxes[0].text,
                  QStringLiteral("The picture could not be saved as ") + folder
                      + QStringLiteral("/2006_0103_0905_07.bmp: ") + QLatin1String(c.reason)
                      + QStringLiteral("."));
        EXPECT_EQ(shared.DrawEnabled, -1);
        EXPECT_TRUE(capturing());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        restart();
    }
}

}  // namespace
}  // namespace capture

#include "platform/x11/x11_instance_lock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace x11 = platform::x11;
using x11::LockOutcome;

namespace {

const QString Program = QStringLiteral("/opt/inkveil/inkveil");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Whatever lies at the lock file's path (or in place of its folder) decides; nothing
// there is written through, and nothing blocks.
TEST(FolderLock, WhatLiesAtThePathDecides)
{
    struct Setup {
        QString folder;  // the lock folder
        QString file;    // the lock file's path in it
        QString scratch; // a place for other files
    };
    const struct {
        const char *name;
        std::function<void(Setup &)> prepare;
        LockOutcome outcome;
        const char *problem;  // in the sentence for standard error
    } cases[] = {
        {"nothing there", [](Setup &) {}, LockOutcome::Held, ""},
        {"the file a killed instance left",
         [](Setup &s) { writeFile(s.file, "left over"); }, LockOutcome::Held, ""},
        {"the lock folder not made yet",
         [](Setup &s) {
             s.folder += QStringLiteral("/not/yet");
             s.file = s.folder + '/' + QFileInfo(s.file).fileName();
         },
         LockOutcome::Held, ""},
        {"a folder at the path", [](Setup &s) { QDir().mkpath(s.file); },
         LockOutcome::Unusable, "a folder is in the way"},
        {"a link to a file not there yet",
         [](Setup &s) { QFile::link(s.scratch + QStringLiteral("/target"), s.file); },
         LockOutcome::Unusable, "a link is in the way"},
        {"a link to a folder",
         [](Setup &s) {
             QDir().mkpath(s.scratch + QStringLiteral("/folder"));
             QFile::link(s.scratch + QStringLiteral("/folder"), s.file);
         },
         LockOutcome::Unusable, "a link is in the way"},
        {"a named pipe at the path",
         [](Setup &s) { ASSERT_EQ(mkfifo(QFile::encodeName(s.file).constData(), 0600), 0); },
         LockOutcome::Unusable, "not a file"},
        {"the lock folder is a file",
         [](Setup &s) {
             writeFile(s.scratch + QStringLiteral("/plain"), "x");
             s.folder = s.scratch + QStringLiteral("/plain");
             s.file = s.folder + '/' + QFileInfo(s.file).fileName();
         },
         LockOutcome::Unusable, "cannot be made"},
        {"the lock folder lies under a file",
         [](Setup &s) {
             writeFile(s.scratch + QStringLiteral("/plain"), "x");
             s.folder = s.scratch + QStringLiteral("/plain/inkveil");
             s.file = s.folder + '/' + QFileInfo(s.file).fileName();
         },
         LockOutcome::Unusable, "cannot be made"},
    };
    for (const auto &row : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        Setup setup{root.filePath(QStringLiteral("lock")), {}, root.filePath(QStringLiteral("scratch"))};
        QDir().mkpath(setup.folder);
        QDir().mkpath(setup.scratch);
        setup.file = setup.folder + '/' + x11::FolderLock::lockFileName(Program);
        row.prepare(setup);

        x11::FolderLock lock;
        const x11::LockAttempt attempt = lock.acquire(Program, setup.folder);
        EXPECT_EQ(attempt.outcome, row.outcome) << row.name << ": " << qPrintable(attempt.problem);
        EXPECT_EQ(lock.isHeld(), row.outcome == LockOutcome::Held) << row.name;
        if (row.outcome == LockOutcome::Unusable) {
            EXPECT_TRUE(attempt.problem.contains(setup.file)) << row.name << ": " << qPrintable(attempt.problem);
            EXPECT_TRUE(attempt.problem.contains(QLatin1String(row.problem)))
                << row.name << ": " << qPrintable(attempt.problem);
        }
        // Nothing was made through a link.
        EXPECT_FALSE(QFileInfo::exists(setup.scratch + QStringLiteral("/target"))) << row.name;
        EXPECT_TRUE(QDir(setup.scratch + QStringLiteral("/folder")).isEmpty()) << row.name;
    }
}

TEST(FolderLock, OneHolderAtATimeAndNoFileLeftAfterIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path();
    const QString file = folder + '/' + x11::FolderLock::lockFileName(Program);

    x11::FolderLock first;
    ASSERT_EQ(first.acquire(Program, folder).outcome, LockOutcome::Held);
    {
        // flock is per open file: a second holder in the same process is refused too.
        x11::FolderLock second;
        EXPECT_EQ(second.acquire(Program, folder).outcome, LockOutcome::TakenByOther);
        EXPECT_FALSE(second.isHeld());
    }
    EXPECT_TRUE(QFileInfo::exists(file)) << "a refused holder removed the holder's file";
    // Another program's lock is another file.
    x11::FolderLock other;
    EXPECT_EQ(other.acquire(QStringLiteral("/elsewhere/inkveil"), folder).outcome, LockOutcome::Held);

    first.release();
    EXPECT_FALSE(QFileInfo::exists(file));
    x11::FolderLock next;
    EXPECT_EQ(next.acquire(Program, folder).outcome, LockOutcome::Held);
}

TEST(InstanceLocks, EitherLockAnotherHoldsRefusesAndAnUnusableOneIsReported)
{
    const x11::LockAttempt held{LockOutcome::Held, {}};
    const x11::LockAttempt taken{LockOutcome::TakenByOther, {}};
    const x11::LockAttempt noDisplay{LockOutcome::Unusable, QStringLiteral("DISPLAY PROBLEM")};
    const x11::LockAttempt noFile{LockOutcome::Unusable, QStringLiteral("FILE PROBLEM")};
    const struct {
        const char *name;
        x11::LockAttempt display, folder;
        bool otherInstance;
        QStringList reported;  // problems the warnings name
    } cases[] = {
        {"both held", held, held, false, {}},
        {"the display has its instance", taken, held, true, {}},
        {"the display has its instance, the file is in the way", taken, noFile, true, {}},
        {"the folder has its instance (another display)", held, taken, true, {}},
        {"the file is in the way", held, noFile, false, {QStringLiteral("FILE PROBLEM")}},
        {"the display cannot be asked", noDisplay, held, false, {QStringLiteral("DISPLAY PROBLEM")}},
        {"the display cannot be asked, the folder has its instance", noDisplay, taken, true, {}},
        {"neither can be used", noDisplay, noFile, false,
         {QStringLiteral("DISPLAY PROBLEM"), QStringLiteral("FILE PROBLEM")}},
    };
    for (const auto &row : cases) {
        const x11::InstanceVerdict verdict = x11::judgeInstanceLocks(row.display, row.folder);
        EXPECT_EQ(verdict.otherInstance, row.otherInstance) << row.name;
        const QString said = verdict.warnings.join(u'\n');
        for (const QString &problem : row.reported)
            EXPECT_TRUE(said.contains(problem)) << row.name << ": " << qPrintable(said);
        EXPECT_EQ(verdict.warnings.isEmpty(), row.reported.isEmpty()) << row.name << ": " << qPrintable(said);
    }
}

}  // namespace

// What the system answers: message boxes, the previous instance, the program folder.

#include "runtime_fixture.h"

namespace runtime {
namespace {

TEST_F(Runtime, MessageBoxAnswers)
{
    using Answer = SimBackend::Answer;
    // An empty queued puts nothing in the simulator's queue, so the row checks the answer given
    // without one.
    struct Row {
        const char *name;
        int buttons;
        std::optional<Answer> queued;
        int result;
        SimBackend::Buttons shown;
        bool question;
    };
    const Row rows[] = {
        {"OK box", vbOKOnly, std::nullopt, vbOK, SimBackend::Buttons::Ok, false},
        {"a question answered by default", vbYesNo | vbQuestion, std::nullopt, vbYes, SimBackend::Buttons::YesNo, true},
        {"a question answered No", vbYesNo | vbQuestion, Answer::No, vbNo, SimBackend::Buttons::YesNo, true},
    };
    for (const Row &row : rows) {
        if (row.queued)
            sim().queueMessageBoxAnswer(*row.queued);
        EXPECT_EQ(MsgBox(QStringLiteral("text"), row.buttons, QStringLiteral("Inkveil")), row.result) << row.name;
        // The last record belongs to the box just opened. It shows what the flags became: vbYesNo
        // | vbQuestion must arrive as YesNo with the question icon.
        const auto &shown = sim().messageBoxes.back();
        EXPECT_EQ(shown.buttons, row.shown) << row.name;
        EXPECT_EQ(shown.questionIcon, row.question) << row.name;
        EXPECT_EQ(shown.title, QStringLiteral("Inkveil")) << row.name;
    }
}

TEST_F(Runtime, PreviousInstanceIsAskedOncePerBackend)
{
    sim().setOtherInstanceRunning(true);
    EXPECT_TRUE(App::PrevInstance());
    sim().setOtherInstanceRunning(false);
    EXPECT_TRUE(App::PrevInstance()) << "the first answer stands";
    setScreenSize(QSize(800, 600));  // a fresh backend asks again
    EXPECT_FALSE(App::PrevInstance());
    // Widths are in twips, 15 to the pixel, so 800 pixels must read as 12000. This also shows that
    // the new backend is the one being asked.
    EXPECT_EQ(Screen::Width(), 800 * 15);
}

TEST_F(Runtime, ProgramFolderIsAFreshCurrentDirectory)
{
    EXPECT_EQ(App::Path(), programFolder());
    // Canonical paths are compared because one folder can be spelled in two ways, for instance
    // through a symbolic link.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(programFolder()).canonicalPath());
    EXPECT_TRUE(QDir(programFolder()).isEmpty());
}

}  // namespace
}  // namespace runtime

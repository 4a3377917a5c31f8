/*
 * Checks how questions and messages behave with a user present, in a running macro and in a batch
 * run. User() hands out scripted Answers and Texts in order and records what was really shown,
 * while the fixture's handler collects the activity log. Comparing the two tells a question that
 * answered itself from one that was asked.
 */
#include "engine/core/activitylog.h"
#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "platform/textfile.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::ElementsAre;

class Messages : public testing::Test {
protected:
    QStringList Log;
    ScopedHandler<void, QString> Logging{Command::AppendToActivityLog, [this](const QString& line) { Log << line; }};
};

TEST_F(Messages, QuestionsAnswerThemselvesInAMacroUntilAMessageEndsIt)
{
    MacroRunning = 3;
    EXPECT_TRUE(AskOkCancel("Erase?"));
    EXPECT_EQ(AskYesNo("Two\r\nlines?"), Answer::Yes);
    EXPECT_TRUE(User().Messages.isEmpty());

    // A plain message stops the macro by setting MacroRunning to 0, so the next question reaches
    // the user again.
    ShowMsg("Failed");
    EXPECT_EQ(MacroRunning, 0);
    User().Answers = {Answer::No};
    EXPECT_EQ(AskYesNo("Again?"), Answer::No);

    EXPECT_THAT(User().Messages, ElementsAre("Failed", "Again?"));
    // Self-answered questions are logged with the answer taken, and a line break becomes a space.
    // The status history holds only what was shown, newest first.
    EXPECT_THAT(Log, ElementsAre("Erase? [OK]", "Two lines? [Yes]", "Failed", "Again? [No]"));
    EXPECT_THAT(StatusLine().History, ElementsAre("Again?", "Failed"));
}

TEST_F(Messages, QuestionsAreDeclinedInBatchMode)
{
    Arguments = ParseCommandLine({"/s", "/m"});
    // Declining means Cancel or No, depending on which buttons the question has.
    EXPECT_EQ(AskYesNo("?", Msg::OkCancel), Answer::Cancel);
    EXPECT_EQ(AskYesNo("?", Msg::YesNo | Msg::Question | Msg::SecondIsDefault), Answer::No);
    EXPECT_TRUE(User().Messages.isEmpty());
}

TEST_F(Messages, AMacroNeverAgreesToShutDown)
{
    MacroRunning = 1;
    AskShutdown();
    EXPECT_EQ(ShutdownMode, Shutdown::None);

    MacroRunning = 0;
    // No to the first question leads to a second one, and Yes to that gives LogOff.
    User().Answers = {Answer::No, Answer::Yes};
    AskShutdown();
    EXPECT_EQ(ShutdownMode, Shutdown::LogOff);
}

TEST_F(Messages, Confirmations)
{
    // Four answers serve the four questions asked. AskProceed adds a question mark only where it
    // is missing, and a name already in angle brackets gets no square ones.
    User().Answers = {Answer::Ok, Answer::Cancel, Answer::Ok, Answer::Cancel};
    EXPECT_TRUE(AskProceed("Erase"));
    EXPECT_FALSE(AskProceed("Erase?"));
    EXPECT_TRUE(ConfirmDelete("a.raw"));
    EXPECT_FALSE(ConfirmDelete("<3 Files>"));

    Prefs.ConfirmOption = false;
    EXPECT_TRUE(AskProceed("Unasked"));
    User().Held = Qt::ControlModifier;
    EXPECT_TRUE(ConfirmDelete("unasked"));

    EXPECT_THAT(User().Messages,
                ElementsAre("Erase?", "Erase?", "Delete [a.raw] - Proceed?", "Delete <3 Files> - Proceed?"));
}

TEST_F(Messages, AFileNameIsAskedAgainWhenItsFileIsToBeKept)
{
    SaveLines(UserFolder + "old.pkp", {"kept"});
    // The first name belongs to an existing file that the user declines to replace, and the second
    // is no file name, so both are asked again. The third is accepted but must still end up
    // directly in UserFolder.
    User().Texts = {"old", "..", " ../new "};
    User().Answers = {Answer::No};

    const auto path = InputFileName("Name", "", "pkp");

    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).path() + '/', UserFolder);
    EXPECT_EQ(User().TextRequests.size(), 3U);
    EXPECT_EQ(ReadLines(UserFolder + "old.pkp"), QStringList{"kept"});
}

TEST_F(Messages, ABlankAnswerCountsAsCancelled)
{
    User().Texts = {"   "};
    EXPECT_FALSE(InputText("Label", "x", 8));
}

} // namespace
} // namespace kelo

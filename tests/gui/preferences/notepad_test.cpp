/*
 * Scripts the notes window and checks what reaches PatternNotes, the note files and the messages.
 * The clicks are handed to InNextDialog before ShowWindow opens the window, and prompts take their
 * answers and file names in order from User().
 */
#include "engine/core/windows.h"
#include "engine/model/notes.h"
#include "engine/services/work/patternnotes.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QPlainTextEdit>
#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(Notepad, EditedNotesAreKeptAndOfferedForSaving)
{
    PatternNotes = {"first\r\nsecond", ""};
    InNextDialog([] {
        EXPECT_FALSE(IsEnabled("NoteSave"));
        Type("pNote(1)", "printed  ");
        Click("pCheck(4)");
        Shoot("notepad");

        // Cancel, then a save into a folder that does not exist, must both leave the window open;
        // only the third attempt, to a.not, closes it.
        User().Answers = {Answer::Cancel, Answer::Yes, Answer::Yes};
        User().Files = {Scratch("missing/a.not"), Scratch("a.not")};
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_TRUE(FormOpen(WindowId::xNote));
            Click("NoteOK");
        }
    });
    ShowWindow(WindowId::xNote);

    const PatternNotesRec expected{"first\r\nsecond", "printed"};
    EXPECT_TRUE(PatternNotes == expected);
    EXPECT_TRUE(ReadNoteFile(Scratch("a.not")) == expected);
    EXPECT_TRUE(NotePrint[NotePlace::PhaseIdReport]);
}

TEST(Notepad, ReadsOnlyNoteFilesAndLimitsThePrintedNote)
{
    // The text of 1023 characters leaves room for one more, so of the inserted "abc" only "a" is
    // taken.
    User().Files = {WriteScratch("short.not", "G4"), WriteScratch("plain.not", "mine||||" + QByteArray(1023, 'x'))};
    User().Answers = {Answer::No};
    InNextDialog([] {
        Click("NoteLoad");
        Click("NoteLoad");
        EXPECT_EQ(TextOf("pNote(0)"), "mine");
        Find<QPlainTextEdit>("pNote(1)").insertPlainText("abc");
        Click("NoteOK");
    });
    ShowWindow(WindowId::xNote);

    EXPECT_THAT(User().Messages, testing::ElementsAre("Invalid Note File!", "Save the Current Notes?"));
    EXPECT_EQ(PatternNotes.Printed, 'a' + QString(1023, 'x'));
}

} // namespace
} // namespace kelo

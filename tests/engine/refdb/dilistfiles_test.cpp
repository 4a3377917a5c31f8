/*
 * Checks the text under which a list of lines is offered, and the renaming of list files on disk.
 * RenameDIFile changes both the file and the record passed to it, and reports a name already taken
 * through the scripted user.
 */
#include "engine/refdb/editors/dilistfiles.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(DIListFiles, OfferEachListOfADocumentByItsKind)
{
    // Only the number of lines enters the text, as "(3)", so three equal lines will do.
    const std::vector<LineRec> lines(3, LineRec{.D = 3.34F, .Intensity = 100});
    for (const auto& [element, text] : {std::pair{"d-I-List", "d-I-List (3): Quartz"},
                                        {"PeakSearch", "Peak Search (3): Quartz"},
                                        {"Reflections", "Reflections (3): Quartz"}})
        EXPECT_EQ(ListChoiceText({.Lines = lines, .Label = "Quartz", .Element = element}), text);
}

TEST(DIListFiles, KeepTheirExtensionWhenRenamed)
{
    const QString folder = AddSlash(Scratch());
    for (const char* name : {"a.dsp", "c.dsp"})
        WriteScratch(name, "A\n 1 DSPACE\n 3.34 100\n");
    DIFile file{.Name = "a.dsp", .LineCount = 1};

    // The name "a" becomes a.dsp, which the file already has. This is refused without a message:
    // the one message expected below comes from "c".
    EXPECT_FALSE(RenameDIFile(folder, file, "a")); // its own name
    EXPECT_FALSE(RenameDIFile(folder, file, "c"));
    EXPECT_EQ(User().Messages, QStringList("File Already Exists with Given Name!"));

    // The typed .txt gives way to the file's own .dsp. The record must take the new name too, or
    // it would point to a file that is gone.
    EXPECT_TRUE(RenameDIFile(folder, file, "b.txt"));
    EXPECT_EQ(file.Name, "b.dsp");
    EXPECT_TRUE(FileExists(folder + "b.dsp") && !FileExists(folder + "a.dsp"));
}

} // namespace
} // namespace kelo

#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/refdb/import/listdescription.h"
#include "engine/refdb/import/listimport.h"
#include "platform/error.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

namespace kelo {
namespace {

TEST(ListImport, ReadsSetAfterSetByKeywordsAndColumns)
{
    const QStringList text{"Phase: First", "  D(A)  I  hkl", "1.5 20 2 0 0", "1.5 30 1 1 1",  "- Page 2 -",
                           "3.0,50,1,0,0", "1.1 1 3 0 0",    "END",          "Phase: Second", "d(A)",
                           "2.5\t999",     "2.0\t333",       "END"};
    const auto sets = ParseDILists(
        text, {.MoreOK = true, .Cutoff = 1, .Title = "phase:", .Listing = "d(A)", .Header = "page", .ListEnd = "end"});
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(sets[0].Name + sets[1].Name, "FirstSecond");
    EXPECT_EQ(sets[0].Lines, (std::vector<LineRec>{{.D = 3, .Intensity = 5000, .H = 1},
                                                   {.D = 1.5, .Intensity = 5000, .H = 1, .K = 1, .L = 1}}));
    EXPECT_EQ(sets[1].Lines.at(1).Intensity, 3333);

    EXPECT_THROW(ParseDILists(text, {}), Error);
    EXPECT_THROW(ParseDILists({"3.0 50 100 0 0", "2.0 50 1 0 0"}, {.Listing = "1"}), Error);
    EXPECT_THROW(ParseDILists({"3.0 50"}, {.Listing = "1"}), Error);
}

TEST(ListImport, LinesOfOneSpacingMergeAndTheDescriptionFileHasItsSize)
{
    const QStringList text{"Quartz", "d(A) I h k l", "4.257 22 1 0 0", "3.343 60 0 1 1", "3.343 140 1 0 1"};
    const auto sets = ParseDILists(text, {.Listing = "d(A)"});
    ASSERT_EQ(sets.size(), 1U);
    ASSERT_EQ(sets[0].Lines.size(), 2U);
    EXPECT_EQ(sets[0].Lines[0].Intensity, 1100);
    EXPECT_EQ(sets[0].Lines[1].Intensity, 10000);
    EXPECT_EQ(sets[0].Lines[1].Hkl(), (Miller{1, 0, 1}));

    const DIListDesc description{.Reserved = {1, 2, 3}, .Listing = "d(A)"};
    ASSERT_TRUE(WriteDescription(Scratch("lists.dff"), description));
    EXPECT_EQ(BytesOf(Scratch("lists.dff")).size(), 335);
    EXPECT_EQ(ReadDescription(Scratch("lists.dff"))->Reserved, description.Reserved);
}

TEST(ListImport, TheWindowImportsByCharacterPositionsAndKeepsTheDescription)
{
    const QString path = WriteScratch("si.txt", "N=2\n28.442100\n47.302 55\n99.999 99\n");
    InNextDialog([&] {
        Click("ResetOK");
        Type("ListSize", "n=");
        Type("Listing", "2");
        for (const char* box : {"CColumn", "HKLOK", "Dsp2TH(1)"})
            Click(box);
        Type("Angles(1)", "6");
        Type("Intensity(0)", "7");
        Type("FileExt", "text");
        EXPECT_EQ(TextOf("FileExt"), "*.ext");

        User().Files = {path};
        Click("ViewAdd");
        User().Texts = {"angles"};
        Click("SaveOK");
        EXPECT_EQ(TextOf("fList"), "angles");
        Shoot("xDIList");
        Click("QuitOK");
    });
    ShowWindow(WindowId::xDIList);

    ASSERT_EQ(RefOverlay[1].LineCount(), 2);
    EXPECT_NEAR(RefOverlay[1].Lines[1].D, 1.9201, 1e-4);
    EXPECT_EQ(RefOverlay[1].Lines[1].Intensity, 5500);

    const QByteArray saved = BytesOf(AllUsersDir + "angles.dff");
    EXPECT_EQ(saved.size(), 335);
    EXPECT_EQ(saved.first(8), QByteArray("G5\1\0\0\0\1\0", 8));
    EXPECT_EQ(ReadDescription(AllUsersDir + "angles.dff").value().FileExt, "*.txt");
}

} // namespace
} // namespace kelo

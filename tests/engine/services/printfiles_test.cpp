/*
 * Takes print set-ups and page annotations through scratch files and back, checking bytes,
 * restored values and the messages to the scripted user. The state is global: a test fills
 * PageAnnotations, PrintLayout, the zoom lists or PlotState, saves, overwrites them, then reads
 * and compares. Overwriting between save and read is what proves that the values come from the
 * file and are not left over.
 */
#include "engine/core/commands/settings.h"
#include "engine/core/folders.h"
#include "engine/model/annotations.h"
#include "engine/model/colortables.h"
#include "engine/model/plotstate.h"
#include "engine/services/files/printfiles.h"
#include "platform/codec.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelo {
namespace {

const ShapeItem Arrow{
    .X1 = 0.1F, .Y1 = 0.2F, .X2 = 0.3F, .Y2 = 0.4F, .LineStyle = 2, .Kind = ShapeKind::Arrow, .Color = 255};
const TextLabel Quartz{.X = 0.5F, .Y = 0.25F, .Size = 14, .Bold = true, .FontName = "Serif", .Text = "Quartz"};

void Annotate()
{
    PageAnnotations = {.LineItems = {Arrow}, .TextLabels = {Quartz}, .NumberTags = {{7, 120, 0.6F, 0.7F}}};
}

// A failed ASSERT leaves only this helper, before the tag is indexed; the calling test goes on.
// Items count from 1.
void ExpectAnnotated()
{
    EXPECT_EQ(PageAnnotations.LineItems, NumberedList{Arrow});
    EXPECT_EQ(PageAnnotations.TextLabels, NumberedList{Quartz});
    ASSERT_EQ(PageAnnotations.NumberTags.Count(), 1);
    EXPECT_EQ(PageAnnotations.NumberTags[1].Number, 7);
}

TEST(PrintPreset, HasItsFieldsWhereTheFormatPutsThem)
{
    PrintLayout.MarginLeft = 1.25F;
    PrintLayout.SplitCount = 5;
    ASSERT_TRUE(SavePrintPreset(Scratch("a.prn"), RangeLock::Free));
    Codec file(BytesOf(Scratch("a.prn")));
    EXPECT_EQ(file.Bytes().size(), 774);
    EXPECT_EQ(file.Seek(2).Read<std::int16_t>(), 7);
    // Field offsets are counted from byte 20, so the left margin is at byte 80 and the split count
    // at byte 278.
    EXPECT_EQ(file.Seek(20 + 60).Read<float>(), 1.25F);
    EXPECT_EQ(file.Seek(20 + 258).Read<std::int16_t>(), 5);
}

TEST(PrintPreset, BringsBackTheSetUpWithItsAnnotationsAndZooms)
{
    Annotate();
    VipZooms = {{.Pane = 1, .HeightFraction = 0.5F, .Magnification = 4, .From = 30, .To = 35}};
    PipZooms = {{.Pane = 1, .Width = 0.3F, .CountsHigh = 900}};
    PrintLayout.AnnotateFlags[PrintItem::RightAligned] = true;
    PrintColors.Overlays[31] = Colors::Yellow;
    Command::SavePrintPreset();
    // To the 774 bytes of a preset without items come two records each of 12, 28, 32 and 36 bytes
    // and one of 136: 774 + 216 + 136 = 1126.
    EXPECT_EQ(BytesOf(ProgFileName("prn")).size(), 774 + 2 * (12 + 28 + 32 + 36) + 136);
    // The end of the next run, with the same set-up, leaves the file as it is.
    const auto fileId = [] {
        struct stat info {};
        return ::stat(ProgFileName("prn").toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
    };
    // Renaming a new file over the old one changes the inode number, so an equal number shows that
    // no such save took place.
    const auto saved = fileId();
    Command::SavePrintPreset();
    EXPECT_EQ(fileId(), saved);

    PrintLayout = {};
    PrintColors = {};
    PageAnnotations = {};
    VipZooms = {};
    PipZooms = {};
    Command::ReadPrintPreset();
    ExpectAnnotated();
    EXPECT_EQ(VipZooms[1].Magnification, 4);
    EXPECT_EQ(PipZooms[1].CountsHigh, 900);
    EXPECT_TRUE(PrintLayout.AnnotateFlags[PrintItem::RightAligned]);
    EXPECT_EQ(PrintColors.Overlays[31], Colors::Yellow);
}

TEST(PrintPreset, SetsTheViewOnlyIfLockedAndWiderThanADegree)
{
    const ViewRange now{10, 70, 0, 500};
    // The views are 10, 10 and 0.5 degrees wide; only the first case has both a Yes and more than
    // a degree.
    for (const auto& [to, answer, taken] :
         {std::tuple{30.F, Answer::Yes, true}, {30.F, Answer::No, false}, {20.5F, Answer::Yes, false}}) {
        const ViewRange saved = PlotState.View() = {20, to, 5, 99};
        // Asked grows by one a round, which gives clay0, clay1 and clay2, so no round meets the
        // file of another.
        const QString name = QString("clay%1").arg(User().Asked.size());
        User().Texts = {name};
        User().Answers = {answer};
        ASSERT_TRUE(AskSavePrintPreset(ProgBaseName));
        PlotState.View() = now;
        ASSERT_TRUE(ReadPrintPreset(DataFileName(name, "prn")));
        EXPECT_EQ(PlotState.View(), taken ? saved : now);
    }
    User().Texts = {"KELO6"};
    EXPECT_TRUE(AskSavePrintPreset("clay"));
    EXPECT_EQ(User().Asked.size(), 3U) << "the current settings are saved without a question";
}

TEST(PrintFiles, AMissingOrDamagedFileChangesNothing)
{
    Annotate();
    SavePrintPreset(Scratch("a.prn"), RangeLock::Free);
    SaveAnnotationFile(Scratch("a.box"));
    for (const QString& path : {Scratch("a.prn"), Scratch("a.box")})
        SaveBytes(path, BytesOf(path).chopped(1));
    PageAnnotations = {};
    PrintLayout.PrintCopies = 3;

    // The second read runs only if the first returns false, so the four messages below also prove
    // that each call was made, in this order.
    EXPECT_FALSE(ReadPrintPreset(Scratch("a.prn")) || ReadPrintPreset(Scratch("b.prn")));
    EXPECT_FALSE(ReadAnnotationFile(Scratch("a.box")) || ReadAnnotationFile(Scratch("b.box")));
    EXPECT_EQ(User().Messages, (QStringList{"Print Setting File is Obsolete!", "Print Setting File is Missing!",
                                            "[a.box] is invalid or obsolete!", "Can't Find [b.box]"}));
    EXPECT_EQ(PrintLayout.PrintCopies, 3);
    EXPECT_TRUE(PageAnnotations.LineItems.Empty());
}

TEST(AnnotationFile, BringsTheItemsBackInPlace)
{
    Annotate();
    ASSERT_TRUE(SaveAnnotationFile(Scratch("a.box")));
    EXPECT_EQ(BytesOf(Scratch("a.box")).size(), 2 + 5 * 2 + 2 * 12 + (2 + 1 + 1) * 28 + 136);
    // The file holds no ellipse, so this leftover one must go: reading replaces the lists and does
    // not add to them.
    PageAnnotations = {.EllipseItems = {Arrow}};
    ASSERT_TRUE(ReadAnnotationFile(Scratch("a.box")));
    ExpectAnnotated();
    EXPECT_TRUE(PageAnnotations.EllipseItems.Empty());
}

} // namespace
} // namespace kelo

/*
 * Tests tools that work on the plot: focusing a pattern from its peaks, fitting a lattice to a
 * pointed angle, marking strong lines and overlaying reference cards by number. The tools share
 * global state such as PeakList, LatticeCursor, StrongMarks and CardHistory, so a test first loads
 * what its tool reads and then looks at the globals it changed. Several tests build on their own
 * earlier steps, so their statements cannot be reordered.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/status.h"
#include "engine/model/background.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/cardentry.h"
#include "engine/workspace/plot/focus.h"
#include "engine/workspace/plot/latticecursor.h"
#include "engine/workspace/plot/stronglines.h"
#include "platform/safesave.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(PatternFocus, KeepsTheTopAndGivesTheChosenWidthAndDoublet)
{
    LoadSilicon();
    PeakList.Add({.TwoTheta = 56.12f, .Height = 3100, .Background = 100});
    const CountArray wide = *FocusedCounts({.Broadening = 8});
    // The peak is listed with 3100 counts but comes out at 10100, the silicon scan's maximum,
    // because the tallest peak is scaled to it. Half of that 0.1° away means a full width of 0.2°.
    EXPECT_EQ(wide[CurrentScan.PointAt(56.12)], 10100);
    EXPECT_NEAR(wide[CurrentScan.PointAt(56.22)], 5050, 10);
    EXPECT_EQ(wide[0], 0);

    const CountArray doublet = *FocusedCounts({.Broadening = 1, .Ka2 = true});
    // For copper radiation the Ka2 partner of 56.12° lies near 56.27° with about half the height.
    EXPECT_NEAR(doublet[CurrentScan.PointAt(56.28)], 4800, 500);

    const CountArray noisy = *FocusedCounts({.Noise = 4});
    EXPECT_NEAR(noisy[0], 10, 4) << "about the floor";
    // The noise is drawn afresh at each call, so equal options give different counts.
    EXPECT_NE(noisy, *FocusedCounts({.Noise = 4}));

    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    const CountArray withBackground = *FocusedCounts({.Background = true});
    EXPECT_EQ(withBackground[0], BackgroundCurve[0]);
    EXPECT_EQ(std::ranges::max(withBackground), 10100);
}

TEST(PatternFocus, RefusesWithoutPeaksAndClipsThoseBesideTheScan)
{
    LoadSilicon();
    FocusPattern({});
    EXPECT_EQ(UndoState, UndoStage::None);
    EXPECT_EQ(User().LastStatus(), "No Peaks to Focus within the Scan!");

    for (const float angle : {5.0f, 19.97f, 59.99f, 120.0f})
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
    FocusPattern({.Ka2 = true});
    ASSERT_EQ(UndoState, UndoStage::Pending);
    // The peak at 19.97° lies just before the first point, yet its flank reaches it.
    EXPECT_GT(UndoCounts[0], 1000);
    EXPECT_EQ(UndoCounts[1000], 0);
    EXPECT_EQ(User().Messages, QStringList());
}

TEST(LatticeCursorCell, EveryLatticeHasALineUnderThePointer)
{
    for (int kind = 0; kind <= int(LatticeKind::MultipleOrders); ++kind) {
        LatticeCursor.Choose(LatticeKind(kind));
        for (int step = 0; step < 12; ++step) {
            // StepLine has moved on to another line, so the cell must be fitted again to bring
            // that one to 40°.
            LatticeCursor.FitTo(40, 0.6);
            EXPECT_FALSE(LatticeCursor.Lines(39.999, 40.001).empty()) << kind << LatticeCursor.CellText();
            LatticeCursor.StepLine(StepWay::Primary);
        }
    }
}

TEST(LatticeCursorCell, FindsTheCellOfZincOxideAxisByAxis)
{
    EXPECT_FALSE(LatticeCursor.LetterKey('A')) << "a cubic lattice has one axis";
    LatticeCursor.Choose(LatticeKind::HexagonalP);
    LatticeCursor.LetterKey('H');
    LatticeCursor.FitTo(31.770, 0.5);
    LatticeCursor.LetterKey('A');
    LatticeCursor.LetterKey('L');
    LatticeCursor.StepLine(StepWay::Primary);
    LatticeCursor.FitTo(34.422, 0.9);
    // At 31.770° d is 2.814, and a = 2d/√3 = 3.2496 from (100); at 34.422° d is 2.603, and c = 2d
    // = 5.2065 from (002).
    EXPECT_EQ(LatticeCursor.CellText(), "(002) a=3.2496, c=5.2065, c/a=1.602");

    LatticeCursor.LetterKey('L');
    const auto lines = LatticeCursor.Lines(35, 37);
    ASSERT_EQ(lines.size(), 1u);
    // This is (101), which neither fit used, so it checks both axes together.
    EXPECT_NEAR(lines[0].TwoTheta, 36.253, 0.005);
}

TEST(StrongLines, RankByDTimesIAndFallBackToTheWeakOnes)
{
    const OverlayRec overlay{
        .Name = " A|B ", .Lines = {{.D = 10, .Intensity = 20}, {.D = 3, .Intensity = 40}, {.D = 1.5, .Intensity = 45}}};
    // The 30 drops the line of 20%. The rest rank by d times intensity, 120 before 67.5, where
    // intensity alone would reverse them. The bar in the name becomes a slash because bars
    // separate the fields of a listing.
    EXPECT_EQ(BuildMarkerLine(overlay, {2, 30}), "A/B | 3=40%, 1.5=45%");
    EXPECT_EQ(BuildMarkerLine(overlay, {0, 50}), "A/B | 10=20%, 3=40%, 1.5=45%");
}

TEST(StrongLines, OnlyThoseInViewBeforeAMalformedEntryAreMarked)
{
    InstallPattern(GaussianScan({{28.44, 4000}, {47.3, 900}}));
    const QString lines = "9.9=70%, 1.920=100%, 1.637=50%, 0.9=40%, 3.135=30%";
    MarkStrongLines(lines, MarkScaling::ToPeaks);
    ASSERT_EQ(StrongMarks.size(), 2u);
    // The strongest line, 1.920, falls on the peak at 47.3° with 900 counts over a floor of 100,
    // so 50% stands at 500.
    EXPECT_FLOAT_EQ(StrongMarks[1].Counts, 500);
    MarkStrongLines(lines, MarkScaling::ToPattern);
    EXPECT_FLOAT_EQ(StrongMarks[0].Counts, 4100);

    // A view that an overlaid scan widens beyond the pattern: the strongest line lies where it has no counts to be
    // scaled to, and the lines stand as high as without scaling.
    AddOverlaidScan(GaussianScan({}, 10, 100));
    PlotState.View() = {10, 100};
    MarkStrongLines("1.045=100%, 3.135=30%", MarkScaling::ToPeaks);
    ASSERT_EQ(StrongMarks.size(), 2u);
    EXPECT_GT(StrongMarks[0].TwoTheta, 90);
    EXPECT_FLOAT_EQ(StrongMarks[0].Counts, 4100);
}

TEST(StrongLines, AnAddedPhaseHasALineOfItsOwnAfterAListingEditedWithoutALastLineBreak)
{
    const OverlayRec overlay{.Name = "Corundum", .Lines = {{.D = 2.085F, .Intensity = 100}}};
    for (const QByteArray& listing : {QByteArray("Strong Line Markers\r\nQuartz | 3.344=100% | Si O2"),
                                      QByteArray("Strong Line Markers\nQuartz | 3.344=100% | Si O2\n")}) {
        SaveBytes(PhaseListingPath(), listing);
        // Unless a missing line break is supplied first, the new phase would run on in the Quartz
        // line.
        AddToPhaseListing(overlay, {});
        const QList<ListedPhase> phases = LoadPhaseListing();
        ASSERT_EQ(phases.size(), 2) << listing.data();
        EXPECT_EQ(phases[0].Formula, "Si O2");
        EXPECT_EQ(phases[1].Name, "Corundum");
        EXPECT_EQ(phases[1].Lines, "2.085=100%");
    }
}

TEST(CardEntryBox, OverlaysACardAndKeepsSixteenEntriesOnceEach)
{
    LoadPDFIndex();
    LoadSilicon();
    for (int number = 1; number <= 17; ++number)
        EnterPDFCard(QString("99-%1 (an old remark)").arg(number));
    ASSERT_EQ(OverlayCount(), 17);
    ASSERT_EQ(CardHistory.size(), 16);
    EXPECT_EQ(CardHistory.front(), "99-17 (" + RefOverlayCaption(RefOverlay[17], false) + ")");
    EXPECT_EQ(RefDbPaths.LastCard, CardHistory.front());

    const QStringList before = CardHistory;
    // Entry 3 is card 99-14, which is already overlaid, so neither the history's order nor the
    // overlays change.
    EnterPDFCard(CardHistory[3]);
    EnterPDFCard("  ");
    EXPECT_EQ(CardHistory, before);
    EXPECT_EQ(OverlayCount(), 17);
}

TEST(CardEntryBox, ShowsTheNewOverlayInPlaceOfAnEarlierRefusal)
{
    LoadPDFIndex();
    LoadSilicon();
    EnterPDFCard("99-1");
    EnterPDFCard("99-1");
    ASSERT_EQ(StatusLine().Text, "PDF 99-0001 Already on List!");
    EnterPDFCard("99-2");
    ASSERT_EQ(OverlayCount(), 2);
    EXPECT_EQ(StatusLine().Text, IdleHint()) << "the new overlay is unshifted and unscaled";
    EnterPDFCard("99-1");
    EXPECT_EQ(StatusLine().Text, "PDF 99-0001 Already on List!");
}

} // namespace
} // namespace kelo

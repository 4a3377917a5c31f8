/*
 * Drives the workspace commands on small synthetic patterns and checks what they leave behind in
 * the program's shared state: the working counts, the undo copy, the overlays, the peak list, the
 * side list and the status line. A test typically installs or loads a pattern, sets the
 * preferences that a command reads, runs the command as a menu or toolbar would, and then reads
 * the globals back. Dialogs are answered by User(), whose answers and file names are queued before
 * the command that asks for them, so the order of the queue must follow the order of the
 * questions. Exported files are opened again and judged by their content.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/folders.h"
#include "engine/core/resultlists.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/status.h"
#include "engine/model/background.h"
#include "engine/model/cardfilters.h"
#include "engine/model/instrument.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/model/smoothing.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/services/files/printfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workformat.h"
#include "engine/surface/pdfprinter.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/commands/analyses.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/commands/hitviews.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/commands/plotprinting.h"
#include "engine/workspace/commands/presetsearch.h"
#include "engine/workspace/commands/references.h"
#include "engine/workspace/commands/saving.h"
#include "engine/workspace/commands/zoomimage.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "patternfiles.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/engine/workbytes.h"

#include <QImage>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <fstream>
#include <unistd.h>

namespace kelo {
namespace {

// AcceptOrUndo exchanges the counts shown with the undo copy instead of discarding one of them, so
// the same command run twice leads back to the smoothed counts.
TEST(QuickCommands, SmoothThenSwapBackAndForth)
{
    InstallPattern(DoubletScan(20, 60, {{28.44, 10000}}));
    const CountArray raw = WorkCounts;

    RunQuickCommand(QuickCommand::RepeatFilter);
    const CountArray smoothed = WorkCounts;
    EXPECT_NE(smoothed, raw);
    // Smoothing alone must not offer the difference view, although an undo copy now exists beside
    // the smoothed counts.
    EXPECT_FALSE(CanRunQuickCommand(QuickCommand::DifferenceView));

    RunQuickCommand(QuickCommand::AcceptOrUndo);
    EXPECT_EQ(WorkCounts, raw);
    RunQuickCommand(QuickCommand::AcceptOrUndo);
    EXPECT_EQ(WorkCounts, smoothed);
}

// The refusal has to come as the window opens and before an undo copy is taken; otherwise a later
// undo would swap in a copy for a filter that never ran.
TEST(QuickCommands, SmoothingAPatternShorterThanTheFilterSaysSoWhenTheWindowOpens)
{
    InstallPattern(GaussianScan({{20.5, 1000}}, 20, 21));
    SmoothSet = {.SmoothWidth = 47};
    RunFilter(PatternFilter::Smooth);
    EXPECT_EQ(User().LastStatus(), "Pattern Shorter than the Filter of 99 Points!");
    EXPECT_EQ(UndoState, UndoStage::None);
    RunFilter(PatternFilter::Smooth); // closes the window
    // The smoothing settings are global, so the width set above is put back to its default.
    SmoothSet = {};
}

TEST(QuickCommands, KAlpha2IsStrippedAfterAnUnrelatedStepButOnlyOnce)
{
    InstallPattern(DoubletScan(60, 80, {{69.13, 10000}}));
    // The rescale is the unrelated step: it changes the counts and takes its own undo copy, which
    // must not be mistaken for a K-alpha2 strip already done.
    RescaleMaxCounts(50000);
    // For copper radiation the K-alpha2 partner of a K-alpha1 peak at 69.13 lies about 0.2 degrees
    // higher, at 69.33, so the counts at this point show whether the partner is gone.
    const int companion = CurrentScan.PointAt(69.33);
    const int before = WorkCounts[companion];

    RunQuickCommand(QuickCommand::Background);
    ASSERT_TRUE(HasBackground());
    // With Control held, the same command strips with the background window open. The two checks
    // below tell the kinds of strip apart: the partner falls to under a third, while the first
    // point keeps its high counts because the background is not subtracted.
    RunQuickCommand(QuickCommand::Background, Qt::ControlModifier);

    EXPECT_LT(WorkCounts[companion], before / 3);
    EXPECT_GT(WorkCounts.front(), 1000) << "the background stays";
    RunQuickCommand(QuickCommand::Background);
    // A strip of K-alpha2 alone is refused now, since a second one would subtract a partner that
    // is no longer there.
    EXPECT_FALSE(PurgeBack(PurgeKind::Ka2Only));
}

// Once a pattern is converted, repeating the conversion would apply it twice, so it is disabled
// and the repeat command offers the way back. This depends on the remembered last conversion,
// which a load has to reset.
TEST(RepeatFilter, FollowsASlitConversionByItsReverseUntilANewPatternComes)
{
    LoadSilicon();
    RunFilter(PatternFilter::FixedToVariableSlit);
    EXPECT_FALSE(CanRunFilter(PatternFilter::FixedToVariableSlit));
    EXPECT_EQ(RepeatedFilter(), PatternFilter::VariableToFixedSlit);

    // The second pass loads over a pattern that was itself just loaded: the reset must hold then
    // too, and not merely flip the direction at each load.
    for (int load = 0; load < 2; ++load) {
        LoadPatternFile({WriteScans("a.qlv")});
        EXPECT_EQ(RepeatedFilter(), PatternFilter::FixedToVariableSlit);
    }
    RepeatFilter();
    EXPECT_EQ(LastSlitConversion, SlitConversion::FixedToVariable);
}

TEST(FlipScanData, RevertsAndInvertsAndForgetsWhatWasFoundOnTheCounts)
{
    LoadSilicon();
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    FlipScanData(ScanFlip::Revert);
    // Reverting mirrors the counts about the middle of the range, so a peak at angle a moves to
    // first + last - a. The ends here add up to 80, which takes 28.44 to 51.56.
    EXPECT_NEAR(AngleOfTop(), 80 - 28.44, 0.001);
    EXPECT_TRUE(PeakList.Empty()) << "the peaks lay at the angles before";

    FlipScanData(ScanFlip::Invert);
    // The expected values fit an inversion that subtracts each count from the top plus one
    // hundredth of it: 10100 + 101 = 10201, so the top becomes 10201 - 10100 = 101 and the base of
    // 100 becomes 10101. No count falls to zero.
    EXPECT_EQ(std::ranges::min(WorkCounts), 101);
    EXPECT_EQ(WorkCounts.front(), 10101);

    // The rescale leaves an undo copy in the present order of points, which the next flip has to
    // drop.
    RescaleMaxCounts(5000);
    FlipScanData(ScanFlip::Revert);
    EXPECT_EQ(UndoState, UndoStage::None) << "an undo would bring back the counts in their former order";
}

TEST(FlipScanData, ASecondInversionGivesBackTheCountsAndARescaleTakesTheTopOfTheInvertedOnes)
{
    InstallPattern(GaussianScan({{30, 1000}})); // 100 to 1100 counts
    const CountArray read = WorkCounts;
    FlipScanData(ScanFlip::Invert);
    // The same rule with a top of 1100: 1100 + 11 = 1111, so the base of 100 turns into 1011.
    ASSERT_EQ(std::ranges::max(WorkCounts), 1111 - 100);
    // The way back must subtract from 1111 again. Working it out anew from the inverted top of
    // 1011 would give a smaller sum, and the counts read would not return.
    FlipScanData(ScanFlip::Invert);
    EXPECT_TRUE(std::ranges::equal(WorkCounts, read)) << "no undo copy is taken: inverting again is the way back";

    FlipScanData(ScanFlip::Invert);
    RescaleMaxCounts(5000);
    // The scale factor must be 5000 / 1011. Taken from the former top of 1100 it would leave the
    // highest count near 4595.
    EXPECT_EQ(std::ranges::max(WorkCounts), 5000) << "the top of the counts shown, not that of the counts read";
    EXPECT_EQ(CurrentScan.MaxCount, 5000);
}

TEST(DeadTime, AnOverlayCountedTooFastForTheCorrectionStaysAndIsNamed)
{
    LoadSilicon();
    CurrentScan.DwellTime = 2;
    Pattern slow = SiliconScan(), fast = SiliconScan();
    slow.DwellTime = 2;
    fast.DwellTime = 0.1F; // 10100 counts in 0.1 s: dead for 2 of the 0.1 s at 20 microseconds
    AddOverlaidScan(slow);
    AddOverlaidScan(fast);
    Prefs.DeadTime = 20;

    RunFilter(PatternFilter::DeadTime);
    // The true count is the measured one divided by 1 - rate x dead time. Here 10100 counts in 2 s
    // are 5050 per second, times 0.00002 s gives 0.101, and 10100 / 0.899 rounds to 11235.
    EXPECT_EQ(CurrentScan.MaxCount, 11235);
    EXPECT_EQ(PatternRecs(2).MaxCount, 11235);
    // At 101000 counts per second the product is 2.02, so the divisor would be negative. Such a
    // scan has no corrected value; it keeps its counts and the others are still corrected.
    EXPECT_EQ(PatternRecs(3).Counts, SiliconScan().Counts);
    EXPECT_EQ(User().LastStatus(), "Apply Dead Time Correction upon Reading Pattern Files (20µs), "
                                   "1 Overlaid Scan(s) not Corrected - Count Rate Too High!");

    // With the overlays gone and the measured counts swapped back in, the same filter must report
    // neither a scan left out nor a second correction.
    EraseAllScans();
    AcceptDerived();
    RunFilter(PatternFilter::DeadTime);
    EXPECT_EQ(User().LastStatus(), "Apply Dead Time Correction upon Reading Pattern Files (20µs)");
}

// Whether counts are corrected belongs to the counts and not to the session: the mark has to
// travel with the undo copy in both directions and vanish with a fresh load. Each step below swaps
// or reloads the counts and then reads the mark through the status text.
TEST(DeadTime, CountsCorrectedAgainSaySoAlsoAfterAnUndoAndARedo)
{
    const QString once = "Apply Dead Time Correction upon Reading Pattern Files (20µs)";
    const QString twice = once + ", Pattern Was Already Corrected for Dead Time - Corrected Twice!";
    LoadSilicon();
    CurrentScan.DwellTime = 2;
    Prefs.DeadTime = 20;

    ApplyDeadTime();
    EXPECT_EQ(CurrentScan.MaxCount, 11235);
    EXPECT_EQ(User().LastStatus(), once);
    ApplyDeadTime();
    EXPECT_GT(CurrentScan.MaxCount, 11235) << "corrected again, as asked";
    EXPECT_EQ(User().LastStatus(), twice);

    AcceptDerived(); // back to the counts corrected once
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), twice);

    LoadSilicon(); // counts as measured
    CurrentScan.DwellTime = 2;
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), once);
    // This undo reaches the measured counts, unlike the one above that reached counts already
    // corrected, so the next correction counts as the first.
    AcceptDerived();
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), once) << "the undo gave back the counts as measured";
}

// Counts corrected and kept in a work file, the pattern's and an overlaid scan's, are known as corrected once the work
// is read again in a later run; counts of a file written before are taken as they stand.
TEST(DeadTime, CountsCorrectedAndSavedAsWorkSaySoWhenCorrectedAgainInALaterRun)
{
    const QString once = "Apply Dead Time Correction upon Reading Pattern Files (20µs)";
    const QString twice = once + ", Pattern Was Already Corrected for Dead Time - Corrected Twice!";
    LoadSilicon();
    CurrentScan.DwellTime = 2;
    Pattern overlaid = SiliconScan();
    overlaid.DwellTime = 2;
    AddOverlaidScan(overlaid);
    Prefs.DeadTime = 20;
    ApplyDeadTime();
    ASSERT_EQ(User().LastStatus(), once);
    ASSERT_TRUE(PatternRecs(2).DeadTimeCorrected);
    const QByteArray work = EncodeWork();

    // A fresh start stands for the later run: the marks can now come only from the work bytes, and
    // the dead time must be set again because the preferences are reset too.
    FreshStart();
    DecodedWork(work).Commit();
    EXPECT_TRUE(PatternRecs(2).DeadTimeCorrected);
    // Writing the work just read must give the same bytes, so the marks are neither lost nor added
    // on the way through.
    EXPECT_TRUE(EncodeWork() == work);
    Prefs.DeadTime = 20;
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), twice);
    AcceptDerived(); // the undo copy holds the counts corrected once
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), twice);

    // Without the overlaid scan, which says so for itself, the pattern's own counts say so.
    FreshStart();
    DecodedWork(work).Commit();
    DropOverlaidScans();
    Prefs.DeadTime = 20;
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), twice);

    FreshStart();
    // Without this chunk the work must still be readable, and its counts then pass for measured
    // ones.
    DecodedWork(WithoutChunk(work, "DEAD")).Commit();
    DropOverlaidScans(); // which say for themselves
    Prefs.DeadTime = 20;
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), once);
}

TEST(DeadTime, ACorrectedPatternSwappedForAnOverlaySaysSoWhenCorrectedAgain)
{
    LoadSilicon();
    CurrentScan.DwellTime = 2;
    Prefs.DeadTime = 20;
    ApplyDeadTime();
    Pattern measured = SiliconScan();
    measured.DwellTime = 2;
    AddOverlaidScan(measured);
    SelectScanOverlay(2);
    SwapScan(); // the corrected pattern is overlaid
    ASSERT_EQ(PatternRecs(2).MaxCount, 11235);

    // One call corrects both scans: the measured one, now the main pattern, for the first time to
    // 11235, and the swapped one in slot 2 for the second time. The warning comes from the overlay
    // alone, so the mark must have moved with the swap.
    ApplyDeadTime();
    EXPECT_EQ(CurrentScan.MaxCount, 11235);
    EXPECT_GT(PatternRecs(2).MaxCount, 11235);
    EXPECT_EQ(User().LastStatus(), "Apply Dead Time Correction upon Reading Pattern Files (20µs), "
                                   "Pattern Was Already Corrected for Dead Time - Corrected Twice!");
    SelectScanOverlay(2);
    SwapScan();
    ApplyDeadTime();
    EXPECT_EQ(User().LastStatus(), "Apply Dead Time Correction upon Reading Pattern Files (20µs), "
                                   "Pattern Was Already Corrected for Dead Time - Corrected Twice!")
        << "swapped in again";
}

// Memory must stay bounded over a long batch, where each pattern read is a new set of counts and
// none of the earlier ones can be asked for again.
TEST(DeadTime, ARunThatCorrectsEveryPatternItReadsHoldsNoCopyOfEach)
{
    // Each correction kept the counts that it gave for as long as the program ran: 150 patterns of 300,000 points,
    // each corrected as it came, held 180 MB of them.
    const auto residentBytes = [] {
        std::ifstream statm("/proc/self/statm");
        long long pages = -1;
        // The second field of statm is the resident size in pages; the first, the total size, is
        // read and overwritten. If the file cannot be opened, pages stays -1 and the negative
        // result makes the test skip.
        statm >> pages >> pages;
        return pages * sysconf(_SC_PAGESIZE);
    };
    // 150 degrees in steps of 0.0005 give 300,001 points, just over the size asserted next.
    const Pattern scan = GaussianScan({{28.44, 10000}}, 5, 155, 0.0005);
    ASSERT_GT(scan.Counts.size(), 300000);
    Prefs.DeadTime = 20;
    InstallPattern(scan);
    ApplyDeadTime();
    // Measured after one full correction, so that the working counts and the undo copy, which are
    // held anyway, are not taken for growth.
    const long long before = residentBytes();
    if (before < 0)
        GTEST_SKIP() << "the system does not tell the memory a process holds";
    for (int pattern = 1; pattern <= 150; ++pattern) {
        Pattern next = scan;
        next.Counts.front() += pattern * 100; // each pattern counts otherwise
        InstallPattern(next);
        ApplyDeadTime();
        ASSERT_EQ(User().LastStatus(), "Apply Dead Time Correction upon Reading Pattern Files (20µs)");
    }
    // Keeping each result would cost 150 x 300,000 x 4 bytes = 180 MB, so 40 MB leaves room for
    // the allocator and still catches it.
    EXPECT_LT(residentBytes() - before, 40'000'000);
}

TEST(Erasing, AsksAndTakesAnAppliedOperationBack)
{
    LoadSilicon();
    PeakFind();
    RescaleMaxCounts(500);

    // One answer for each of the three erasures below, used in turn: the peaks are refused, the
    // derived pattern and the erasure of everything are agreed to.
    User().Answers = {Answer::Cancel, Answer::Ok, Answer::Ok};
    EraseDisplayItem(DisplayItem::Peaks);
    EXPECT_EQ(User().LastMessage(), "Erase Peak List?");
    EraseDisplayItem(DisplayItem::DerivedPattern);
    // Erasing the derived pattern undoes the rescale, so the top returns from 500 to 10100. The
    // peaks remain only because their erasure was cancelled.
    EXPECT_EQ(CurrentScan.MaxCount, 10100);
    EXPECT_TRUE(CanErase(DisplayItem::Peaks));

    EraseDisplayItem(DisplayItem::All);
    EXPECT_FALSE(CanErase(DisplayItem::All));
    EXPECT_EQ(ScanCount(), 1);
}

TEST(Erasing, OverlaysOutlastASimulationButNotALoadUnlessKept)
{
    LoadPDFIndex();
    LoadSilicon();
    Prefs.KeepOverlays = false;
    ASSERT_GT(OverlayReferences("99-0001"), 0);

    Command::InstallSimulation(SiliconScan(1));
    EXPECT_EQ(OverlayCount(), 1);

    LoadPatternFile({WriteScans("a.qlv")});
    EXPECT_EQ(OverlayCount(), 0);
}

TEST(SMPresetItem, GivesBackTheDatabasesThatTheSearchWentThrough)
{
    LoadPDFIndex();
    LoadSilicon();
    ASSERT_GE(RefDB.Count(), 2);
    RefDB[1].Search = true;
    // The preset switches database 1 off while it is on in the current choice, so running it must
    // change the flag for the search and restore it afterwards, along with the search parameters.
    ASSERT_TRUE(SaveSMPreset("lab", std::array{SMDbChoice{1, false}}));
    const SMParamsRec before = SMParams;

    RunSMPreset(DataFileName("lab", "smp"));
    EXPECT_TRUE(RefDB[1].Search) << "the next search goes through the databases chosen before";
    EXPECT_TRUE(SMParams == before);
}

TEST(RetrieveCards, AsksAgainAfterFindingNothingThenOverlaysFewAndListsMany)
{
    LoadPDFIndex();
    LoadSilicon();
    RefDbOptions.CurrentRefDB = 1;
    RefDbOptions.ListInMain = true;
    std::deque<std::vector<int>> filters;
    // Stands in for the element table: each time the window is shown it enters the next queued set
    // of elements and accepts. With the queue empty it returns false, as a cancelled window, so a
    // command that keeps asking comes to an end.
    const ScopedHandler table(ShowWindow, [&](WindowId) {
        if (filters.empty())
            return false;
        ChemFilter = {};
        for (const int element : filters.front())
            ChemFilter.State[element] = ElemState::Possible;
        filters.pop_front();
        return true;
    });

    filters = {{2}, {79}}; // helium, gold
    RetrieveCards(RetrievalFilter::Chemistry);
    // An empty queue proves that the window came twice: helium matched no card, and gold then
    // matched few enough to overlay at once.
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(OverlayCount(), 1);

    filters = {{8, 13, 14, 20, 22, 26}};
    RetrieveCards(RetrievalFilter::Chemistry);
    // Six common elements match too many cards to overlay, so the count stays at the one from gold
    // and the cards go to the side list.
    EXPECT_EQ(OverlayCount(), 1);
    EXPECT_EQ(ListMode, SideList::Cards);
}

TEST(QuickSearch, WithoutAnyDatabaseSaysSoWhicheverWayItStarts)
{
    InstallPattern(DoubletScan(20, 60, {{28.44, 10000}}));
    // Leaves the user file as the only database, which does not count as something to search, and
    // restores the real list when the test ends.
    const QScopedValueRollback noDatabase(RefDB, List<RefDBRec>{RefDBRec{.Name = "USERFILE"}});
    const std::vector<std::function<void()>> starts{[] { RunQuickSM(); }, [] { RunSMPreset(ProgFileName("smp")); },
                                                    [] { RunQuickCommand(QuickCommand::SearchMatch); }};
    for (const auto& start : starts) {
        // Cleared for each start, so that a message left by the one before cannot satisfy the
        // check.
        User().Messages.clear();
        start();
        EXPECT_TRUE(User().LastMessage().startsWith("PDF Index File Obsolete or Non-Existing!"))
            << User().LastMessage().toStdString();
        EXPECT_TRUE(SMHits.Empty());
    }
}

// Lists come in pairs that share a place: cards with line hits, calibration with reflections.
// Hiding either of a pair closes whichever is shown, while a list outside the pair stays.
TEST(SideList, AKindHidesItsListOfEitherSign)
{
    const struct {
        SideList Shown, Hidden;
        bool Gone;
    } cases[] = {
        {SideList::LineHits, SideList::Cards, true},
        {SideList::Cards, SideList::LineHits, true},
        {SideList::Calibration, SideList::Reflections, true},
        {SideList::Reflections, SideList::Calibration, true},
        {SideList::Hits, SideList::Cards, false},
        {SideList::Peaks, SideList::Reflections, false},
    };
    for (const auto& [shown, hidden, gone] : cases) {
        ListMode = shown;
        HideSideList(hidden);
        EXPECT_EQ(ListMode == SideList::None, gone) << int(shown) << ' ' << int(hidden);
    }

    // The calibration window makes a docked report of the last calibration give way.
    InstallPattern(DoubletScan(20, 60, {{28.44, 10000}}));
    ListMode = SideList::Calibration;
    ToggleAnalysisWindow(WindowId::xTheta);
    EXPECT_EQ(ListMode, SideList::None);
}

TEST(AddPeaksToUserFile, MakesACardThatCanBeOverlaid)
{
    LoadPDFIndex();
    LoadSilicon();
    PeakFind();

    // The number is asked for before the card is added, because the card takes it and the next
    // call would give another.
    const CardId id = NextFreeId(0);

    ASSERT_TRUE(AddPeaksToUserFile(EntryEditing::None));
    // As a task step adds it: the card is not announced.
    const QStringList& history = StatusLine().History;
    EXPECT_TRUE(std::ranges::none_of(history, [](const QString& text) { return text.contains("Added to"); }))
        << history.join(" | ").toStdString();

    ASSERT_EQ(OverlayReferences(FormatPDFNum(id)), 1);
    EXPECT_EQ(RefOverlay[1].Formula, "[sample.xy]");
    ASSERT_EQ(RefOverlay[1].LineCount(), 3);
    // Bragg's law for copper K-alpha1 gives this spacing: 1.5406 / (2 sin 14.22) is about 3.136
    // for the peak at 28.44.
    EXPECT_NEAR(RefOverlay[1].Lines[0].D, 3.1357, 0.001);
}

// The peaks of a scan overlaid on the pattern, which a search of the overlays adds to the peak list, are no lines of
// the pattern's card: its strongest line is the pattern's own.
TEST(AddPeaksToUserFile, TakesThePatternsOwnPeaksAlone)
{
    LoadPDFIndex();
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    // The tagged peak belongs to the overlaid scan and is the highest on purpose: if it were let
    // in, the card would have three lines and be scaled to 5000 instead of the pattern's own 1000.
    PeakList = {{.TwoTheta = 28.44F, .FWHM = 0.2F, .Height = 1000, .Background = 100},
                {.TwoTheta = 40, .FWHM = 0.2F, .Height = 5000, .Background = 100, .Tag = 1},
                {.TwoTheta = 47.3F, .FWHM = 0.2F, .Height = 500, .Background = 100}};
    const CardId id = NextFreeId(0);
    ASSERT_TRUE(AddPeaksToUserFile(EntryEditing::None));
    ASSERT_EQ(OverlayReferences(FormatPDFNum(id)), 1);
    const OverlayRec& card = RefOverlay[RefOverlay.Count()];
    ASSERT_EQ(card.LineCount(), 2);
    EXPECT_NEAR(card.Lines[0].TwoTheta, 28.44, 0.01);
    EXPECT_NEAR(card.Lines[1].TwoTheta, 47.3, 0.01);
    EXPECT_GT(card.Lines[0].Intensity, card.Lines[1].Intensity);
    EXPECT_EQ(card.Lines[0].Intensity, card.ScaleBase);
    // A d-I list made of the peaks keeps them all.
    ASSERT_EQ(PeakDList()->Lines.size(), 3U);
}

TEST(SaveFWHMCurve, ReplacesOnlyTheUsersCurveOfThatLabel)
{
    // The label is that of a built-in curve, which must not be overwritten: the first save adds a
    // user curve after the built-in ones, and the second finds that one and replaces it, so the
    // count grows by one and the width ends at 0.2.
    for (const float width : {0.1F, 0.2F}) {
        InstrumentProfiles[0].Coef = {width, 0, 0};
        SaveFWHMCurve(InstrumentProfiles[1].ProfileName);
    }

    ASSERT_EQ(InstrumentProfiles.Count(), BuiltInProfileCount + 1);
    EXPECT_EQ(FwhmCurveIndex, BuiltInProfileCount);
    EXPECT_EQ(InstrumentProfiles.back().Coef[0], 0.2F);
}

// Batch runs label the curve with the pattern's name, which may be longer than the display file keeps.
TEST(SaveFWHMCurve, ACurveOfALongLabelIsReplacedByItsNextSaveAfterARestart)
{
    const QString label = "In2O3_0p3022-La(OH)3_0p5014-TiO2_0p2004--2min";
    InstrumentProfiles[0].Coef = {0.1F, 0, 0};
    SaveFWHMCurve(label);
    WriteDisplayFiles();
    // Dropping the user curves before reading the files ensures that the curve checked below comes
    // from disk.
    InstrumentProfiles.resize(BuiltInProfileCount);
    ReadDisplayFiles();
    ASSERT_EQ(InstrumentProfiles.Count(), BuiltInProfileCount + 1);
    EXPECT_EQ(InstrumentProfiles.back().ProfileName, InstrumentProfiles[FwhmCurveIndex].ProfileName);
    InstrumentProfiles[0].Coef = {0.2F, 0, 0};
    // Saved under the full label again, it must match the curve as the file kept it; comparing the
    // untrimmed label with the kept one would add a second curve at each restart.
    SaveFWHMCurve(label);
    EXPECT_EQ(InstrumentProfiles.Count(), BuiltInProfileCount + 1);
    EXPECT_EQ(InstrumentProfiles.back().Coef[0], 0.2F);
}

TEST(SaveInXml, AsksForAnXmlDocumentAndWritesThePatternThatReadsBack)
{
    LoadSilicon();
    User().Files = {Scratch("si.xml")};
    SaveInXml(XmlContent::PrimaryPattern);

    ASSERT_EQ(User().FileRequests.size(), 1U);
    EXPECT_EQ(User().FileRequests[0].Title, "XML Document");
    const PatternFile file = ReadPatternFile(Scratch("si.xml"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file.Scans.at(0).Scan.Counts, CurrentScan.Counts);
}

TEST(ExportZoomImage, WritesTheKindPickedWithoutAWindow)
{
    LoadSilicon();
    ZoomBoxSize = {9000, 4500};
    MainLayout.Marginless = true;

    ASSERT_TRUE(ExportZoomImage(Scratch("plot.bmp"), ImageFormat::Bitmap));
    ASSERT_TRUE(ExportZoomImage(Scratch("plot.wmf"), ImageFormat::Metafile));

    // The zoom box is 15 units to the pixel, so 9000 by 4500 gives 600 by 300; without margins the
    // image is the plot alone.
    EXPECT_EQ(QImage(Scratch("plot.bmp")).size(), QSize(600, 300));
    EXPECT_TRUE(BytesOf(Scratch("plot.wmf")).startsWith("\xD7\xCD\xC6\x9A"));
}

// The kind picked decides the content and the file name does not, with one exception: between the
// two pixel formats the ending decides, in either letter case. So a bitmap named .JPG is written
// as JPEG, JPEG picked for a .png name gives a bitmap, and a metafile stays one even when named
// .jpg.
TEST(SaveZoomImage, WritesTheKindPickedInTheDialogWhateverTheNameEndsIn)
{
    LoadSilicon();
    ZoomBoxSize = {9000, 4500};
    // The dialog is shown only with this preference on, and the kind picked there is written to
    // the preferences, so both are restored afterwards.
    const QScopedValueRollback ask(Prefs.PromptSave, true);
    const QScopedValueRollback kind(Prefs.ImageKind, ImageFormat::Metafile);
    const struct {
        const char* name;
        ImageFormat picked;
        const char* head;
    } cases[] = {
        {"plot.png", ImageFormat::Bitmap, "BM"},
        {"shot.png", ImageFormat::Jpeg, "BM"}, // a JPEG image only where the name says so
        {"plot.JPG", ImageFormat::Bitmap, "\xFF\xD8"},
        {"view.jpg", ImageFormat::Metafile, "\xD7\xCD\xC6\x9A"},
    };
    for (const auto& [name, picked, head] : cases) {
        User().Files = {Scratch(name)};
        User().FileKinds = {int(picked)};
        SaveZoomImage();
        EXPECT_EQ(Prefs.ImageKind, picked);
        EXPECT_TRUE(BytesOf(Scratch(name)).startsWith(head)) << name << " " << int(picked);
    }
}

TEST(ExportZoomImage, ABitmapHasTheCaptionAndRulersOfThePaneBesideAndUnderThePlot)
{
    LoadSilicon();
    ZoomBoxSize = {9000, 4500};
    // The first pixel of the strip is taken as its ground colour, and a pixel of another colour
    // counts as drawn. A strip of no width has no pixels to visit and reports false.
    const auto inked = [](const QImage& image, const QRect& strip) {
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                if (image.pixel(x, y) != image.pixel(strip.topLeft()))
                    return true;
        return false;
    };

    for (const bool yAxis : {false, true}) {
        MainLayout.ShowYAxis = yAxis;
        ASSERT_TRUE(ExportZoomImage(Scratch("plot.bmp"), ImageFormat::Bitmap));
        const QImage image(Scratch("plot.bmp"));
        // The plot keeps its 600 by 300 pixels, so whatever the image has beyond that is the
        // margin on the left and below.
        const int left = image.width() - 600;
        const int below = image.height() - 300;

        EXPECT_EQ(left > 22, yAxis);
        EXPECT_GE(left, 22);
        EXPECT_GT(below, 0);
        EXPECT_TRUE(inked(image, {0, 0, 22, 300})) << "the caption";
        EXPECT_TRUE(inked(image, {left, 300, 600, below})) << "the angles";
        // Without the axis the left margin is the 22 pixels of the caption alone; the strip then
        // has no width and counts as empty, which matches yAxis being false.
        EXPECT_EQ(inked(image, {22, 0, left - 22, 300}), yAxis) << "the intensities";
    }
}

TEST(PrintWithPreset, NamesTheJobByTheCaptionOfItsMenuItem)
{
    LoadSilicon();
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("page.pdf")));
    // The printer is a global that outlives the test, so it is removed even when an assertion
    // returns early.
    const auto removePrinter = qScopeGuard([] { UsePrinter(nullptr); });
    ASSERT_TRUE(SavePrintPreset(UserFolder + "wide.prn", RangeLock::Free));
    QStringList shown;
    // Collects each status text as it changes, since the line naming the job may already be
    // replaced by a later one when printing returns.
    const Subscription watch(Changed::Status, [&] { shown << StatusLine().Text; });

    PrintWithPreset(UserFolder + "wide.prn");

    EXPECT_TRUE(shown.filter("Printing [").join('|').endsWith(" [1  wide]...")) << shown.join('|');
}

} // namespace
} // namespace kelo

#include "engine/core/commands/cards.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitadding.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hitfilters.h"
#include "engine/searchmatch/hits/hitpatterns.h"
#include "engine/searchmatch/hits/hitstate.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/linehits.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/hits/similarphases.h"
#include "engine/searchmatch/unmatchedpeaks.h"
#include "engine/services/work/loadedscans.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "specimens.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/printing.h"
#include "support/sandbox.h"

#include <QScopedValueRollback>

#include <random>

namespace kelo {
namespace {

class HitList : public StarterSearch {
protected:
    /// With the figures of merit 10.0, 10.1, 10.2 and so on.
    static void List(const QStringList& names)
    {
        Measure({{"Quartz", 9000}, {"Calcite", 4000}, {"Anatase", 600}});
        UpdateScanRange(Recount::Yes);
        for (const QString& name : names) {
            CardEntry card = CardNamed(name);
            card.Fom = 100 + SMHits.Count();
            AddHit(card);
        }
        ListHits();
    }

    static QString Names() { return NamesOf(SMHits).join(' '); }
};

TEST_F(HitList, TheTableShowsTheMatchAndHighlightsUpToTheLimit)
{
    List({"Quartz", "Calcite"});
    SMHits[1].IScale = 0.999F;
    SMHits[2].IScale = 0.004F;
    SMHits[2].Group = -3;
    Table table = TabulateHits(HitListKind::Results);
    EXPECT_EQ(table.Columns[0].Caption, "2 Hits Sorted on Figure-Of-Merit");
    EXPECT_EQ(table.Row(1).Cells.mid(8, 3), QStringList({"99", "0.000", " "}));
    EXPECT_EQ(table.Row(2).Cells[8], "<1");
    EXPECT_EQ(table.Row(2).Cells[17], "C");
    EXPECT_TRUE(table.Row(1).CellColors.contains(0));
    EXPECT_FALSE(table.Row(2).CellColors.contains(0));

    SMHits[1].DRatio = 0.98F;
    SMHits[2].DRatio = 0.3F;
    table = TabulateHits(HitListKind::SideList);
    EXPECT_EQ(table.ColumnCount(), 17);
    EXPECT_FALSE(table.Row(1).Checked);
    EXPECT_EQ(table.Columns[10].Caption + table.Row(1).Cells[10] + table.Row(2).Cells[10], "d/d(0)0.9801.000");
    // The hit's lines, which its simulation and its sticks take, stand where the ratio shown puts them.
    const LineRec strongest = std::ranges::max(SMHits[2].Lines, {}, &LineRec::Intensity);
    const NumberedList<LineRec> lines = HitLineList(SMHits[2]);
    ASSERT_TRUE(std::ranges::find(lines, strongest.D, &LineRec::D) != lines.end());
    EXPECT_NEAR(std::ranges::find(lines, strongest.D, &LineRec::D)->TwoTheta,
                SinToTwoTheta(HalfLambda() / strongest.D) + SMHits[2].Shift2T, 0.001);

    // Where the only ratio other than 1 is one too small, every hit's ratio is 1 and the column has no caption.
    SMHits[1].DRatio = 1;
    SMHits[2].DRatio = 0.3F;
    EXPECT_EQ(TabulateHits(HitListKind::SideList).Columns[10].Caption, " ");
}

// A card that no search matched, as one that a retrieval put on the accepted list, has no figure of merit to show: 0.0
// would read as the best match there is. Its I% is the scale that its lines are drawn at, which the stick tool sets.
TEST_F(HitList, ACardThatNoSearchMatchedShowsNoFigureOfMeritButItsScale)
{
    List({"Quartz"});
    PhaseIdList.Assign(SMHits);
    PhaseIdList.Add(CardNamed("Calcite"));
    ASSERT_EQ(PhaseIdList[2].Fom, 0);
    PhaseIdList[2].IScale = 0.42F;
    const Table accepted = TabulateHits(HitListKind::Accepted);
    EXPECT_EQ(accepted.Row(1).Cells[2] + " " + accepted.Row(1).Cells[8], "10.0 " + WholePctText(SMHits[1].IScale));
    EXPECT_EQ(accepted.Row(2).Cells[2] + "|" + accepted.Row(2).Cells[8], "|42");
    const Table lines = TabulateLineHits(LineHitPlace::Window);
    EXPECT_EQ(lines.Row(2).Cells[2] + "|" + lines.Row(2).Cells[3], "|42");
}

TEST_F(HitList, HitsOfThePatternBeforeSaySoInTheLists)
{
    List({"Quartz", "Calcite"});
    SMHits[2].KeptFrom = "/data/ilmenite.raw";
    const QString kept = "Calcite (kept from ilmenite.raw, not identified on this pattern)";
    const Table hits = TabulateHits(HitListKind::Results);
    EXPECT_EQ(hits.Row(1).Cells[0], "Quartz");
    EXPECT_EQ(hits.Row(2).Cells[0], kept);

    PhaseIdList.Assign(SMHits);
    EXPECT_EQ(TabulateHits(HitListKind::Accepted).Row(2).Cells[0], kept);
    EXPECT_EQ(TabulateLineHits(LineHitPlace::Window).Row(2).Cells[0], kept);
}

// A hit file or listing that the user saves holds the pattern's own hits: whatever reads it takes its figures for those
// of the pattern, so the hits of the pattern before stay out of it, and the status line says so.
TEST_F(HitList, HitsOfThePatternBeforeAreNotSavedAsThisOnes)
{
    List({"Quartz", "Calcite", "Anatase"});
    SMHits[2].KeptFrom = "/data/ilmenite.raw";
    const QString left = "Hits Kept from ilmenite.raw Not Saved: Their FOM, I% and 2T(0) Are of That Pattern";
    ASSERT_TRUE(SaveOwnHits(Scratch("hits.plf"), HitBlock::Hits));
    const std::vector<CardEntry> saved = CardsOfListFile(Scratch("hits.plf"));
    ASSERT_EQ(saved.size(), 2U);
    EXPECT_EQ(saved[0].Name, "Quartz");
    EXPECT_EQ(saved[1].Name, "Anatase");
    EXPECT_EQ(User().Statuses.count(left), 1);
    ASSERT_TRUE(SaveOwnHits(Scratch("hits.xml"), HitBlock::Hits));
    const QByteArray listing = ReadBytes(Scratch("hits.xml"));
    EXPECT_TRUE(listing.contains("Anatase"));
    EXPECT_FALSE(listing.contains("Calcite"));
    EXPECT_EQ(User().Statuses.count(left), 2);
    // An XML listing exported with the text report's command is one too; the text report marks the kept hit.
    ASSERT_TRUE(SaveHitList(Scratch("export.xml")));
    EXPECT_FALSE(ReadBytes(Scratch("export.xml")).contains("Calcite"));
    EXPECT_EQ(User().Statuses.count(left), 3);
    ASSERT_TRUE(SaveHitList(Scratch("export.gsm")));
    EXPECT_TRUE(ReadBytes(Scratch("export.gsm")).contains("Calcite"));

    PhaseIdList.Assign(SMHits);
    for (CardEntry& entry : PhaseIdList)
        entry.KeptFrom = "/data/ilmenite.raw";
    EXPECT_FALSE(SaveLineHits(Scratch("lines.plf")));
    EXPECT_FALSE(FileExists(Scratch("lines.plf")));
    EXPECT_EQ(User().LastStatus(), left);
    EXPECT_FALSE(SaveGSM(Scratch("lines.xml")));
    EXPECT_FALSE(FileExists(Scratch("lines.xml")));
    // A macro's notes say it with the pattern, as no one watches the status line.
    const QScopedValueRollback running(MacroRunning, 1);
    EXPECT_FALSE(SaveLineHits(Scratch("lines.plf")));
    EXPECT_EQ(User().Messages.count(left + "\n" + CurrentScan.Path()), 1) << User().Messages.join('|').toStdString();
}

TEST_F(HitList, AHitOfThePatternBeforeTakenForOneOfThisPatternTakesItsMatchHere)
{
    const std::vector<std::pair<const char*, std::function<const CardEntry*()>>> ways{
        {"Calculate FOM", [] { return RecalculateFom(), &SMHits[2]; }},
        {"checked", [] { return CheckHit(2, true), &SMHits[2]; }},
        {"accepted", [] { return AcceptHit() ? &PhaseIdList[PhaseIdIndex] : nullptr; }},
    };
    for (const auto& [way, take] : ways) {
        PhaseIdList.Clear();
        SMHits.Clear();
        List({"Quartz", "Calcite", "Rutile"});
        for (CardEntry& hit : SMHits) {
            hit.IScale = 0.123F; // as the match of the pattern before, or the user, left them
            hit.Shift2T = 0.3F;
            hit.Fom = 42;
            hit.KeptFrom = hit.Name == "Quartz" ? QString() : "/data/ilmenite.raw";
        }
        SMHitIndex = 2;
        const CardEntry* taken = take();
        ASSERT_TRUE(taken) << way;
        EXPECT_EQ(taken->Name, "Calcite") << way;
        EXPECT_FALSE(taken->IsKept()) << way;
        EXPECT_NE(taken->Fom, 42) << way;
        EXPECT_NEAR(taken->IScale, 0.44, 0.1) << way << ": of its peaks in this pattern";
        EXPECT_NEAR(taken->Shift2T, 0, 0.05) << way;
        EXPECT_EQ(SMHits[3].Fom, 42) << way << ": the other hits are left as they are";
        EXPECT_TRUE(SMHits[3].IsKept()) << way;
    }

    // A hit of this pattern keeps what the user made of it; one of the pattern before that fits no peak here
    // stands at its own lines.
    SMHits[1].IScale = 0.2F;
    SMHits[3].Shift2T = 0.3F;
    SMHitIndex = 0;
    RecalculateFom();
    EXPECT_FLOAT_EQ(SMHits[1].IScale, 0.2F);
    EXPECT_FLOAT_EQ(SMHits[3].Shift2T, 0) << "rutile has no peak in this pattern";
    EXPECT_FALSE(SMHits[3].IsKept());
}

TEST_F(HitList, SortingKeepsTheSelectionAndASecondClickReverses)
{
    List({"Quartz", "Calcite", "Anatase"});
    SortHits(HitColumnKey(0, SMState.SMSortKey));
    EXPECT_EQ(Names(), "Anatase Calcite Quartz");
    EXPECT_EQ(SMHitIndex, 3);
    SortHits(HitColumnKey(0, SMState.SMSortKey));
    EXPECT_EQ(Names(), "Quartz Calcite Anatase");
}

TEST_F(HitList, ErasingSparesCheckedHitsUntilAllAre)
{
    List({"Quartz", "Calcite", "Anatase", "Rutile"});
    CheckHit(2, true);
    CheckHit(4, true);
    User().Held = Qt::ControlModifier;
    EraseHit(Erasing::Selected);
    EXPECT_EQ(ReadExclusions(), std::vector{CardNamed("Quartz").Id});
    User().Held = {};
    EXPECT_EQ(Names(), "Calcite Anatase Rutile");
    EraseHit(Erasing::Selected);
    EXPECT_EQ(Names(), "Calcite Rutile");
    EraseHit(Erasing::Unchecked);
    EXPECT_EQ(Names(), "Rutile");
}

TEST_F(HitList, AfterAnEraseTheSelectedHitIsTheCurrentCard)
{
    // The hit that takes the erased one's place is selected in the list; what acts on the current card (its structure,
    // a whole-pattern phase, a drag) acted on the erased one.
    List({"Quartz", "Calcite", "Anatase"});
    for (const auto& [selected, names, left] : {std::tuple{2, "Quartz Anatase", "Anatase"}, {2, "Quartz", "Quartz"}}) {
        SelectSMHit(selected);
        EraseHit(Erasing::Selected);
        ASSERT_EQ(Names(), names);
        ASSERT_TRUE(SelectedHit());
        EXPECT_EQ(SelectedHit()->Name.trimmed(), left);
        EXPECT_EQ(CurrentCard.Name.trimmed(), left);
    }
}

TEST_F(HitList, ChecksFlipByMeritOrByWhoSetThem)
{
    List({"Quartz", "Calcite", "Anatase"});
    CheckHit(2, true);
    FlipChecks(WhichChecks::UsersOwn);
    EXPECT_EQ(CheckedNames(), "");
    FlipChecks(WhichChecks::UsersOwn);
    EXPECT_EQ(CheckedNames(), "Calcite");
    FlipChecksByFOM();
    EXPECT_EQ(CheckedNames(), "Quartz");
}

TEST_F(HitList, TheStateFileBringsBackHitsAndLinesOrChangesNothing)
{
    List({"Quartz", "Calcite", "Anatase"});
    SMHits[2].KeptFrom = "/data/before.xy"; // a hit of the pattern loaded before, which the file does not hold
    const NumberedList<CardEntry> before = SMHits;
    ASSERT_TRUE(SaveHitState());
    const std::size_t lines = before[1].Lines.size() + before[2].Lines.size() + before[3].Lines.size();
    EXPECT_EQ(SafeFileLen(ProgFileName("shs")), qint64(4 + 3 * 300 + 20 * (lines + 1)));

    EraseHit(Erasing::Selected);
    EXPECT_FALSE(SaveHitState());
    ASSERT_TRUE(RestoreHitState());
    EXPECT_EQ(Names(), "Quartz Calcite Anatase");
    EXPECT_EQ(SMHits[3].Lines, before[3].Lines);
    EXPECT_EQ(SMHits[2].KeptFrom, "/data/before.xy") << "still a hit of the pattern before";
    EXPECT_FALSE(SMHits[1].IsKept());

    EraseHit(Erasing::Selected);
    SaveBytes(ProgFileName("shs"), ReadBytes(ProgFileName("shs")).chopped(7));
    EXPECT_FALSE(RestoreHitState());
    EXPECT_EQ(Names(), "Calcite Anatase");
}

TEST_F(HitList, RestoredHitsOfThePatternBeforeAreKeptFromIt)
{
    // The hits of a search on dolomite's pattern are saved; ilmenite's pattern is loaded, and the list restored.
    List({"Quartz", "Calcite", "Anatase"});
    ASSERT_TRUE(SaveHitState());
    HiddenHits.Add(CardNamed("Rutile")); // behind the best of its group
    MarkKeptOverlays("/data/dolomite.xy", "/data/ilmenite.xy");
    EXPECT_EQ(HiddenHits[1].KeptFrom, "/data/dolomite.xy") << "it comes back as a hit of that pattern";
    EraseHit(Erasing::Selected);
    ASSERT_TRUE(RestoreHitState());
    EXPECT_EQ(Names(), "Quartz Calcite Anatase");
    for (const CardEntry& hit : SMHits)
        EXPECT_EQ(hit.KeptFrom, "/data/dolomite.xy") << hit.Name.toStdString();

    // Back on dolomite's pattern they are its own again.
    MarkKeptOverlays("/data/ilmenite.xy", "/data/dolomite.xy");
    EraseHit(Erasing::Selected);
    ASSERT_TRUE(RestoreHitState());
    EXPECT_TRUE(std::ranges::none_of(SMHits, &CardEntry::IsKept));
}

TEST_F(HitList, CardsAreAcceptedAndAddedOnce)
{
    List({"Quartz"});
    EXPECT_TRUE(AcceptHit());
    EXPECT_FALSE(AcceptHit());
    EXPECT_TRUE(User().LastStatus().endsWith("Already on List!"));

    PhaseIdList.Add(CardNamed("Rutile"));
    PhaseIdList.Add(CardNamed("Calcite"));
    ExcludeHit(CardNamed("Calcite"));
    AddHits(ListedCards::All);
    EXPECT_EQ(Names(), "Quartz Rutile");
    EXPECT_EQ(SelectedHit()->Fom, 999);
    EXPECT_FALSE(SelectedHit()->Lines.empty());
    EXPECT_EQ(User().LastStatus(), "Phases on the Exclusion List Not Added: 1");

    // A card asked for alone says why it does not come.
    User().Statuses.clear();
    for (CardEntry& card : PhaseIdList)
        card.Mark = card.Name == "Calcite";
    AddHits(ListedCards::Marked);
    EXPECT_EQ(Names(), "Quartz Rutile");
    EXPECT_EQ(User().LastStatus(), "Phases on the Exclusion List Not Added: 1");
}

TEST_F(HitList, AddingStopsAtAFullListAndSaysSo)
{
    List({"Quartz"});
    for (int number = 1; SMHits.Count() < MaxSMHits - 1; ++number) {
        CardEntry filler = SMHits[1];
        filler.Id = {0, number};
        SMHits.Add(filler);
    }
    const QString full = "List Full - Max 500 Hits Allowed!";
    PhaseIdList.Add(CardNamed("Rutile"));
    AddHits(ListedCards::All);
    EXPECT_EQ(SMHits.Count(), MaxSMHits);
    EXPECT_EQ(User().Messages.count(full), 1) << "the last place is taken";

    PhaseIdList.Add(CardNamed("Calcite"));
    AddHits(ListedCards::All);
    EXPECT_EQ(SMHits.Count(), MaxSMHits);
    EXPECT_FALSE(FindHit(CardNamed("Calcite")));
    EXPECT_EQ(User().Messages.count(full), 2);
}

TEST_F(HitList, FiltersAndSimilarSearchesStartFromTheSelectedHit)
{
    List({"Quartz", "Brookite", "Anatase", "Zincite"});
    SelectSMHit(3);
    EXPECT_TRUE(TrimSameChemistry());
    EXPECT_EQ(Names(), "Quartz Anatase Zincite");
    EXPECT_TRUE(RunSimilarSearch(*SelectedHit(), Similarity::Chemistry, RefDbOptions.SMMainDb));
    EXPECT_TRUE(NamesOf(PhaseIdList).contains("Rutile"));
    EXPECT_FALSE(NamesOf(PhaseIdList).contains("Quartz"));
}

TEST_F(HitList, HitsOfTheSameNameAreThoseOfTheSameShortNameOrWithoutOneOfTheSameFormula)
{
    List({"Quartz", "Brookite", "Anatase", "Zincite"});
    for (const int hit : {1, 2, 4})
        ASSERT_TRUE(SMHits[hit].IsMineral());
    SMHits[1].Name = "(Cr.938V.062)N";
    SMHits[1].Formula = "(Cr.938 V.062) N";
    SMHits[4].Name = "(Zn.9Mg.1)O";
    SelectSMHit(1);
    EXPECT_FALSE(TrimSameName()) << "names all in brackets are not one name";
    EXPECT_EQ(NamesOf(SMHits).size(), 4);

    SMHits[2].Name = "(Cr.938V.062)N - syn";
    SMHits[2].Formula = SMHits[1].Formula;
    EXPECT_TRUE(TrimSameName());
    EXPECT_EQ(NamesOf(SMHits), (QStringList{"(Cr.938V.062)N", "Anatase", "(Zn.9Mg.1)O"}));
}

TEST_F(HitList, ASimilarPhaseOfAHitThatTheDatabaseDoesNotHoldIsFound)
{
    // A hit of the user's own entries: the retrieval in the reference database cannot find the hit itself, and the
    // one card of its chemistry that it finds is what was looked for.
    List({"Periclase"});
    CardEntry own = SMHits[1];
    own.Id = {0, 4242};
    EXPECT_TRUE(RunSimilarSearch(own, Similarity::Chemistry, RefDbOptions.SMMainDb));
    ASSERT_EQ(PhaseIdList.Count(), 1);
    EXPECT_EQ(PhaseIdList[1].Id, SMHits[1].Id);
    // The database's own card finds only itself: no similar phase.
    EXPECT_FALSE(RunSimilarSearch(SMHits[1], Similarity::Chemistry, RefDbOptions.SMMainDb));
}

TEST_F(HitList, ElementSetsAndFilterFilesTrimByTheElementsOfTheHits)
{
    // The common elements hold the lanthanides, as a series, but no actinide.
    List({"Quartz", "LaB6", "Cerianite-(Ce)", "Thorianite", "Zincite"});
    EXPECT_TRUE(TrimByPreset(ElementSet::Common));
    EXPECT_EQ(Names(), "Quartz LaB6 Cerianite-(Ce) Zincite");
    EXPECT_TRUE(TrimByPreset(ElementSet::Light));
    EXPECT_EQ(Names(), "Quartz Zincite");
    EXPECT_FALSE(TrimByPreset(ElementSet::Light));

    // A filter file that cannot be read trims nothing, and says so.
    EXPECT_FALSE(TrimByFilterFile("absent.cff"));
    EXPECT_EQ(User().LastMessage(), "Filter File Does Not Exist!");
    ChemFilter = {};
    ChemFilter.State[14] = ChemFilter.State[8] = ElemState::Possible;
    ASSERT_TRUE(SaveChemFilter("silica.cff"));
    EXPECT_TRUE(TrimByFilterFile("silica.cff"));
    EXPECT_EQ(Names(), "Quartz");
}

TEST_F(HitList, CountingNoiseLeftByARemovedBackgroundIsNoPeakToCalibrateWith)
{
    // Counting noise on a falling level, its background removed and the counts smoothed: the bumps that are left stand
    // out of their own small counts only.
    Pattern scan = GaussianScan({}, 5, 80);
    std::mt19937 random(2);
    for (int i = 0; i < scan.NumPoints(); ++i)
        scan.Counts[i] = std::poisson_distribution<int>(300 * (1.5 - i / double(scan.NumPoints())))(random);
    scan.UpdateExtent();
    InstallPattern(std::move(scan));
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_TRUE(DataSmooth(true));

    ASSERT_TRUE(AddHit(CardNamed("Quartz")));
    EXPECT_FALSE(CalibrateWithHit(SMHits[1]));
    EXPECT_EQ(User().LastMessage(), "Unable to Locate Peaks for Calibration!");
}

TEST_F(HitList, ALineExplainsTheFirstPeakWithinItsTolerance)
{
    // Both peaks lie within the tolerance of quartz's strongest line, moved to 30.14. Peaks are taken in order of
    // angle and a line explains one peak: the lower, although the upper lies nearer.
    InstallPattern(GaussianScan({{30.00, 3000, 0.06}, {30.15, 3000, 0.06}}));
    Ka2Present = false;
    CardEntry quartz = CardNamed("Quartz");
    quartz.Checked = true;
    quartz.IScale = 1;
    ASSERT_TRUE(AddHit(quartz));
    const std::vector<LineRec> lines = HitLines(SMHits[1]);
    SMHits[1].Shift2T = 30.14F - std::ranges::max(lines, {}, &LineRec::Intensity).TwoTheta;

    const std::vector<UnmatchedPeak> peaks = UnmatchedPeaks();
    ASSERT_EQ(peaks.size(), 1U);
    EXPECT_NEAR(peaks[0].TwoTheta, 30.15, 0.02);

    // A pattern moved on the plot is matched where it is shown; its peaks are listed at their own angles.
    for (const auto& [scanShift, zeroShift] : {std::pair(0.5F, 0.0F), {0.3F, 0.2F}}) {
        CurrentScan.ScanShift = scanShift;
        PlotState.ZeroShift = zeroShift;
        SMHits[1].Shift2T += scanShift + zeroShift;
        const std::vector<UnmatchedPeak> shifted = UnmatchedPeaks();
        ASSERT_EQ(shifted.size(), 1U) << scanShift;
        EXPECT_NEAR(shifted[0].TwoTheta, 30.15, 0.02) << scanShift;
        SMHits[1].Shift2T -= scanShift + zeroShift;

        // A click on the peak in the list zooms in on it where the plot shows it.
        ZoomToRange(0.5F, shifted[0].TwoTheta);
        const float shown = shifted[0].TwoTheta + scanShift + zeroShift;
        EXPECT_NEAR((PlotState.ViewFrom + PlotState.ViewTo) / 2, shown, 0.25) << scanShift;
    }
}

TEST_F(HitList, AdjustmentsStopAtTheirLimits)
{
    List({"Quartz"});
    for (const HitAdjustment what : {HitAdjustment::Height, HitAdjustment::Offset, HitAdjustment::DRatio}) {
        for (int step = 0; step < 100'000 && StepHitAdjustment(what, StepWay::Primary, std::chrono::seconds(5));
             ++step) {
        }
    }
    EXPECT_EQ(User().Beeps, 3);
    EXPECT_NEAR(SMHits[1].IScale, 2, 0.02);
    EXPECT_NEAR(SMHits[1].Shift2T, 5, 0.02);
    EXPECT_NEAR(SMHits[1].DRatio, 0.5, 0.02);
}

TEST_F(HitList, TheScatterPlotGetsThreeEdgesOfEachHit)
{
    const XYSource source = HitXYSource();
    source.SelectItem(true, 3); // there are no hits yet
    List({"Quartz", "Calcite"});
    const XYSource::Points edges = source.GetXYData(3, 0);
    EXPECT_EQ(edges.X, std::vector({10.0F, 10.1F, 10.0F, 10.1F, 10.0F, 10.1F}));
    EXPECT_NEAR(edges.Y[4], 5.405, 0.01);
    source.SelectItem(true, 6);
    EXPECT_EQ(Names(), "Quartz");

    // A hit listed at "<1" I% is plotted at its share, not dropped at 0 with the values that it lacks.
    List({"Quartz", "Calcite"});
    SMHits[2].IScale = 0.004F;
    const std::vector<XYSource::Column> columns = source.GetXYList();
    const auto intensity = std::ranges::find(columns, QString("I%"), &XYSource::Column::Caption);
    ASSERT_NE(intensity, columns.end());
    EXPECT_NEAR(source.GetXYData(intensity->Number, intensity->Number).Y.at(1), 0.4, 1e-4);
}

TEST_F(HitList, AnEraseFromACardListShowsTheCardThatIsSelectedAfterIt)
{
    // The card window kept showing the erased card beside the list and the plot, which went on to the next.
    List({});
    QStringList shown;
    const ScopedHandler open(FormOpen, [](WindowId id) { return id == WindowId::xCard; });
    const ScopedHandler show(Command::ShowCard, [&](const CardEntry& card) { shown << card.Name.trimmed(); });
    PhaseIdList = {CardNamed("Quartz"), CardNamed("Calcite"), CardNamed("Anatase")};
    SelectHit(2);
    EraseHits(std::array{2});
    EXPECT_EQ(PhaseIdIndex, 2);
    EXPECT_EQ(ShownCardLines()->Sticks.Name, "Anatase");
    EXPECT_EQ(shown.join(' '), "Calcite Anatase");
}

TEST_F(HitList, TheLinesOfACardFollowTheSelection)
{
    List({});
    PhaseIdList = {CardNamed("Quartz"), CardNamed("Calcite")};
    SelectHit(2);
    EXPECT_NEAR(PhaseIdList[2].IScale, 0.45, 0.1);
    EraseHits(std::array{2});
    EXPECT_EQ(ShownCardLines()->Sticks.Name, "Quartz");
    PhaseIdList.Add(CardNamed("Calcite"));
    PhaseIdList[2].Fom = 120; // a search's match at the scale of the pattern's tallest peak
    SelectHit(2);
    EXPECT_FLOAT_EQ(PhaseIdList[2].IScale, 1) << "the search's scale stays the card's";

    CardEntry cell = CardNamed("Quartz");
    cell.Id.Flags = CardId::CrystalData;
    CalcRefLines(cell);
    EXPECT_FALSE(ShownCardLines()->HasIntensities);
    EXPECT_NEAR(ShownCardLines()->Sticks.Lines.at(1).D, 3.343, 0.01);
    cell.Summary.Edge[0] = 0.9F;
    CalcRefLines(cell);
    EXPECT_FALSE(ShownCardLines());
}

TEST_F(HitList, ASearchOfTheResidualFindsWhatIsLeftAtItsTrueScale)
{
    List({});
    Search();
    const float scale = HitNamed("Anatase").IScale;
    HitNamed("Quartz").Checked = HitNamed("Calcite").Checked = true;
    RemoveHits([](const CardEntry& hit) { return !hit.Checked; });
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb, ResidualPattern());
    const int best = RunSearchMatch();
    EXPECT_EQ(SMHits[best].Name, "Anatase");
    EXPECT_NEAR(SMHits[best].IScale, scale, 0.2 * scale);
}

TEST_F(HitList, APatternCalibratedWithAHitLeavesItNoOffset)
{
    Measure({{"Quartz", 9000}});
    CurrentScan.StartAngle += 0.1F; // a zero error
    UpdateScanRange(Recount::Yes);
    CardEntry quartz = CardNamed("Quartz");
    quartz.Fom = 100;
    quartz.Shift2T = 0.1F; // as the match measured it
    AddHit(quartz);
    AddHit(CardNamed("Calcite"));
    SMHits[2].Shift2T = 0.05F;
    ListHits(1);
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    const NumberedList<PeakRec> measured = PeakList;

    ASSERT_TRUE(CalibrateWithHit(HitNamed("Quartz")));
    EXPECT_TRUE(PeakList.Empty()) << "they stood at the angles before";
    EXPECT_EQ(HitNamed("Quartz").Shift2T, 0) << "its lines are where the calibration put the peaks";
    EXPECT_NEAR(HitNamed("Calcite").Shift2T, -0.05F, 1e-6) << "its peaks moved with the others";
    const auto tallest = std::ranges::max_element(WorkCounts);
    const float peak = CurrentScan.AngleAt(int(tallest - WorkCounts.begin()));
    const std::vector<LineRec> lines = ReadCardLines(quartz);
    const LineRec strongest = *std::ranges::max_element(lines, {}, &LineRec::Intensity);
    EXPECT_NEAR(peak, SinToTwoTheta(HalfLambda() / strongest.D), 0.03);
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList, measured);
    // The hits' offsets are those of their matches on the counts as measured, and again those of the calibrated
    // counts after a redo.
    EXPECT_NEAR(HitNamed("Quartz").Shift2T, 0.1F, 1e-6);
    EXPECT_NEAR(HitNamed("Calcite").Shift2T, 0.05F, 1e-6);
    AcceptDerived(); // redone
    EXPECT_EQ(HitNamed("Quartz").Shift2T, 0);
    EXPECT_NEAR(HitNamed("Calcite").Shift2T, -0.05F, 1e-6);
}

TEST_F(HitList, CheckedHitsAreCountedInTheListing)
{
    List({"Quartz", "Calcite"});
    SaveLines(HitListingFile({}), {"; a remark"});
    CheckHit(2, true);
    UpdateHitListing();
    UpdateHitListing();
    ASSERT_EQ(ReadHitFrequencies().size(), 1U);
    EXPECT_EQ(ReadHitFrequencies()[0].Count, 2);
    EXPECT_EQ(ReadLines(HitListingFile({}))[0], "; a remark");
}

} // namespace
} // namespace kelo

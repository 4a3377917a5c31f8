#include "engine/core/cardtexts/cardlabels.h"
#include "engine/model/globals.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/peaks/peakwindow.h"
#include "engine/processing/undocopy.h"
#include "engine/searchmatch/cardrules.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/linesearch.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/searchmatch/unmatchedpeaks.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "specimens.h"
#include "support/engine/scriptedfeedback.h"
#include "support/printing.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QRegularExpression>

#include <cmath>

namespace kelo {
namespace {

const std::vector<Ingredient> Rock{{"Quartz", 9000}, {"Calcite", 4000}, {"Anatase", 600}};

/// A measured mixture of corundum, zincite and fluorite, with its background and K-alpha-2.
void LoadMixture()
{
    CurrentScan = {};
    CurrentScan.StartAngle = 5;
    CurrentScan.StepSize = 0.02F;
    for (const QString& line : ReadLines(SharedData("patterns/iucr/cpd-1e.xy")))
        WorkCounts.push_back(qRound(LeadingNumbers(line).at(1)));
    CurrentScan.UpdateExtent();
    Ka2Present = true;
}

TEST_F(StarterSearch, TheDefaultsHighlightTheThreePhasesOfAMeasuredMixtureFirst)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    const CountArray before = WorkCounts;

    const QStringList first = Search().mid(0, 5);
    for (const char* name : {"Corundum", "Zincite", "Fluorite"}) {
        EXPECT_TRUE(first.contains(name)) << first.join(u' ').toStdString();
        EXPECT_LE(HitNamed(name).Fom, 10 * SMParams.ColorFOMLimit);
        EXPECT_FALSE(HitNamed(name).Lines.empty());
    }
    EXPECT_GT(SMHits[4].Fom, 10 * SMParams.ColorFOMLimit) << SMHits[4].Name;
    EXPECT_EQ(CheckedNames(), "");
    EXPECT_EQ(SMPendingCount(), 0);
    EXPECT_EQ(WorkCounts, before);
}

TEST_F(StarterSearch, AfterTheBackgroundIsRemovedItSearchesTheCountsAsMeasured)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    const CountArray measured = WorkCounts;
    const QStringList before = Search();
    const auto searched = [] {
        const Sm::Pattern pattern = SearchPattern();
        return std::pair{pattern.Counts.Values, pattern.Wavelength2 > 0};
    };
    const auto raw = searched();
    ASSERT_TRUE(raw.second);

    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_NE(WorkCounts, measured);
    ASSERT_FALSE(Ka2Present);
    EXPECT_EQ(searched(), raw);
    EXPECT_EQ(Search(), before);

    // Once another operation follows, or the removal is undone, the current counts are searched.
    FlipOkOops();
    EXPECT_EQ(WorkCounts, measured);
    EXPECT_EQ(searched(), raw);
    FlipOkOops();
    SaveUndoCopy(true);
    EXPECT_FALSE(searched().second);
    EXPECT_NE(searched().first, raw.first);
}

TEST_F(StarterSearch, ASmoothedPatternIsSearchedWithItsFilterAndAfterARemovalAsMeasuredThroughIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    const CountArray measured = WorkCounts;
    SmoothSet = {}; // the whole pattern, nine points, parabolic
    const auto searches = [](std::span<const int> counts) {
        const std::vector<double>& searched = SearchPattern().Counts.Values;
        return !searched.empty() && std::ranges::equal(searched, counts.first(searched.size()));
    };
    // The counts that the smoothing was made from go beside, for their noise.
    const auto unsmoothed = [](std::span<const int> counts) {
        const Sm::Pattern pattern = SearchPattern();
        return pattern.Unsmoothed.size() == pattern.Counts.Values.size() &&
               std::ranges::equal(pattern.Unsmoothed, counts.first(pattern.Unsmoothed.size()));
    };
    ASSERT_TRUE(DataSmooth(true));
    const CountArray smoothed = WorkCounts;
    EXPECT_TRUE(searches(smoothed));
    EXPECT_TRUE(unsmoothed(measured));
    // Undone, the counts are as measured; done again, smoothed.
    FlipOkOops();
    EXPECT_TRUE(searches(measured));
    EXPECT_TRUE(SearchPattern().Unsmoothed.empty());
    FlipOkOops();
    EXPECT_TRUE(unsmoothed(measured));
    // Smoothed again: from the counts as measured still.
    ASSERT_TRUE(DataSmooth(true));
    EXPECT_TRUE(searches(WorkCounts));
    EXPECT_TRUE(unsmoothed(measured));
    // Another operation on them leaves counts whose filter the search does not know.
    SaveUndoCopy(true);
    WorkCounts[100] += 1;
    EXPECT_TRUE(SearchPattern().Unsmoothed.empty());

    // A smoothing of what the removal of the background and of K-alpha-2 left: the counts as measured through the same
    // filter, which hold K-alpha-2, and once more through it when it is smoothed again.
    EraseOops();
    WorkCounts = measured;
    Ka2Present = true;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_FALSE(Ka2Present);
    const CountArray removed = WorkCounts;
    ASSERT_TRUE(DataSmooth(true));
    ASSERT_NE(WorkCounts, smoothed);
    EXPECT_TRUE(searches(smoothed));
    EXPECT_TRUE(unsmoothed(measured));
    EXPECT_GT(SearchPattern().Wavelength2, 0);
    const CountArray removedOnce = WorkCounts;
    ASSERT_TRUE(DataSmooth(true));
    EXPECT_TRUE(searches(SmoothPattern(SmoothSet, smoothed)));
    EXPECT_TRUE(unsmoothed(measured));
    EXPECT_GT(SearchPattern().Wavelength2, 0);
    // Undone twice, what the removal left, which the undo copy no longer holds the measured counts of.
    FlipOkOops();
    EXPECT_EQ(WorkCounts, removedOnce);
    EXPECT_TRUE(searches(smoothed));
    EraseOops();
    WorkCounts = removed;
    EXPECT_TRUE(searches(WorkCounts));
    EXPECT_TRUE(SearchPattern().Unsmoothed.empty());
}

// A removal of the background after a smoothing: the search takes the smoothed counts from before it, beside the counts
// that the smoothing was made from.
TEST_F(StarterSearch, APatternSmoothedAndThenFreedOfItsBackgroundIsSearchedSmoothedBesideItsCountsAsMeasured)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    const CountArray measured = WorkCounts;
    SmoothSet = {};
    ASSERT_TRUE(DataSmooth(true));
    const CountArray smoothed = WorkCounts;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_NE(WorkCounts, smoothed);
    const Sm::Pattern pattern = SearchPattern();
    ASSERT_FALSE(pattern.Counts.Values.empty());
    EXPECT_TRUE(std::ranges::equal(pattern.Counts.Values, std::span(smoothed).first(pattern.Counts.Values.size())));
    ASSERT_EQ(pattern.Unsmoothed.size(), pattern.Counts.Values.size());
    EXPECT_TRUE(std::ranges::equal(pattern.Unsmoothed, std::span(measured).first(pattern.Unsmoothed.size())));
    EXPECT_GT(pattern.Wavelength2, 0);
}

// The smoothing dialog makes a derived pattern at every change of its settings; the first takes the undo copy that held
// the counts as measured.
TEST_F(StarterSearch, APatternSmoothedInTheDialogAfterARemovalIsSearchedAsMeasuredThroughItsFilter)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    const CountArray measured = WorkCounts;
    SmoothSet = {};
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_TRUE(DataSmooth(false));
    SmoothSet.SmoothWidth = 8;
    ASSERT_TRUE(DataSmooth(false));
    AcceptDerived();
    const Sm::Pattern pattern = SearchPattern();
    const CountArray expected = SmoothPattern(SmoothSet, measured);
    ASSERT_FALSE(pattern.Counts.Values.empty());
    EXPECT_TRUE(std::ranges::equal(pattern.Counts.Values, std::span(expected).first(pattern.Counts.Values.size())));
    EXPECT_TRUE(std::ranges::equal(pattern.Unsmoothed, std::span(measured).first(pattern.Unsmoothed.size())));
    EXPECT_EQ(pattern.Unsmoothed.size(), pattern.Counts.Values.size());
    EXPECT_GT(pattern.Wavelength2, 0);
}

// Each of several loaded patterns that were smoothed is searched with its own filter once it is the current one again,
// whichever was smoothed last.
TEST_F(StarterSearch, EachLoadedPatternThatWasSmoothedIsSearchedWithItsFilterWhenItIsCurrentAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    const CountArray measured = WorkCounts;
    SmoothSet = {};
    ASSERT_TRUE(DataSmooth(true));
    const Pattern first = CurrentScan;

    // The first goes behind, as an overlay; another pattern is made the current one and smoothed in the dialog, which
    // leaves the overlays as they are.
    OverlaidScans.push_back(first);
    EraseOops();
    CountArray other = measured;
    for (int& count : other)
        count *= 2;
    CurrentScan.Counts = other;
    ASSERT_TRUE(DataSmooth(false));
    AcceptDerived();
    ASSERT_EQ(PatternRecs(2).Counts, first.Counts);
    EXPECT_TRUE(
        std::ranges::equal(SearchPattern().Unsmoothed, std::span(other).first(SearchPattern().Unsmoothed.size())));

    // The first comes back: its own counts as measured go beside it.
    OverlaidScans.clear();
    OverlaidScans.push_back(CurrentScan);
    EraseOops();
    CurrentScan = first;
    const Sm::Pattern pattern = SearchPattern();
    ASSERT_FALSE(pattern.Unsmoothed.empty());
    EXPECT_TRUE(std::ranges::equal(pattern.Unsmoothed, std::span(measured).first(pattern.Unsmoothed.size())));
    OverlaidScans.clear();
}

// An overlay that the smoothing of the pattern smoothed as well is searched with the filter once it is the current one.
TEST_F(StarterSearch, AnOverlaySmoothedWithThePatternIsSearchedWithItsFilterWhenItIsCurrent)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadMixture();
    Pattern overlay = CurrentScan;
    for (int& count : overlay.Counts)
        count *= 2;
    const CountArray measured = overlay.Counts;
    OverlaidScans.push_back(overlay);
    SmoothSet = {};
    ASSERT_TRUE(DataSmooth(true));
    ASSERT_NE(PatternRecs(2).Counts, measured);

    EraseOops();
    overlay = PatternRecs(2);
    OverlaidScans.clear();
    CurrentScan = overlay;
    const Sm::Pattern pattern = SearchPattern();
    ASSERT_EQ(pattern.Unsmoothed.size(), pattern.Counts.Values.size());
    EXPECT_TRUE(std::ranges::equal(pattern.Unsmoothed, std::span(measured).first(pattern.Unsmoothed.size())));
}

TEST_F(StarterSearch, TheSearchKnowsTheTubesKBetaOnlyForAPatternOfItsKAlpha)
{
    Measure(Rock);
    for (const char* anode : {"Cu", "Co", "Mo"}) {
        PlotState.AnodeIndex = FindAnode(anode);
        EXPECT_FLOAT_EQ(SearchPattern().WavelengthBeta, CurrentAnode().KBeta) << anode;
    }
    Prefs.WaveLine = AnodeLine::KBeta;
    EXPECT_EQ(SearchPattern().WavelengthBeta, 0);

    // A wavelength of the user's has no K-beta.
    Prefs.WaveLine = AnodeLine::KAlpha1;
    SetUserWavelength(1.2F);
    PlotState.AnodeIndex = UserAnode;
    EXPECT_EQ(SearchPattern().WavelengthBeta, 0);
}

TEST_F(StarterSearch, NoiseMatchesNothing)
{
    Measure({});
    EXPECT_EQ(Search(), QStringList());
    EXPECT_EQ(User().LastStatus(), "No Match Found in the Search! No Peak of the Pattern Stands Out of Its Noise!");
}

// A search that lists nothing says why: the peaks of a phase that no card holds are no card's, and the nearest card
// explains a small part of them.
TEST_F(StarterSearch, ASearchThatFindsNothingSaysHowNearItCame)
{
    static const QRegularExpression nearest("^No Match Found in the Search! No Card Explains the Peaks - the Nearest, "
                                            "\\w.*, Explains (\\d+) % of Their Area!$");
    Measure({{"Calcite", 9000, 0.9}});
    EXPECT_EQ(Search(), QStringList());
    const QRegularExpressionMatch said = nearest.match(User().LastStatus());
    ASSERT_TRUE(said.hasMatch()) << User().LastStatus().toStdString();
    EXPECT_LT(said.captured(1).toInt(), 50);

    User().Statuses.clear();
    WorkCounts.clear();
    Measure({{"Calcite", 9000}});
    EXPECT_EQ(Search().value(0), "Calcite");
    EXPECT_FALSE(User().Statuses.filter(nearest).size() > 0);
}

// A search that weighs no card has looked nowhere: it says so, by itself and through a macro's list of work left
// undone, and does not say that the pattern's peaks are no card's or stand out of nothing.
TEST_F(StarterSearch, ASearchThatHadNoCardToWeighSaysSo)
{
    const QString filtered = "No Card Was Searched - the Filters of the Search Admit None of the " +
                             QString::number(OpenIndex(RefDbOptions.SMMainDb)->Count()) + " Cards!";
    const QString none = "No Card Was Searched - the Databases or Cards Chosen Hold None!";
    Measure(Rock);
    ChemFilter.State[43] = ElemState::Required; // no card of the starter database holds technetium
    ASSERT_TRUE(SaveChemFilter(CurrentChemFilterFile()));
    SMParams.UseChemFilter = true;
    EXPECT_EQ(Search(), QStringList());
    EXPECT_EQ(WhyNoCandidates(), filtered);
    EXPECT_EQ(User().LastStatus(), "No Match Found in the Search! " + filtered);

    SMParams.UseChemFilter = false;
    PhaseIdList.Clear();
    EXPECT_EQ(Search(SMMode::RetrievedCards), QStringList());
    EXPECT_EQ(WhyNoCandidates(), none);
    PhaseIdList.Add(CardNamed("Quartz"));
    EXPECT_EQ(Search(SMMode::RetrievedCards), QStringList{"Quartz"});
    EXPECT_EQ(WhyNoCandidates(), "");

    // The line search, which has a chemistry of its own.
    PeakList.Assign(PeakSearch(PeakHeader));
    PhaseIdList.Clear();
    SMView.UseChemistry = true;
    EXPECT_EQ(DoLineSM(), filtered);
    EXPECT_EQ(User().LastStatus(), "No Match Found in the Search! " + filtered);
    EXPECT_TRUE(PhaseIdList.Empty());
    SMView.UseChemistry = false;
    const int starter = RefDbOptions.SMMainDb;
    RefDbOptions.SMMainDb = RefDB.Count(); // no database
    EXPECT_EQ(DoLineSM(), none);
    RefDbOptions.SMMainDb = starter;
    EXPECT_EQ(DoLineSM(), "");
    EXPECT_FALSE(PhaseIdList.Empty());
}

// A search of another pattern that finds a hit kept from the pattern before gives it this pattern's match and its lines
// over this pattern's range: the kept hit had held the other pattern's scale, and lines cut at that pattern's end.
TEST_F(StarterSearch, AHitKeptFromThePatternBeforeTakesTheMatchOfTheSearchThatFindsItAgain)
{
    Measure({{"Quartz", 9000}});
    WorkCounts.resize(1500); // 6 to 36 degrees
    CurrentScan.UpdateExtent();
    ASSERT_EQ(Search().value(0), "Quartz");
    const float scaleBefore = HitNamed("Quartz").IScale;

    WorkCounts.clear();
    Measure({{"Quartz", 3000}, {"Calcite", 9000}});
    SMHits.Clear();
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb);
    RunSearchMatch();
    const CardEntry fresh = HitNamed("Quartz");
    ASSERT_GT(std::abs(fresh.IScale - scaleBefore), 0.1);

    const auto keepFromShortPattern = [] {
        WorkCounts.clear();
        Measure({{"Quartz", 9000}});
        WorkCounts.resize(1500);
        CurrentScan.UpdateExtent();
        Search();
        for (CardEntry& hit : SMHits) {
            hit.KeptFrom = "before.xy";
            hit.Checked = hit.CheckedByUser = true;
        }
        WorkCounts.clear();
        Measure({{"Quartz", 3000}, {"Calcite", 9000}});
    };
    keepFromShortPattern();
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb); // added to the list
    RunSearchMatch();
    const CardEntry& quartz = HitNamed("Quartz");
    EXPECT_FALSE(quartz.IsKept());
    EXPECT_EQ(quartz.Fom, fresh.Fom);
    EXPECT_FLOAT_EQ(quartz.IScale, fresh.IScale);
    EXPECT_EQ(quartz.LineCount, fresh.LineCount);
    EXPECT_GT(HitLines(quartz).back().TwoTheta, 60);
    // Checked on the pattern before, it is not one of this pattern's phases until it is checked here.
    EXPECT_FALSE(quartz.Checked);
    EXPECT_TRUE(std::ranges::all_of(SMHits, [](const CardEntry& hit) { return hit.IsKept() == hit.Checked; }));

    // Taken for one of this pattern's phases, as when it is accepted, it is matched with all its lines here.
    keepFromShortPattern();
    const int kept = int(NamesOf(SMHits).indexOf("Quartz")) + 1;
    MatchKeptHit(kept);
    EXPECT_FALSE(SMHits[kept].IsKept());
    EXPECT_EQ(SMHits[kept].LineCount, fresh.LineCount);
    EXPECT_NEAR(SMHits[kept].IScale, fresh.IScale, 0.05);
}

// A line search asked to use a chemistry filter that it cannot read says so, as the full search does, and goes on
// without it.
TEST_F(StarterSearch, ALineSearchThatCannotReadItsChemistryFilterSaysSo)
{
    Measure(Rock);
    PeakList.Assign(PeakSearch(PeakHeader));
    RefDbPaths.ChemFilterFile = "absent.cff";
    SMView.UseChemistry = true;
    DoLineSM();
    SMView.UseChemistry = false;
    EXPECT_EQ(User().Statuses.count("Chemistry Filter [absent.cff] Unreadable or Blank - Searched without It!"), 1);
    EXPECT_TRUE(NamesOf(PhaseIdList).contains("Quartz"));
    EXPECT_EQ(SearchChemistryNotes().size(), 1);

    // A search that ends before it takes its chemistry, for want of peaks, has none of that to say.
    PeakList.Clear();
    SMView.UseChemistry = true;
    DoLineSM();
    SMView.UseChemistry = false;
    EXPECT_EQ(SearchChemistryNotes(), QStringList());
}

// A single tall peak is all that some card explains and still no card's pattern: the search says that the peaks are too
// few to bear a card out, not that no card explains them.
TEST_F(StarterSearch, APatternOfTooFewPeaksIsNotSaidToBeNoCardsPattern)
{
    static const QRegularExpression tooFew("^No Match Found in the Search! The (\\d+) Peak\\(s\\) Are Too Few or Too "
                                           "Faint to Bear Out a Card - the Nearest, \\w.*, Explains (\\d+) % of Their "
                                           "Area!$");
    Measure({});
    for (int point = 0; point < WorkCounts.Count(); ++point) {
        const double u = (CurrentScan.AngleAt(point) - 33.3) / 0.05;
        WorkCounts[point] += qRound(1000 * std::exp(-u * u));
    }
    EXPECT_EQ(Search(), QStringList());
    const QRegularExpressionMatch said = tooFew.match(User().LastStatus());
    ASSERT_TRUE(said.hasMatch()) << User().LastStatus().toStdString();
    EXPECT_EQ(said.captured(1), "1");
    EXPECT_GE(said.captured(2).toInt(), 90);
}

TEST_F(StarterSearch, AMacroChecksThePhasesWithAnyAnode)
{
    for (const char* anode : {"Cu", "Co", "Mo"}) {
        PlotState.AnodeIndex = FindAnode(anode);
        Measure(Rock);
        SMHits.Clear();
        DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
        EXPECT_EQ(RunSearchMatch(SMRun::Macro), SMHitIndex);
        EXPECT_EQ(CheckedNames(), "Anatase Calcite Quartz") << anode;
        EXPECT_EQ(NamesOf(SMHits).mid(0, 3).join(u' '), "Quartz Calcite Anatase") << anode;
    }
}

TEST_F(StarterSearch, AZeroErrorIsTakenAsFarAsTheHitsLinesMayStandFromTheirPeaks)
{
    // The default window is 0.12 degree; a line explains a peak a step of 0.06 further.
    ASSERT_EQ(SMParams.TwoThetaWindow, 2);
    for (const float zero : {0.17F, -0.17F}) {
        Measure(Rock);
        CurrentScan.StartAngle += zero;
        CurrentScan.UpdateExtent();
        SMHits.Clear();
        DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
        RunSearchMatch(SMRun::Macro);
        EXPECT_EQ(CheckedNames(), "Anatase Calcite Quartz") << zero;
        EXPECT_NEAR(HitNamed("Quartz").Shift2T, zero, 0.012) << zero;
    }
}

TEST_F(StarterSearch, AnEnlargedCellBesideAPhaseThatExplainsTheTallestPeakIsFoundWithinASolidSolutionsReach)
{
    for (const char* name : {"Corundum", "Fluorite", "Gypsum", "Topaz"}) {
        SMParams.SolidSolutionRange = 0;
        // Within the reach of a solid solution, the phase is sought among the peaks that quartz leaves, and listed with
        // its d/d(0). The hit may be another card of the compound, of a cell a little unlike that of the card measured.
        Measure({{name, 1500, 1.012}, {"Quartz", 5000}});
        SMHits.Clear();
        DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
        RunSearchMatch(SMRun::Macro);
        std::vector<const CardEntry*> others;
        for (const CardEntry& hit : SMHits) {
            if (hit.Checked && hit.Name != "Quartz")
                others.push_back(&hit);
        }
        ASSERT_EQ(others.size(), 1U) << name << ": " << CheckedNames();
        EXPECT_TRUE(HitNamed("Quartz").Checked) << name;
        const double own = CardNamed(name).Summary.Volume / others[0]->Summary.Volume;
        EXPECT_NEAR(own, 1, 0.03) << name << ": " << others[0]->Name;
        EXPECT_NEAR(others[0]->DRatio, 1.012 * std::cbrt(own), 0.001) << name;
        // Beyond it, a phase held at the edge of that reach has the search made again with a wider range, as a pattern
        // whose tallest peak no card explains has it: beside quartz it takes what it takes of the phase alone, or
        // nothing.
        Measure({{name, 5000, 1.025}});
        SMHits.Clear();
        DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
        RunSearchMatch(SMRun::Macro);
        const QString alone = CheckedNames();
        Measure({{name, 1500, 1.025}, {"Quartz", 5000}});
        SMHits.Clear();
        DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
        RunSearchMatch(SMRun::Macro);
        QStringList both = alone.split(u' ', Qt::SkipEmptyParts) << QStringLiteral("Quartz");
        both.sort();
        const QString beside = CheckedNames();
        EXPECT_TRUE(beside == both.join(u' ') || beside == "Quartz")
            << name << ": " << qPrintable(beside) << ", alone " << qPrintable(alone);

        Measure({{name, 5000, 1.015}});
        SMParams.SolidSolutionRange = 2;
        ASSERT_TRUE(Search().contains(name)) << name;
        // The hit may be another card of the compound, of a cell a little unlike that of the card measured.
        const double cell = std::cbrt(CardNamed(name).Summary.Volume / HitNamed(name).Summary.Volume);
        EXPECT_NEAR(HitNamed(name).DRatio, 1.015 * cell, 0.001) << name;
        EXPECT_LT(HitNamed(name).Fom, 100) << name;
    }
}

TEST_F(StarterSearch, SevereOrientationFindsAPlatyPhase)
{
    Measure({{"Quartz", 3000}, {"Muscovite", 100, 1, 150}});
    SMParams.SevereOrientation = true;
    SMParams.AnalysisAfterSM = SMAnalysis::AnalyzeAndTrim;
    Search();
    EXPECT_EQ(CheckedNames(), "Muscovite Quartz");
    EXPECT_EQ(SMHits.Count(), 2);
}

TEST_F(StarterSearch, EscapeStopsItWithoutHitsOrComplaint)
{
    Measure(Rock);
    User().EscapeAtFraction = 0;
    EXPECT_EQ(Search(), QStringList());
    EXPECT_FALSE(User().Statuses.contains("No Match Found in the Search!"));
    EXPECT_TRUE(Search().contains("Quartz"));
}

TEST_F(StarterSearch, FiltersBarCardsOrPromoteThem)
{
    Measure(Rock);
    Search();
    const int plainQuartz = HitNamed("Quartz").Fom;
    const int plainCalcite = HitNamed("Calcite").Fom;

    ChemFilter.State[8] = ChemFilter.State[14] = ElemState::Required;
    ASSERT_TRUE(SaveChemFilter(CurrentChemFilterFile()));
    ResetChemFilter();
    SMParams.UseChemFilter = true;
    EXPECT_TRUE(Search().contains("Quartz"));
    EXPECT_FALSE(NamesOf(SMHits).contains("Calcite"));

    SMParams.PromoteFiltered = true;
    Search();
    EXPECT_LT(HitNamed("Quartz").Fom, 0.8 * plainQuartz);
    EXPECT_NEAR(HitNamed("Calcite").Fom, plainCalcite, 2);
}

TEST_F(StarterSearch, FluorescentDataFilterTheSearchThatUsesThem)
{
    Measure(Rock);
    CurrentScan.Title = "Sandstone";
    // A filter file of the user's that would bar calcite, and fluorescence data of the sample that say the same.
    ChemFilter.State[8] = ChemFilter.State[14] = ElemState::Required;
    ASSERT_TRUE(SaveChemFilter(CurrentChemFilterFile()));
    ResetChemFilter();
    RefDbPaths.FluorFile = WriteScratch("rock.xrf", "title\n@1\n" + QByteArray("Sandstone").leftJustified(37) +
                                                        " 21\nSi         46.7\nO          53.3\n");
    RefDbOptions.FluorFileType = 0;
    SMParams.UseChemFilter = false;
    SMParams.UseFluorescence = true;
    EXPECT_FALSE(Search().contains("Calcite"));
    EXPECT_FALSE(SMParams.UseChemFilter) << "the user's choice";

    SMParams.UseFluorescence = false;
    EXPECT_TRUE(Search().contains("Calcite"));
    EXPECT_FALSE(HitsFilteredByChemistry());

    // Promoted by the data, the hits keep their promotion when their figures of merit are worked out again.
    SMParams.UseFluorescence = SMParams.PromoteFiltered = true;
    Search();
    EXPECT_TRUE(HitsFilteredByChemistry());
    const int promoted = HitNamed("Quartz").Fom;
    SMParams.UseFluorescence = false;
    SMHitIndex = 0;
    DoSearchMatch(SMMode::Recalculate, RefDbOptions.SMMainDb);
    EXPECT_EQ(HitNamed("Quartz").Fom, promoted);
    EXPECT_TRUE(HitsFilteredByChemistry()) << "the hits are still those of the search with the data";

    // Once the work is cleared, hits read from a work file are not those of that search.
    InitGlobals();
    EXPECT_FALSE(HitsFilteredByChemistry());
}

TEST_F(StarterSearch, ExclusionsClassesAndTheHitListingChooseTheCards)
{
    Measure(Rock);
    Search();
    const CardEntry calcite = HitNamed("Calcite");
    ExcludeHit(calcite);
    Search();
    EXPECT_EQ(FindHit(calcite), 0);

    SMParams = {};
    SMParams.ClassFilterMode = ClassFilter::CommonOnly;
    SMParams.FOMCutoff = 99;
    Search();
    EXPECT_TRUE(std::ranges::all_of(SMHits, &CardEntry::IsMineral));

    SaveLines(HitListingFile({}), {"7\t" + FormatPDFNum(calcite.Id) + " Calcite"});
    EXPECT_EQ(Search(SMMode::HitListing), QStringList{"Calcite"});
    EXPECT_EQ(SMHits[1].HitFrequency, 7);
}

// A phase far fainter than the others is taken where its lines explain most of the peaks that they leave: their
// peaks stand out of the noise, and no other phase made them.
TEST_F(StarterSearch, AFaintPhaseThatExplainsThePeaksTheOthersLeaveIsTaken)
{
    const std::vector<Ingredient> rock{{"Quartz", 9000}, {"Calcite", 4000}};
    const std::vector<Ingredient> abrasive{{"Corundum", 9000}};
    for (const auto& [majors, faint] : {std::pair{rock, Ingredient{"Zincite", 50}},
                                        {rock, {"Dolomite", 100}},
                                        {abrasive, {"Anatase", 140}},
                                        {abrasive, {"Rutile", 100}}}) {
        std::vector<Ingredient> specimen = majors;
        specimen.push_back(faint);
        Measure(specimen);
        SMHits.Clear();
        DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
        RunSearchMatch(SMRun::Macro);
        QStringList expected{faint.Name};
        for (const Ingredient& major : majors)
            expected << major.Name;
        expected.sort();
        EXPECT_EQ(CheckedNames(), expected.join(u' ')) << faint.Name.toStdString();
    }
}

TEST_F(StarterSearch, TheRemainingPeaksLeadToTheThirdPhase)
{
    Measure(Rock);
    Search();
    HitNamed("Quartz").Checked = HitNamed("Calcite").Checked = true;
    CompactHits([](const CardEntry& hit) { return !hit.Checked; });

    PeakHeader.FilterType = PeakFilterShape::Quartic;
    const std::vector<UnmatchedPeak> peaks = UnmatchedPeaks();
    ASSERT_FALSE(peaks.empty());
    EXPECT_NEAR(peaks.front().TwoTheta, 25.3, 0.06);
    EXPECT_EQ(PeakHeader.FilterType, PeakFilterShape::Quartic);
    EXPECT_EQ(FindPeakWindow(CurrentScan, 500, 1).To, CurrentScan.EndAngle);

    CountArray residual = WorkCounts;
    SubtractHitLines({&HitNamed("Quartz"), 1}, residual);
    EXPECT_LT(residual[CurrentScan.PointAt(26.64)], 300);
    EXPECT_GT(residual[CurrentScan.PointAt(29.4)], 3000);

    SearchSelectedPeaks(peaks);
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb);
    EXPECT_EQ(SMHits[RunSearchMatch()].Name, "Anatase");
    EXPECT_EQ(NamesOf(SMHits).count("Quartz"), 1);
    EXPECT_EQ(CheckedNames(), "Calcite Quartz");
}

TEST_F(StarterSearch, TheAnalysisJudgesAListAndGroupsFoldAway)
{
    Measure(Rock);
    SMParams.ExcludeDuplicates = false;
    Search();
    ASSERT_TRUE(AddHit(CardNamed("Halite")));
    SMHitIndex = SMHits.Count();
    DoSearchMatch(SMMode::Recalculate, 0);
    EXPECT_GT(HitNamed("Halite").Fom, 500);

    AnalyzeHits();
    EXPECT_EQ(CheckedNames(), "Anatase Calcite Quartz");
    EXPECT_EQ(SMHits[SMHitIndex].Name, "Halite");

    SMHitIndex = 1;
    const int count = SMHits.Count();
    ASSERT_TRUE(TrimHitGroup());
    EXPECT_EQ(NamesOf(SMHits).count("Quartz"), 1);
    EXPECT_EQ(SMHits.Count() + HiddenHits.Count(), count);
    ASSERT_TRUE(TrimHitGroup());
    EXPECT_EQ(SMHits.Count(), count);
    EXPECT_TRUE(HiddenHits.Empty());
}

TEST_F(StarterSearch, TheAnalysisChecksOneCardOfAPhaseWhenDuplicatesAreExcluded)
{
    // Two cards of silicon that the pattern needs both of, which the analysis believes when duplicates may stay.
    Measure({{.Name = "Silicon", .Height = 6000}, {.Name = "Silicon", .Height = 9000, .Among = 1}});
    SMParams.ExcludeDuplicates = false;
    Search();
    for (const bool exclude : {false, true}) {
        SCOPED_TRACE(exclude ? "excluded" : "kept");
        SMParams.ExcludeDuplicates = exclude;
        AnalyzeHits();
        EXPECT_EQ(CheckedNames(), exclude ? "Silicon" : "Silicon Silicon");
    }
    // What the user checked stays checked.
    for (CardEntry& hit : SMHits)
        hit.Checked = hit.CheckedByUser = hit.Name == "Silicon";
    AnalyzeHits();
    EXPECT_EQ(CheckedNames().count("Silicon"), NamesOf(SMHits).count("Silicon"));

    // Polymorphs of one compound are phases of their own.
    Measure({{.Name = "Anatase", .Height = 6000}, {.Name = "Rutile", .Height = 9000}});
    Search();
    AnalyzeHits();
    EXPECT_TRUE(CheckedNames().contains("Anatase") && CheckedNames().contains("Rutile"))
        << CheckedNames().toStdString();
}

TEST_F(StarterSearch, RetrievedCardsAreSearchedInTheZoomWindow)
{
    Measure(Rock);
    PhaseIdList = {CardNamed("Halite"), CardNamed("Quartz"), CardNamed("Calcite")};
    PlotState.View() = {28.5F, 30.5F};
    PickSMInput();
    EXPECT_EQ(Search(SMMode::RetrievedCards), QStringList{"Calcite"});
}

TEST_F(StarterSearch, TheLineSearchAddsEachCardOnce)
{
    Measure(Rock);
    DoLineSM();
    EXPECT_EQ(User().LastMessage(), "No Peaks in Searchable Range (0-85 degs)!");

    PeakList.Assign(PeakSearch(PeakHeader));
    DoLineSM();
    const QStringList names = NamesOf(PhaseIdList);
    EXPECT_EQ(names.mid(0, 3).filter(QRegularExpression("^(Quartz|Calcite|Anatase)$")).size(), 3)
        << names.join(u' ').toStdString();
    DoLineSM();
    EXPECT_EQ(NamesOf(PhaseIdList), names);

    // A card matched on the pattern before takes this pattern's match, however good the other was.
    const int entry = int(names.indexOf("Quartz")) + 1;
    const CardEntry matched = PhaseIdList[entry];
    PhaseIdList[entry].Fom = 1;
    PhaseIdList[entry].IScale = 0.123F;
    PhaseIdList[entry].KeptFrom = "before.raw";
    DoLineSM();
    const CardEntry& quartz = PhaseIdList[entry];
    EXPECT_FALSE(quartz.IsKept());
    EXPECT_EQ(quartz.Fom, matched.Fom);
    EXPECT_FLOAT_EQ(quartz.IScale, matched.IScale);

    // The search that fills the list stops there, and says so.
    const QString full = "List Full - Max 500 Hits Allowed!";
    PhaseIdList.Clear();
    for (int number = 1; PhaseIdList.Count() < MaxSMHits - 1; ++number) {
        CardEntry filler = CardNamed("Halite");
        filler.Id = {0, number};
        PhaseIdList.Add(filler);
    }
    SMView.TopHits = 1;
    DoLineSM();
    EXPECT_EQ(PhaseIdList.Count(), MaxSMHits);
    EXPECT_EQ(User().Messages.count(full), 1) << "the last place is taken";
    SMView.TopHits = 3;
    DoLineSM();
    EXPECT_EQ(PhaseIdList.Count(), MaxSMHits);
    EXPECT_EQ(User().Messages.count(full), 2);
}

TEST_F(StarterSearch, TheLineSearchShiftsLinesNoFurtherThanItsOwnErrorWindow)
{
    // A zero error of 0.15 degree: a window of 0.24 degree takes it whole; one of 0.06 degree lets the specimen's
    // displacement and the zero take at most that each, and leaves the lines standing off their peaks within it.
    for (const int steps : {12, 3}) {
        SCOPED_TRACE(steps);
        Measure(Rock);
        CurrentScan.StartAngle += 0.15F;
        CurrentScan.UpdateExtent();
        PeakList.Assign(PeakSearch(PeakHeader));
        PhaseIdList.Clear();
        SMView.ErrorWindow = steps;
        DoLineSM();
        const qsizetype place = NamesOf(PhaseIdList).indexOf("Quartz");
        ASSERT_GE(place, 0) << NamesOf(PhaseIdList).join(u' ').toStdString();
        const double shift = PhaseIdList[static_cast<int>(place) + 1].Shift2T;
        const double window = steps * SMViewRec::WindowStep;
        if (steps == 12)
            EXPECT_NEAR(shift, 0.15, 0.01);
        else
            EXPECT_LT(shift, 2 * window);
    }
}

TEST_F(StarterSearch, IsotypesAreFoundWithinTheirCloseness)
{
    const std::vector<LineRec> lines = ReadCardLines(CardNamed("Corundum"));
    ASSERT_TRUE(IsoSearch(Closeness::Closest, lines));
    EXPECT_TRUE(NamesOf(PhaseIdList).contains("Corundum"));
    EXPECT_FALSE(NamesOf(PhaseIdList).contains("Hematite"));
    EXPECT_FALSE(IsoSearch(Closeness::Closest, lines));

    ASSERT_TRUE(IsoSearch(Closeness::Close, lines));
    EXPECT_TRUE(NamesOf(PhaseIdList).contains("Hematite")) << NamesOf(PhaseIdList).join(u' ').toStdString();
    EXPECT_FALSE(NamesOf(PhaseIdList).contains("Quartz"));
}

TEST_F(StarterSearch, ACardThatThePatternBearsOutOverTheLookAlikeTakenIsNotPassedOverForHavingBeenWeighedBeforeIt)
{
    // Specimens of Ca.25H1.5TaO3.5 whose cell lies 0.2 % below its card's, toward the cards of tantalum tungsten
    // oxides of its structure and of other atoms, with an error of 20 % in each line and a fall-off with angle or
    // none. Microlite's card of the same cell may speak for them where the pattern cannot tell the two apart, but no
    // card of those oxides, which the pattern bears out far less than the specimen's own card: they took microlite's
    // place on their compound's several cards after the specimen's card had been weighed against microlite alone.
    int own = 0;
    QStringList others;
    for (const double fall : {0.0, 0.25, 0.5}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            Measure({{.Name = "Ca.25H1.5TaO3.5", .Ratio = 0.998, .Fall = fall, .Scatter = 0.2, .Seed = seed}});
            SMHits.Clear();
            DoSearchMatch(SMMode::Databases, MainDb::AllSubfiles);
            RunSearchMatch(SMRun::Macro);
            if (const QString checked = CheckedNames(); checked == "Ca.25H1.5TaO3.5")
                ++own;
            else if (checked != "Microlite")
                others << checked;
        }
    }
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
    EXPECT_GE(own, 33);
}

TEST_F(StarterSearch, AnIsotypeSearchScoresTheCardsListedBefore)
{
    PhaseIdList.Clear();
    PhaseIdList.Add(CardNamed("Quartz")); // by a retrieval, which scores nothing
    const std::vector<LineRec> lines = ReadCardLines(CardNamed("Corundum"));
    ASSERT_TRUE(IsoSearch(Closeness::Closest, lines));
    ASSERT_GT(PhaseIdList.Count(), 1);
    EXPECT_EQ(PhaseIdList[1].Fom, UnscoredFom) << "Quartz is no isotype";
    EXPECT_LE(PhaseIdList[2].Fom, 100);

    // A figure of another search stands while this one adds nothing, and the list is not shown by its figures.
    PhaseIdList[1].Fom = 0;
    PhaseIdList[2].Fom = 500;
    PhaseIdList[2].IScale = 0.25F;
    ASSERT_FALSE(IsoSearch(Closeness::Closest, lines));
    EXPECT_EQ(PhaseIdList[1].Fom, 0);
    EXPECT_EQ(PhaseIdList[2].Fom, 500);

    ASSERT_TRUE(IsoSearch(Closeness::Close, lines));
    const int hematite = int(NamesOf(PhaseIdList).indexOf("Hematite")) + 1;
    ASSERT_GT(hematite, 2);
    EXPECT_EQ(PhaseIdList[1].Fom, UnscoredFom);
    EXPECT_LE(PhaseIdList[2].Fom, 150) << "a card found again takes its figure, as Hematite does";
    EXPECT_FLOAT_EQ(PhaseIdList[2].IScale, 0.25F);
    EXPECT_LE(PhaseIdList[hematite].Fom, 150);
}

TEST(CardStandings, ACompoundWithAnElementSubstitutedInSmallPartIsAnotherPhaseOfIt)
{
    const auto card = [](const QString& name, std::vector<std::pair<int, int>> amounts) {
        CardEntry entry;
        entry.Name = name;
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            entry.Chemistry.Elements[i] = static_cast<std::int16_t>(amounts[i].first);
            entry.Chemistry.Amounts[i] = amounts[i].second;
        }
        return entry;
    };
    const CardRules rules{SMParamsRec{}};
    // Ba2YCu3O6, with iron for a few per cent of the copper, and as measured again with a trace of hydrogen.
    const Sm::CardStanding plain = rules.StandingOf(card("plain", {{56, 200}, {39, 100}, {29, 300}, {8, 600}}));
    const Sm::CardStanding doped =
        rules.StandingOf(card("doped", {{56, 200}, {39, 100}, {29, 291}, {26, 9}, {8, 600}}));
    const Sm::CardStanding again = rules.StandingOf(card("again", {{56, 200}, {39, 100}, {29, 300}, {8, 601}, {1, 2}}));
    EXPECT_TRUE(doped.IsNamesake(plain));
    EXPECT_FALSE(doped.IsMeasurementOf(plain));
    EXPECT_TRUE(again.IsMeasurementOf(plain));
}

} // namespace
} // namespace kelo

// The assay as an analyst takes it through the windows, against the assay of a macro on the same pattern.

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/patternfile.h"
#include "engine/quant/assay.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/quantreport.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/commands/presetsearch.h"
#include "gui/kit/lists/tableview.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace kelo {
namespace {

/// The weight fractions of the phases, by name.
std::map<QString, float> Weights()
{
    std::map<QString, float> weights;
    for (const OverlayRec& phase : RefOverlay)
        weights[phase.Name] = phase.WtPct;
    return weights;
}

/// The default search with the background removed as it asks, and the hits that the sample holds checked and overlaid.
void SearchAndOverlay()
{
    User().Answers = {Answer::Yes};
    InNextDialog([] {
        Press("pList", "Ctrl+4");
        Press("pList", "Esc");
    });
    RunSMPreset(ProgFileName("smp"));
    Settle();
}

/// The pattern as read, searched and weighed as a macro does it.
std::map<QString, float> WeighedByTheAssay(const QString& path)
{
    CloseWindow(WindowId::xQuant);
    RefOverlay.Clear();
    SMHits.Clear();
    EraseFits();
    InstallPattern(ReadPatternFile(path).Scans.at(0).Scan);
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb);
    RunSearchMatch(SMRun::Macro);
    OverlayTaggedHits();
    EXPECT_TRUE(RunRapidAssay());
    return Weights();
}

TEST(AssayRoad, CalcWeightsAfterASearchFitsThePhasesAsTheAssayOfAMacroDoes)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Three phases at a step of 0.02 degrees, and three others at 0.011 with a hydroxide of many lines.
    for (const auto& [name, phase, weighed] :
         {std::tuple{"patterns/iucr/cpd-1e.xy", "Corundum", 0.5512F},
          {"patterns/dara/In2O3-30_LaOH3-50_TiO2-20_8min.xy", "La(OH)3", 0.4994F}}) {
        SCOPED_TRACE(name);
        const QString path = CopyOfSharedData(name);
        StartWithFile(path);
        RefOverlay.Clear(); // a new pattern keeps the overlays of the one before
        SearchAndOverlay();
        ASSERT_EQ(OverlayCount(), 3);
        ASSERT_FALSE(HasFits());

        ClickMenuItem("Options(9)");
        ASSERT_TRUE(FormOpen(WindowId::xQuant));
        ASSERT_TRUE(IsEnabled("CalcWTP")) << "the phases have lines and RIRs, which is all that the assay needs";
        Click("CalcWTP");
        const std::map<QString, float> window = Weights();
        ASSERT_TRUE(HasFits());
        EXPECT_TRUE(FormOpen(WindowId::xQuant)) << "the fit that the window asked for closed it";
        // Each phase counts the profiles that the window lists as its own.
        const Table phases = Find<TableView>("pList").Shown();
        for (int p = 1; p <= OverlayCount(); ++p) {
            const auto listed = std::ranges::count_if(FitProfile, [p](const FitProfileRec& profile) {
                return profile.Phase == p && profile.NetHeight() > 1;
            });
            EXPECT_EQ(phases.Row(p).Cells.value(int(QuantColumn::Lines)), QString::number(listed)) << p;
        }
        EXPECT_NEAR(window.at(phase), weighed, 0.06);

        // To the last digit, since the two take the same steps on the same counts.
        EXPECT_EQ(window, WeighedByTheAssay(path));
    }
}

/// Each weight within `tolerance` of the one before.
void ExpectWeightsNear(const std::map<QString, float>& weights, const std::map<QString, float>& before, float tolerance)
{
    ASSERT_EQ(weights.size(), before.size());
    for (const auto& [name, weight] : before)
        EXPECT_NEAR(weights.at(name), weight, tolerance) << name.toStdString();
}

TEST(AssayRoad, RefineAndAnAnalysisReadBackOnTheSamePatternWeighAsTheAssayDid)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    RefOverlay.Clear();
    SearchAndOverlay();
    // A phase ticked besides those of the sample puts lines under their peaks, which the fit can share out otherwise.
    const auto stray = std::ranges::find_if(SMHits, [](const CardEntry& hit) { return hit.Formula.trimmed() == "Zr"; });
    ASSERT_NE(stray, SMHits.end());
    stray->Checked = true;
    RefOverlay.Clear();
    OverlayTaggedHits();
    Notify(Changed::Overlays);
    ASSERT_EQ(OverlayCount(), 4);
    const auto locks = FitSetup.LockFlags;
    ClickMenuItem("Options(9)");
    Click("CalcWTP");
    const std::map<QString, float> assay = Weights();
    const int profiles = FitCount();
    ASSERT_NEAR(assay.at("Zincite"), 0.138, 0.01);

    // As far as the fit's own noise moves them.
    constexpr float Noise = 0.002F;
    Click("PFitOK");
    Click("CalcWTP");
    ExpectWeightsNear(Weights(), assay, Noise);

    Pick("fList", "New Quantitative Analysis");
    User().Texts = {"cpd"};
    Click("SaveOK");
    RefOverlay.Clear();
    Notify(Changed::Overlays);
    Pick("fList", "cpd");
    ASSERT_EQ(OverlayCount(), 4);
    ASSERT_EQ(FitCount(), profiles);
    Click("PFitOK");
    Click("CalcWTP");
    ExpectWeightsNear(Weights(), assay, Noise);
    EXPECT_EQ(FitSetup.LockFlags, locks);
}

TEST(AssayRoad, AnAnalysisReadOnASampleWithLessOfAPhaseWeighsItAsTheAssayOfThatSampleDoes)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Saved on a mixture of 55 % corundum, read on one of 1 % corundum, 4 % zincite and 95 % fluorite.
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    RefOverlay.Clear();
    SearchAndOverlay();
    ClickMenuItem("Options(9)");
    Click("CalcWTP");
    Pick("fList", "New Quantitative Analysis");
    User().Texts = {"cpd"};
    Click("SaveOK");
    CloseWindow(WindowId::xQuant);

    const QString lean = CopyOfSharedData("patterns/iucr/cpd-1a.xy");
    StartWithFile(lean);
    RefOverlay.Clear();
    Notify(Changed::Overlays);
    ClickMenuItem("Options(9)");
    Pick("fList", "cpd");
    ASSERT_EQ(OverlayCount(), 3);
    Click("CalcWTP");
    const std::map<QString, float> read = Weights();
    // The smaller peaks of this sample keep their profiles, as many as the assay fits there.
    for (int p = 1; p <= OverlayCount(); ++p)
        EXPECT_GE(RefOverlay[p].FitLines, 5) << RefOverlay[p].Name.toStdString();
    ExpectWeightsNear(read, WeighedByTheAssay(lean), 0.006F);
}

/// One mixture of 40 % shcherbinaite and 60 % bunsenite, scanned in 2 minutes at a step of 0.0435 degrees and in 8 at
/// 0.0109: the scan named is searched, weighed and saved as the one calibration mixture of "dara".
void CalibrateOnDara(const char* scan)
{
    StartWithFile(CopyOfSharedData(QString("patterns/dara/V2O5-40_NiO-60_%1.xy").arg(scan)));
    RefOverlay.Clear();
    SearchAndOverlay();
    ClickMenuItem("Options(9)");
    Click("CalcWTP");
    ASSERT_EQ(OverlayCount(), 2);
    // The pattern's weights, which it keeps as a calibration mixture when it is saved.
    for (int p = 1; p <= 2; ++p)
        QuantSamples[0].WtFrac.at(p - 1) =
            RefOverlay[p].Name.contains("Bunsenite", Qt::CaseInsensitive) ? 0.6003F : 0.3997F;
    Pick("fList", "New Quantitative Analysis");
    User().Texts = {"dara"};
    Click("SaveOK");
    ASSERT_EQ(LastMixture(), 1);
    CloseWindow(WindowId::xQuant);
}

/// The weights that "dara" reads off its line on the scan named, put first on a step of as many of its steps as given
/// (its points summed or averaged), and the window's doubts.
std::pair<QString, std::map<QString, float>> ReadDaraOn(const char* scan, int steps = 1, Answer average = Answer::No)
{
    CloseWindow(WindowId::xExternal);
    CloseWindow(WindowId::xQuant);
    StartWithFile(CopyOfSharedData(QString("patterns/dara/V2O5-40_NiO-60_%1.xy").arg(scan)));
    if (steps > 1) {
        const double step = steps * double(CurrentScan.StepSize);
        User().Texts = {QString::number(step, 'f', 6)};
        User().Answers = {average};
        ClickMenuItem("Filters(3)"); // Change Scan Stepsize
        EXPECT_NEAR(CurrentScan.StepSize, step, 1e-6);
    }
    RefOverlay.Clear();
    Notify(Changed::Overlays);
    ClickMenuItem("Options(9)");
    Pick("fList", "dara");
    Click("PFitOK");
    Click("ExtCurve");
    Settle();
    std::map<QString, float> weights;
    for (int p = 1; p <= OverlayCount(); ++p)
        weights[RefOverlay[p].Name] = QuantSetup.PhaseCal.at(p).CalWt;
    return std::pair{Find<QWidget>("Doubts").isVisible() ? TextOf("Doubts") : QString(), weights};
}

void ExpectDarasWeights(const std::map<QString, float>& weights, double within)
{
    ASSERT_EQ(weights.size(), 2U);
    for (const auto& [name, weight] : weights)
        EXPECT_NEAR(weight, name.contains("Bunsenite", Qt::CaseInsensitive) ? 0.6 : 0.4, within) << name.toStdString();
}

TEST(AssayRoad, AnExternalStandardOfOneStepSaysSoOnAPatternMeasuredAtAnother)
{
    SKIP_WITHOUT_SHARED_DATA();
    // The intensities of the finer step, sums of more points, are larger, the areas some four times.
    CalibrateOnDara("2min");
    const auto [sameDoubts, same] = ReadDaraOn("2min");
    EXPECT_FALSE(sameDoubts.contains("Step")) << sameDoubts.toStdString();
    ExpectDarasWeights(same, 0.05);
    const QString finerDoubts = ReadDaraOn("8min").first;
    EXPECT_TRUE(
        finerDoubts.contains("Calibration Mixtures Measured at a Step of 0.0435°, the Sample at 0.0109° - Their "
                             "Intensities Are Not the Sample's"))
        << finerDoubts.toStdString();
    Shoot("xExternal-another-step");
}

TEST(AssayRoad, AnExternalStandardReadsAScanWhosePointsWereSummedToAnotherStepWithoutAWord)
{
    SKIP_WITHOUT_SHARED_DATA();
    // The 8-minute scan's points summed by fours hold the counts of 4 s at a step of 0.0435 degrees: its sums over the
    // points are those of the scan before, and read as the mixture they are, as far as profiles fitted to other points
    // agree (67 and 46 %). Averaged, they are a quarter of them.
    CalibrateOnDara("8min");
    const auto [summedDoubts, summed] = ReadDaraOn("8min", 4, Answer::No);
    EXPECT_FALSE(summedDoubts.contains("Step")) << summedDoubts.toStdString();
    ExpectDarasWeights(summed, 0.08);
    const auto [averagedDoubts, averaged] = ReadDaraOn("8min", 4, Answer::Yes);
    EXPECT_TRUE(averagedDoubts.contains("Calibration Mixtures Measured at a Step of 0.0109°, the Sample at 0.0435°"))
        << averagedDoubts.toStdString();
    for (const auto& [name, weight] : averaged)
        EXPECT_NEAR(weight / summed.at(name), 0.25, 0.02) << name.toStdString();
}

} // namespace
} // namespace kelo

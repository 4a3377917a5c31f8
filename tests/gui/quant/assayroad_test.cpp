// The assay as an analyst takes it through the windows, against the assay of a macro on the same pattern.

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/refdatabases.h"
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
    EXPECT_TRUE(RunRapidAssay({}));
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

TEST(AssayRoad, AnExternalStandardOfOneStepSaysSoOnAPatternMeasuredAtAnother)
{
    SKIP_WITHOUT_SHARED_DATA();
    // One mixture of 40 % shcherbinaite and 60 % bunsenite, scanned in 2 minutes at a step of 0.0435 degrees and in 8
    // at 0.0109: the intensities of the finer step, sums of more points, are larger, the areas some four times.
    StartWithFile(CopyOfSharedData("patterns/dara/V2O5-40_NiO-60_2min.xy"));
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

    // The calibration read on each scan in turn: the weights are those of one line through the mixture's point.
    const auto readOn = [](const char* scan) {
        CloseWindow(WindowId::xExternal);
        CloseWindow(WindowId::xQuant);
        StartWithFile(CopyOfSharedData(QString("patterns/dara/V2O5-40_NiO-60_%1.xy").arg(scan)));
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
    };
    const auto [sameDoubts, same] = readOn("2min");
    EXPECT_FALSE(sameDoubts.contains("Step")) << sameDoubts.toStdString();
    for (const auto& [name, weight] : same)
        EXPECT_NEAR(weight, name.contains("Bunsenite", Qt::CaseInsensitive) ? 0.6 : 0.4, 0.05) << name.toStdString();
    const QString finerDoubts = readOn("8min").first;
    EXPECT_TRUE(
        finerDoubts.contains("Calibration Mixtures Measured at a Step of 0.0435°, the Sample at 0.0109° - Their "
                             "Intensities Are Not the Sample's"))
        << finerDoubts.toStdString();
    Shoot("xExternal-another-step");
}

} // namespace
} // namespace kelo

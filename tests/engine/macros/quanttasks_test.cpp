#include "../quant/quantfixture.h"
#include "engine/core/folders.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/macros/runner.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/patternfile.h"
#include "engine/quant/assay.h"
#include "engine/quant/quantfile.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/atomdata.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/engine/taskmacros.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Three phases of RIR 3.4, 1 and 0.5, the second the internal standard at 20 %, with a peak each of areas in the
/// ratio 3.4 : 2 : 1.
void StandardMixture()
{
    Pattern scan = DoubletScan(20, 60, {{30, 34000}, {40, 20000}, {50, 10000}}, 3);
    scan.FileName = "mixture.xy";
    InstallPattern(scan);
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "First", .ScaleBase = 100, .RIR = 3.4F, .Density = 2});
    RefOverlay.Add({.Name = "Standard", .ScaleBase = 100, .IntStd = true, .RIR = 1, .WtPct = 0.2F, .Density = 4});
    RefOverlay.Add({.Name = "Third", .ScaleBase = 100, .RIR = 0.5F, .Density = 5});
    SetZoomFitRange(20, 60);
    for (const float angle : {30.0F, 40.0F, 50.0F})
        ASSERT_TRUE(AddFitProfileAt(angle));
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    for (int p = 1; p <= 3; ++p) {
        FitProfile[p].Phase = p;
        FitProfile[p].RefIntensity = 100;
        RefOverlay[p].FitLines = 1;
    }
}

/// The mixture without its standard, read off an external calibration of three mixtures of the first phase (weight,
/// area), through 0 where `throughZero`.
void ExternalCalibration(std::initializer_list<std::pair<float, int>> mixtures, bool throughZero)
{
    StandardMixture();
    RefOverlay[2].IntStd = false;
    QuantSamples.resize(1);
    AddMixtures(mixtures);
    QuantSetup.ExtZero = throughZero;
    QuantSetup.ResultSource = QuantSource::External;
}

TEST(QuantTasks, AMacroQuantifiesAndFilesTheReport)
{
    StandardMixture();
    RunMacro({"[10120]", "[10121] *.RIR", "[10122] *.WMF", "[10124] *.XML"});
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
    EXPECT_NEAR(RefOverlay[1].WtPct, 0.10, 0.005);
    EXPECT_NEAR(RefOverlay[3].WtPct, 0.20, 0.01);

    EXPECT_GT(SafeFileLen(WorkFolder + "mixture.wmf"), 1000);
    const QString xml = QString::fromUtf8(ReadBytes(WorkFolder + "mixture.xml"));
    EXPECT_TRUE(xml.contains("<RapidAssay")) << xml.left(300);
    EXPECT_EQ(xml.count("<Phase "), 3);
    EXPECT_TRUE(xml.contains("<UWP id=\"Weight%\">10."));
    const QStringList report = ReadLines(WorkFolder + "mixture.rir");
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(report.filter("PROC: New Quantitative Analysis").size() == 1);
    const QStringList rest = report.filter("Others + Amorphous");
    ASSERT_EQ(rest.size(), 1);
    EXPECT_TRUE(rest[0].contains(" 50.") || rest[0].contains(" 49.") || rest[0].contains(" 51.")) << rest[0];
}

TEST(QuantTasks, AfterACalibrationTheMacroFilesItsReport)
{
    ExternalCalibration({{0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}}, true);
    RunMacro({"[10120]", "[10121] *.EXT", "[10124] *.XML"});
    const QStringList report = ReadLines(WorkFolder + "mixture.ext");
    EXPECT_EQ(report.filter("<X=").size(), 1) << report.join('\n').toStdString(); // the sample read off the line
    const QString xml = QString::fromUtf8(ReadBytes(WorkFolder + "mixture.xml"));
    EXPECT_TRUE(xml.contains("<ExternalPlot") && xml.contains("type=\"A+B*X\"")) << xml.left(400).toStdString();
    EXPECT_EQ(xml.count("<DataPoint "), 4);
}

TEST(QuantTasks, ACalibrationThatFallsIsSaidOfItsPatternAndTheRunGoesOn)
{
    ExternalCalibration({{0.1F, 4000}, {0.2F, 2000}, {0.4F, 1000}}, false);
    RunMacroInBatch({"[10120]", "[10121] *.EXT"});
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(User().Messages[0].startsWith("[First]")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith('\n' + CurrentScan.Path())) << User().Messages[0].toStdString();
    EXPECT_TRUE(FileExists(WorkFolder + "mixture.ext"));
}

TEST(QuantTasks, AfterStandardAdditionTheMacroCalibratesOnTheFirstPhaseNotAdded)
{
    // The second phase is the one added; the mixtures are used for the first phase, the reference, alone.
    StandardMixture();
    QuantSamples.resize(1);
    for (const auto& [added, counts] : {std::pair{0.05F, 1500}, {0.1F, 2000}}) {
        QuantSampleRec& mixture = QuantSamples.emplace_back();
        mixture.Use[0] = true;
        mixture.WtFrac[1] = added;
        mixture.Meas[0] = {1000, counts};
        mixture.MeasVar[0] = {1000, float(counts)};
        mixture.PatternFile = QString("s%1.xy").arg(counts);
    }
    QuantSetup.ResultSource = QuantSource::Spiking;
    QFile::remove(WorkFolder + "mixture.spk");
    RunMacro({"[10120]", "[10121] *.SPK"});
    ASSERT_TRUE(QFile::exists(WorkFolder + "mixture.spk"));
    const QStringList report = ReadLines(WorkFolder + "mixture.spk");
    EXPECT_EQ(report.filter("Wt% of Phase(s) in the Original Mixture = ").size(), 1) << report.join('\n').toStdString();
    EXPECT_NE(QuantSetup.CalCoef[0].B, 0); // the line of the first phase
}

// An assay by a saved analysis weighs the phases of the file, which take the place of the pattern's overlays: a batch
// run that searched the pattern first says that its phases were not weighed, and says nothing where they are the same.
TEST(QuantTasks, AnAssayByAFileSaysWhereItsPhasesTakeThePlaceOfThePatternsOwn)
{
    StandardMixture();
    const QString path = DataFileName("plant.wt%", "wt%");
    SaveQuantFile(path);
    for (const bool samePhases : {true, false}) {
        SCOPED_TRACE(samePhases);
        EraseFits();
        StandardMixture();
        if (!samePhases) {
            RefOverlay.Clear();
            RefOverlay.Add({.Name = "Hatrurite", .ScaleBase = 100, .RIR = 0.8F, .Density = 3});
            RefOverlay.Add({.Name = "Larnite", .ScaleBase = 100, .RIR = 0.8F, .Density = 3});
        }
        User().Messages.clear();
        RunMacroInBatch({"[10120] plant"});
        ASSERT_EQ(QuantPhaseCount(), 3);
        EXPECT_EQ(RefOverlay[1].Name, "First");
        if (samePhases) {
            // The next pattern of a batch, whose overlays are those the assay read on the pattern before: the same
            // assay weighs them as the first pattern's, not as kept from the pattern before.
            MarkKeptOverlays(WorkFolder + "before.xy", CurrentScan.Path());
            ASSERT_TRUE(RefOverlay[1].IsKept());
            User().Messages.clear();
            RunMacroInBatch({"[10120] plant"});
            ASSERT_EQ(QuantPhaseCount(), 3);
        }
        const QString said = User().Messages.join('\n');
        EXPECT_EQ(
            said.contains("The Assay [plant] Weighs the Phases Saved with It, First, Standard, Third, in Place of "
                          "the Pattern's Overlays, Hatrurite, Larnite: Those Not Among Them Are Not Weighed!\n" +
                          CurrentScan.Path()),
            !samePhases)
            << said.toStdString();
        EXPECT_EQ(said.contains("Weighs the Phases Saved"), !samePhases) << said.toStdString();
        // The phases of the file that the pattern did not have are weighed as kept from another pattern.
        for (const OverlayRec& phase : RefOverlay)
            EXPECT_EQ(phase.IsKept(), !samePhases) << phase.Name.toStdString();
        EXPECT_EQ(said.contains("kept from another pattern"), !samePhases) << said.toStdString();
    }
    QFile::remove(path);
}

/// The weight per cent of each phase by its name, after the overlays and profiles of the last pattern were dropped.
std::map<QString, double> AssayOf(const QString& file, const std::function<void()>& road)
{
    SMHits.Clear();
    RefOverlay.Clear();
    EraseFits();
    InstallPattern(ReadPatternFile(SharedData("patterns/iucr/" + file)).Scans.at(0).Scan);
    road();
    std::map<QString, double> weights;
    for (const OverlayRec& phase : RefOverlay)
        weights[phase.Name] = 100 * phase.WtPct;
    return weights;
}

TEST(QuantTasks, AMacroThatSearchesOverlaysAndAssaysGetsTheWeightsOfItsTraces)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadAtomData();
    LoadPDFIndex();
    RefDbOptions.SMMainDb = FindDB(StarterName).value();
    // Its search removes the background and K-alpha-2 first, and the trace of corundum then lies in the noise.
    for (const char* file : {"cpd-1a.xy", "cpd-1c.xy"}) {
        SCOPED_TRACE(file);
        const std::map<QString, double> direct = AssayOf(file, [] {
            DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb);
            RunSearchMatch(SMRun::Macro);
            OverlayTaggedHits();
            RunRapidAssay();
        });
        ASSERT_EQ(direct.size(), 3);
        WriteMacro({"[10100]", "[10104]", "[10120]"});
        MacroIndex = 1;
        const std::map<QString, double> macro = AssayOf(file, RunTaskMacro);
        EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
        ASSERT_EQ(macro.size(), direct.size());
        for (const auto& [name, weight] : direct) {
            EXPECT_GT(weight, 0.5) << name.toStdString();
            EXPECT_NEAR(macro.at(name), weight, 0.01) << name.toStdString();
        }
        EXPECT_TRUE(Ka2Present);
    }
}

} // namespace
} // namespace kelo

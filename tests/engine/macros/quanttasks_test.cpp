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
#include "engine/services/work/loadedscans.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/engine/taskmacros.h"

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

TEST(QuantTasks, AMacroQuantifiesAndFilesTheReport)
{
    StandardMixture();
    WriteMacro({"[10120]", "[10121] *.RIR", "[10122] *.WMF", "[10124] *.XML"});
    MacroIndex = 1;
    RunTaskMacro();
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
    StandardMixture();
    RefOverlay[2].IntStd = false;
    QuantSamples.resize(1);
    AddMixtures({{0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    QuantSetup.ResultSource = QuantSource::External;
    WriteMacro({"[10120]", "[10121] *.EXT", "[10124] *.XML"});
    MacroIndex = 1;
    RunTaskMacro();
    const QStringList report = ReadLines(WorkFolder + "mixture.ext");
    EXPECT_EQ(report.filter("External Standard Calibration Plot").size(), 1);
    EXPECT_EQ(report.filter("B=10000 (120)").size(), 1) << report.join('\n').toStdString();
    const QString xml = QString::fromUtf8(ReadBytes(WorkFolder + "mixture.xml"));
    EXPECT_TRUE(xml.contains("<ExternalPlot") && xml.contains("type=\"A+B*X\"")) << xml.left(400).toStdString();
    EXPECT_EQ(xml.count("<DataPoint "), 4);
}

} // namespace
} // namespace kelo

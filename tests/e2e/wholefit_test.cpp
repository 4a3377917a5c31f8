// A task macro of whole pattern fitting over a list of patterns, in the real program with no display.

#include "e2e/runkelo.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfmodels.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/sandbox.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Computes a pattern from a silicon model with known values, adds noise, and writes it as lines of
// angle and whole counts. It returns the full path, which the tests put in their lists and look
// for in messages.
QString WritePattern(const QString& name, float zero, double start = 20, double end = 100, float overallB = 0)
{
    WPFModel model = test::SiliconSetup(5.43088F, zero, 3e6F);
    SetParam(model.Phases[0].Rec.PhaseParam[OverallB], overallB);
    WPFData data = test::PatternOf(model, {}, start, end);
    test::AddNoise(data);
    QStringList lines;
    for (int k = 0; k < data.Points(); ++k)
        lines << QStringLiteral("%1 %2").arg(data.TwoTheta(k), 0, 'f', 3).arg(data.Counts[k], 0, 'f', 0);
    SaveLines(WorkFolder + name, lines);
    return WorkFolder + name;
}

// Two patterns made alike but for their zero shift go through one macro run. The list, the control
// file and the macro must be on disk before the program starts, as it is a process of its own.
TEST(WholeFitBatch, AMacroRefinesEachPatternOfAListAndFilesItsReports)
{
    // The tables are loaded before any model is built, and a true result stops the test.
    ASSERT_FALSE(LoadSGTables(true));
    const QStringList patterns{WritePattern("si-a.xy", 0), WritePattern("si-b.xy", 0.03F)};
    SaveLines(UserFolder + "both.lst", patterns);
    ControlFile file;
    // The model starts at 5.433 with no zero shift, while the patterns were computed with 5.43088,
    // so the refinement has something to find.
    file.Model = test::SiliconSetup(5.433F, 0, 0);
    SaveControlFile(DataFileName("si.wpf", "wpf"), file);
    // The number given to MacroFileName has to match the /m argument below.
    SaveLines(MacroFileName(5), {"[MACRO] Refine", "[DELAY] 0, 1, 0, 0", "[10017] both.lst", "[10141] si",
                                 "[10142] *.RRP", "[10146] *.XML", "[END]"});
    const Ending ending = RunKelo({"/s", "/m=5"});
    EXPECT_EQ(ending.Status, 0) << ending.Errors.toStdString();
    for (const char* name : {"si-a", "si-b"}) {
        const QStringList report = ReadLines(WorkFolder + name + ".rrp");
        EXPECT_EQ(report.filter(QRegularExpression("^    \\[x\\] a  = 5\\.43")).size(), 1) << name;
        EXPECT_TRUE(ReadText(WorkFolder + name + ".xml").contains("WPF-Report")) << name;
    }
    // The control file starts from a zero shift of 0, so 0.03 in the report must come from fitting
    // the second pattern.
    EXPECT_EQ(ReadLines(WorkFolder + "si-b.rrp").filter(QRegularExpression("^    \\[x\\] ZO = 0\\.03")).size(), 1)
        << ReadLines(WorkFolder + "si-b.rrp").join('\n').toStdString();
}

TEST(WholeFitBatch, ARefinementThatCannotRunEndsTheMacroWithAFailureThatNamesItsPattern)
{
    // No line of silicon lies between 30 and 45 degrees; the good pattern before it keeps its report.
    ASSERT_FALSE(LoadSGTables(true));
    // The pattern that cannot be refined stands second, so that the run has one success behind it
    // when it fails.
    const QStringList patterns{WritePattern("si-a.xy", 0), WritePattern("si-none.xy", 0, 30, 45),
                               WritePattern("si-b.xy", 0)};
    SaveLines(UserFolder + "three.lst", patterns);
    ControlFile file;
    file.Model = test::SiliconSetup(5.433F, 0, 0);
    SaveControlFile(DataFileName("si.wpf", "wpf"), file);
    SaveLines(MacroFileName(6),
              {"[MACRO] Refine", "[DELAY] 0, 1, 0, 0", "[10017] three.lst", "[10141] si", "[10142] *.RRP", "[END]"});
    const Ending ending = RunKelo({"/s", "/m=6", "/yes"});
    // A run that crashes or takes too long also ends with a status other than 0, so the message
    // below is what shows the right failure.
    EXPECT_NE(ending.Status, 0);
    EXPECT_TRUE(ending.Errors.contains("Unable to Refine [Insufficient Reflections in Fitting Range]"))
        << ending.Errors.toStdString();
    EXPECT_TRUE(ending.Errors.contains(patterns[1])) << ending.Errors.toStdString();
    EXPECT_FALSE(ReadLines(WorkFolder + "si-a.rrp").filter(QRegularExpression("^    \\[x\\] a  = 5\\.43")).isEmpty());
    EXPECT_FALSE(FileExists(WorkFolder + "si-none.rrp"));
}

TEST(WholeFitBatch, AFitWhoseFiguresAreDoubtfulSaysWhyOnStandardErrorAndTheMacroSucceeds)
{
    // The silicon of the second pattern has its lines as no crystal has them: B below zero.
    ASSERT_FALSE(LoadSGTables(true));
    const QStringList patterns{WritePattern("si-a.xy", 0), WritePattern("si-rough.xy", 0, 20, 100, -2)};
    SaveLines(UserFolder + "two.lst", patterns);
    ControlFile file;
    file.Model = test::SiliconSetup(5.433F, 0, 0);
    // B is flagged for refinement and allowed below zero, so that the fit can follow the -2 of the
    // second pattern.
    file.Model.Phases[0].Rec.PhaseParam[OverallB].Flag = true;
    file.Model.Global.OptNegB = true;
    SaveControlFile(DataFileName("si.wpf", "wpf"), file);
    SaveLines(MacroFileName(7),
              {"[MACRO] Refine", "[DELAY] 0, 1, 0, 0", "[10017] two.lst", "[10141] si", "[10142] *.RRP", "[END]"});
    const Ending ending = RunKelo({"/s", "/m=7", "/yes"});
    EXPECT_EQ(ending.Status, 0) << ending.Errors.toStdString();
    // Exactly one line for two patterns, naming the second, means that the first, computed with B
    // at 0, raised no such doubt.
    const QStringList doubts = ending.Errors.split('\n').filter("Refined Below Zero");
    ASSERT_EQ(doubts.size(), 1) << ending.Errors.toStdString();
    EXPECT_TRUE(doubts[0].contains("[Silicon]")) << doubts[0].toStdString();
    EXPECT_TRUE(doubts[0].contains("si-rough.xy")) << "the pattern is named";
    EXPECT_EQ(ReadLines(WorkFolder + "si-rough.rrp").filter("Refined Below Zero").size(), 1);
    EXPECT_TRUE(ReadLines(WorkFolder + "si-a.rrp").filter("Refined Below Zero").isEmpty());
}

} // namespace
} // namespace kelo

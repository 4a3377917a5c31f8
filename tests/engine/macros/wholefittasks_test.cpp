#include "engine/core/folders.h"
#include "engine/macros/runner.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/structurelessphase.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfmodels.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "support/engine/flatscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>

namespace kelo {
namespace {

/// A pattern of silicon over that range, as the current one, with that overall temperature factor.
void InstallSilicon(const QString& name, double start = 20, double end = 100, double step = 0.02, float b = 0)
{
    WPFModel model = test::SiliconSetup(5.43088F, 0, 3e6F);
    SetParam(model.Phases[0].Rec.PhaseParam[OverallB], b);
    WPFData data = test::PatternOf(model, {}, start, end, step);
    test::AddNoise(data);
    Pattern scan;
    scan.FileName = name;
    scan.StartAngle = static_cast<float>(data.Start);
    scan.StepSize = static_cast<float>(data.Step);
    for (double y : data.Counts)
        scan.Counts.push_back(static_cast<int>(y));
    scan.UpdateExtent();
    InstallPattern(scan);
}

/// Silicon from its structure, to be refined from a cell that is a little too large; with its overall temperature
/// factor refined too when asked, and negative temperature factors allowed as the fitting window has them at first
/// unless `negativeB` says.
void SaveSiliconControl(bool overallB = false, std::optional<bool> negativeB = {})
{
    ControlFile file;
    file.Model = test::SiliconSetup(5.433F, 0, 0);
    file.Model.Phases[0].Rec.PhaseParam[OverallB].Flag = overallB;
    file.Model.Global.OptNegB = negativeB.value_or(overallB);
    SaveControlFile(DataFileName("si.wpf", "wpf"), file);
}

TEST(WholeFitTasks, AMacroRefinesFromAControlFileAndFilesBothReports)
{
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("silicon.xy");
    SaveSiliconControl();
    const ScopedPdfPrinter printer("wholefit");
    RunMacro({"[10141] si", "[10142] *.RRP", "[10146] *.XML", "[10143]", "[10144]"});
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
    EXPECT_NEAR(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, 5.43088, 2e-4);

    const QStringList report = ReadLines(WorkFolder + "silicon.rrp");
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(report.contains("PROC: [si.wpf]")) << "the control file by its name";
    EXPECT_EQ(report.filter(QRegularExpression("^    \\[x\\] a  = 5\\.43")).size(), 1U)
        << report.join('\n').toStdString();
    EXPECT_EQ(report.filter(QRegularExpression("^Fitting (Converged|Halted) at Iteration \\d+, Round \\d+: R=")).size(),
              1U);
    const QString xml = ReadText(WorkFolder + "silicon.xml");
    EXPECT_TRUE(xml.contains("WPF-Report")) << xml.left(400).toStdString();
    for (const char* element :
         {"<WholePatternFittingControls>", "<GlobalRefinementParameters>", "<UnitCell System=\"Cubic\">",
          "<AsymmetryAtoms N=\"1\">", "<ZO id=\"Zero Offset of Goniometer - 2Theta\""})
        EXPECT_TRUE(xml.contains(element)) << element << '\n' << xml.toStdString();
    EXPECT_EQ(printer.Pages(), 1) << "each summary is one page, and the file holds the last";
    EXPECT_TRUE(LastWPFResult.Log.contains("Print [Lattice Constants]")) << "the log notes the print commands";
    EXPECT_TRUE(LastWPFResult.Log.contains("Print [Quantitative Results]"));
    const Table lattice = WholeFitSummaryTable(LastWPFResult, WholeFitSummary::LatticeConstants);
    ASSERT_EQ(lattice.RowCount(), 1);
    EXPECT_TRUE(lattice.Row(1).Cells[2].startsWith("5.43")) << lattice.Row(1).Cells[2].toStdString();
}

TEST(WholeFitTasks, ARefinementThatCannotRunEndsTheMacroAndNamesThePattern)
{
    // No line of silicon lies between 30 and 45 degrees.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("lineless.xy", 30, 45);
    SaveSiliconControl();
    RunMacro({"[10141] si", "[10142] *.RRP"});
    EXPECT_EQ(LastWPFResult.End, WPFEnd::TooFewLines);
    const QStringList said = User().Messages.filter("Unable to Refine [Insufficient Reflections in Fitting Range]");
    ASSERT_EQ(said.size(), 1) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(said[0].endsWith("\n" + CurrentScan.Path())) << said[0].toStdString();
    EXPECT_EQ(User().LastStatus(), "Cancel of Task Macro [Test]");
    EXPECT_FALSE(FileExists(WorkFolder + "lineless.rrp")) << "its report is not written";
}

TEST(WholeFitTasks, AFitWhoseFiguresAreDoubtfulGoesOnAndSaysWhyWithThePatternAndInItsReport)
{
    // Silicon's atoms left a temperature factor below zero: no crystal has it. With negative temperature factors
    // not allowed, its bound holds it at zero where the counts would take it below.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("rough.xy", 20, 100, 0.02, -2);
    for (const auto& [negativeB, doubt] :
         {std::pair{true, "Refined Below Zero"}, std::pair{false, "Held at Zero by Its Bound"}}) {
        SCOPED_TRACE(doubt);
        const ScopedPdfPrinter printer(negativeB ? "wholefit-doubtful" : "wholefit-held");
        SaveSiliconControl(true, negativeB);
        User().Messages.clear();
        RunMacro({"[10141] si", "[10142] *.RRP", "[10146] *.XML", "[10144]"});
        EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]") << "the fit stands";
        ASSERT_FALSE(LastWPFResult.Doubts.isEmpty()) << qPrintable(LastWPFResult.Message);
        const QStringList said = User().Messages.filter(doubt);
        ASSERT_EQ(said.size(), 1) << User().Messages.join('\n').toStdString();
        EXPECT_TRUE(said[0].startsWith(LastWPFResult.Message + "\n[Silicon]")) << said[0].toStdString();
        EXPECT_TRUE(said[0].endsWith("\n" + CurrentScan.Path())) << said[0].toStdString();
        const QStringList report = ReadLines(WorkFolder + "rough.rrp");
        EXPECT_EQ(report.filter(doubt).size(), 1) << report.join('\n').toStdString();
        EXPECT_TRUE(ReadText(WorkFolder + "rough.xml").contains(doubt));
        EXPECT_EQ(printer.Pages(), 1) << "the printed summary, whose note carries the doubt";
    }

    // The same pattern refined again as the counts have it, without the silicon's own B: no doubt is left.
    User().Messages.clear();
    SaveSiliconControl(true, true);
    InstallSilicon("rough.xy", 20, 100, 0.02, 0);
    RunMacro({"[10141] si", "[10142] *.RRP", "[10146] *.XML"});
    EXPECT_TRUE(LastWPFResult.Doubts.isEmpty()) << qPrintable(LastWPFResult.Doubts.join('\n'));
    for (const QString& kept : {ReadText(WorkFolder + "rough.rrp"), ReadText(WorkFolder + "rough.xml")})
        EXPECT_FALSE(kept.contains("Below Zero") || kept.contains("Held at Zero")) << kept.toStdString();
}

TEST(WholeFitTasks, AMacroRunSaysWhatTheWindowWarnsOfAfterARefinement)
{
    // Silicon's overall temperature factor goes from 0 to about -5 without the theta-compensating slit: the window
    // asks to verify the slit option, and so does the macro, with the pattern.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("cold.xy", 20, 100, 0.02, -5);
    SaveSiliconControl(true);
    RunMacro({"[10141] si"});
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]") << "the fit stands";
    const QStringList said = User().Messages.filter("Overall Temperature Factor (TF) Too Low - Verify Slit Option!");
    ASSERT_EQ(said.size(), 1) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(LastWPFResult.Message + "\n")) << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith("\n" + CurrentScan.Path())) << said[0].toStdString();
    const QString warning = "Overall Temperature Factor (TF) Too Low - Verify Slit Option!";
    EXPECT_TRUE(CurrentWPFModel.Notes.split('\n').contains(warning)) << CurrentWPFModel.Notes.toStdString();

    // With the window's warning messages off, it shows none, and its notes still take the warning.
    RegWrite("User", "LID", WPFDisplay::Default & ~WPFDisplay::WarningMessages);
    InstallSilicon("quiet.xy", 20, 100, 0.02, -5);
    CurrentWPFModel.Notes.clear();
    RunTaskMacro();
    EXPECT_EQ(User().Messages.filter("Verify Slit Option").size(), 1) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(CurrentWPFModel.Notes.split('\n').contains(warning)) << CurrentWPFModel.Notes.toStdString();
    RegWrite("User", "LID", WPFDisplay::Default);

    // A sound refinement says nothing.
    const qsizetype before = User().Messages.size();
    InstallSilicon("sound.xy");
    SaveSiliconControl();
    RunTaskMacro();
    EXPECT_EQ(User().Messages.size(), before) << User().Messages.join('\n').toStdString();
}

TEST(WholeFitTasks, AMacroSaysThatTheRangeReachesBeyondTheLinesOfAStructurelessPhase)
{
    // Silicon as a list of lines up to 80 degrees, refined to 100 as the window left the model: the window warns
    // before its rounds, in a message while it shows its warnings, else in its notes; and so does a macro.
    ASSERT_FALSE(LoadSGTables(true));
    const QString warning = "Warning: d-I List Limited to 80.1(deg) in Structureless Phases.";
    struct Case {
        quint32 Flags;
        int Said;
        bool Noted;
    };
    for (const Case& c :
         {Case{WPFDisplay::Default, 1, false}, Case{WPFDisplay::Default & ~WPFDisplay::WarningMessages, 0, true}}) {
        RegWrite("User", "LID", c.Flags);
        InstallSilicon("listed.xy");
        WPFModel model = test::SiliconSetup(5.433F, 0, 0);
        ASSERT_NE(ConvertToStructureless(model, CurrentWPFData(), {}, 0), nullptr);
        model.Phases[0].Model.MaxRef2T = 80;
        model.Global.From2T = 20;
        model.Global.To2T = 100;
        CurrentWPFModel = model;
        const qsizetype before = User().Messages.filter(warning).size();
        RunMacro({"[10141]"});
        const QStringList said = User().Messages.filter(warning);
        ASSERT_EQ(said.size() - before, c.Said) << User().Messages.join('\n').toStdString();
        if (c.Said > 0) {
            EXPECT_EQ(said.back(), warning + '\n' + CurrentScan.Path());
        }
        EXPECT_EQ(CurrentWPFModel.Notes.split('\n').contains(warning), c.Noted) << CurrentWPFModel.Notes.toStdString();
        // The reports and prints of the fit say it too.
        EXPECT_EQ(LastWPFResult.UnsoundSigns.value(0), warning);
    }
    RegWrite("User", "LID", WPFDisplay::Default);

    // A range within the lines says nothing of them; nor does one that passes only the end of the pattern, as a range
    // left by a longer pattern, with the structure's lines or with those of a list that reaches the pattern's end.
    struct Within {
        const char* File;
        double End;
        bool Structureless;
        float To;
    };
    for (const Within& c : {Within{"within.xy", 100, true, 90}, Within{"short.xy", 80, false, 100},
                            Within{"shortlisted.xy", 80, true, 100}}) {
        InstallSilicon(c.File, 20, c.End);
        WPFModel model = test::SiliconSetup(5.433F, 0, 0);
        if (c.Structureless) {
            ASSERT_NE(ConvertToStructureless(model, CurrentWPFData(), {}, 0), nullptr);
            model.Phases[0].Model.MaxRef2T = std::max(model.Phases[0].Model.MaxRef2T, float(c.End));
        }
        model.Global.From2T = 20;
        model.Global.To2T = c.To;
        CurrentWPFModel = model;
        const qsizetype before = User().Messages.size();
        RunMacro({"[10141]"});
        EXPECT_TRUE(User().Messages.mid(before).filter("d-I List Limited").isEmpty())
            << c.File << ": " << User().Messages.join('\n').toStdString();
        EXPECT_FALSE(CurrentWPFModel.Notes.contains("d-I List Limited")) << c.File;
        EXPECT_TRUE(LastWPFResult.UnsoundSigns.filter("d-I List Limited").isEmpty()) << c.File;
    }
}

// A control file whose range the pattern does not hold refines the whole pattern, as the set-up takes it, which the run
// says with both ranges, and so it does of a range within the pattern narrower than 5 degrees; one whose range passes
// the pattern's end only, and ends with its points, says nothing, and so does one whose range ends at 0, which is the
// pattern's end.
TEST(WholeFitTasks, AControlFileOfARangeBeyondThePatternSaysTheRangeRefined)
{
    ASSERT_FALSE(LoadSGTables(true));
    struct Case {
        float From, To;
        const char* Said;
    };
    for (const auto& [from, to, expected] :
         {Case{70, 100,
               "The Range 70°-100° of the Whole Pattern Fit Lies Beyond the Pattern [low.xy] - Refined over "
               "20°-60°"},
          Case{50, 53,
               "The Range 50°-53° of the Whole Pattern Fit Is Narrower Than 5° Within the Pattern [low.xy] - "
               "Refined over 20°-60°"},
          // From beyond the pattern's end to its end.
          Case{70, 0,
               "The Range 70°-0° of the Whole Pattern Fit Lies Beyond the Pattern [low.xy] - Refined over 20°-60°"},
          Case{40, 100, ""}, Case{20, 0, ""}}) {
        SCOPED_TRACE(from);
        InstallSilicon("low.xy", 20, 60);
        ControlFile file;
        file.Model = test::SiliconSetup(5.433F, 0, 0);
        file.Model.Global.From2T = from;
        file.Model.Global.To2T = to;
        SaveControlFile(DataFileName("si.wpf", "wpf"), file);
        const qsizetype before = User().Messages.size();
        RunMacro({"[10141] si"});
        const QStringList said = User().Messages.mid(before).filter("of the Whole Pattern Fit");
        if (*expected) {
            ASSERT_EQ(said.size(), 2) << User().Messages.join('\n').toStdString(); // as it runs, and at its end
            EXPECT_TRUE(said[0].startsWith(expected)) << said[0].toStdString();
            EXPECT_NEAR(CurrentWPFModel.Global.From2T, 20, 0.01);
            EXPECT_NEAR(CurrentWPFModel.Global.To2T, 60, 0.01);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
            EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
        }
    }
}

TEST(WholeFitTasks, AMacroTakesTheCoarserStepThatItsTipOffersAsTheWindowDoes)
{
    // 0.005 degree over 24 degrees is more than 4001 steps: the tip offers 0.02, and a macro answers Yes.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("fine.xy", 24, 48, 0.005);
    SaveSiliconControl();
    RunMacro({"[10141] si"});
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
    EXPECT_FLOAT_EQ(CurrentScan.StepSize, 0.02F);
    EXPECT_NEAR(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, 5.43088, 2e-4);

    // With the warning messages off the tip only goes to the log, and the step stays.
    InstallSilicon("fine2.xy", 24, 48, 0.005);
    RegWrite("User", "LID", WPFDisplay::Default & ~WPFDisplay::WarningMessages);
    RunTaskMacro();
    EXPECT_FLOAT_EQ(CurrentScan.StepSize, 0.005F);
    EXPECT_FALSE(LastWPFResult.Log.filter("Tip: You can speed up refinement").isEmpty()) << "the tip is in the log";
}

TEST(WholeFitTasks, AMacroRefinesWithTheOptionsSavedFromTheWindow)
{
    // The cell of the control file is a little too large: the fit takes a few iterations to converge to half an ESD.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("strict.xy");
    SaveSiliconControl();
    RunMacro({"[10141] si"});
    ASSERT_EQ(LastWPFResult.End, WPFEnd::Converged) << qPrintable(LastWPFResult.Message);
    const int strict = LastWPFResult.Iterations;
    ASSERT_GT(strict, 1);

    // The window saved a convergence of a hundred ESDs: the first shift is as good as converged.
    RegWrite("User", "EPS", "100");
    InstallSilicon("loose.xy");
    RunTaskMacro();
    EXPECT_EQ(LastWPFResult.End, WPFEnd::Converged) << qPrintable(LastWPFResult.Message);
    EXPECT_LT(LastWPFResult.Iterations, strict);
}

TEST(WholeFitTasks, AFitThatHaltsSaysSoInItsLogAndReportsAndNamesWhatDidNotConverge)
{
    // A convergence of a millionth of an ESD is more than the iterations of a round reach.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("halted.xy");
    ControlFile file;
    file.Model = test::SiliconSetup(5.433F, 0, 0);
    file.Model.Phases[0].Rec.PhaseParam[OverallB].Flag = true;
    file.Model.Global.OptNegB = true;
    file.Model.Global.OptToConvergence = false;
    SaveControlFile(DataFileName("si.wpf", "wpf"), file);
    RegWrite("User", "EPS", "0.0000000001");
    RunMacro({"[10141] si", "[10142] *.RRP", "[10146] *.XML"});
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]") << "its figures stand";
    ASSERT_EQ(LastWPFResult.End, WPFEnd::Halted) << qPrintable(LastWPFResult.Message);
    ASSERT_FALSE(LastWPFResult.Unconverged.empty());
    // Halted at its minimum, with no doubt of its figures, it leaves no note: the end line and the reports say it.
    ASSERT_TRUE(LastWPFResult.HaltedAtMinimum);
    EXPECT_TRUE(User().Messages.filter("Fitting Halted").isEmpty()) << User().Messages.join('\n').toStdString();
    const qsizetype unconverged = qsizetype(LastWPFResult.Unconverged.size());
    // The log lists them under the correlation matrix, before its end line.
    const QStringList& log = LastWPFResult.Log;
    const qsizetype at = log.indexOf("Correlation Matrix:");
    ASSERT_GE(at, 0) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QRegularExpression("^    EPS +- ")).size(), unconverged);
    EXPECT_LT(at, log.indexOf(QRegularExpression("Fitting Halted at Iteration \\d+.*")));

    // The text report two to a line, the XML as EPS elements among the correlation coefficients.
    const QString report = ReadText(WorkFolder + "halted.rrp");
    EXPECT_TRUE(report.contains(QRegularExpression("\nFitting Halted at Iteration \\d+, Round \\d+: R=")))
        << report.toStdString();
    EXPECT_EQ(report.count(QRegularExpression("[ |]EPS +- ")), unconverged) << report.toStdString();
    const QString xml = ReadText(WorkFolder + "halted.xml");
    const QString coefficients =
        xml.section("<CorrelationCoefficients id=\"CC\">", 1).section("</CorrelationCoefficients>", 0, 0);
    EXPECT_EQ(coefficients.count("<EPS id="), unconverged) << xml.toStdString();
}

TEST(WholeFitTasks, AControlFileOfAFixedBackgroundRefinesOverTheCurveOfThisPattern)
{
    // The set-up keeps its background fixed to the pattern's curve: a pattern without one gets it sampled, as the
    // window samples it on loading the file, and is not fitted over no background at all.
    ASSERT_FALSE(LoadSGTables(true));
    InstallSilicon("bare.xy");
    ASSERT_FALSE(HasBackground());
    ControlFile file;
    file.Model = test::SiliconSetup(5.433F, 0, 0);
    file.Model.Global.BackPoly = false;
    file.Model.Global.BackCoef[0].Flag = false;
    SaveControlFile(DataFileName("fixed.wpf", "wpf"), file);
    RunMacro({"[10141] fixed"});
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
    EXPECT_TRUE(HasBackground());
    EXPECT_GT(*std::ranges::max_element(BackgroundCurve), 40) << "not lowered below the counts of about 60";
    EXPECT_LT(LastWPFResult.GoodnessOfFit, 3) << qPrintable(LastWPFResult.Message);
    EXPECT_TRUE(LastWPFResult.Doubts.isEmpty()) << LastWPFResult.Doubts.join('\n').toStdString();
}

TEST(WholeFitTasks, AMissingControlFileLeavesTheStepUndone)
{
    InstallPattern(LevelScan("empty.xy", 20, 0.02F, 1000, 10));
    RunMacro({"[10141] nothing"});
    EXPECT_FALSE(User().Messages.filter("nothing.wpf").isEmpty()) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(LastWPFResult.Pattern.Calc.empty()) << "nothing refined";
}

} // namespace
} // namespace kelo

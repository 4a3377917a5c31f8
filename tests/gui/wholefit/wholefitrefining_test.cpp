/*
 * Drives the whole-pattern fitting window through simulated clicks, typing, drops, menu choices
 * and scripted answers, then compares what its controls show with the engine state behind them.
 * That state is global: CurrentWPFModel is the model being edited, LastWPFResult holds the last
 * refinement with its log, and option values go through the registry under "User". Each test first
 * skips itself when the shared data is absent, then loads a pattern and opens the window before it
 * adds phases or scans. References into the global model follow later changes, while copies are
 * taken as the "before" state, so the two must not be exchanged. Changes made behind the window's
 * back are announced with Notify, and Settle lets the window catch up before it is read.
 */
#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/overlays/scanlist.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/support/teststructures.h"
#include "engine/surface/style.h"
#include "engine/surface/twips.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "gui/core/inputgate.h"
#include "gui/core/secondinstance.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitcontrols.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/printing.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace kelo {
namespace {

// Runs the window through three openings. The first changes options and closes, which writes them
// to the registry; the second checks the divider; the third checks the notes height and the
// options together. The boxes for the difference pattern and the parameter shifts start checked,
// so one click turns them off, while the boxes for weighting and negative scales start unchecked
// and are turned on.
TEST(xWhole, KeepsItsOptionsFromOneOpeningToTheNext)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(Find<QCheckBox>("oList(2)").isChecked());
    Click("oList(2)");  // LS weighting in 1 / Sqr(I)
    Click("oList(22)"); // background in R
    Click("oList(16)"); // no difference pattern
    Click("oList(5)");  // negative scale factors
    Click("oList(17)"); // no parameter shifts
    Shoot("xWhole-options");
    // Checked before closing, because the click has to reach the model at once and not only the
    // registry when the window closes.
    EXPECT_TRUE(CurrentWPFModel.Global.OptNegScale);
    // The thresholds keep their ranges: a number beyond gives way to the default.
    Type("txtEPS(2)", "12");
    // A value out of range is replaced by the default and not by the nearest limit: "12" becomes
    // "1.0". The valid "2.5" typed next is the one expected in the registry under DLC, and the
    // "0.25" of the neighbouring box under EPS.
    EXPECT_EQ(TextOf("txtEPS(2)"), "1.0");
    Type("txtEPS(2)", "2.5");
    Type("txtEPS(1)", "0.25");
    Type("tBack(0)", "5");
    Click("cLock(0)");
    // The locked-background warning is given on entering tab 1, so the test first goes to tab 0 to
    // be sure that the next call really changes the page.
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    EXPECT_TRUE(User().Statuses.contains("Warning: Background Refinement Model is Locked."));
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    // The divider beside the options, dragged to the right, keeps its place.
    const auto optionSplit = [] { return Find<QTabWidget>("Tabs").widget(0)->findChild<QSplitter*>(); };
    QSplitterHandle& handle = *optionSplit()->handle(1);
    const int before = optionSplit()->sizes().value(0);
    // The drag needs all three events: a splitter handle moves its divider only between a press
    // and a release. The release repeats the offset of 60 pixels so that the divider ends where
    // the move left it.
    QTest::mousePress(&handle, Qt::LeftButton, {}, handle.rect().center());
    QTest::mouseMove(&handle, handle.rect().center() + QPoint(60, 0));
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.rect().center() + QPoint(60, 0));
    Settle();
    const int dragged = optionSplit()->sizes().value(0);
    // Half of the 60 pixels is enough to pass, which leaves room for minimum widths and rounding.
    // What matters is that the width differs clearly from the starting one; otherwise an opening
    // with the default width would look like a remembered one.
    ASSERT_GT(dragged, before + 30);
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    // The width is kept in twips and not in pixels, so the expected number is converted in the
    // same way as the stored one. The way back rounds again, which is why the reopened window is
    // compared with a tolerance of one pixel.
    EXPECT_EQ(RegReadInt("User", "FMW", 0), ToInt(ToTwips(dragged)));
    EXPECT_EQ(RegRead("User", "NLH"), "900") << "the notes as high as at first";
    // The second field is the order 5 typed into tBack(0). It is expected to return in that box at
    // the end of the test because the background was locked before closing.
    EXPECT_EQ(RegRead("User", "BGR"), "1|5|1|1");
    EXPECT_EQ(RegRead("User", "WGT"), "1");
    EXPECT_EQ(RegRead("User", "NSF"), "1");
    EXPECT_EQ(RegRead("User", "DLC"), "2.5");
    EXPECT_EQ(RegRead("User", "EPS"), "0.25");
    // LID holds several display switches as bits. Only the bit of the parameter shifts is tested,
    // so other switches may change their defaults without disturbing this line.
    EXPECT_EQ(RegReadInt("User", "LID", 0) & WPFDisplay::ParameterShift, 0);

    ShowWindow(WindowId::xWhole);
    Settle();
    EXPECT_NEAR(optionSplit()->sizes().value(0), dragged, 1);
    // The notes above the log are as high as they were kept, though their page was not on top at the opening.
    CloseWindow(WindowId::xWhole);
    Settle();
    // Written while the window is closed, because closing stores the current height under the same
    // name and would overwrite the 1500. The next opening then has to read this value.
    RegWrite("User", "NLH", "1500");
    ShowWindow(WindowId::xWhole);
    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    Settle();
    EXPECT_NEAR(Find<QTabWidget>("Tabs").widget(3)->findChild<QSplitter*>()->sizes().value(0), ToPixels(1500), 1);
    EXPECT_TRUE(Find<QCheckBox>("oList(2)").isChecked());
    EXPECT_TRUE(Find<QCheckBox>("oList(22)").isChecked());
    EXPECT_FALSE(Find<QCheckBox>("oList(16)").isChecked());
    EXPECT_FALSE(Find<QCheckBox>("oList(17)").isChecked());
    EXPECT_TRUE(Find<QCheckBox>("oList(5)").isChecked());
    EXPECT_EQ(TextOf("txtEPS(2)"), "2.5");
    EXPECT_TRUE(CurrentWPFModel.Global.OptWeightSqrt);
    EXPECT_EQ(TextOf("tBack(0)"), "5") << "a locked background keeps its order";
}

// Checks that one doubt reaches every place a user may read: the closing message, the message
// list, the model's notes and the end of the report. The phase put in wrongly makes the model miss
// lines of the pattern, and its cell drifts as the fit tries to reach them.
TEST(xWhole, AFitWhoseModelMissesThePatternSaysSoInItsWarningAndNotes)
{
    // A round-robin mixture of corundum, zincite and fluorite fitted with hematite in place of zincite.
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/hematite.cif"),
                                 SharedData("structures/fluorite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    // Emptied after the phases are added, so that the count of exactly one below is about messages
    // of the refinement alone.
    User().Messages.clear();
    Click("DoWPF(8)");
    ASSERT_FALSE(LastWPFResult.Doubts.isEmpty()) << qPrintable(LastWPFResult.Message);
    EXPECT_TRUE(LastWPFResult.Message.endsWith(", but Its Figures Are Doubtful")) << qPrintable(LastWPFResult.Message);
    const QString doubt = LastWPFResult.Doubts.front();
    EXPECT_TRUE(doubt.contains("the Model Misses")) << qPrintable(doubt);
    EXPECT_EQ(User().Messages.filter(doubt).size(), 1) << qPrintable(User().Messages.join('\n'));
    // The notes may hold carriage returns. They are removed before splitting, since a line ending
    // in one would not equal the plain doubt text, and contains on a list of strings compares
    // whole entries.
    EXPECT_TRUE(QString(CurrentWPFModel.Notes).remove('\r').split('\n').contains(doubt))
        << "a line of its own, after the warning on hematite's cell: " << qPrintable(CurrentWPFModel.Notes);
    // The report and the printed page say what the window warned of, the drifted cell before the doubts.
    const QStringList signs = LastWPFResult.UnsoundSigns.filter("Lattice Constant (LC) Drifts More Than");
    ASSERT_EQ(signs.size(), 1) << qPrintable(LastWPFResult.UnsoundSigns.join('\n'));
    EXPECT_TRUE(signs.front().contains("Hematite")) << qPrintable(signs.front());
    EXPECT_TRUE(QString(CurrentWPFModel.Notes).remove('\r').split('\n').contains(signs.front()));
    const QStringList report = WholeFitReportLines(LastWPFResult, QString(), 0, nullptr, {});
    // The tail of the report is cut by the lengths of both lists. With one sign and one doubt, for
    // example, mid starts two lines before the end, and the sign must come first. A line added
    // after them in the report would make this comparison fail.
    EXPECT_EQ(report.mid(report.size() - LastWPFResult.Doubts.size() - LastWPFResult.UnsoundSigns.size()),
              LastWPFResult.UnsoundSigns + LastWPFResult.Doubts);
    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    Shoot("xWhole-doubtful-fit");
}

// Follows the K-alpha-2 switch in two ways: by the user's own click, which must be fully
// reversible, and by a change of anode, which also takes away the refine flag of the extra width.
TEST(xWhole, TheKAlpha2LinesCanBeLeftOutOfTheFit)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    ASSERT_TRUE(IsEnabled("oList(0)")) << "a pattern of an anode with K-alpha-2";
    EXPECT_TRUE(Find<QCheckBox>("oList(0)").isChecked());
    EXPECT_TRUE(IsEnabled("cZero(5)(0)"));
    // A copy of the agreement with the doublet. Leaving the lines out must change it, and putting
    // them back must restore the same number, which shows that the profile is calculated again
    // from unchanged parameters.
    const float r = CurrentWPFModel.Global.RFactor;
    Click("oList(0)");
    EXPECT_FALSE(CurrentWPFData().Ka2Lines);
    EXPECT_NE(CurrentWPFModel.Global.RFactor, r) << "the profile without K-alpha-2";
    EXPECT_FALSE(IsEnabled("cZero(5)(0)")) << "no width of lines that are left out";
    EXPECT_FALSE(IsEnabled("cMisc(7)"));
    Click("oList(0)");
    EXPECT_TRUE(CurrentWPFData().Ka2Lines);
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.RFactor, r);

    // An anode of one wavelength has no K-alpha-2 lines: the extra width is no longer refined, nor counted, and does
    // not come back flagged with the doublet.
    Click("cZero(5)(0)");
    ASSERT_TRUE(CurrentWPFModel.Global.GlobalParam[Ka2Broadening].Flag);
    // Counted while the extra width is flagged, so that the status bar must show exactly one less
    // once the anode has no doublet. If 12 parameters were counted here, the bar would have to
    // read "P=11".
    const int flagged = CountRefinedParams(CurrentWPFModel, 0);
    const int anode = PlotState.AnodeIndex;
    SetAnode(UserAnode);
    Settle();
    EXPECT_FALSE(CurrentWPFModel.Global.GlobalParam[Ka2Broadening].Flag);
    EXPECT_EQ(TextOf("HelloBar(2)"), "P=" + QString::number(flagged - 1));
    // Putting the first anode back enables the box again but leaves it unchecked: the flag was
    // cleared for good and not merely hidden while the doublet was absent.
    SetAnode(anode);
    Settle();
    EXPECT_TRUE(IsEnabled("cZero(5)(0)"));
    EXPECT_FALSE(Find<QCheckBox>("cZero(5)(0)").isChecked());
}

// The monochromator term has no effect without the correction, so choosing that entry must clear
// its flag, disable both of its controls and return the parameter count to what it was before the
// term was flagged.
TEST(xWhole, WithoutALorentzPolarisationFactorTheMonochromatorTermIsNoParameter)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ASSERT_TRUE(IsEnabled("cZero(4)(0)"));
    const QString before = TextOf("HelloBar(2)");
    Click("cZero(4)(0)");
    ASSERT_TRUE(CurrentWPFModel.Global.GlobalParam[Monochromator].Flag);
    EXPECT_NE(TextOf("HelloBar(2)"), before);

    Pick("cList", "Omit LP Correction");
    EXPECT_FALSE(CurrentWPFModel.Global.GlobalParam[Monochromator].Flag);
    for (const char* control : {"cZero(4)(0)", "tZero(4)(0)"})
        EXPECT_FALSE(IsEnabled(control)) << control;
    EXPECT_EQ(TextOf("HelloBar(2)"), before);
    // A flag that a control file brings is not counted either.
    CurrentWPFModel.Global.GlobalParam[Monochromator].Flag = true;
    EXPECT_EQ("P=" + QString::number(CountRefinedParams(CurrentWPFModel, 0)), before);

    Pick("cList", "Diffractometer LP");
    EXPECT_TRUE(IsEnabled("cZero(4)(0)"));
}

// Covers both settings of the two options for new patterns. With them on, the background values
// and the scales are made again, while refine flags and rounds stay; with them off, the next
// pattern keeps the numbers exactly.
TEST(xWhole, ANewPatternGetsABackgroundAndScalesOfItsOwnAsTheOptionsAsk)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_TRUE(Find<QCheckBox>("oList(20)").isChecked());
    ASSERT_TRUE(Find<QCheckBox>("oList(21)").isChecked());
    Click("oList(0)"); // no K-alpha-2 for this pattern
    // The background as the user set it up: c-1 not refined, from the second round.
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ASSERT_TRUE(Find<QCheckBox>("cBack(1)").isChecked());
    Click("cBack(1)");
    Type("tBack(1)", "2");
    // A full copy of the model, since the load below changes CurrentWPFModel in place. The
    // assertions after it make sure that there is a scale to replace and that the user's changes
    // to flag and round arrived.
    const WPFModel before = CurrentWPFModel;
    ASSERT_GT(before.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0);
    // The box cBack(1) belongs to entry 9 of BackCoef, the coefficient the window calls c-1. Entry
    // 0 takes its round from tBack(1), so the coefficients and the boxes are not numbered alike.
    ASSERT_FALSE(before.Global.BackCoef[9].Flag);
    ASSERT_EQ(before.Global.BackCoef[0].Round, 2);

    ASSERT_TRUE(LoadPatternFile({.Path = WritePatternF()}));
    Settle();
    EXPECT_TRUE(WPFKa2On) << "the new pattern's own K-alpha-2";
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    EXPECT_NE(g.BackCoef[0].Value, before.Global.BackCoef[0].Value) << "the new background";
    // Start has to move together with Value: the new background is where the refinement begins, so
    // neither may remain from the pattern before.
    EXPECT_EQ(g.BackCoef[0].Start, g.BackCoef[0].Value);
    for (int c = 0; c < BackCoefCount; ++c) {
        EXPECT_EQ(g.BackCoef[c].Flag, before.Global.BackCoef[c].Flag) << "the flags stay, " << c;
        EXPECT_EQ(g.BackCoef[c].Round, before.Global.BackCoef[c].Round) << c;
    }
    EXPECT_GT(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0) << "estimated afresh from the pattern";
    EXPECT_TRUE(LastWPFResult.Log.contains(LogMenuCommand(Str::Initialize, Str::InitScales)))
        << "the scales start again as the Initialize menu starts them";

    // Without the options the next pattern keeps them.
    Click("oList(20)");
    Click("oList(21)");
    Click("DoWPF(7)");
    const WPFModel kept = CurrentWPFModel;
    ASSERT_TRUE(LoadPatternFile({.Path = WritePatternF("g.dif", 0.1)}));
    Settle();
    // Compared for exact equality, not with a tolerance, because the values must be left untouched
    // and not estimated again to something close.
    EXPECT_EQ(CurrentWPFModel.Global.BackCoef[0].Value, kept.Global.BackCoef[0].Value);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value,
              kept.Phases[0].Rec.PhaseParam[ScaleFactor].Value);
}

// After a fit of the mixture, the same three phases are put on a pattern of corundum alone. The
// scales must be estimated from the new pattern and the weight fractions follow them.
TEST(xWhole, ANewPatternShowsTheWeightFractionsOfItsOwnScales)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif"),
                                 SharedData("structures/fluorite.cif")});
    Click("DoWPF(8)");
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    // Establishes the starting point: below 0.7 here and above 0.9 at the end cannot be met by the
    // same set of fractions, so passing both shows that the weights were worked out again.
    ASSERT_LT(CurrentWPFModel.Phases[0].Rec.WtFraction, 0.7) << "about 55 % corundum in the mixture";
    ASSERT_TRUE(LoadPatternFile({.Path = CopyOfSharedData("patterns/iucr/corundum.xy")}));
    Settle();
    // A phase that is missing from the new pattern still needs a scale above zero, and the loop
    // checks this for the two phases the corundum pattern lacks as well.
    for (const WPFPhase& phase : CurrentWPFModel.Phases)
        EXPECT_GT(phase.Rec.PhaseParam[ScaleFactor].Value, 0) << qPrintable(phase.Model.Name);
    EXPECT_GT(CurrentWPFModel.Phases[0].Rec.WtFraction, 0.9) << "the corundum pattern's, not the mixture's";
}

// A label normally asks for the width of its text, which could push the window wider. The message
// is placed straight in the result and announced as a fit change, so no refinement is needed to
// reach this case.
TEST(xWhole, ALongClosingMessageShowsWhatFitsAndLeavesTheWindowItsWidth)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    QWidget& window = *Find<QLabel>("CycleLine").window();
    const int width = window.width();
    // The text is 17 + 400 = 417 characters without a break in its long part, so wrapping at a
    // space cannot make it fit. The tooltip must still carry the whole of it.
    LastWPFResult.Message = QString("Unable to Refine ") + QString(400, 'x');
    Notify(Changed::Fits);
    Settle();
    EXPECT_EQ(window.width(), width);
    EXPECT_EQ(Find<QLabel>("CycleLine").toolTip(), LastWPFResult.Message);
}

// Three patterns follow one another: without, with and without a weight file. The box for external
// weights must track the pattern that is loaded now, and neither the saved option nor the choice
// made for the pattern before may carry over.
TEST(xWhole, ASecondPatternIsTakenInAsNewDataWithItsOwnWeightsAndTitle)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    // The external weights saved on for an earlier pattern are off for one without a weight file.
    RegWrite("User", "WIP", "1");
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(CurrentWPFModel.Global.OptFileWeights);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    EXPECT_FALSE(IsEnabled("cWght")) << "the pattern has no weight file";
    const QString first = CurrentWPFModel.Title;

    // A pattern with a weight file beside it: the external weights may be chosen.
    const QString weighted = WritePatternF("w.dif");
    // The weight file shares the base name of the pattern, w.dif and w.wgt, and must be on disk
    // before the load, since its presence decides whether the box can be chosen.
    QFile weights(WorkFolder + "w.wgt");
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    weights.write("1\r\n");
    weights.close();
    ASSERT_TRUE(LoadPatternFile({.Path = weighted}));
    Settle();
    EXPECT_EQ(CurrentWPFModel.Title, "Pattern F") << "the new pattern's title, not " << first.toStdString();
    ASSERT_TRUE(IsEnabled("cWght"));
    Click("cWght");
    EXPECT_TRUE(CurrentWPFModel.Global.OptFileWeights);

    // The next one has none: the box is off and cannot be chosen.
    ASSERT_TRUE(LoadPatternFile({.Path = WritePatternF("g.dif", 0.1)}));
    Settle();
    EXPECT_FALSE(IsEnabled("cWght"));
    EXPECT_FALSE(Find<QCheckBox>("cWght").isChecked());
    EXPECT_FALSE(CurrentWPFModel.Global.OptFileWeights);
}

// A pattern is recognised as new by more than its name. Here the name and the counts stay the same
// and only the file date moves on by 60 seconds, as when a simulation is repeated.
TEST(xWhole, APatternMadeAgainUnderTheSameNameIsNewDataToo)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    Click("DoWPF(7)");
    ASSERT_GT(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0);
    const QString started = LogMenuCommand(Str::Initialize, Str::InitScales);
    // The log runs on through the session and already holds entries of this kind or may do so.
    // Counting before and after, with a difference of exactly one, also shows that the scales are
    // not started twice for one pattern.
    const qsizetype before = LastWPFResult.Log.count(started);
    Pattern again = CurrentScan;
    again.FileDate = again.FileDate.addSecs(60);
    InstallSimulation(again);
    Settle();
    EXPECT_EQ(LastWPFResult.Log.count(started), before + 1) << "the scales start again";
}

// Goes from the empty window to one with a phase and then through settings that begin parameters
// again: another FWHM function starts the widths anew, and a specimen correction starts the scales
// anew. The two corrections exclude each other.
TEST(xWhole, OneSpecimenCorrectionAtATimeStartsTheScalesAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_EQ(TextOf("HelloBar(1)"), "0 Phase(s)");
    Shoot("xWhole-empty");
    // Without a phase nothing can be saved, printed, reported or removed, and no specimen absorbs.
    for (const char* control : {"DoWPF(2)", "DoWPF(11)", "DoWPF(12)", "DoPhase(7)", "DoPhase(6)", "UseOK(2)",
                                "tZero(0)(0)", "cZero(1)(0)", "cFilm(0)", "tFilm(1)", "cMisc(3)"})
        EXPECT_FALSE(IsEnabled(control)) << control;
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_FALSE(Find<QWidget>("Frames(0)").isVisible()) << "no phase parameters";
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    EXPECT_TRUE(Find<QWidget>("Frames(0)").isVisible());
    for (const char* control : {"DoWPF(2)", "DoWPF(12)", "DoPhase(7)", "UseOK(2)", "tZero(0)(0)", "cZero(1)(0)",
                                "cFilm(0)", "tFilm(1)", "cMisc(3)"})
        EXPECT_TRUE(IsEnabled(control)) << control;
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Phase(s)");
    EXPECT_EQ(TextOf("HelloBar(2)"), "P=" + QString::number(CountRefinedParams(CurrentWPFModel, 0)));
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    // Another FWHM function starts the phase's widths again.
    SetParam(CurrentWPFModel.Phases[0].Rec.FWHMParam[0], 0.3F);
    const bool caglioti = g.OptCaglioti;
    Click("Caglioti");
    EXPECT_NE(g.OptCaglioti, caglioti);
    EXPECT_FLOAT_EQ(CurrentWPFModel.Phases[0].Rec.FWHMParam[0].Value, SeededWidth(0)) << "from the peaks";
    // Makes the line before it meaningful: were the seeded width equal to the default, a reset to
    // the default would pass as a width taken from the peaks.
    EXPECT_NE(SeededWidth(0), DefaultFWHM);
    EXPECT_EQ(Find<QCheckBox>("oList(10)").isChecked(), g.OptCaglioti) << "one option in two places";
    EXPECT_FALSE(IsEnabled("cWght")) << "no weight file beside the pattern";
    // The value 2 exceeds the limit and the radius falls to 0, not to the limit of 1. The valid
    // 0.5 typed next is stored as it is.
    Type("tFilm(0)", "2");
    EXPECT_EQ(g.SampleRadius[0], 0) << "at most 1 mm";
    Type("tFilm(0)", "0.5");
    EXPECT_FLOAT_EQ(g.SampleRadius[0], 0.5F);
    // Copied before the correction is switched on. The corrected scale must be positive and
    // different, which together rule out both a scale merely cleared and one left as it was.
    const float scale = CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value;
    Click("cFilm(0)");
    EXPECT_TRUE(g.SampleShape[0]);
    const float corrected = CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value;
    EXPECT_GT(corrected, 0) << "estimated again";
    EXPECT_NE(corrected, scale);
    Click("cFilm(1)");
    EXPECT_TRUE(g.SampleShape[1]);
    EXPECT_FALSE(g.SampleShape[0]) << "one correction at a time";
    EXPECT_FALSE(Find<QCheckBox>("cFilm(0)").isChecked());
    Shoot("xWhole-specimen");
}

// Works on hump 3 while the others have no kind, which shows that the one set of boxes edits the
// hump chosen in txtAPC(2). Choosing a kind enables the boxes and seeds the position and height.
TEST(xWhole, AnAmorphousHumpStartsFromThePatternAndKeepsItsLimits)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(IsEnabled("tAmorp(2)(0)")) << "no kind";
    EXPECT_FALSE(IsEnabled("Labels(4)"));
    // The humps are numbered from 0, and the typed 3 is used directly as the index: the kind goes
    // to AmorphShape[3]. The height is read from AmorphParam[16] and the fraction from
    // AmorphParam[18], so a shift in that numbering shows up here.
    Type("txtAPC(2)", "3");
    Pick("qList", "Amorphous Profile = pseudo-Voigt");
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    EXPECT_EQ(g.AmorphShape[3], AmorphKind::PseudoVoigt);
    ASSERT_TRUE(IsEnabled("tAmorp(2)(0)"));
    EXPECT_TRUE(IsEnabled("Labels(4)"));
    EXPECT_EQ(TextOf("Labels(4)"), "#");
    EXPECT_EQ(TextOf("tAmorp(0)(0)"), "22.0");
    EXPECT_GE(g.AmorphParam[16].Value, 10) << "the height of the pattern there";
    EXPECT_TRUE(Find<QCheckBox>("cAmorp(3)(0)").isChecked());
    // Unlike the thresholds on the options page, this entry is brought to its limit: 1.7 is stored
    // as 1 and not replaced by a default.
    Type("tAmorp(3)(0)", "1.7");
    EXPECT_FLOAT_EQ(g.AmorphParam[18].Value, 1) << "a Lorentzian fraction at most 1";
    // Going back to hump 0 must disable the boxes again, because they reflect the hump now chosen
    // and not the last one that was given a kind.
    Type("txtAPC(2)", "0");
    EXPECT_FALSE(IsEnabled("tAmorp(2)(0)")) << "hump 0 has no kind";
    Shoot("xWhole-amorphous");
}

// A phase made from an overlay needs the indices of its lines to work with a cell. The refusal is
// written to the model's notes with the file name, and no partly built phase may stay behind.
TEST(xWhole, RefusesAnOverlayWithoutIndexedLines)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(IsEnabled("DoPhase(2)")) << "no overlay selected";
    OverlayRec& overlay = RefOverlay.Add();
    overlay.FileName = "quartz.dif";
    // The line has a d-spacing, a position and an intensity but no indices, which is the one thing
    // that makes the overlay unfit here.
    overlay.Lines = {{.D = 4.26F, .TwoTheta = 20.86F, .Intensity = 22}};
    // Overlays are counted from 1, so this selects the one just added. The notification then lets
    // the window enable the button that was disabled without a selection.
    OverlayIndex = 1;
    Notify(Changed::Overlays);
    Click("DoPhase(2)");
    EXPECT_TRUE(CurrentWPFModel.Phases.empty());
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("[quartz.dif] Not Added Due to Missing HKL's in d-I List!"))
        << CurrentWPFModel.Notes.toStdString();
}

// Locking takes the flags as they stand, with f1 switched off by hand. The next phase must get
// that set and not the usual defaults, and the f0 flag is checked too, since a lock that cleared
// all flags would otherwise pass.
TEST(xWhole, ALockedPhaseModelGivesTheNextPhaseItsFlags)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_TRUE(Find<QCheckBox>("cUVW(1)(0)").isChecked());
    Click("cUVW(1)(0)");
    Click("cLock(1)");
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_FALSE(CurrentWPFModel.Phases[1].Rec.FWHMParam[1].Flag) << "as locked, not the default";
    EXPECT_TRUE(CurrentWPFModel.Phases[1].Rec.FWHMParam[0].Flag);
    // The answer is queued before the click because closing with phases in the model asks a
    // question, and the dialog would otherwise have no scripted reply. The first test closes an
    // empty model and needs none.
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_TRUE(RegRead("User", "PSF").startsWith("1|1|1|0|")) << RegRead("User", "PSF").toStdString();
}

// Uses three flags whose locked state is the opposite of their usual one, so a restart that took
// the defaults would be seen. The same lock is then followed through the Initialize menu, a closed
// and reopened window, and a cleared dialog.
TEST(xWhole, TheTermsThatStartAgainTakeTheFlagsOfALockedPhaseModel)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    WPFGlobalRec& g = CurrentWPFModel.Global;
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(1);
    ASSERT_FALSE(g.GlobalParam[ZeroOffset].Flag);
    ASSERT_TRUE(g.GlobalParam[Displacement].Flag);
    ASSERT_TRUE(g.SkewParam[0].Flag);
    // Locked with ZO refined, SD and s0 not; then the other way round.
    const auto flip = [] {
        for (const char* box : {"cZero(0)(0)", "cZero(1)(0)", "cSKW(0)(0)"})
            Click(box);
    };
    flip();
    tabs.setCurrentIndex(2);
    Click("cLock(1)");
    tabs.setCurrentIndex(1);
    flip();
    ASSERT_FALSE(g.GlobalParam[ZeroOffset].Flag);
    Type("tSKW(0)(0)", "0.2");
    ASSERT_FLOAT_EQ(g.SkewParam[0].Value, 0.2F);
    // The start value must differ from the 0.2 just typed, or the later comparison would hold even
    // if the skewness were never reset.
    ASSERT_NE(SimSettings.Skewness, 0.2F);

    const auto initialize = [](const char* item) {
        Click("DoWPF(10)");
        Choose(item);
    };
    // Only the profile terms may follow the lock at this point: s0 goes off, while SD stays on
    // because it is an instrument term. The second menu choice then brings ZO on and SD off, so
    // the two groups are shown to be separate.
    initialize("optInit(4)"); // the profile parameters
    EXPECT_FALSE(g.SkewParam[0].Flag) << "as locked";
    EXPECT_FLOAT_EQ(g.SkewParam[0].Value, SimSettings.Skewness) << "the start value of the profile functions";
    EXPECT_TRUE(g.SkewParam[1].Flag);
    EXPECT_TRUE(g.GlobalParam[Displacement].Flag) << "only the profile terms start again";
    initialize("optInit(3)"); // the instrument terms
    EXPECT_TRUE(g.GlobalParam[ZeroOffset].Flag) << "as locked";
    EXPECT_FALSE(g.GlobalParam[Displacement].Flag) << "as locked, though a phase exists";
    EXPECT_TRUE(Find<QCheckBox>("cZero(0)(0)").isChecked());

    // The lock is kept with the options, and a new window starts its model with its flags.
    flip();
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    ShowWindow(WindowId::xWhole);
    EXPECT_TRUE(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Flag);
    EXPECT_FALSE(CurrentWPFModel.Global.GlobalParam[Displacement].Flag);
    EXPECT_FALSE(CurrentWPFModel.Global.SkewParam[0].Flag);

    // Clearing the dialog keeps the instrument terms, and so the flags that the lock gave them.
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    // A copy of the whole array, because clearing the dialog works on the model it comes from. ZO
    // is asserted as flagged first, so the comparison includes a flag that differs from the
    // default.
    const auto before = CurrentWPFModel.Global.GlobalParam;
    ASSERT_TRUE(before[ZeroOffset].Flag);
    User().Answers = {Answer::No};
    Click("DoWPF(10)");
    Choose("optInit(11)");
    EXPECT_TRUE(CurrentWPFModel.Phases.empty());
    for (int i = 0; i < RefinableGlobals; ++i)
        EXPECT_EQ(CurrentWPFModel.Global.GlobalParam[i].Flag, before[i].Flag) << "instrument term " << i;
}

// The scale of a scan component lives in two places, the component of the model and the record of
// the overlay on the plot. The test changes it from the window, from the main window's side and by
// refinement, and expects both to agree each time.
TEST(xWhole, AnOverlaidScanTakesPartWithItsOwnScale)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(IsEnabled("cScan"));
    // The overlay is a copy of the pattern itself, which gives the refinement a known answer: with
    // no other component, the scale that reproduces the pattern is 1.
    AddOverlaidScan(CurrentScan);
    Notify(Changed::Scans);
    Settle();
    ASSERT_EQ(CurrentWPFModel.OverlayPhases.Count(), 1);
    ASSERT_TRUE(IsEnabled("cScan"));
    EXPECT_FALSE(IsEnabled("txtOSF(0)")) << "not included";
    // The open list of scans shows the caption under the mouse on the status line.
    auto& scans = Find<QComboBox>("sList");
    scans.showPopup();
    Settle();
    QTest::keyClick(scans.view(), Qt::Key_Home);
    Settle();
    EXPECT_EQ(User().LastStatus(), PatternCaption(2).trimmed());
    scans.hidePopup();
    Settle();
    Click("cScan");
    ASSERT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag);
    Type("txtOSF(0)", "0.5");
    // Pattern records count the main pattern as 1, so the first overlay is record 2, while its
    // component is entry 0 of OverlayPhases.
    EXPECT_FLOAT_EQ(PatternRecs(2).ScanScale, 0.5F) << "the overlay is drawn at that scale";
    // A scale that the main window gives the overlay is the component's scale too.
    PatternRecs(2).ScanScale = 0.7F;
    Notify(Changed::Scans);
    Settle();
    EXPECT_FLOAT_EQ(CurrentWPFModel.OverlayPhases[0].PatternScale.Value, 0.7F);
    // Start follows Value, so that a later refinement begins at the scale the user sees. The
    // inclusion flag must survive, since only the scale was changed.
    EXPECT_FLOAT_EQ(CurrentWPFModel.OverlayPhases[0].PatternScale.Start, 0.7F);
    EXPECT_EQ(TextOf("txtOSF(0)"), "0.7");
    EXPECT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag) << "still included";
    Click("DoWPF(8)");
    // Either ending is accepted, because the test is about the refined scale and not about how the
    // iterations came to an end.
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << LastWPFResult.Message.toStdString();
    const WPFParamRec& refined = CurrentWPFModel.OverlayPhases[0].PatternScale;
    EXPECT_NEAR(refined.Value, 1, 0.05) << "the pattern is itself";
    // The overlay is drawn at its refined scale, which keeps its ESD.
    EXPECT_FLOAT_EQ(PatternRecs(2).ScanScale, refined.Value);
    EXPECT_GT(refined.Variance, 0);
}

// A scan component is made for its scan: where the overlaid scans change places, or the pattern changes places with one
// of them, the components start again for the scans now overlaid, as when a scan is added or removed, and no scan takes
// over the inclusion, RIR and weight that were given to another.
TEST(xWhole, TheScanComponentsStartAgainWhenTheOverlaidScansChangePlaces)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    // Both scans carry the same counts and differ by file name alone, so the components can be
    // matched to their scans only through the identity of the scan and not through its data.
    for (const QString name : {"quartz.xy", "calcite.xy"}) {
        Pattern scan = CurrentScan;
        scan.FileName = name;
        AddOverlaidScan(std::move(scan));
    }
    Notify(Changed::Scans);
    Settle();
    ASSERT_EQ(CurrentWPFModel.OverlayPhases.Count(), 2);
    // Marks the first component with an inclusion and an RIR, the settings that must not pass to
    // another scan. It is called again before the swap, because the restart before it has wiped
    // them.
    const auto givenToTheFirst = [] {
        Click("cScan");
        Type("txtOSF(1)", "3");
        ASSERT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag);
    };
    // Two components must still be there, and neither may keep a flag or an RIR, wherever the
    // marked scan has moved to. The text passed in tells which step failed.
    const auto startedAgain = [](const char* after) {
        ASSERT_EQ(CurrentWPFModel.OverlayPhases.Count(), 2) << after;
        for (const OverlayPhaseRec& scan : CurrentWPFModel.OverlayPhases) {
            EXPECT_FALSE(scan.PatternScale.Flag) << after;
            EXPECT_EQ(scan.RIR, 0) << after;
        }
        EXPECT_FALSE(Find<QCheckBox>("cScan").isChecked()) << after;
    };

    givenToTheFirst();
    // Calcite was added second and is therefore record 3. Moving it to 2 puts quartz behind it,
    // and the settings made for quartz would now sit on calcite if the components were matched by
    // place.
    PlotState.ActiveScan = 3;
    ASSERT_TRUE(MoveActiveScan(2));
    Settle();
    ASSERT_EQ(PatternRecs(2).FileName, "calcite.xy");
    startedAgain("calcite moved before quartz");

    // The pattern swapped with an overlaid scan: the components are of other scans again.
    PlotState.ActiveScan = 2;
    givenToTheFirst();
    // Record 2 is calcite after the move, so it becomes the main pattern and the former main
    // pattern takes its place among the overlays. The count stays at two, so a check of the count
    // alone would miss the change.
    SwapScan();
    Settle();
    ASSERT_EQ(CurrentScan.FileName, "calcite.xy");
    startedAgain("the pattern swapped with calcite");

    // A scale that the main window gives a scan is still followed, and the inclusion stays.
    Click("cScan");
    PatternRecs(2).ScanScale = 0.7F;
    Notify(Changed::Scans);
    Settle();
    EXPECT_FLOAT_EQ(CurrentWPFModel.OverlayPhases[0].PatternScale.Value, 0.7F);
    EXPECT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag);
    // A title typed for a scan leaves it the same scan.
    ApplyScanEdit(2, ScanColumn::Title, "Quartz standard");
    Settle();
    EXPECT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag);
}

// Follows the weights in both directions: first they are worked out from a scale and an RIR, then,
// with known weights switched on, they become input and the RIR follows from them.
TEST(xWhole, AnOverlaidScansRirGivesTheWeightsAndAKnownWeightIsTypedInPercent)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    AddOverlaidScan(CurrentScan);
    Notify(Changed::Scans);
    Settle();
    ASSERT_EQ(CurrentWPFModel.OverlayPhases.Count(), 1);
    // A reference to the live component, so the checks below see each typed value. It holds only
    // while the overlaid scans stay as they are, since a change among them makes the components
    // anew.
    const OverlayPhaseRec& scan = CurrentWPFModel.OverlayPhases[0];
    Click("cScan");
    ASSERT_TRUE(scan.PatternScale.Flag);
    Type("txtOSF(0)", "0.5");
    EXPECT_FALSE(IsEnabled("txtOSF(2)")) << "the weights are not known";

    // A larger RIR of the scan gives it less of the mixture.
    Type("txtOSF(1)", "1");
    const float weight = scan.WtFraction;
    ASSERT_GT(weight, 0);
    // One phase and one scan make up the whole mixture, so their fractions add to 1. The tolerance
    // of 0.0001 covers single-precision rounding.
    EXPECT_NEAR(weight + CurrentWPFModel.Phases[0].Rec.WtFraction, 1, 1e-4);
    Type("txtOSF(1)", "3");
    EXPECT_FLOAT_EQ(scan.RIR, 3);
    EXPECT_LT(scan.WtFraction, weight);

    // With the RIRs from known weights, the scan's weight is typed in percent.
    ASSERT_TRUE(IsEnabled("cMisc(10)"));
    Click("cMisc(10)");
    ASSERT_TRUE(IsEnabled("txtOSF(2)"));
    Type("txtOSF(2)", "25");
    // The model keeps fractions while the box works in percent: "25" is stored as 0.25 and shown
    // again as "25.00%".
    EXPECT_FLOAT_EQ(scan.WtFraction, 0.25F);
    EXPECT_EQ(TextOf("txtOSF(2)"), "25.00%");
    Shoot("xWhole-overlaid-scan");
}

// Uses a phase of lines with free intensities to test the listing's cells: which of them toggle a
// flag, which do nothing, and how a width is typed into the box over its column. Several of the
// clicks must have no effect, and these matter as much as the others.
TEST(xWhole, TheReflectionListingHoldsLinesAndTakesATypedWidth)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(HandOverLab6Cell());
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Click("cMisc(6)"); // individual widths
    // Sets the largest individual width to 1.5, which later limits the 12 typed for one line.
    Type("txtAll(8)", "1.5");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.MaxFWHM, 1.5F);
    Click("DoWPF(7)"); // the lines and their groups of widths
    Click("DoPhase(4)");
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
    ASSERT_TRUE(phase.Rec.LineIntensityOn);
    ASSERT_GT(phase.Model.StrongLine, 0);
    const Table& shown = Find<TableView>("uList").Shown();
    ASSERT_EQ(shown.RowCount(), 10);
    // " #", the index columns, 2-theta, d, I, its ESD, I(r) and the difference, then the FWHM and its ESD.
    int intensity = 0;
    while (intensity < shown.ColumnCount() && !shown.Columns[std::size_t(intensity)].Caption.startsWith("I("))
        ++intensity;
    const int width = intensity + 4;
    ASSERT_LT(width, shown.ColumnCount());
    ASSERT_EQ(shown.Columns[std::size_t(width)].Caption, "FWHM");

    // Reflection k lies on line k of the phase; the strongest one cannot be held.
    const int strong = phase.Model.StrongLine;
    // Any line but the strongest will do, so the first is taken, or the second if the first is the
    // strongest. Rows count from 1 here, whereas ColumnOf returns a list from 0, hence the "- 1"
    // wherever a cell is read.
    const int other = strong == 1 ? 2 : 1;
    const QString strongCell = ColumnOf("uList", intensity)[strong - 1];
    DoubleClickCell("uList", strong, intensity);
    EXPECT_EQ(ColumnOf("uList", intensity)[strong - 1], strongCell);
    ClickRow("uList", other);
    EXPECT_EQ(User().LastStatus(), "DblClick to Toggle Refinement Flag (*)");
    // FirstAtom is the offset just before the phase's lines, so line k is found at FirstAtom + k.
    // The reference stays on the live entry, and each double click below can be checked through
    // it.
    const PhaseRefLineRec& line = CurrentWPFModel.RefLines[phase.Rec.FirstAtom + other];
    const bool heldBefore = line.FixedI;
    DoubleClickCell("uList", other, intensity + 1); // the cell after the intensity belongs to it
    EXPECT_NE(line.FixedI, heldBefore);
    EXPECT_EQ(ColumnOf("uList", intensity)[other - 1].startsWith("*"), line.FixedI);
    DoubleClickCell("uList", other, 2); // an index cell: nothing
    EXPECT_NE(line.FixedI, heldBefore);

    // The width of a line: held by a double click, typed into the box that its heading opens.
    const WPFParamRec& entry = phase.Rec.IFW[FindFWSlot(phase.Rec, other)];
    const bool widthHeld = entry.Flag;
    DoubleClickCell("uList", other, width);
    EXPECT_NE(entry.Flag, widthHeld);
    EXPECT_EQ(ColumnOf("uList", width)[other - 1].startsWith("*"), entry.Flag);
    ClickRow("uList", other);
    ClickHeading("uList", 1); // another heading opens nothing
    EXPECT_FALSE(Find<QLineEdit>("EditBox").isVisible());
    const double rBefore = CurrentWPFModel.Global.RFactor;
    // A made-up variance serves as a marker. Storing a width clears the variance, so if it is
    // still there after Return, the unchanged text was not written back.
    CurrentWPFModel.Phases[0].Rec.IFW[FindFWSlot(phase.Rec, other)].Variance = 0.0004F;
    const float widthBefore = entry.Value;
    ClickHeading("uList", width);
    auto& box = Find<QLineEdit>("EditBox");
    ASSERT_TRUE(box.isVisible());
    EXPECT_LE(box.geometry().right(), Find<TableView>("uList").width());
    EXPECT_LE(box.height(), 2 * Find<TableView>("uList").horizontalHeader()->height()) << "over the heading";
    QTest::keyClick(&box, Qt::Key_Return); // left unchanged: nothing stored
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(entry.Value, widthBefore);
    EXPECT_FLOAT_EQ(entry.Variance, 0.0004F);
    ClickHeading("uList", width);
    ASSERT_TRUE(box.isVisible());
    box.selectAll();
    // Typed over the selected text, so the entry is "12" and not an addition to the old width. It
    // is cut to the 1.5 set above, and its variance goes to 0 because a typed value has no error
    // from a refinement.
    QTest::keyClicks(&box, "12");
    Shoot("xWhole-widthbox");
    QTest::keyClick(&box, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FLOAT_EQ(entry.Value, 1.5F) << "no wider than the largest individual width";
    EXPECT_EQ(entry.Variance, 0);
    EXPECT_NE(CurrentWPFModel.Global.RFactor, rBefore) << "the profile follows the width";
    // A refined width is shown with a leading star. It is cut off only when the flag is set, so
    // that the rest can be compared with the plain formatted number in either state.
    EXPECT_EQ(ColumnOf("uList", width)[other - 1].mid(entry.Flag ? 1 : 0), FormatFWHM(1.5F));

    // Ctrl+C copies the listing with the phase's title.
    Press("uList", "Ctrl+C");
    EXPECT_TRUE(QApplication::clipboard()->text().contains(Find<TableView>("pList").Shown().Row(1).Cells[0]));
}

// Takes one phase through a refinement of individual widths, hands the result to the user file,
// and then starts its profile and instrument terms again.
TEST(xWhole, APhaseRefinesTheWidthsOfItsLinesOneByOne)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/fluorite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    ASSERT_TRUE(IsEnabled("cUVW(1)(0)"));
    ASSERT_TRUE(Find<QCheckBox>("cUVW(1)(0)").isChecked());
    Click("cMisc(6)");
    EXPECT_TRUE(CurrentWPFModel.Phases[0].Rec.WidthMode);
    for (const char* box : {"cUVW(1)(0)", "cUVW(2)(0)"}) {
        EXPECT_FALSE(IsEnabled(box)) << "the individual widths take the place of f1 and f2";
        EXPECT_FALSE(Find<QCheckBox>(box).isChecked()) << box;
    }
    // The boxes are unchecked only on the screen: the flag underneath is kept so that f1 can be
    // refined again once individual widths are switched off.
    EXPECT_TRUE(CurrentWPFModel.Phases[0].Rec.FWHMParam[1].Flag) << "the flag of f1 stays";
    auto& tabs = Find<QTabWidget>("Tabs");
    const int shown = tabs.currentIndex();
    tabs.setCurrentIndex(2);
    Shoot("xWhole-individual-widths");
    tabs.setCurrentIndex(shown);
    Click("DoWPF(8)");
    const WPFPhaseRec& r = CurrentWPFModel.Phases[0].Rec;
    ASSERT_TRUE(r.WidthMode) << "at most 32 lines";
    ASSERT_GT(r.IFWCount, 5);
    int refined = 0;
    // Slots with a variance above zero were really refined. Weak lines may have none, so the test
    // asks for more than three and not for all of them.
    for (int k = 0; k < r.IFWCount; ++k)
        refined += r.IFW[k].Variance > 0 ? 1 : 0;
    EXPECT_GT(refined, 3) << "the widths of the strong lines are refined";
    EXPECT_GT(Find<TableView>("eList").Shown().RowCount(), r.IFWCount);

    // The refined phase as a new entry of the user file, seen in the entry editor first.
    LoadPDFIndex();
    CurrentWPFModel.Notes = "cpd-1e ";
    const double a = r.CellLengths[0].Value;
    // Registered before the menu choice, because the entry editor holds up the caller until it is
    // closed. The steps run inside that dialog, and its OK button ends it. The cell length is
    // captured by value, so it is the refined one.
    InNextDialog([a] {
        EXPECT_TRUE(TextOf("UserPID").startsWith("Fluorite"));
        EXPECT_EQ(TextOf("UserCHM").remove(' '), "CaF2");
        EXPECT_NEAR(TextOf("cABC(0)").toDouble(), a, 2e-4) << "the refined cell";
        Shoot("xFile-fitted");
        Click("UserOK");
    });
    // Ensures that the run has left the first round, so that the "1" expected after the restart is
    // a real change.
    ASSERT_GT(LastWPFResult.CurrentRound, 2);
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    // The command is tried first from another tab, where it must be disabled. The menu stays open
    // after this look at it, and it has to be closed before the tab is changed and the menu opened
    // again.
    Click("DoWPF(12)");
    EXPECT_FALSE(QApplication::activePopupWidget()->findChild<QAction*>("optList(10)")->isEnabled())
        << "the phase of the Phase tab";
    QApplication::activePopupWidget()->close();
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Click("DoWPF(12)");
    Choose("optList(10)");
    EXPECT_TRUE(User().Statuses.filter(" Added to ").size() == 1) << User().Statuses.join('|').toStdString();

    // The profile parameters start again: the individual widths go, the width terms are the defaults.
    Click("DoWPF(10)");
    Choose("optInit(4)");
    // The reference r was taken before the menu choice and still refers to the phase in the model,
    // so it now shows the values after the restart.
    EXPECT_FALSE(r.WidthMode);
    EXPECT_FLOAT_EQ(r.FWHMParam[0].Value, SeededWidth(0)) << "the default, which the peaks then seed";
    EXPECT_EQ(r.FWHMParam[2].Value, 0);
    EXPECT_EQ(TextOf("txtAll(0)"), "1") << "the rounds start again";
    // An offset other than zero is planted first, so that the zero after the second menu choice
    // shows a reset.
    SetParam(CurrentWPFModel.Global.GlobalParam[ZeroOffset], 0.05F);
    Click("DoWPF(10)");
    Choose("optInit(3)");
    EXPECT_EQ(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Value, 0);
}

// Here the f0 box and the flag of the phase can differ. While individual widths are on, the box is
// not refreshed from the phase, and the lock reads the boxes. The two phases are given different
// f0 flags to tell the two sources apart.
TEST(xWhole, TheF0BoxKeepsItsStateWhileIndividualWidthsAreOnAndTheLockTakesTheBoxes)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/fluorite.cif")});
    // Refers to the vector itself and not to an element, so it stays valid when the third phase is
    // added and the elements may move.
    const auto& phases = CurrentWPFModel.Phases;
    ASSERT_EQ(phases.size(), 2U);
    const auto checked = [](const char* box) { return Find<QCheckBox>(box).isChecked(); };
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    // Turned off so that the click on f0 below reaches only the selected phase. Row 2 of the list
    // is entry 1 of the vector.
    Click("cMisc(0)"); // each phase keeps its own flags
    ClickRow("pList", 2);
    ASSERT_TRUE(checked("cUVW(0)(0)"));
    ASSERT_TRUE(phases[1].Rec.FWHMParam[1].Flag);
    Click("cMisc(6)");
    ASSERT_TRUE(phases[1].Rec.WidthMode);
    Click("cUVW(0)(0)");
    EXPECT_FALSE(phases[1].Rec.FWHMParam[0].Flag);
    EXPECT_TRUE(phases[0].Rec.FWHMParam[0].Flag) << "the all-phases switch is up";
    // The other phase shows its flag; back on the phase with individual widths the f0 box keeps that state.
    ClickRow("pList", 1);
    EXPECT_TRUE(checked("cUVW(0)(0)"));
    ClickRow("pList", 2);
    EXPECT_TRUE(checked("cUVW(0)(0)")) << "kept while individual widths are on";
    EXPECT_FALSE(phases[1].Rec.FWHMParam[0].Flag) << "the phase's own flag stays";
    EXPECT_FALSE(checked("cUVW(1)(0)"));
    // The lock takes the width terms as the boxes show them, and a new phase gets them.
    Click("cLock(1)");
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    ASSERT_EQ(phases.size(), 3U);
    // The box said yes and the flag of the selected phase said no; the new phase gets yes. This
    // line fails if the lock ever takes the flags from the phase.
    EXPECT_TRUE(phases[2].Rec.FWHMParam[0].Flag) << "f0 as its box showed it";
    EXPECT_FALSE(phases[2].Rec.FWHMParam[1].Flag) << "f1 unchecked while individual widths stood for it";
    EXPECT_FALSE(phases[2].Rec.FWHMParam[2].Flag);
    // Without individual widths the f0 box follows the phase's flag again.
    ClickRow("pList", 2);
    Click("cMisc(6)");
    ASSERT_FALSE(phases[1].Rec.WidthMode);
    EXPECT_FALSE(checked("cUVW(0)(0)"));
    EXPECT_TRUE(checked("cUVW(1)(0)"));
}

// Treats the R graph as a control: a double click refines, and a click with Ctrl brings back the
// parameters of the iteration under the mouse. The expected state is worked out from the stored
// states before the click, and the model is compared with it afterwards.
TEST(xWhole, TheRGraphRefinesOnADoubleClickAndPutsBackAnIterationOnCtrlClick)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    auto& graph = Find<QWidget>("PicBox");
    ASSERT_TRUE(graph.isVisible());
    QTest::mouseDClick(&graph, Qt::LeftButton, {}, graph.rect().center());
    Settle();
    const WPFResult& result = LastWPFResult;
    ASSERT_GT(result.States.size(), 3U) << "a double click refined";

    // The graph is laid out in twips and enlarged with the font, though never below its basic
    // size. The same box has to be worked out here, or a pixel would be taken for another
    // iteration.
    const double scale = std::max(1.0, graph.font().pointSizeF() / Font{}.Points);
    const QRectF box = WholeFitGraphBox(ToTwips(QSizeF(graph.size())), scale);
    const int count = int(result.RHistory.size());
    // The pixel of the point of the second accepted iteration.
    const int iteration = result.States[1].Iteration;
    double x = 0;
    // Finds the place of the point by asking the graph's own hit test at each pixel from the left,
    // and stops at the first that gives the wanted iteration. A result of 0 means that none was
    // found and fails the assertion below.
    for (int px = 0; px < graph.width(); ++px)
        if (RHistoryIterationAt(box, count, Medium::Screen, ToTwips(px)) == iteration) {
            x = px;
            break;
        }
    ASSERT_GT(x, 0);
    // Builds the expected model and round without touching the window. It is done before the click
    // so that the result is from the same history, and the optional is checked because an
    // iteration may have no stored state.
    const auto second = InstallParamState(result, CurrentWPFData(), {}, iteration);
    ASSERT_TRUE(second);
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, QPoint(int(x), graph.height() / 2));
    Settle();
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value,
              second->first.Phases[0].Rec.PhaseParam[ScaleFactor].Value);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(second->second)) << "the round of that iteration";

    // The states are kept in their file until the history begins again.
    const QString states = AddSlash(RefDbPaths.CsdFolder) + "kelo6.rvs";
    // A rough lower bound: four states, for instance, must take more than 400 bytes. It shows that
    // the file holds the states and not merely a header.
    EXPECT_GT(BytesOf(states).size(), qsizetype(result.States.size()) * 100);
    Click("DoWPF(10)");
    Choose("optInit(0)"); // all parameters
    EXPECT_FALSE(FileExists(states));
}

// Removes the flags of all parameters that would be refined, whatever the defaults are, and
// expects a message in place of a run.
TEST(xWhole, SaysWhenNothingIsFlagged)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    WPFModel& model = CurrentWPFModel;
    // The numbering is made once, before the loop. It counts from 1 and keeps its entries while
    // the flags are cleared, so no parameter is passed over as the number of flagged ones shrinks.
    ParamNumbering numbering = NumberParams(model);
    for (int i = 1; i <= numbering.NPT(); ++i)
        ParamOf(model, numbering.Desc[i]).Flag = false;
    Click("DoWPF(8)");
    EXPECT_EQ(User().LastMessage(), "There is no parameter to be refined!");
}

// Covers two ways to end a run early: a stop in the middle, which keeps the last accepted values
// and the starting round, and Ctrl with the button, which refines one round and moves the starting
// round on by one.
TEST(xWhole, KeepsTheLastAcceptedValuesOnStopAndRefinesOneRoundPerCtrlClick)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);

    // ESC during a run stops it; the model keeps what the last accepted iteration wrote back.
    const float scale = CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value;
    int cycles = 0;
    // Asks for the stop at the fourth notification during a run. Notifications outside a run are
    // not counted, since the first condition is tested before the counter moves. The counter
    // passes 4 only once, so the later runs in this test are not stopped.
    const Subscription stopper(Changed::Fits, [&cycles] {
        if (ProgressRunning() && ++cycles == 4)
            RequestStop(); // as ESC does
    });
    Click("DoWPF(8)");
    EXPECT_EQ(LastWPFResult.End, WPFEnd::Stopped);
    EXPECT_GT(LastWPFResult.Iterations, 0);
    // The window's model and the model in the result must be the same after a stop, and the
    // changed scale shows that this is the refined state and not the one before the run.
    EXPECT_EQ(CurrentWPFModel, LastWPFResult.Model);
    EXPECT_NE(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, scale);
    EXPECT_EQ(TextOf("txtAll(0)"), "1");

    Click("DoWPF(8)", Qt::ControlModifier);
    ASSERT_FALSE(LastWPFResult.RHistory.empty());
    for (const auto& [round, r] : LastWPFResult.RHistory)
        EXPECT_EQ(round, 1);
    EXPECT_EQ(TextOf("txtAll(0)"), "2") << "the next click goes on with round 2";
    Click("DoWPF(8)", Qt::ControlModifier);
    EXPECT_EQ(LastWPFResult.RHistory.back().first, 2);
    EXPECT_EQ(TextOf("txtAll(0)"), "3");
}

// After a run the starting round is the last one reached, so another click goes on from there. The
// rest of the test goes through edits that must leave that round alone, and ends with a new range,
// which must bring it back to 1.
TEST(xWhole, ARefinementLeavesTheStartingRoundAtTheRoundItReached)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    AddOverlaidScan(CurrentScan);
    Notify(Changed::Scans);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    const int last = LastRoundOf(CurrentWPFModel);
    ASSERT_GT(last, 1);
    EXPECT_EQ(TextOf("txtAll(0)"), "1");
    Click("DoWPF(8)");
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << qPrintable(LastWPFResult.Message);
    EXPECT_EQ(LastWPFResult.CurrentRound, last);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last)) << "the round that the refinement reached";
    // A copy, because the next run appends to the history in the result. It is needed to show that
    // the new history begins with exactly these entries.
    const std::vector<std::pair<int, double>> firstRun = LastWPFResult.RHistory;
    // The next refinement goes on in that round. The R graph that its printout and reports draw is the window's, from
    // the first run on.
    Click("DoWPF(8)");
    const std::vector<std::pair<int, double>>& history = LastWPFResult.RHistory;
    ASSERT_GT(history.size(), firstRun.size());
    EXPECT_TRUE(std::equal(firstRun.begin(), firstRun.end(), history.begin()));
    // The runs share one history. If the first left 12 entries and the second made 3 iterations,
    // there must be 15, with the last three all in the final round.
    EXPECT_EQ(int(history.size() - firstRun.size()), LastWPFResult.Iterations);
    for (auto entry = history.begin() + std::ptrdiff_t(firstRun.size()); entry != history.end(); ++entry)
        EXPECT_EQ(entry->first, last);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    // The round of a parameter and the kind of an amorphous hump leave the rounds where they are.
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(2);
    Type("rPOC(1)(0)", "7");
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[OverallB].Round, 7);
    Type("rABC", "6");
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Round, 6);
    tabs.setCurrentIndex(1);
    Type("rZero(0)(0)", "5");
    EXPECT_EQ(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Round, 5);
    Pick("qList", "Amorphous Profile = Pearson-VII");
    EXPECT_EQ(CurrentWPFModel.Global.AmorphShape[0], AmorphKind::PearsonVII);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    // Nor do the refine flags of the atoms, a switch of the phase or the flag of an overlaid scan.
    tabs.setCurrentIndex(2);
    ClickRow("pList", 1);
    Click("DoPhase(5)");
    const NumberedList<WPFAtomRec> before = CurrentWPFModel.AtomRefine;
    int row = 0;
    // The number of atom boxes in use depends on the structure, and some coordinates are fixed by
    // symmetry. The first enabled one of the ten is taken, and the assertion fails if there is
    // none.
    while (row < 10 && !IsEnabled("cAtom(" + QString::number(row) + ")"))
        ++row;
    ASSERT_LT(row, 10);
    Click("cAtom(" + QString::number(row) + ")");
    EXPECT_FALSE(CurrentWPFModel.AtomRefine == before) << "the atom's flag changed";
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    // A second copy, taken after the single flag was changed, so that the next button is judged
    // against the latest state. Compared with the first copy, the earlier change alone would
    // satisfy the check.
    const NumberedList<WPFAtomRec> flipped = CurrentWPFModel.AtomRefine;
    Click("FlipXYZ(0)");
    EXPECT_FALSE(CurrentWPFModel.AtomRefine == flipped) << "the flags of the atoms changed";
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    Click("DoPhase(5)");
    Click("cMisc(8)");
    EXPECT_TRUE(CurrentWPFModel.Phases[0].Rec.NoQuant);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    ASSERT_TRUE(IsEnabled("cScan"));
    Click("cScan");
    EXPECT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    // A new range makes the rounds start again.
    Type("txtAll(2)", "110");
    EXPECT_EQ(TextOf("txtAll(0)"), "1");
}

// Checks that options set in the window are those recorded with the refinement, including one
// turned off and one never touched. An option that belongs to one geometry must be cleared and
// disabled when another is chosen.
TEST(xWhole, TheOptionsOfTheListAndTheSwitchesGoIntoTheRefinement)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    const float scale = CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value;
    ASSERT_TRUE(IsEnabled("oList(1)"));
    // The slit opens with theta: the scale starts again from the pattern, larger for the weaker lines.
    Click("oList(1)");
    // The factor 1.5 asks for a clear rise and not just any difference, so a scale that changes
    // slightly for another reason does not pass.
    EXPECT_GT(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 1.5F * scale);
    Click("oList(14)"); // the background curve
    Click("oList(23)"); // the instrument's FWHM curve
    Click("oList(20)"); // no new background for a new pattern
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Click("cMisc(5)"); // the values and shifts go to the log
    EXPECT_FALSE(IsEnabled("cMisc(10)")) << "one phase and no scan give no RIRs";
    Click("DoWPF(8)");
    ASSERT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    // The states are indexed by the same numbers as the oList boxes: 1, 14 and 23 were turned on,
    // 20 was turned off, and 21 is still on by default.
    const WPFOptionStates& states = LastWPFResult.Options;
    EXPECT_TRUE(states[1]);
    EXPECT_TRUE(states[14]);
    EXPECT_TRUE(states[23]);
    EXPECT_FALSE(states[20]);
    EXPECT_TRUE(states[21]);
    // The lines are joined first because the pattern looks for a line break, four spaces and "SF",
    // followed by a value and its shift in angle brackets. The line break keeps it from matching
    // "SF" in the middle of a line.
    EXPECT_TRUE(LastWPFResult.Log.join('\n').contains(QRegularExpression(R"(\n    SF\s*= .+ <.+>)")))
        << LastWPFResult.Log.join('\n').left(3000).toStdString();

    // Another geometry has no such slit.
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Pick("cList", "Guinier Camera LP");
    EXPECT_FALSE(Find<QCheckBox>("oList(1)").isChecked());
    EXPECT_FALSE(IsEnabled("oList(1)"));
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Shoot("xWhole-moreoptions");
}

// Goes through the print menu with one phase, where the weight summaries are disabled, and with an
// added scan, where they are offered. The switch for the lattice ESDs is followed through to the
// registry and back.
TEST(xWhole, PrintsTheFourSummariesAndKeepsTheEsdSwitch)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    Click("DoWPF(8)");
    ASSERT_FALSE(LastWPFResult.Pattern.Calc.empty()) << LastWPFResult.Message.toStdString();
    Click("DoWPF(11)");
    // In the menu text a single "&" marks the shortcut letter and "&&" stands for a visible "&".
    // The log entry below has the plain form, "Size & Strain Analysis".
    EXPECT_EQ(TextOf("optPrnt(2)"), "&Size && Strain Analysis");
    EXPECT_EQ(TextOf("optPrnt(3)"), "&Unit Cell and Weight%");
    EXPECT_FALSE(IsEnabled("optPrnt(1)")) << "one phase has no weights to print";
    EXPECT_FALSE(IsEnabled("optPrnt(3)"));
    Choose("cMisc(4)"); // the ESDs under the lattice constants
    EXPECT_TRUE(WPFPrintLatticeEsd);
    // The pattern's text report, written before the refinement, is brought up to date by a print.
    const QString report = CompanionOutput("rrp");
    // Puts text in the report that no refinement could write, so that finding the phase name there
    // later proves that printing replaced the file.
    SaveBytes(report, "of no refinement");
    for (const QString item : {"optPrnt(0)", "optPrnt(2)"}) {
        // Character 8 of "optPrnt(0)" is the digit, which gives the names "wholefit-0" and
        // "wholefit-2". The printer lives for one pass of the loop, so the page count is that of a
        // single summary.
        const ScopedPdfPrinter printer("wholefit-" + item.mid(8, 1));
        Click("DoWPF(11)");
        Choose(item);
        EXPECT_EQ(printer.Pages(), 1) << item.toStdString();
    }
    EXPECT_TRUE(QString::fromLatin1(BytesOf(report)).contains("Corundum")) << BytesOf(report).left(300).toStdString();
    EXPECT_TRUE(LastWPFResult.Log.contains("Print [Size & Strain Analysis]"))
        << LastWPFResult.Log.join('\n').right(500).toStdString();
    // With an overlaid scan whose scale is refined there are weights to print, unless the phase is left out of them.
    AddOverlaidScan(CurrentScan);
    Notify(Changed::Scans);
    Settle();
    CurrentWPFModel.OverlayPhases[0].PatternScale.Flag = true;
    Click("DoWPF(8)");
    ASSERT_EQ(CountScanFits(LastWPFResult.Model), 1);
    Click("DoWPF(11)");
    EXPECT_TRUE(IsEnabled("optPrnt(1)"));
    EXPECT_TRUE(IsEnabled("optPrnt(3)"));
    QApplication::activePopupWidget()->close();
    // Changed in the model of the result and not in the one being edited. The menu has to go by
    // what was refined, as that is what it would print.
    LastWPFResult.Model.Phases[0].Rec.NoQuant = true;
    Click("DoWPF(11)");
    EXPECT_FALSE(IsEnabled("optPrnt(1)"));
    QApplication::activePopupWidget()->close();
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    Settle();
    EXPECT_EQ(RegRead("User", "ESD"), "1");
    // The variable outlives the window and would still be true from the menu choice. Set to false,
    // it can become true again only if the new opening reads the registry.
    WPFPrintLatticeEsd = false;
    ShowWindow(WindowId::xWhole);
    EXPECT_TRUE(WPFPrintLatticeEsd);
}

/// A model of other phases, whether the window opens again or the dialog is cleared, and the model on another pattern,
/// have nothing of the refinement before them to print, report or announce; the log of the session stays.
TEST(xWhole, ANewModelOffersNoPrintOrReportOfTheRefinementBeforeIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    // Leaves a refinement that can be printed and a closing line on the window. These are asserted
    // here because the checks further down expect both to vanish, which would mean nothing if they
    // had never been there.
    const auto refineCorundum = [] {
        ShowWindow(WindowId::xWhole);
        DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
        Click("DoWPF(8)");
        ASSERT_FALSE(LastWPFResult.Pattern.Calc.empty()) << LastWPFResult.Message.toStdString();
        ASSERT_TRUE(IsEnabled("DoWPF(11)"));
        ASSERT_TRUE(TextOf("CycleLine").contains("Fitting")) << TextOf("CycleLine").toStdString();
    };
    // Each entry pairs a label for failure messages with the steps that give the window a new
    // model. The entry that loads another pattern comes last, so the two before it both work on
    // the first pattern.
    const std::vector<std::pair<const char*, std::function<void()>>> newModels{
        {"opened again",
         [] {
             User().Answers = {Answer::No};
             Click("DoWPF(0)");
             Settle();
             ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
             ShowWindow(WindowId::xWhole);
         }},
        {"cleared",
         [] {
             User().Answers = {Answer::No};
             Click("DoWPF(10)");
             Choose("optInit(11)");
         }},
        // Its R and weights were of the pattern before, and a report would give them as this pattern's.
        {"on another pattern",
         [] { ASSERT_TRUE(LoadPatternFile({.Path = CopyOfSharedData("patterns/iucr/cpd-1b.xy")})); }},
    };
    for (const auto& [way, makeNew] : newModels) {
        SCOPED_TRACE(way);
        refineCorundum();
        // A copy of the session's log before the model is replaced. The new log may be longer, so
        // only its first entries, as many as there were, are compared.
        const QStringList log = LastWPFResult.Log;
        makeNew();
        Settle();
        // The new model is given a phase, so the print command is disabled for want of a
        // refinement and not because the model is empty.
        DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
        EXPECT_FALSE(IsEnabled("DoWPF(11)")) << "the print of another model's refinement";
        EXPECT_EQ(TextOf("CycleLine"), QString());
        Click("DoWPF(12)");
        EXPECT_FALSE(IsEnabled("optList(0)")) << "the report of another model's refinement";
        QApplication::activePopupWidget()->close();
        EXPECT_EQ(LastWPFResult.Log.mid(0, log.size()), log) << "the log of the session";
        // Closes the window at the end of each pass, since refineCorundum opens it at the start of
        // the next. The answer is queued again because the one before has been used.
        User().Answers = {Answer::No};
        Click("DoWPF(0)");
        Settle();
    }
}

/// The window keeps the refined model to start the next pattern from, but what it said of the fit was of the pattern
/// before: the agreement, the ESDs and the shifts go.
TEST(xWhole, AnotherPatternShowsNoAgreementEsdsOrShiftsOfTheFitBeforeIt)
{
    // The assertions before the second load make sure that there is an agreement, an ESD and a
    // list of shifts to lose. Without them the later checks could pass on a window that never
    // showed any.
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    Click("DoWPF(8)");
    ASSERT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    const QString fitR = TextOf("HelloBar(3)");
    const QString fitE = TextOf("HelloBar(4)");
    ASSERT_NE(fitR, "R=0.0%");
    ASSERT_NE(TextOf("eABC(0)"), "(esd)");
    const float a = CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value;
    // Turns to tab 4 and gathers the filled cells of the "Shift" column, found by its caption. If
    // the column is not there, the index ends at the column count and no cells are taken, so an
    // absent column and an empty one both give an empty list.
    const auto shifts = [] {
        Find<QTabWidget>("Tabs").setCurrentIndex(4);
        Settle();
        const Table& shown = Find<TableView>("eList").Shown();
        int column = 0;
        while (column < shown.ColumnCount() && shown.Columns[std::size_t(column)].Caption != "Shift")
            ++column;
        QStringList cells;
        for (const TableRow& row : shown.Rows)
            if (column < row.Cells.size() && !row.Cells[column].trimmed().isEmpty())
                cells << row.Cells[column];
        return cells;
    };
    ASSERT_FALSE(shifts().isEmpty());

    ASSERT_TRUE(LoadPatternFile({.Path = CopyOfSharedData("patterns/iucr/cpd-1b.xy")}));
    Settle();
    // The figures shown are those of the model calculated on this pattern from scales of its own.
    EXPECT_NE(TextOf("HelloBar(3)"), fitR);
    EXPECT_NE(TextOf("HelloBar(4)"), fitE);
    EXPECT_EQ(shifts(), QStringList());
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_EQ(TextOf("eABC(0)"), "(esd)");
    // Exact equality, because the cell is only carried over. Its ESD goes, as it described the fit
    // to the pattern before, but the value remains a good place to begin.
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, a) << "the refined cell to start from";
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    EXPECT_EQ(TextOf("eZero(1)(0)"), "(esd)") << "the displacement refined on the pattern before";
}

/// A pattern that a second copy of the program hands over is loaded as any other: the analysis windows of the pattern
/// before close, and the fitting window shows nothing of the fit before as this pattern's, on the plot or after it
/// closes.
TEST(xWhole, APatternHandedOverByASecondCopyShowsNoFitOfThePatternBefore)
{
    // Opens an analysis window and the fitting window together on a fitted pattern, then lets the
    // next pattern arrive as if from a second copy. The first window must close and the second
    // must stay without its old result.
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    Click("DoWPF(8)");
    ASSERT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    const QString fitR = TextOf("HelloBar(3)");
    // A copy of the calculated counts now on the plot. The later comparison needs the numbers
    // themselves, as the global array is filled again for the next pattern.
    const CountArray fitted = UndoCounts;
    ASSERT_TRUE(IsPending(DerivedKind::Simulation));
    ASSERT_TRUE(ShowWindow(WindowId::xSmooth));

    ReceiveHandOver({CopyOfSharedData("patterns/iucr/cpd-1b.xy")});
    // The load is awaited rather than expected at once: the events are processed until the new
    // file name appears or the time runs out.
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentScan.FileName == "cpd-1b.xy"; }));
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xSmooth)) << "an analysis window of the pattern before";
    ASSERT_TRUE(FormOpen(WindowId::xWhole));
    EXPECT_TRUE(LastWPFResult.Pattern.Calc.empty()) << "the fit before, which the prints and reports would give";
    EXPECT_NE(TextOf("HelloBar(3)"), fitR);
    // What the plot shows is the model calculated on this pattern, and so is its R, after the window closes too.
    ASSERT_TRUE(IsPending(DerivedKind::Simulation));
    // One calculated value is needed for each point of the new pattern. The size is checked apart
    // from the values, because a profile of the old pattern would already differ if the patterns
    // have different lengths.
    EXPECT_EQ(UndoCounts.size(), std::size_t(CurrentScan.NumPoints()));
    EXPECT_NE(UndoCounts, fitted);
    // Taken before closing, to show that the window does not put back the earlier fit as it goes
    // and that the plot keeps the profile of the present pattern.
    const CountArray calculated = UndoCounts;
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xWhole));
    EXPECT_EQ(UndoCounts, calculated);
}

// The tip appears before anything is refined, so Cancel must leave the result without a single
// iteration. The second click shows that the tip is remembered as given even though it was
// cancelled.
TEST(xWhole, AHighBackgroundTipThatIsCancelledCancelsTheRefinement)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_TRUE(CurrentWPFModel.Global.BackPoly);
    // Raises the constant term of the background polynomial far enough to bring up the tip. The
    // assertion before it confirms that the background is a polynomial, since the coefficient
    // would otherwise have no such meaning.
    SetParam(CurrentWPFModel.Global.BackCoef[0], 5000);
    ForgetRefinementTips(); // as another pattern would
    // Emptied so that the zero iterations checked below cannot come from, or be hidden by, an
    // earlier run.
    LastWPFResult = {};
    User().Answers = {Answer::Cancel};
    Click("DoWPF(8)");
    EXPECT_TRUE(User().LastMessage().startsWith("Tip: high background pattern")) << User().LastMessage().toStdString();
    EXPECT_EQ(LastWPFResult.Iterations, 0) << "nothing refined";
    // The tip is given once for a pattern.
    User().Answers.clear();
    Click("DoWPF(8)");
    EXPECT_GT(LastWPFResult.Iterations, 0);
}

} // namespace
} // namespace kelo

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/printer.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/notes.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/services/files/companions.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/support/teststructures.h"
#include "engine/surface/style.h"
#include "engine/surface/twips.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/files/loader.h"
#include "gui/core/inputgate.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/wholefit/phasehandover.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitcontrols.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scopedhandler.h"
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
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// The round-robin pattern from a copy in the sandbox, so that the files beside it are the test's own.
void StartWithOwnCopy()
{
    StartWithFile(WriteScratch("cpd-1e.xy", BytesOf(SharedData("patterns/iucr/cpd-1e.xy"))));
}

TEST(xWhole, StartsFromThePatternsControlFileOrItsOverlaysAndKeepsTheOverlaysWithTheFile)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    LoadPDFIndex();
    CardEntry fluorite{.Id = {99, 2425}};
    ASSERT_TRUE(LoadOverlayCard(fluorite));
    const QString file = CompanionOutput("wpf");
    ASSERT_FALSE(file.startsWith(SharedData("patterns"))) << "the shared data stay as they are";
    ASSERT_FALSE(FileExists(file));

    // An overlay and no control file: the overlay is the phase, unasked.
    ShowWindow(WindowId::xWhole);
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U) << CurrentWPFModel.Notes.toStdString();
    // The list names it by the overlay's caption, its card and the 2-theta of its last line.
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(1).Cells[0], "Fluorite - Ca F2 (PDF#99-2425, 2T=126.2)");
    EXPECT_TRUE(User().Asked.empty());
    EXPECT_EQ(FindWindow(WindowId::xWhole)->windowTitle(),
              "Whole Pattern Fitting and Rietveld Refinement [PDF Overlays] *");
    // Saved with the overlay that the user wants kept.
    User().Files = {file};
    User().Answers = {Answer::Yes};
    Click("DoWPF(2)");
    EXPECT_EQ(User().LastMessage(), "Do you want to save the PDF overlays in the control file?");
    EXPECT_EQ(FindWindow(WindowId::xWhole)->windowTitle(),
              "Whole Pattern Fitting and Rietveld Refinement [cpd-1e.wpf]");
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);

    // No overlay: the pattern's file is loaded unasked, and brings its overlay back.
    ClearPDF();
    ASSERT_EQ(OverlayCount(), 0);
    User().Asked.clear();
    ShowWindow(WindowId::xWhole);
    EXPECT_TRUE(User().Asked.empty());
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 1U);
    EXPECT_EQ(OverlayCount(), 1);
    Click("DoWPF(0)");

    // Both: the user chooses. No takes the overlays, and closing saves them to the pattern's file unasked.
    User().Answers = {Answer::No};
    ShowWindow(WindowId::xWhole);
    EXPECT_EQ(User().LastMessage(), "Do you want to load an existing refinement control [cpd-1e.wpf]?\n"
                                    "Current PDF overlays will be used for refinement if you choose No.");
    EXPECT_TRUE(FindWindow(WindowId::xWhole)->windowTitle().contains("[PDF Overlays]"));
    // The page names no file that the model did not come from.
    const Sheets sheets =
        RecordReport([](ReportPage& page) { DrawLastWholeFitSummary(page, WholeFitSummary::LatticeConstants); });
    ASSERT_FALSE(sheets.empty());
    EXPECT_TRUE(sheets[0].FindText("[WPF Control File]"));
    EXPECT_FALSE(sheets[0].FindText("[cpd-1e.wpf]"));
    ASSERT_TRUE(QFile::remove(file));
    User().Answers = {Answer::Yes};
    User().FileRequests.clear();
    Click("DoWPF(0)");
    EXPECT_EQ(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_TRUE(User().FileRequests.empty());
    QString fault;
    const std::optional<ControlFile> saved = LoadControlFile(file, fault);
    ASSERT_TRUE(saved) << fault.toStdString();
    EXPECT_EQ(saved->Overlays.size(), 1U);

    // Yes loads the file; the load button offers the control files of the output folder, and Ctrl reloads the file
    // in use, or says that it has gone.
    User().Answers = {Answer::Yes};
    ShowWindow(WindowId::xWhole);
    EXPECT_TRUE(FindWindow(WindowId::xWhole)->windowTitle().contains("[cpd-1e.wpf]"));
    // A phase of a control file is named by its name and formula.
    const WPFModelRec& loaded = CurrentWPFModel.Phases[0].Model;
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(1).Cells[0], loaded.Name + " - " + loaded.Formula);
    User().Files.clear();
    Click("DoWPF(1)");
    ASSERT_FALSE(User().FileRequests.empty());
    EXPECT_EQ(User().FileRequests.back().Title, "Existing Refinement Control Files");
    EXPECT_EQ(User().FileRequests.back().Folder, OutputFolder());
    ASSERT_TRUE(QFile::remove(file));
    Click("DoWPF(1)", Qt::ControlModifier);
    EXPECT_EQ(User().LastStatus(), "Missing File [" + file + "]");
    EXPECT_TRUE(LastWPFResult.Log.contains("Missing File [" + file + "]"));
}

TEST(xWhole, CardsOfCorundumMagnetiteAndZirconGiveTheSpecimensAbsorptionWithoutANoteOnHeavyElements)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    LoadPDFIndex();
    for (const int number : {1746, 3635, 6759}) {
        CardEntry card{.Id = {99, number}};
        ASSERT_TRUE(LoadOverlayCard(card)) << number;
    }
    ShowWindow(WindowId::xWhole);
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U) << CurrentWPFModel.Notes.toStdString();
    EXPECT_EQ(CurrentWPFModel.Phases[2].Model.Name, "Zircon");
    Click("DoWPF(7)");
    EXPECT_TRUE(SpecimenDensityLac(CurrentWPFModel).Valid);
    ASSERT_FALSE(LastWPFResult.Log.filter("Synthesizing Profile").isEmpty()) << "the log of the calculation";
    EXPECT_TRUE(LastWPFResult.Log.filter("LAC Unavailable").isEmpty()) << LastWPFResult.Log.join('\n').toStdString();
    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    Shoot("xWhole-card-phases-log");
}

TEST(xWhole, AFluoriteCardMovedOnDJoinsTheFitWithItsZAndTheDensityOfItsContentsInTheStartAndTheRefinedCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    LoadPDFIndex();
    CardEntry fluorite{.Id = {99, 2425}};
    ASSERT_TRUE(LoadOverlayCard(fluorite));
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    CellRec card;
    ASSERT_TRUE(OverlayToCell(OverlayIndex, card));
    const double contents = overlay.Density * card.Volume; // of the card's four Ca F2, whatever cell holds them
    ASSERT_GT(contents, 0);
    RefOverlay[OverlayIndex].DRatio = 1.005F;

    ShowWindow(WindowId::xWhole);
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U) << CurrentWPFModel.Notes.toStdString();
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
    ASSERT_LT(phase.Rec.AtomCount, 0) << "a phase of the card's lines";
    EXPECT_EQ(phase.Model.Header.FormulaUnits, 4) << "the card's Z";
    EXPECT_NEAR(phase.Model.Cell.Volume, card.Volume * std::pow(1.005, 3), 0.01) << "the cell moved with the overlay";
    EXPECT_NEAR(phase.Model.Header.Density * phase.Model.Cell.Volume, contents, 1e-4 * contents);
    const double start = phase.Model.Cell.Volume;

    Click("DoWPF(8)");
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << LastWPFResult.Message.toStdString();
    const WPFPhase& refined = CurrentWPFModel.Phases[0];
    ASSERT_GT(std::abs(refined.Model.Cell.Volume / start - 1), 0.005) << "the cell came back";
    EXPECT_NEAR(refined.Model.Header.Density * refined.Model.Cell.Volume, contents, 1e-4 * contents)
        << "Dx " << refined.Model.Header.Density << " in " << refined.Model.Cell.Volume;
    EXPECT_EQ(refined.Model.Header.FormulaUnits, 4);
}

TEST(xWhole, ThePhaseListShowsALongPhaseNameWholeWhereItHasRoom)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    ShowWindow(WindowId::xWhole);
    Structure zincite = SharedStructure("zincite");
    zincite.Name = "Zincite from the second batch of the calcined zinc oxide, washed";
    ASSERT_TRUE(AddFitPhase(zincite));
    auto& list = Find<TableView>("pList");
    const QString text = list.Shown().Row(1).Cells[0];
    ASSERT_TRUE(text.startsWith(zincite.Name)) << text.toStdString();
    const int needed = list.fontMetrics().horizontalAdvance(text);
    ASSERT_GT(list.viewport()->width(), needed + list.columnWidth(1)) << "the list has room for the name";
    EXPECT_GE(list.columnWidth(0), needed);
}

TEST(xWhole, TheInitializeMenuStartsTheTabOnTopAgainAndTurnsTheTipsOff)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    auto& tabs = Find<QTabWidget>("Tabs");

    // The Display tab: its options and thresholds back at their built-in values.
    tabs.setCurrentIndex(0);
    Click("oList(2)");
    Type("txtEPS(1)", "0.25");
    Click("DoWPF(10)");
    Choose("optInit(1)");
    EXPECT_FALSE(Find<QCheckBox>("oList(2)").isChecked());
    EXPECT_EQ(TextOf("txtEPS(1)"), "0.5");

    // The Phase tab: the current phase's refined values give way to their starts.
    WPFParamRec& a = CurrentWPFModel.Phases[0].Rec.CellLengths[0];
    const float start = a.Start;
    a.Value = start + 0.01F;
    CurrentWPFModel.Notes = "a note";
    LastWPFResult.Log = {"a line"};
    tabs.setCurrentIndex(2);
    Click("DoWPF(10)");
    Choose("optInit(1)");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, start);
    EXPECT_EQ(CurrentWPFModel.Notes, "a note");

    // The Note tab: notes and log go, and no parameter changes.
    a.Value = start + 0.01F;
    tabs.setCurrentIndex(3);
    Click("DoWPF(10)");
    Choose("optInit(1)");
    EXPECT_TRUE(CurrentWPFModel.Notes.isEmpty());
    EXPECT_TRUE(LastWPFResult.Log.isEmpty());
    EXPECT_FLOAT_EQ(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, start + 0.01F);

    // The tips are shown until they are turned off, and the item with them.
    auto& refine = Find<QWidget>("DoWPF(8)");
    const auto tipShown = [&refine] {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), refine.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&refine, &help);
        return QToolTip::isVisible() && QToolTip::text() == refine.toolTip();
    };
    EXPECT_TRUE(tipShown());
    Click("DoWPF(10)");
    Choose("optInit(14)");
    EXPECT_FALSE(tipShown());
    Click("DoWPF(10)");
    EXPECT_FALSE(QApplication::activePopupWidget()->findChild<QAction*>("optInit(14)")->isEnabled());
    QApplication::activePopupWidget()->close();
}

TEST(xWhole, ALongLogIsOfferedInTheViewerFromTheNoteTab)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(3);
    LastWPFResult.Log = {QString(500, 'x')};
    Notify(Changed::Fits);
    EXPECT_FALSE(Find<QWidget>("DoWPF(9)").isVisible()) << "a short log is read on the tab";
    LastWPFResult.Log << QString(600, 'y');
    Notify(Changed::Fits);
    EXPECT_TRUE(Find<QWidget>("DoWPF(9)").isVisible());
    tabs.setCurrentIndex(0);
    Settle();
    EXPECT_FALSE(Find<QWidget>("DoWPF(9)").isVisible()) << "only beside the log";
    tabs.setCurrentIndex(3);
    Settle();
    QString viewed;
    InNextDialog([&viewed] {
        viewed = QString::fromUtf8(BytesOf(FindWindow(WindowId::xView)->windowTitle().section(" [", 0, 0)));
        Click("QuitOK");
    });
    Click("DoWPF(9)");
    EXPECT_EQ(viewed, QString(500, 'x') + "\r\n" + QString(600, 'y'));
}

TEST(xWhole, TheNotepadTakesTheDateAndThePatternsNotesByTheirKeys)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    Settle();
    PatternNotes.Printed = "printed note";
    auto& notes = Find<QPlainTextEdit>("txtAll(6)");
    notes.setFocus();
    const QStringList dates{SystemDateTimeText() + ": "};
    QTest::keyClick(&notes, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&notes, Qt::Key_R, Qt::ControlModifier);
    Settle();
    const QString typed = CurrentWPFModel.Notes;
    EXPECT_TRUE(typed == dates[0] + "printed note" || typed == SystemDateTimeText() + ": printed note")
        << typed.toStdString();
}

TEST(xWhole, ADroppedStructureFileSaysWhatItsReadSaysOfItAsTheStructureWindowDoes)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    User().Statuses.clear();
    // Fluorite's file gives no temperature factors; corundum's gives each atom its own.
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/fluorite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    const QStringList told = User().Statuses.filter("Replaced by the Default B");
    ASSERT_EQ(told.size(), 1) << User().Statuses.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith("Temperature Factors Not Given or of 0 or Less Replaced by the Default B ["));
    EXPECT_EQ(User().LastStatus(), told[0]) << "the note follows the phase it came with";
}

TEST(xWhole, APhaseWhoseAtomsHaveNoEllipsoidSaysThatTheirBisoIsTakenWhenAdded)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    User().Statuses.clear();
    // Hematite's iron has a U22 of 0 and nierite's N2 a tensor of no ellipsoid; corundum's atoms are sound.
    DropFiles(WindowId::xWhole, {SharedData("structures/hematite.cif"), SharedData("structures/corundum.cif"),
                                 SharedData("structures/nierite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    const QStringList told = User().Statuses.filter("Invalid Temperature Factor");
    ASSERT_EQ(told.size(), 2) << User().Statuses.join('\n').toStdString();
    EXPECT_TRUE(told[0].endsWith(": Invalid Temperature Factor [Fe]")) << told[0].toStdString();
    EXPECT_TRUE(told[0].startsWith(PhaseTitle(CurrentWPFModel.Phases[0])));
    EXPECT_TRUE(told[1].endsWith(": Invalid Temperature Factor [N2]")) << told[1].toStdString();
}

TEST(xWhole, AStructureWithARefinedNegativeBStartsItsPhaseFromTheAbsoluteValueAndSaysSo)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    // Fluorite as a refinement that allowed negative B's handed it to the structure window.
    Structure refined = SharedStructure("fluorite");
    refined.Atoms[1].Biso = -1;
    refined.Atoms[1].BisoGiven = true;
    User().Statuses.clear();
    ASSERT_TRUE(AddFitPhase(refined));
    const WPFPhaseRec& r = CurrentWPFModel.Phases[0].Rec;
    EXPECT_EQ(CurrentWPFModel.Atoms[r.FirstAtom + 1].Biso, 1);
    EXPECT_TRUE(User().Statuses.contains("Negative B's Started from Their Absolute Values [" +
                                         refined.Atoms[1].Label.trimmed() + "]"))
        << User().Statuses.join('\n').toStdString();
    User().Statuses.clear();
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    EXPECT_TRUE(User().Statuses.filter("Negative B").isEmpty()) << User().Statuses.join('\n').toStdString();
}

TEST(xWhole, AKnownLatticeConstantCorrectsTheWavelengthOfTheUsersAnode)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/fluorite.cif")});
    WPFPhase& phase = CurrentWPFModel.Phases[0];
    const float a = phase.Rec.CellLengths[0].Value;
    phase.Rec.CellLengths[0].Variance = 1e-8F; // as a refinement leaves it
    Notify(Changed::Fits);
    EXPECT_FALSE(Find<QWidget>("DoWPF(13)").isVisible()) << "an anode of its own has its wavelength";
    EXPECT_TRUE(IsEnabled("cMisc(3)"));
    SetUserWavelength(1.5406F);
    SetAnode(UserAnode);
    Notify(Changed::Fits);
    ASSERT_TRUE(Find<QWidget>("DoWPF(13)").isVisible());
    EXPECT_FALSE(IsEnabled("cMisc(3)")) << "the Brindley correction only for a standard anode";
    User().Texts = {FormatAuto(2 * a)};
    Click("DoWPF(13)");
    EXPECT_EQ(User().TextRequests.back().Prompt, "Enter 'True' Lattice Constant");
    EXPECT_EQ(User().TextRequests.back().Text, FormatAuto(a));
    EXPECT_NEAR(AnodeTable[UserAnode].KAlpha, 2 * 1.5406, 1e-4);
    EXPECT_NEAR(CurrentWPFModel.Phases[0].Rec.CellLengths[2].Value, 2 * a, 1e-4);
    EXPECT_EQ(PlotState.AnodeIndex, UserAnode);
    EXPECT_FALSE(Find<QWidget>("DoWPF(13)").isVisible()) << "once for a refinement";
}

TEST(xWhole, FlagsAndRoundsOfPhaseParametersGoToAllPhasesWhileTheSwitchIsDown)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "zincite"});
    const auto& phases = CurrentWPFModel.Phases;
    ASSERT_EQ(phases.size(), 2U);
    ASSERT_TRUE(Find<QAbstractButton>("cMisc(0)").isChecked()) << "down when the window opens";
    const bool tf = phases[0].Rec.PhaseParam[OverallB].Flag;
    ASSERT_EQ(phases[1].Rec.PhaseParam[OverallB].Flag, tf);

    Click("cPOC(1)(0)");
    EXPECT_NE(phases[0].Rec.PhaseParam[OverallB].Flag, tf);
    EXPECT_NE(phases[1].Rec.PhaseParam[OverallB].Flag, tf);
    EXPECT_EQ(User().LastStatus(), "Warning: this change has been made to all phases.");
    // The orientation is the phase's own, its round is not.
    const bool o1 = phases[0].Rec.PhaseParam[MarchR1].Flag;
    const qsizetype warned = User().Statuses.count("Warning: this change has been made to all phases.");
    Click("cPOC(3)(0)");
    EXPECT_EQ(phases[0].Rec.PhaseParam[MarchR1].Flag, o1);
    EXPECT_NE(phases[1].Rec.PhaseParam[MarchR1].Flag, o1);
    EXPECT_EQ(User().Statuses.count("Warning: this change has been made to all phases."), warned);
    Type("rPOC(3)(0)", "3");
    EXPECT_EQ(phases[0].Rec.PhaseParam[MarchR1].Round, 3);
    EXPECT_EQ(phases[1].Rec.PhaseParam[MarchR1].Round, 3);
    // Up, only the current phase changes.
    Click("cMisc(0)");
    const bool ts = phases[0].Rec.PhaseParam[Thickness].Flag;
    Click("cPOC(2)(0)");
    EXPECT_EQ(phases[0].Rec.PhaseParam[Thickness].Flag, ts);
    EXPECT_NE(phases[1].Rec.PhaseParam[Thickness].Flag, ts);

    // More phase parameters than the range has peaks: asked, and Cancel keeps the model from refining.
    CurrentWPFModel.Global.From2T = 5;
    CurrentWPFModel.Global.To2T = 20;
    User().Answers = {Answer::Cancel};
    LastWPFResult = {};
    Click("DoWPF(8)");
    EXPECT_TRUE(
        User().Messages.contains("Warning: Phase Parameters Exceed Observable Peaks - Proceed with Refinement?"));
    // OK and Cancel, Cancel being the default: a question that closes by itself leaves the model as it is.
    ASSERT_FALSE(User().Asked.empty());
    EXPECT_EQ(User().Asked.back().Style, Msg::OkCancel | Msg::Exclamation | Msg::SecondIsDefault);
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("Exceed Observable Peaks"));
    EXPECT_EQ(LastWPFResult.Iterations, 0);
}

TEST(xWhole, TheWeightOfTheStandardIsEnteredInTheMixtureOrAsAdded)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "anglesite"});
    ClickRow("pList", 1);
    EXPECT_FALSE(IsEnabled("txtRIR(4)")) << "known only for the standard";
    EXPECT_FALSE(IsEnabled("cMisc(1)"));
    // A new window takes the standard's weight as its share of the mixture.
    EXPECT_TRUE(CurrentWPFModel.Global.StdOfMixture);
    EXPECT_TRUE(Find<QCheckBox>("cMisc(1)").isChecked());
    Click("cMisc(2)");
    ASSERT_TRUE(CurrentWPFModel.Phases[0].Rec.IsStandard);
    ASSERT_TRUE(IsEnabled("txtRIR(4)"));
    Type("txtRIR(4)", "20");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Phases[0].Rec.WtFraction, 0.2F);
    const float inMixture = CurrentWPFModel.Global.AmorphFraction;
    // Added to the sample, the same 20 % stands for less of the mixture, and the rest is referred to the sample.
    ASSERT_TRUE(IsEnabled("cMisc(1)"));
    Click("cMisc(1)");
    EXPECT_FALSE(CurrentWPFModel.Global.StdOfMixture);
    EXPECT_NE(CurrentWPFModel.Global.AmorphFraction, inMixture);
    EXPECT_EQ(Find<QWidget>("txtRIR(4)").toolTip(), CurrentWPFModel.Global.StdOfMixture
                                                        ? "Weight% in Sample After Mixture"
                                                        : "Weight% Added to Original Sample");
    // The RIR of a structure is computed: neither it nor its uncertainty is typed.
    EXPECT_FALSE(IsEnabled("txtRIR(1)"));
    EXPECT_FALSE(IsEnabled("txtRIR(2)"));

    // The orientation vectors take -9 to 19, and keep the text as typed.
    auto& ov1 = CurrentWPFModel.Phases[0].Model.Header.OrientVector1;
    Type("txtOV1(2)", "19");
    EXPECT_EQ(ov1[2], 19);
    Type("txtOV1(2)", "20"); // 2, then 20 is refused
    EXPECT_EQ(ov1[2], 2);
    EXPECT_EQ(TextOf("txtOV1(2)"), "20");
    Type("txtOV1(2)", "-10"); // -1, then -10 is refused
    EXPECT_EQ(ov1[2], -1);
    Type("txtOV2(0)", "-9");
    EXPECT_EQ(CurrentWPFModel.Phases[0].Model.Header.OrientVector2[0], -9);
    Type("txtOV2(1)", "03");
    EXPECT_EQ(CurrentWPFModel.Phases[0].Model.Header.OrientVector2[1], 3);
    EXPECT_EQ(TextOf("txtOV2(1)"), "03");
    // Another phase shows its own vectors, and coming back shows the stored numbers.
    ClickRow("pList", 2);
    EXPECT_EQ(TextOf("txtOV2(1)"), QString::number(CurrentWPFModel.Phases[1].Model.Header.OrientVector2[1]));
    EXPECT_EQ(TextOf("txtOV1(2)"), QString::number(CurrentWPFModel.Phases[1].Model.Header.OrientVector1[2]));
    ClickRow("pList", 1);
    EXPECT_EQ(TextOf("txtOV2(1)"), "3");
    EXPECT_EQ(TextOf("txtOV1(2)"), "-1");

    // Weights of phases that absorb so differently ask for the Brindley correction.
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Pick("dList", "Pies");
    EXPECT_EQ(User().LastStatus(), "Disparity in Absorption of Phases - Brindley Correction Advised!");
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("Brindley Correction Advised"));
}

TEST(xWhole, TheRangeAndTheThresholdsTakeTheirDefaultsOnADoubleClick)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const auto doubleClick = [](const QString& name) {
        QTest::mouseDClick(&Find<NumberField>(name).Editor(), Qt::LeftButton);
        Settle();
    };
    Type("txtEPS(1)", "0.25");
    doubleClick("txtEPS(1)");
    EXPECT_EQ(TextOf("txtEPS(1)"), "0.5");
    Type("txtAll(3)", "2");
    doubleClick("txtAll(3)");
    EXPECT_EQ(CurrentWPFModel.Global.RangeStep, 0);

    // The zoom window, when it spans 20 degrees within the pattern.
    PlotState.ZeroShift = 0;
    PlotState.ViewFrom = 30;
    PlotState.ViewTo = 49.9F;
    doubleClick("txtAll(1)");
    EXPECT_EQ(TextOf("txtAll(1)"), "5.0") << "too narrow";
    PlotState.ViewTo = 60;
    doubleClick("txtAll(2)");
    EXPECT_EQ(TextOf("txtAll(1)"), "30.0");
    EXPECT_EQ(TextOf("txtAll(2)"), "60.0");
}

TEST(xWhole, TheRangeLimitsAreTakenOnLeavingWithinThePatternAndFiveDegreesApart)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    ASSERT_FLOAT_EQ(g.From2T, 5);
    ASSERT_FLOAT_EQ(g.To2T, 120);
    struct Case {
        const char* Field;
        const char* Typed;
        float From, To;
    };
    // The 5-150 degree pattern: a lower limit below it is raised to its start, an upper one above it lowered to its
    // end; a limit within 5 degrees of the other is not taken.
    for (const Case& c :
         {Case{"txtAll(1)", "116", 5, 120}, Case{"txtAll(1)", "2", 5, 120}, Case{"txtAll(1)", "20", 20, 120},
          Case{"txtAll(2)", "24", 20, 120}, Case{"txtAll(2)", "200", 20, 150}, Case{"txtAll(2)", "100", 20, 100}}) {
        Type(c.Field, c.Typed);
        EXPECT_FLOAT_EQ(g.From2T, c.From) << c.Field << " " << c.Typed;
        EXPECT_FLOAT_EQ(g.To2T, c.To) << c.Field << " " << c.Typed;
        EXPECT_EQ(TextOf(c.Field), FormatNum(c.Field == QString("txtAll(1)") ? c.From : c.To, 1));
    }
    // Typing alone moves nothing: "1" on the way to "15" is no lower limit.
    auto& lower = Find<NumberField>("txtAll(1)");
    lower.Editor().setFocus();
    QTest::keyClick(&lower.Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&lower.Editor(), "1");
    EXPECT_FLOAT_EQ(g.From2T, 20);
}

TEST(xWhole, TheOptionListAndTheGraphTakeTheirWholePlaces)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    auto& pane = Find<QWidget>("OptionPane");
    EXPECT_EQ(pane.toolTip(), "Right-Click to Resize This List");
    ASSERT_TRUE(Find<QWidget>("SettingRows").isVisible());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), pane.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&pane, &menu);
    Settle();
    EXPECT_FALSE(Find<QWidget>("SettingRows").isVisible());
    EXPECT_TRUE(pane.toolTip().isEmpty()) << "the hint has done its work";
    QApplication::sendEvent(&pane, &menu);
    Settle();
    EXPECT_TRUE(Find<QWidget>("SettingRows").isVisible());

    const int width = Find<QWidget>("PicBox").width();
    Click("FlipBox");
    EXPECT_FALSE(Find<QWidget>("SetupPane").isVisible());
    EXPECT_GT(Find<QWidget>("PicBox").width(), width);
    Click("FlipBox");
    EXPECT_TRUE(Find<QWidget>("SetupPane").isVisible());
}

TEST(xWhole, OnePhaseIsShownAloneOrRefinedAlone)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "zincite"});
    ClickRow("pList", 1);
    Click("DoWPF(7)");
    ASSERT_EQ(ShownWholeFit.Ticks.size(), 2U);
    const WPFModel before = CurrentWPFModel;
    Click("DoPhase(6)");
    EXPECT_EQ(ShownWholeFit.Ticks.size(), 1U) << "the current phase alone";
    EXPECT_TRUE(CurrentWPFModel == before) << "the model is not changed by showing one phase";
    ClickRow("pList", 2);
    EXPECT_EQ(ShownWholeFit.Ticks.size(), 1U);
    RightClick("DoPhase(6)");
    EXPECT_EQ(ShownWholeFit.Ticks.size(), 2U);

    // With Ctrl: the current phase refined, the other held; and all refined again.
    Click("DoPhase(6)", Qt::ControlModifier);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.Use, PhaseUse::Fixed);
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.Use, PhaseUse::Refined);
    EXPECT_EQ(ShownWholeFit.Ticks.size(), 2U) << "both are still shown";
    Click("DoPhase(6)"); // shown alone, then refined: both take part again
    Click("DoWPF(8)");
    EXPECT_EQ(ShownWholeFit.Ticks.size(), 2U);
}

TEST(xWhole, RemovingAPhaseCalculatesThePatternAgainWithoutIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "zincite"});
    Click("DoWPF(7)");
    ASSERT_EQ(ShownWholeFit.Ticks.size(), 2U);
    ClickRow("pList", 2);
    Click("DoPhase(7)");
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    EXPECT_EQ(ShownWholeFit.Ticks.size(), 1U) << "the markers and the calculated pattern of the phase are gone";
}

TEST(xWhole, StaysOpenWhenTheSetUpIsNotSaved)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    EXPECT_TRUE(FindWindow(WindowId::xWhole)->windowTitle().endsWith(" *"));
    User().Answers = {Answer::Cancel};
    Click("DoWPF(0)");
    EXPECT_NE(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_EQ(User().LastMessage(), "Save the current data to a refinement control file?");
    // Yes, and neither the pattern's file nor its namesake in the user's folder can be written: the work is not
    // lost.
    const QString file = CompanionOutput("wpf");
    ASSERT_FALSE(file.startsWith(SharedData("patterns"))) << "the shared data stay as they are";
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_TRUE(QDir().mkpath(UserFolder + QFileInfo(file).fileName()));
    User().Answers = {Answer::Yes};
    Click("DoWPF(0)");
    ASSERT_NE(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_TRUE(User().Messages.size() >= 2);
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(QDir(UserFolder + QFileInfo(file).fileName()).removeRecursively());
    // Clearing the set-up asks the same; No lets it go.
    User().Answers = {Answer::No};
    Click("DoWPF(10)");
    Choose("optInit(11)");
    EXPECT_TRUE(CurrentWPFModel.Phases.empty());
    EXPECT_FALSE(FindWindow(WindowId::xWhole)->windowTitle().endsWith(" *"));
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    Settle();
    EXPECT_EQ(FindWindow(WindowId::xWhole), nullptr);
}

TEST(xWhole, ClearingTheDialogLeavesNoAgreementOrWeightOfThePhasesThatWent)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const QStringList empty{TextOf("HelloBar(3)"), TextOf("HelloBar(4)"), TextOf("HelloBar(8)")};
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    // As a refinement leaves them.
    WPFGlobalRec& global = CurrentWPFModel.Global;
    global.RFactor = 0.0763F;
    global.ExpectedR = 0.0786F;
    global.AmorphFraction = 0.12F;
    global.AmorphVariance = 0.0001F;
    Notify(Changed::Fits);
    Settle();
    ASSERT_EQ(TextOf("HelloBar(3)"), "R=7.63%");
    User().Answers = {Answer::No};
    Click("DoWPF(10)");
    Choose("optInit(11)");
    Settle();
    EXPECT_EQ(QStringList({TextOf("HelloBar(3)"), TextOf("HelloBar(4)"), TextOf("HelloBar(8)")}), empty);
}

TEST(xWhole, TheCloseButtonStopsARefinementAndTheWindowStaysWhileItRuns)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    auto& close = Find<QPushButton>("DoWPF(0)");
    EXPECT_EQ(close.text(), "&Close");
    // The user's click arrives while the refinement lets the events of the windows run.
    int cycles = 0;
    QString caption, stopping;
    bool openWhileStopping = false;
    const auto clickAtCycle = [&](int cycle, const std::function<void()>& act) {
        return Subscription(Changed::Fits, [&, cycle, act] {
            if (!ProgressRunning() || ++cycles != cycle)
                return;
            caption = close.text();
            act();
            openWhileStopping = FindWindow(WindowId::xWhole) != nullptr;
            stopping = StatusLine().Text;
        });
    };
    {
        // As in the program, the click comes while the refinement lets events run behind the gate that holds the
        // user's input back: the Stop button is let through.
        InputGate gate;
        const Subscription clicker = clickAtCycle(2, [&gate, &close] {
            QTimer::singleShot(0, &close, [&close] { QTest::mouseClick(&close, Qt::LeftButton); });
            gate.LetEventsRun(std::chrono::milliseconds(20));
        });
        Click("DoWPF(8)");
    }
    // A stop in a trial pass ends with the final pass of the accepted values.
    EXPECT_EQ(caption, "&Stop");
    EXPECT_TRUE(LastWPFResult.End == WPFEnd::Stopped || LastWPFResult.End == WPFEnd::Halted)
        << LastWPFResult.Message.toStdString();
    EXPECT_LE(cycles, 4) << "the run ends at the next check";
    EXPECT_TRUE(openWhileStopping);
    EXPECT_EQ(stopping, "Stopping...");
    EXPECT_EQ(close.text(), "&Close");
    // The R shown is that of the model kept: calculating it again gives the same.
    const float shown = CurrentWPFModel.Global.RFactor;
    Click("DoWPF(7)");
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, shown, 2e-3);

    // Closing the window stops the run in the same way; were the window to take the close, it would not keep the
    // set-up.
    cycles = 0;
    stopping.clear();
    User().Answers = {Answer::No, Answer::No, Answer::No};
    {
        const Subscription closer = clickAtCycle(6, [] { FindWindow(WindowId::xWhole)->close(); });
        Click("DoWPF(8)");
    }
    EXPECT_LE(cycles, 8);
    EXPECT_TRUE(openWhileStopping);
    EXPECT_EQ(stopping, "Stopping...");
    ASSERT_NE(FindWindow(WindowId::xWhole), nullptr);
    ASSERT_TRUE(FileExists(ParamStatePath()));
    // Once the run has ended the window closes as ever, and the states of the iterations go with it.
    Click("DoWPF(0)");
    Settle();
    EXPECT_EQ(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_FALSE(FileExists(ParamStatePath()));
}

TEST(xWhole, TheCommandRowOpensTheStructureWindowsAndThePrinterAndItsKeysStepTabsAndGridLines)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "zincite"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    // The structure window shows the current phase, here the second.
    ClickRow("pList", 2);
    Click("DoWPF(5)");
    ASSERT_NE(FindWindow(WindowId::xTrace), nullptr);
    EXPECT_EQ(CurrentStructure.Name, CurrentWPFModel.Phases[1].Model.Name);
    EXPECT_EQ(CurrentStructure.AtomCount(), CurrentWPFModel.Phases[1].Rec.AtomCount);
    CloseWindow(WindowId::xTrace);
    Settle();
    // So does a double click on the phase's crystal system and space group.
    ClickRow("pList", 1);
    QTest::mouseDClick(&Find<QWidget>("txtRIR(0)"), Qt::LeftButton);
    Settle();
    ASSERT_NE(FindWindow(WindowId::xTrace), nullptr);
    EXPECT_EQ(CurrentStructure.Name, CurrentWPFModel.Phases[0].Model.Name);
    CloseWindow(WindowId::xTrace);
    Settle();
    Click("DoWPF(6)");
    EXPECT_NE(FindWindow(WindowId::xCData), nullptr);
    CloseWindow(WindowId::xCData);
    Settle();

    // The right button on Print chooses the printer, once there is something to print.
    int asked = 0;
    const ScopedHandler dialog(Command::ShowPrinterDialog, [&](PageOrientation&) { return ++asked > 0; });
    Click("DoWPF(8)");
    ASSERT_FALSE(LastWPFResult.Pattern.Calc.empty());
    RightClick("DoWPF(11)");
    EXPECT_EQ(asked, 1);
    RightClick("DoWPF(12)");
    EXPECT_EQ(asked, 1) << "only on Print";

    // Ctrl+Tab goes to the next tab and from the last to the first; Ctrl+G draws the lists' grid lines or not.
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(3);
    Press("Tabs", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 4);
    Press("Tabs", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 0);
    const bool grid = Prefs.ListGridLines;
    Press("Tabs", "Ctrl+G");
    EXPECT_NE(Prefs.ListGridLines, grid);
    tabs.setCurrentIndex(2);
    Settle();
    EXPECT_EQ(Find<TableView>("pList").showGrid(), Prefs.ListGridLines);
}

TEST(xWhole, ClearingTheDialogTakesThePhasesAndKeepsTheGlobalModelAndTheNotes)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Type("tBack(0)", "5");
    Type("tZero(0)(0)", "0.02");
    CurrentWPFModel.Notes = "a note\n";
    Click("cZero(0)(0)");
    const WPFGlobalRec before = CurrentWPFModel.Global;
    ASSERT_TRUE(before.GlobalParam[ZeroOffset].Flag);
    ASSERT_TRUE(before.GlobalParam[Displacement].Flag);

    User().Answers = {Answer::No};
    Click("DoWPF(10)");
    Choose("optInit(11)");
    const WPFModel& model = CurrentWPFModel;
    EXPECT_TRUE(model.Phases.empty());
    EXPECT_EQ(model.LastAtom(), 0);
    EXPECT_EQ(model.Global.BackOrder, 5);
    EXPECT_FLOAT_EQ(model.Global.GlobalParam[ZeroOffset].Value, 0.02F);
    EXPECT_EQ(model.Global.From2T, before.From2T);
    EXPECT_EQ(model.Global.BackCoef, before.BackCoef);
    for (int i = 0; i < RefinableGlobals; ++i)
        EXPECT_EQ(model.Global.GlobalParam[i].Flag, before.GlobalParam[i].Flag) << "instrument term " << i << " kept";
    EXPECT_EQ(model.Notes, "a note\n** Clear Refinement Dialog **\n");
    EXPECT_FALSE(FindWindow(WindowId::xWhole)->windowTitle().endsWith(" *"));
    EXPECT_FALSE(Find<QWidget>("DoWPF(2)").isEnabled()) << "nothing to save";
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_TRUE(Find<QRadioButton>("UseOK(2)").isChecked()) << "the use that a new phase takes";

    // Removing the last phase clears the dialog too, and the notes say so once.
    DropFiles(WindowId::xWhole, {SharedData("structures/fluorite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Click("DoPhase(7)");
    EXPECT_TRUE(CurrentWPFModel.Phases.empty());
    EXPECT_EQ(CurrentWPFModel.Global.BackOrder, 5);
    EXPECT_EQ(CurrentWPFModel.Notes.count("** Clear Refinement Dialog **"), 1);
}

TEST(xWhole, TheOutputOptionsAreAllTakenWhileNoneIsAndElseAllLeft)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    // An old report is browsed while it is there; one deleted since the menu opened is named as missing.
    Click("DoWPF(12)");
    EXPECT_FALSE(IsEnabled("optList(1)"));
    QApplication::activePopupWidget()->close();
    const QString old = WorkFolder + CompanionName("rrp");
    SaveBytes(old, "an old report");
    Click("DoWPF(12)");
    ASSERT_TRUE(IsEnabled("optList(1)"));
    ASSERT_TRUE(QFile::remove(old));
    Choose("optList(1)");
    EXPECT_EQ(User().LastStatus(), "Missing File [" + CompanionOutput("rrp") + "]");
    Click("DoWPF(12)");
    Choose("optList(3)");
    ASSERT_TRUE(Find<QWidget>("rList").isVisible());
    const auto ticked = [] {
        int n = 0;
        for (const TableRow& row : Find<TableView>("rList").Shown().Rows)
            n += row.Checked.value_or(false) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(ticked(), 2);
    Click("rListOK(1)");
    EXPECT_EQ(ticked(), 0) << "two of them were ticked";
    Click("rListOK(1)");
    EXPECT_EQ(ticked(), 16);
    TickRow("rList", 1);
    Click("rListOK(1)");
    EXPECT_EQ(ticked(), 0) << "all but one were ticked";
    Click("rListOK(0)");
    EXPECT_FALSE(Find<QWidget>("rList").isVisible());
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    EXPECT_EQ(RegRead("User", "WRO"), "0");
}

/// Chooses the entry with that text of a drop-down list with the mouse.
void ClickEntry(const QString& name, const QString& entry)
{
    const int position = Find<QComboBox>(name).findText(entry);
    ASSERT_GE(position, 0) << name << " has no entry " << entry.toStdString();
    kelo::ClickEntry(name, position);
}

QStringList EntriesOf(const QString& name)
{
    auto& combo = Find<QComboBox>(name);
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries << combo.itemText(i);
    return entries;
}

TEST(xWhole, ListsTheControlFilesLoadsTheChosenOneAndDeletesIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    SaveBytes(UserFolder + "General.wpf", WriteControlFile({.Model = NewWPFModel(), .Overlays = {}}));
    ShowWindow(WindowId::xWhole);
    EXPECT_EQ(EntriesOf("fList"), QStringList{"General"}) << "the user's files without their extension";
    ASSERT_TRUE(QFile::remove(UserFolder + "General.wpf"));
    Click("DoWPF(0)");
    ShowWindow(WindowId::xWhole);
    EXPECT_EQ(EntriesOf("fList"), QStringList{"WPF Control File"});
    EXPECT_FALSE(IsEnabled("fList"));
    EXPECT_FALSE(IsEnabled("DoWPF(3)"));

    // The pattern's background points go into its own file while the background is the fixed curve.
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    ASSERT_TRUE(ResampleBackground());
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Click("optBG(0)");
    ASSERT_FALSE(CurrentWPFModel.Global.BackPoly);
    // A point moved by hand, which sampling would not give.
    ASSERT_GT(BackgroundPoints.Count(), 3);
    BackgroundPoints[2].Counts += 50;
    FitBackgroundPoints();
    CalcBackgroundCurve();
    const QString own = CompanionOutput("wpf");
    ASSERT_FALSE(own.startsWith(SharedData("patterns"))) << "the shared data stay as they are";
    User().Files = {own};
    Click("DoWPF(2)");
    ASSERT_TRUE(FileExists(own));
    // The points as saved, less where they were last drawn, which every drawing changes.
    const auto pointData = [] {
        std::vector<std::array<float, 6>> data;
        for (const BackgroundPoint& p : BackgroundPoints)
            data.push_back({p.TwoTheta, float(p.Counts), float(p.FitCounts), p.Curvature, p.CurvatureStep, p.Slope});
        return data;
    };
    const auto points = pointData();
    // Alone, the pattern's own file is not listed: the list says what is loaded.
    EXPECT_EQ(EntriesOf("fList"), QStringList{"[cpd-1e.wpf] Loaded"});
    EXPECT_FALSE(IsEnabled("fList"));
    // A name of the pattern's goes to the output folder, whatever folder the user gave; beside it the pattern's
    // own file is listed first.
    User().Files = {Scratch("elsewhere/cpd-1e-second.wpf")};
    Click("DoWPF(2)");
    const QString second = OutputFolder() + "cpd-1e-second.wpf";
    ASSERT_TRUE(FileExists(second));
    EXPECT_FALSE(FileExists(Scratch("elsewhere/cpd-1e-second.wpf")));
    // The status line names the file where it was written, so that the user can find it again.
    EXPECT_EQ(User().LastStatus(), second);
    EXPECT_EQ(EntriesOf("fList"), (QStringList{"cpd-1e.wpf", "cpd-1e-second.wpf"}));
    EXPECT_EQ(TextOf("fList"), "cpd-1e-second.wpf");
    EXPECT_TRUE(IsEnabled("fList"));
    EXPECT_TRUE(IsEnabled("DoWPF(3)"));
    Shoot("wholefit-control-files");

    // Chosen from the list, the pattern's own file brings the points back; the other file does not.
    ClearBackground();
    ASSERT_EQ(BackgroundPoints.Count(), 0);
    ClickEntry("fList", "cpd-1e.wpf");
    EXPECT_EQ(pointData(), points);
    EXPECT_GT(*std::ranges::max_element(BackgroundCurve), 0);
    EXPECT_TRUE(FindWindow(WindowId::xWhole)->windowTitle().endsWith("[cpd-1e.wpf]"));
    ClearBackground();
    ClickEntry("fList", "cpd-1e-second.wpf");
    // A fixed background needs a curve: the pattern is sampled afresh.
    EXPECT_GT(BackgroundPoints.Count(), 3);
    EXPECT_NE(pointData(), points);
    EXPECT_TRUE(FindWindow(WindowId::xWhole)->windowTitle().endsWith("[cpd-1e-second.wpf]"));

    // Unsaved work is erased only when the user agrees.
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    User().Answers = {Answer::Cancel};
    ClickEntry("fList", "cpd-1e.wpf");
    EXPECT_EQ(User().LastMessage(), "Current Work to be Erased - Proceed?");
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 2U);
    User().Answers = {Answer::Ok};
    ClickEntry("fList", "cpd-1e-second.wpf");
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 1U);

    // Deleting asks first; the file in use is forgotten, and the next entry takes the deleted one's place.
    User().Answers = {Answer::Cancel};
    Click("DoWPF(3)");
    EXPECT_EQ(User().LastMessage(), "Delete [cpd-1e-second.wpf] - Proceed?");
    EXPECT_TRUE(FileExists(second));
    User().Answers = {Answer::Ok};
    Click("DoWPF(3)");
    EXPECT_FALSE(FileExists(second));
    EXPECT_EQ(EntriesOf("fList"), QStringList{"cpd-1e.wpf"});
    EXPECT_EQ(FindWindow(WindowId::xWhole)->windowTitle(), "Whole Pattern Fitting and Rietveld Refinement");
    User().Held = Qt::ControlModifier; // unasked
    Click("DoWPF(3)");
    User().Held = {};
    EXPECT_FALSE(FileExists(own));
    EXPECT_EQ(EntriesOf("fList"), QStringList{"WPF Control File"});
    EXPECT_FALSE(IsEnabled("fList"));
    EXPECT_FALSE(IsEnabled("DoWPF(3)"));

    // The list gives way to the atom controls of the Phase tab.
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_TRUE(Find<QWidget>("fList").isVisible());
    Click("DoPhase(5)");
    EXPECT_FALSE(Find<QWidget>("fList").isVisible());
    Click("DoPhase(5)");
    EXPECT_TRUE(Find<QWidget>("fList").isVisible());
}

TEST(xWhole, PlusTakesTheStructureWindowsStructureOrElseTheSelectedOverlays)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    // A set of the user's own patterns calculated from structures, and an overlay of one of its cards.
    RefDbPaths.CsdFolder = Scratch() + "/";
    const int db = RefDBCount();
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 1});
    const Structure corundum = ReadCif(SharedData("structures/corundum.cif"), StructRec{}).Value;
    {
        GcsdWriter writer(Scratch("ownpatterns.csd"), GcsdSource::User);
        writer.Append(corundum, {.PhaseId = "Corundum", .Formula = "Al2 O3"}, 7);
        writer.Close();
    }
    OverlayRec overlay;
    overlay.IsCard = true;
    overlay.Id = {95, 12, 7};
    overlay.Db = "ownpatterns";
    RefOverlay.Add(overlay);
    OverlayIndex = RefOverlay.Count();
    // Hidden, the overlays are not taken when the window opens.
    PlotState.SticksHidden = true;
    ShowWindow(WindowId::xWhole);
    PlotState.SticksHidden = false;
    ASSERT_TRUE(CurrentWPFModel.Phases.empty());
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    // The structure window is closed: the selected overlay's structure.
    ASSERT_EQ(FindWindow(WindowId::xTrace), nullptr);
    Click("DoPhase(1)");
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U) << User().LastMessage().toStdString();
    EXPECT_EQ(CurrentWPFModel.Phases[0].Model.Name, "Corundum");
    EXPECT_GT(CurrentWPFModel.Phases[0].Rec.AtomCount, 0);
    EXPECT_FALSE(IsEnabled("DoPhase(6)")) << "one phase is shown alone anyway";
    // Open without a structure, the structure window gives none.
    ShowWindow(WindowId::xTrace);
    CurrentStructure = Structure{};
    OverlayIndex = 0;
    Notify(Changed::Structure);
    Settle();
    EXPECT_FALSE(IsEnabled("DoPhase(1)"));
    // With one, it gives its own structure, and Ctrl closes it.
    OverlayIndex = RefOverlay.Count();
    CurrentStructure = ReadCif(SharedData("structures/zincite.cif"), StructRec{}).Value;
    Notify(Changed::Structure);
    ASSERT_NE(FindWindow(WindowId::xTrace), nullptr);
    Click("DoPhase(1)", Qt::ControlModifier);
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_TRUE(IsEnabled("DoPhase(6)"));
    EXPECT_EQ(CurrentWPFModel.Phases[1].Model.Name, CurrentStructure.Name);
    Settle();
    EXPECT_EQ(FindWindow(WindowId::xTrace), nullptr);
    RefDB.Remove(db);
}

TEST(xWhole, DataOnTheGlobalTabTakesTheProfileFitsShapeFunction)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(1);
    const ProfileShape fit = FitSetup.NewShape;
    FitSetup.NewShape = ProfileShape::PearsonVII;
    Click("DoWPF(10)");
    Choose("optInit(1)");
    EXPECT_EQ(CurrentWPFModel.Global.ShapeChoice, WPFShape::PearsonVII);
    EXPECT_EQ(CurrentWPFModel.Global.MixParam[0].Value, SimSettings.Exponent);
    EXPECT_TRUE(Find<QRadioButton>("optPSF(0)").isChecked());
    // The Gaussian stays.
    Click("optPSF(2)");
    FitSetup.NewShape = ProfileShape::PseudoVoigt;
    Click("DoWPF(10)");
    Choose("optInit(1)");
    EXPECT_EQ(CurrentWPFModel.Global.ShapeChoice, WPFShape::Gaussian);
    FitSetup.NewShape = fit;
}

TEST(xWhole, OpensWithTheProfileFitsShapeFunctionUnlessItsOwnIsTheGaussian)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithOwnCopy();
    const ProfileShape fit = FitSetup.NewShape;
    // Each opening after the shape chosen at the one before: the Gaussian stays, the others follow the profile fit.
    struct Case {
        ProfileShape Fit;
        WPFShape Opens;
        const char* Choose;
    };
    for (const Case& c : {Case{ProfileShape::PearsonVII, WPFShape::PearsonVII, "optPSF(2)"},
                          {ProfileShape::PseudoVoigt, WPFShape::Gaussian, "optPSF(1)"},
                          {ProfileShape::PearsonVII, WPFShape::PearsonVII, "optPSF(0)"}}) {
        FitSetup.NewShape = c.Fit;
        ShowWindow(WindowId::xWhole);
        const WPFGlobalRec& g = CurrentWPFModel.Global;
        EXPECT_EQ(g.ShapeChoice, c.Opens) << c.Choose;
        EXPECT_EQ(g.MixParam[0].Flag, c.Opens != WPFShape::Gaussian) << c.Choose;
        if (c.Opens == WPFShape::PearsonVII) {
            EXPECT_EQ(g.MixParam[0].Value, SimSettings.Exponent);
        }
        Find<QTabWidget>("Tabs").setCurrentIndex(1);
        EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("optPSF(%1)").arg(int(c.Opens))).isChecked());
        Click(c.Choose);
        Click("DoWPF(0)");
        ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    }
    FitSetup.NewShape = fit;
}

/// The window over the pattern with corundum as its phase, the Global tab on top.
void OpenWithCorundumOnTheGlobalTab()
{
    StartWithOwnCopy();
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
}

TEST(xWhole, TheGlobalTabPutsBackDefaultsOnADoubleClickAndShowsTheAreaOfAHump)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(OpenWithCorundumOnTheGlobalTab());
    WPFGlobalRec& g = CurrentWPFModel.Global;
    const auto doubleClick = [](const QString& name) {
        QTest::mouseDClick(&Find<NumberField>(name).Editor(), Qt::LeftButton);
        Settle();
    };
    // The background: round 1, order 0 and c0 = 1; c0 moves only by more than 0.1.
    ASSERT_TRUE(g.BackPoly);
    Type("tBack(1)", "5");
    ASSERT_EQ(g.BackCoef[9].Round, 5);
    doubleClick("tBack(1)");
    EXPECT_EQ(g.BackCoef[9].Round, 1);
    ASSERT_NE(g.BackOrder, 0);
    doubleClick("tBack(0)");
    EXPECT_EQ(g.BackOrder, 0);
    EXPECT_EQ(TextOf("tBack(0)"), "0");
    SetParam(g.BackCoef[0], 250);
    doubleClick("tBack(2)");
    EXPECT_EQ(g.BackCoef[0].Value, 1);
    SetParam(g.BackCoef[0], 1.05F);
    doubleClick("tBack(2)");
    EXPECT_EQ(g.BackCoef[0].Value, 1.05F);
    Type("tBack(2)", "1.1");
    EXPECT_EQ(g.BackCoef[0].Value, 1.05F);
    Type("tBack(2)", "1.2");
    EXPECT_FLOAT_EQ(g.BackCoef[0].Value, 1.2F);

    // The radius of the specimen, 0 to 1 mm; 0 on a double click.
    Type("tFilm(0)", "1.0");
    EXPECT_EQ(g.SampleRadius[0], 1);
    EXPECT_EQ(TextOf("tFilm(0)"), FormatAuto(1.0) + " (mm)");
    Type("tFilm(0)", "1.01");
    EXPECT_EQ(g.SampleRadius[0], 1);
    doubleClick("tFilm(0)");
    EXPECT_EQ(g.SampleRadius[0], 0);

    // A hump has its area from the calculation, in counts or per step, and its share of all areas.
    Pick("qList", "Amorphous Profile = pseudo-Voigt");
    const float area = g.AmorphSum[0];
    ASSERT_GT(area, 0);
    EXPECT_EQ(TextOf("txtAPC(0)"), FormatArea(true, area));
    EXPECT_EQ(Find<QWidget>("txtAPC(0)").toolTip(), "Area(Counts)");
    const double share = TextOf("txtAPC(1)").chopped(1).toDouble();
    EXPECT_GT(share, 0);
    EXPECT_LT(share, 100);
    QTest::mouseDClick(&Find<QWidget>("txtAPC(0)"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Find<QWidget>("txtAPC(0)").toolTip(), "Area(I*Step)");
    EXPECT_EQ(TextOf("txtAPC(0)"), FormatArea(true, area * float(CurrentScan.StepSize)));
    QTest::mouseDClick(&Find<QWidget>("txtAPC(0)"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Find<QWidget>("txtAPC(0)").toolTip(), "Area(Counts)");

    // Its RIR gives the amorphous part its weight.
    Type("txtAPC(3)", "1");
    const float weight = g.AmorphFraction;
    EXPECT_GT(weight, 0);
    Type("txtAPC(3)", "2");
    EXPECT_LT(g.AmorphFraction, weight) << "the higher the RIR, the less the same area weighs";

    // Its parameters go back to their starts.
    Type("tAmorp(2)(0)", "9");
    ASSERT_EQ(AmorphParam(g, 0, AmorphFwhm).Value, 9);
    doubleClick("tAmorp(2)(0)");
    EXPECT_EQ(AmorphParam(g, 0, AmorphFwhm).Value, 5);
    Type("tAmorp(3)(0)", "0.8");
    doubleClick("tAmorp(3)(0)");
    EXPECT_EQ(AmorphParam(g, 0, AmorphShapeTerm).Value, 0.5F);
    const float height = AmorphParam(g, 0, AmorphHeight).Value;
    Type("tAmorp(0)(0)", "40");
    Type("tAmorp(1)(0)", "7");
    doubleClick("tAmorp(1)(0)");
    EXPECT_EQ(AmorphParam(g, 0, AmorphHeight).Value, height) << "the height at the start centre";
    Shoot("xWhole-global");
}

TEST(xWhole, APolynomialBackgroundOfAnotherPatternsControlFileStartsFromThisPattern)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(OpenWithCorundumOnTheGlobalTab());
    Click("optBG(1)");
    ASSERT_TRUE(CurrentWPFModel.Global.BackPoly);
    const float fitted = CurrentWPFModel.Global.BackCoef[0].Value;
    ASSERT_GT(std::abs(fitted - 5000), 1);
    Type("tBack(2)", "5000");
    ASSERT_EQ(CurrentWPFModel.Global.BackCoef[0].Value, 5000);
    const QString own = CompanionOutput("wpf");
    ASSERT_FALSE(own.startsWith(SharedData("patterns"))) << "the shared data stay as they are";
    User().Files = {own};
    Click("DoWPF(2)");
    // Another pattern's file, which the window did not save for this one.
    SaveBytes(UserFolder + "Other.wpf", WriteControlFile({.Model = CurrentWPFModel, .Overlays = {}}));
    ASSERT_TRUE(FileExists(own));

    // Another pattern's file: c0 is fitted to this pattern again and is where the refinement starts.
    User().Files = {UserFolder + "Other.wpf"};
    Click("DoWPF(1)");
    const WPFParamRec& c0 = CurrentWPFModel.Global.BackCoef[0];
    EXPECT_NEAR(c0.Value, fitted, 1e-3 * std::abs(fitted));
    EXPECT_EQ(c0.Start, c0.Value);
    EXPECT_TRUE(c0.Flag);
    // The pattern's own file keeps what was stored.
    User().Files = {own};
    Click("DoWPF(1)");
    EXPECT_TRUE(FindWindow(WindowId::xWhole)->windowTitle().endsWith("[cpd-1e.wpf]"));
    EXPECT_EQ(CurrentWPFModel.Global.BackCoef[0].Value, 5000);
}

TEST(xWhole, ARefinedSetUpSavedUnderAnyNameReadsBackAsSavedAndCalculatesTheSamePattern)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(OpenWithCorundumOnTheGlobalTab());
    WPFModel& model = CurrentWPFModel;
    ASSERT_TRUE(model.Global.BackPoly);
    // An overall B refined besides the standard terms.
    model.Phases[0].Rec.PhaseParam[OverallB].Flag = true;
    Click("DoWPF(8)");
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << qPrintable(LastWPFResult.Message);
    Click("DoWPF(7)");
    const WPFModel refined = model;
    const float r = model.Global.RFactor;
    ASSERT_TRUE(IsPending(DerivedKind::Simulation));
    const CountArray calculated = UndoCounts;
    ASSERT_NE(refined.Global.BackCoef[0].Value, refined.Global.BackCoef[0].Start) << "c0 was refined";
    for (const bool initBackground : {true, false}) {
        SCOPED_TRACE(initBackground ? "Initialize BG for New Data on" : "off");
        if (Find<QCheckBox>("oList(20)").isChecked() != initBackground)
            Click("oList(20)");
        const QString file = UserFolder + (initBackground ? "Mine.wpf" : "Yours.wpf");
        User().Files = {file};
        Click("DoWPF(2)");
        ASSERT_TRUE(FileExists(file));
        ClickEntry("fList", BaseName(file));
        ParamNumbering numbering = NumberParams(model);
        WPFModel expected = refined;
        NumberParams(expected);
        for (int k = 1; k <= numbering.NPT(); ++k) {
            const ParamDescRec& desc = numbering.Desc[k];
            if (IsLineIntensity(desc))
                continue;
            EXPECT_EQ(ParamOf(model, desc).Value, ParamOf(expected, desc).Value)
                << qPrintable(ParamLabel(model, desc, 1));
        }
        Click("DoWPF(7)");
        EXPECT_FLOAT_EQ(model.Global.RFactor, r);
        EXPECT_TRUE(UndoCounts == calculated) << "the calculated pattern, point by point";
    }
}

TEST(xWhole, DeletingAnAddedScatteringCurveLeavesASavedSetUpSaved)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(OpenWithCorundumOnTheGlobalTab());
    // Corundum's aluminium on the later of two added curves of its species, saved so.
    std::array<float, 29> values{};
    values.fill(10);
    const int earlier = AddScatteringCurve("Al", 3, values);
    const int later = AddScatteringCurve("Al", 3, values);
    WPFModel& model = CurrentWPFModel;
    int aluminium = 0;
    for (int i = 1; i <= model.Atoms.Count(); ++i)
        if (model.Atoms[i].AtomicNumber == 13) {
            model.Atoms[i].ScatIndex = later;
            aluminium = i;
        }
    ASSERT_GT(aluminium, 0);
    const QString file = UserFolder + "Curves.wpf";
    User().Files = {file};
    Click("DoWPF(2)");
    ASSERT_TRUE(FileExists(file));
    QWidget* window = FindWindow(WindowId::xWhole);
    ASSERT_FALSE(window->windowTitle().endsWith(" *")) << qPrintable(window->windowTitle());
    // The earlier curve goes: the atom moves down with its own curve, in the set-up and in its saved copy alike.
    ASSERT_TRUE(DeleteScatteringCurve(earlier, CurrentStructure));
    StructureChanged(CurrentStructure);
    Settle();
    EXPECT_EQ(model.Atoms[aluminium].ScatIndex, later - 1);
    EXPECT_FALSE(window->windowTitle().endsWith(" *")) << "no change of the set-up";
    // Closing asks nothing.
    User().Messages.clear();
    Click("DoWPF(0)");
    Settle();
    EXPECT_EQ(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_TRUE(User().Messages.isEmpty()) << qPrintable(User().LastMessage());
    ASSERT_TRUE(DeleteScatteringCurve(later - 1, CurrentStructure));
}

TEST(xWhole, TypedParametersStayInsideTheirLimitsAndTiedCellConstantsFollow)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"fluorite", "zincite"});
    const auto& phases = CurrentWPFModel.Phases;
    ASSERT_EQ(phases.size(), 2U);
    ClickRow("pList", 1);
    ASSERT_EQ(phases[0].Model.Cell.CrystalSystem, CrystalSystem::Cubic);

    // A cubic cell: b and c follow a, and their ESDs are cleared with it.
    Type("txtABC(0)", "5.431");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(phases[0].Rec.CellLengths[std::size_t(i)].Value, 5.431F) << i;
        EXPECT_FLOAT_EQ(phases[0].Model.Cell.Lengths[std::size_t(i)], 5.431F) << i;
        EXPECT_EQ(phases[0].Rec.CellLengths[std::size_t(i)].Variance, 0) << i;
    }
    EXPECT_EQ(TextOf("txtABC(1)"), "5.431");
    EXPECT_FALSE(IsEnabled("txtABC(1)"));
    Type("txtABC(0)", "0.99");
    EXPECT_FLOAT_EQ(phases[0].Rec.CellLengths[0].Value, 5.431F) << "0.99 is refused";
    // The March coefficients 0.2..5 and B not below 0 unless allowed.
    Type("tPOC(3)(0)", "5.01");
    EXPECT_FLOAT_EQ(phases[0].Rec.PhaseParam[MarchR1].Value, 5) << "5.01 refused after 5.0";
    CurrentWPFModel.Global.OptNegB = false;
    Type("tPOC(1)(0)", "-0.5");
    EXPECT_GE(phases[0].Rec.PhaseParam[OverallB].Value, 0);
    CurrentWPFModel.Global.OptNegB = true;
    Type("tPOC(1)(0)", "-0.5");
    EXPECT_FLOAT_EQ(phases[0].Rec.PhaseParam[OverallB].Value, -0.5F);
    // f0 of 40 degrees is too wide; f0 of 0.15 is taken.
    Type("tUVW(0)(0)", "0.15");
    EXPECT_FLOAT_EQ(phases[0].Rec.FWHMParam[0].Value, 0.15F);
    Type("tUVW(0)(0)", "40");
    EXPECT_FLOAT_EQ(phases[0].Rec.FWHMParam[0].Value, 4) << "40 refused after 4";

    // The starting round is a whole round from 1 up to the last round in use, and keeps the text as typed; a
    // double click gives 1.
    const int last = LastRoundOf(CurrentWPFModel);
    ASSERT_GT(last, 1);
    Type("txtAll(0)", QString::number(last));
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
    Type("txtAll(0)", "0.6");
    EXPECT_EQ(TextOf("txtAll(0)"), "0.6");
    // A restart of the rounds (here by the phase's use) shows round 1 unless the field holds it already.
    Click("UseOK(1)");
    EXPECT_EQ(TextOf("txtAll(0)"), "0.6") << "0.6 is round 1";
    Click("UseOK(2)");
    Type("txtAll(0)", QString::number(last));
    Type("txtAll(0)", QString::number(last + 1));
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last + 1));
    Click("UseOK(1)");
    EXPECT_EQ(TextOf("txtAll(0)"), "1") << "the round beyond the last was refused";
    Click("UseOK(2)");
    Type("txtAll(0)", "0.4");
    QTest::mouseDClick(&Find<NumberField>("txtAll(0)").Editor(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(TextOf("txtAll(0)"), "1");

    // A double click writes the default, which is stored as typed.
    const auto doubleClick = [](const QString& name) {
        QTest::mouseDClick(&Find<NumberField>(name).Editor(), Qt::LeftButton);
        Settle();
    };
    Type("tPOC(3)(0)", "2");
    doubleClick("tPOC(3)(0)");
    EXPECT_FLOAT_EQ(phases[0].Rec.PhaseParam[MarchR1].Value, 1);
    EXPECT_EQ(phases[0].Rec.PhaseParam[MarchR1].Variance, 0);
    doubleClick("tPOC(1)(0)");
    EXPECT_FLOAT_EQ(phases[0].Rec.PhaseParam[OverallB].Value, 0);
    // The width that a new phase starts with stays as it is given, though the peaks would give another.
    Type("tUVW(0)(0)", "0.3");
    ASSERT_NE(SeededWidth(0), DefaultFWHM);
    doubleClick("tUVW(0)(0)");
    EXPECT_FLOAT_EQ(phases[0].Rec.FWHMParam[0].Value, DefaultFWHM);
    Type("tUVW(0)(0)", "0.3");
    Type("tUVW(0)(0)", FormatAuto(DefaultFWHM));
    EXPECT_FLOAT_EQ(phases[0].Rec.FWHMParam[0].Value, DefaultFWHM);
    Click("DoWPF(7)");
    EXPECT_FLOAT_EQ(phases[0].Rec.FWHMParam[0].Value, DefaultFWHM) << "not the width of the peaks";
    Type("tZero(0)(0)", "0.1");
    doubleClick("tZero(0)(0)");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Value, 0);
    Type("tSKW(0)(0)", "0.3");
    doubleClick("tSKW(0)(0)");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.SkewParam[0].Value, 0);
    CurrentWPFModel.Global.ShapeChoice = WPFShape::PseudoVoigt;
    CurrentWPFModel.Global.MixParam[1].Value = 0;
    Type("tMIX(0)(0)", "0.8");
    doubleClick("tMIX(0)(0)");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.MixParam[0].Value, SimSettings.Mixing);

    // The particle sizes of the Brindley correction, 0 to 50 micrometres, of all phases beside the weight graphs
    // and of this one.
    auto& tabs = Find<QTabWidget>("Tabs");
    const int tab = tabs.currentIndex();
    tabs.setCurrentIndex(0);
    Pick("dList", "Bars");
    Type("txtAll(4)", "60");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.GlobalParticleSize, 6) << "60 refused after 6";
    tabs.setCurrentIndex(tab);
    Settle();
    Type("txtRIR(3)", "12.5");
    EXPECT_FLOAT_EQ(phases[0].Rec.ParticleSize, 12.5F);
    Type("txtRIR(3)", "51");
    EXPECT_FLOAT_EQ(phases[0].Rec.ParticleSize, 5) << "51 refused after 5";

    // A hexagonal cell: b follows a, c is its own.
    ClickRow("pList", 2);
    ASSERT_EQ(phases[1].Model.Cell.CrystalSystem, CrystalSystem::Hexagonal);
    const float c = phases[1].Rec.CellLengths[2].Value;
    Type("txtABC(0)", "3.25");
    EXPECT_FLOAT_EQ(phases[1].Rec.CellLengths[1].Value, 3.25F);
    EXPECT_FLOAT_EQ(phases[1].Rec.CellLengths[2].Value, c);
    EXPECT_FLOAT_EQ(phases[0].Rec.CellLengths[0].Value, 5.431F) << "the other phase keeps its cell";

    // The instrument terms: MC 0..1, the others below 1 in size; "1.5" keeps 1 and leaving shows it.
    Type("tZero(4)(0)", "1.5");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.GlobalParam[Monochromator].Value, 1);
    EXPECT_EQ(TextOf("tZero(4)(0)"), "1.0");
    Type("tZero(0)(0)", "1");
    EXPECT_NE(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Value, 1);
    Type("tZero(0)(0)", "0.999");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Value, 0.999F);
    // The shape and skewness within their limits over the range.
    CurrentWPFModel.Global.ShapeChoice = WPFShape::PseudoVoigt;
    CurrentWPFModel.Global.MixParam[1].Value = 0;
    Type("tMIX(0)(0)", "1.01");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.MixParam[0].Value, 1) << "1.01 refused after 1.0";
    Type("tSKW(0)(0)", "0.95");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.SkewParam[0].Value, 0.9F) << "0.95 refused after 0.9";
}

/// Pastes a text over the whole text of a field, as Ctrl+V does, and leaves it.
void Paste(const QString& name, const QString& text)
{
    QApplication::clipboard()->setText(text);
    Press(name, "Ctrl+A");
    Press(name, "Ctrl+V");
    Find<QWidget>(name).clearFocus();
    Settle();
}

TEST(xWhole, IndividualIntensitiesAreOfferedForTwoTo64LinesOfAPhaseWithoutAStructureAndWidthsUpTo32)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(HandOverLab6Cell());
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_TRUE(IsEnabled("cMisc(9)")) << "ten lines";
    EXPECT_TRUE(IsEnabled("cMisc(6)")) << "ten lines";
    // One line alone is the strongest, whose intensity is held.
    WPFModel& model = CurrentWPFModel;
    while (model.RefLines.Count() > 1)
        model.RefLines.Remove(model.RefLines.Count());
    model.Phases[0].Rec.AtomCount = -1;
    model.Phases[0].Model.LineCount = 0;
    Notify(Changed::Fits);
    EXPECT_FALSE(IsEnabled("cMisc(9)")) << "one line";
    // The reflections of anglesite, many more than 64, as the lines of a phase without a structure.
    DropFiles(WindowId::xWhole, {SharedData("structures/anglesite.cif")});
    ClickRow("pList", 2);
    Click("DoPhase(5)", Qt::ControlModifier);
    ASSERT_LT(model.Phases[1].Rec.AtomCount, -MaxLineIntensities);
    EXPECT_FALSE(IsEnabled("cMisc(9)")) << "too many lines";
    EXPECT_FALSE(IsEnabled("cMisc(6)")) << "too many lines";
}

TEST(xWhole, TheRirIsTypedForAPhaseWithoutAStructureAndManyLinesTakeACutOff)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    const Structure shown = CurrentStructure;
    CurrentStructure.Header.Polarization = 0.8F;
    ASSERT_TRUE(HandOverLab6Cell());
    CurrentStructure = shown;
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.GlobalParam[Monochromator].Value, 0.8F)
        << "the polarisation of the structure calculation";
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(2);
    const auto& phases = CurrentWPFModel.Phases;
    const auto doubleClick = [](const QString& name) {
        QTest::mouseDClick(&Find<NumberField>(name).Editor(), Qt::LeftButton);
        Settle();
    };

    // The RIR of a phase without a structure above 0 and below 999; a change of 0.01 or less is none.
    ASSERT_TRUE(IsEnabled("txtRIR(1)"));
    Type("txtRIR(1)", "1000");
    EXPECT_FLOAT_EQ(phases[0].Rec.RIR, 100) << "1000 refused after 100";
    Type("txtRIR(1)", "0");
    EXPECT_FLOAT_EQ(phases[0].Rec.RIR, 100);
    Type("txtRIR(1)", "1");
    Type("txtRIR(1)", "1.005");
    EXPECT_FLOAT_EQ(phases[0].Rec.RIR, 1);
    // Its uncertainty is a whole percent from 0 to 10, tested once rounded.
    ASSERT_TRUE(IsEnabled("txtRIR(2)"));
    struct Entry {
        QString Text;
        int Stored;
    };
    for (const auto& [text, stored] : {Entry{"10.4", 10}, Entry{"5.5", 6}, Entry{"6.5", 6}, Entry{"10.6", 6},
                                       Entry{"-0.4", 0}, Entry{"-0.6", 0}, Entry{"3", 3}}) {
        Paste("txtRIR(2)", text);
        EXPECT_EQ(phases[0].Rec.RIRErrPct, stored) << text.toStdString();
        EXPECT_EQ(TextOf("txtRIR(2)"), QString::number(stored));
    }
    Type("txtRIR(2)", "11"); // 1, then 11 is refused
    EXPECT_EQ(phases[0].Rec.RIRErrPct, 1);
    // Its crystal system in light blue, and in the tip that it has no structure, nor a density or absorption.
    const auto textColor = [](const char* name) { return Find<QLabel>(name).palette().color(QPalette::WindowText); };
    EXPECT_TRUE(TextOf("txtRIR(0)").startsWith("Cubic: ")) << TextOf("txtRIR(0)").toStdString();
    EXPECT_EQ(textColor("txtRIR(0)"), Legible(ToQColor(Colors::LightBlue)));
    Shoot("xWhole-structureless");
    EXPECT_TRUE(Find<QWidget>("txtRIR(0)").toolTip().endsWith(", Dx=?, LAC=? [Structureless Phase]"))
        << Find<QWidget>("txtRIR(0)").toolTip().toStdString();
    // Ten lines take no cut-off.
    EXPECT_FALSE(IsEnabled("txtRIR(5)"));
    EXPECT_FALSE(IsEnabled("Labels(15)"));
    EXPECT_EQ(TextOf("Labels(15)"), "Minimum I% =");

    // A structure computes its RIR, and its many lines take a cut-off.
    DropFiles(WindowId::xWhole, {SharedData("structures/anglesite.cif")});
    ASSERT_EQ(phases.size(), 2U);
    ClickRow("pList", 2);
    EXPECT_FALSE(IsEnabled("txtRIR(1)"));
    EXPECT_FALSE(IsEnabled("txtRIR(2)"));
    EXPECT_EQ(TextOf("txtRIR(0)"), "Orthorhombic: Pbnm");
    EXPECT_EQ(textColor("txtRIR(0)"), QPalette().color(QPalette::WindowText)) << "the window's text colour";
    Shoot("xWhole-structure-phase");
    ClickRow("pList", 1);
    EXPECT_EQ(textColor("txtRIR(0)"), Legible(ToQColor(Colors::LightBlue)));
    // A new RIR gives new weights at once, without a calculation.
    const float weight = phases[0].Rec.WtFraction;
    ASSERT_GT(weight, 0);
    ASSERT_LT(weight, 1);
    Type("txtRIR(1)", "3");
    ASSERT_FLOAT_EQ(phases[0].Rec.RIR, 3);
    EXPECT_LT(phases[0].Rec.WtFraction, weight) << "a stronger scatterer makes less of the sample";
    EXPECT_FLOAT_EQ(phases[0].Rec.WtFraction + phases[1].Rec.WtFraction, 1);
    ClickRow("pList", 2);
    const QString tip = Find<QWidget>("txtRIR(0)").toolTip();
    EXPECT_TRUE(tip.contains(", Dx=" + FormatNum(phases[1].Model.Header.Density, 4) + ", LAC=")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("Structureless"));
    QTest::mouseDClick(&Find<QWidget>("txtRIR(0)"), Qt::LeftButton);
    Settle();
    EXPECT_NE(FindWindow(WindowId::xTrace), nullptr) << "the structure window shows the phase";
    CloseWindow(WindowId::xTrace);
    ShowWindow(WindowId::xWhole);
    Click("DoWPF(7)");
    EXPECT_FLOAT_EQ(phases[0].Rec.RIR, 3) << "the typed RIR stays through a calculation";
    const int all = phases[1].Model.LineCount;
    ASSERT_GT(ReflectionCount(CurrentWPFModel, 1), MaxLineIntensities);
    ASSERT_TRUE(IsEnabled("txtRIR(5)"));
    EXPECT_TRUE(IsEnabled("Labels(15)"));
    EXPECT_EQ(TextOf("txtRIR(5)"), "0.0");
    Type("txtRIR(5)", "1.5"); // 1, then 1.5 is refused
    EXPECT_FLOAT_EQ(phases[1].Rec.QuantAux, 1);
    EXPECT_EQ(TextOf("txtRIR(5)"), "1.0");
    Type("txtRIR(5)", "0.25");
    EXPECT_FLOAT_EQ(phases[1].Rec.QuantAux, 0.25F);
    EXPECT_EQ(TextOf("txtRIR(5)"), "0.25");
    Click("DoWPF(7)");
    EXPECT_LT(phases[1].Model.LineCount, all) << "the reflections below 0.25 % of the strongest are dropped";
    doubleClick("txtRIR(5)");
    EXPECT_EQ(phases[1].Rec.QuantAux, 0);

    // A double click on the scale estimates it from the pattern again, and says that there is no anglesite.
    const float estimated = phases[1].Rec.PhaseParam[ScaleFactor].Value;
    ASSERT_GT(estimated, 0);
    Type("tPOC(0)(0)", "5");
    ASSERT_EQ(phases[1].Rec.PhaseParam[ScaleFactor].Value, 5);
    User().Messages.clear();
    doubleClick("tPOC(0)(0)");
    EXPECT_NEAR(phases[1].Rec.PhaseParam[ScaleFactor].Value, estimated, 1e-3 * estimated);
    EXPECT_EQ(TextOf("tPOC(0)(0)"), FormatAuto(phases[1].Rec.PhaseParam[ScaleFactor].Value));
    EXPECT_EQ(User().Messages.filter("doesn't seem to match data").size(), 1)
        << User().Messages.join('|').toStdString();

    // The monochromator term starts again from the polarisation that the window found.
    tabs.setCurrentIndex(1);
    Type("tZero(4)(0)", "0.3");
    doubleClick("tZero(4)(0)");
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.GlobalParam[Monochromator].Value, 0.8F);
    tabs.setCurrentIndex(2);
    Shoot("xWhole-phase-cutoff");
}

TEST(xWhole, AnotherShapeFunctionStartsTheShapeTermsAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(OpenWithCorundumOnTheGlobalTab());
    WPFGlobalRec& g = CurrentWPFModel.Global;
    WPFParamRec& f1 = CurrentWPFModel.Phases[0].Rec.FWHMParam[1];
    // The width function starts again with the terms, for the pattern's end at 150 degrees; the phases' widths
    // then start again in it.
    ASSERT_TRUE(g.OptCaglioti);
    Click("Caglioti");
    ASSERT_FALSE(g.OptCaglioti);
    SetParam(f1, 0.05F);
    Click("optPSF(0)");
    EXPECT_TRUE(g.OptCaglioti);
    EXPECT_TRUE(Find<QCheckBox>("Caglioti").isChecked());
    EXPECT_EQ(f1.Value, 0) << "the width starts again in the width function";
    // A width function that stays keeps the widths.
    SetParam(f1, 0.05F);
    Click("optPSF(1)");
    ASSERT_EQ(g.ShapeChoice, WPFShape::PseudoVoigt);
    EXPECT_EQ(f1.Value, 0.05F);
    SetParam(g.MixParam[0], 0.9F);
    g.MixParam[0].Round = 7;
    // The same choice again changes nothing.
    Click("optPSF(1)");
    EXPECT_EQ(g.MixParam[0].Value, 0.9F);
    Click("optPSF(0)");
    EXPECT_EQ(g.ShapeChoice, WPFShape::PearsonVII);
    EXPECT_EQ(g.MixParam[0].Value, SimSettings.Exponent);
    EXPECT_EQ(g.MixParam[0].Round, 3);
    EXPECT_TRUE(g.MixParam[0].Flag);
    EXPECT_NEAR(TextOf("tMIX(0)(0)").toDouble(), SimSettings.Exponent, 1e-4) << "the field shows the new start";
    // The Gaussian has no shape terms to refine.
    Click("optPSF(2)");
    EXPECT_FALSE(g.MixParam[0].Flag);
    EXPECT_FALSE(g.MixParam[1].Flag);
    EXPECT_EQ(g.MixParam[0].Value, 0);
    for (const char* name : {"cMIX(0)(0)", "tMIX(0)(0)", "rMIX(0)(0)", "tMIX(1)(0)"})
        EXPECT_FALSE(IsEnabled(name)) << name;
    EXPECT_TRUE(IsEnabled("tSKW(0)(0)")) << "the skewness stays";

    // While the phase model is locked, the terms of another function take the locked flags.
    Click("optPSF(1)");
    ASSERT_TRUE(g.SkewParam[0].Flag);
    Click("cSKW(0)(0)");
    ASSERT_FALSE(g.SkewParam[0].Flag);
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Click("cLock(1)");
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Click("optPSF(0)");
    EXPECT_EQ(g.ShapeChoice, WPFShape::PearsonVII);
    EXPECT_FALSE(g.SkewParam[0].Flag) << "as locked";
    EXPECT_TRUE(g.SkewParam[1].Flag);
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Click("cLock(1)");
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Click("optPSF(1)");
    EXPECT_TRUE(g.SkewParam[0].Flag) << "unlocked, the defaults";
}

} // namespace
} // namespace kelo

/*
 * Drives the whole-pattern fitting window, xWhole, through its controls and checks what reaches
 * the shared state: CurrentWPFModel for the set-up, LastWPFResult for the last run, and the texts,
 * tables and files that show them. A test usually loads a scan first, then opens the window,
 * brings in phases by a drop or a handed-over cell, and clicks commands by control name. That
 * order matters, as the window takes its defaults from the scan when it opens. Scripted answers in
 * User() are set before the click that asks for them. The state is global, so the palette tests
 * end by restoring the desktop's.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/printer.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/linecells.h"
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
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/services/files/companions.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structuresettings.h"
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
#include "engine/workspace/files/loader.h"
#include "gui/core/inputgate.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/icons.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/wholefit/indexhandover.h"
#include "gui/wholefit/phasehandover.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitcontrols.h"
#include "gui/wholefit/wholefitview.h"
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

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace kelo {
namespace {

/// Sends a drag and, when it is accepted, the drop, over the middle of the window or of the control `over`; answers
/// whether the window took the drag.
bool Drop(QMimeData& data, const QString& over = {})
{
    // The window must be open, since its rectangle gives the position of the drag.
    Window* window = FindWindow(WindowId::xWhole);
    QPoint at = window->rect().center();
    if (!over.isEmpty()) {
        const QWidget& control = Find<QWidget>(over);
        // Both events go to the window and carry a point in its own coordinates, so the centre of
        // a control has to be mapped there. The window then judges by that point what lies under
        // the pointer.
        at = control.mapTo(window, control.rect().center());
    }
    // Qt creates a drag event as ignored, so isAccepted() is true below only if a handler took the
    // drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    // The drop repeats the position, action and data of the accepted drag. A refused drag ends
    // before this, so a test can count the phases afterwards and be sure that no drop was sent.
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &drop);
    Settle();
    return true;
}

// Weight fraction, in percent, of the first phase whose name begins with `name`, so that a longer
// name from a CIF still matches: a WtFraction of 0.5512 gives 55.12. Without such a phase the
// answer is -1, which lies outside the margins of the weight checks below.
double WeightPercent(const QString& name)
{
    for (const WPFPhase& phase : CurrentWPFModel.Phases)
        if (phase.Model.Name.startsWith(name))
            return 100 * phase.Rec.WtFraction;
    return -1;
}

// One long pass in which each stage builds on the one before: default set-up, excluded regions,
// three phases, the refinement, the tables and graphs that show it, the report, the printed
// summary, and last the control file. A stage moved or left out changes what the later ones find.
TEST(xWhole, RefinesTheRoundRobinMixtureFromItsCifs)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);

    // A 5-150 degree scan without a background curve: 5-120, order 3, c-1 and c-2 flagged, Caglioti's terms.
    EXPECT_EQ(TextOf("txtAll(1)"), "5.0");
    EXPECT_EQ(TextOf("txtAll(2)"), "120.0");
    EXPECT_EQ(TextOf("tBack(0)"), "3");
    EXPECT_TRUE(Find<QCheckBox>("cBack(1)").isChecked());
    EXPECT_TRUE(Find<QCheckBox>("cBack(2)").isChecked());
    EXPECT_TRUE(Find<QCheckBox>("Caglioti").isChecked());
    EXPECT_FALSE(IsEnabled("DoWPF(8)")) << "nothing to refine without a phase";

    // Typed regions: the pair narrower than a degree is dropped.
    User().Texts = {"10 12 20 20.5 30 35"};
    // Of the pairs 10-12, 20-20.5 and 30-35 the second is only 0.5 degrees wide. Two regions are
    // left, and they are numbered without a gap, so 30-35 is listed as 02.
    Click("Input2T");
    auto& regions = Find<QComboBox>("xList");
    ASSERT_EQ(regions.count(), 2);
    EXPECT_EQ(regions.itemText(0), "01: 10.0_12.0");
    EXPECT_EQ(regions.itemText(1), "02: 30.0_35.0");
    Click("Erase2T");
    Click("Erase2T");
    // Two clicks for two regions, as each takes one away. The emptied list shows its placeholder
    // and is disabled, which is why itemText(0) still has a text.
    EXPECT_EQ(regions.itemText(0), "Excluded Region");
    EXPECT_FALSE(IsEnabled("xList"));

    const QString cifs = SharedData("structures") + "/";
    // The README goes along to show that a file that is no structure does not spoil the drop: four
    // files, three phases. The phases take the order of the files, which the row numbers below
    // rely on.
    DropFiles(WindowId::xWhole,
              {cifs + "corundum.cif", cifs + "zincite.cif", cifs + "fluorite.cif", cifs + "../README.md"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U) << User().LastMessage().toStdString() << cifs.toStdString();
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 3);
    EXPECT_TRUE(IsEnabled("DoWPF(8)"));

    // Counts the announcements of changed scans that come while a refinement is running; those
    // before and after it add 0. The subscription has to exist before the click, since the run is
    // over when Click returns.
    int shownWhileRunning = 0;
    const Subscription shown(Changed::Scans, [&shownWhileRunning] { shownWhileRunning += ProgressRunning() ? 1 : 0; });
    Click("DoWPF(8)");
    // A reference to the global result, not a copy: whatever later changes LastWPFResult shows
    // through it as well.
    const WPFResult& result = LastWPFResult;
    // A lower bound, since other changes to the scans may be announced during the run too.
    EXPECT_GE(shownWhileRunning, int(result.States.size())) << "the calculated pattern of every accepted iteration";
    // Either end leaves refined values. A halted run did not bring every parameter to convergence,
    // and the correlation table has to name those, which is checked below.
    EXPECT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << result.Message.toStdString();
    EXPECT_LT(result.Pattern.Agreement.R, 0.2);
    EXPECT_GT(result.Iterations, 3);
    // Weighed: corundum 55.12, zincite 15.25, fluorite 29.62 percent.
    EXPECT_NEAR(WeightPercent("Corundum"), 55.12, 3);
    // The margins are percentage points, not parts of the value: zincite passes from 13.25 to
    // 17.25, corundum from 52.12 to 58.12.
    EXPECT_NEAR(WeightPercent("Zincite"), 15.25, 2);
    EXPECT_NEAR(WeightPercent("Fluorite"), 29.62, 3);
    // Rows of a list count from 1 and the phases of the model from 0, so row 2 is Phases[1], the
    // zincite dropped second.
    ClickRow("pList", 2);
    EXPECT_TRUE(TextOf("txtRIR(4)").startsWith(QString::number(WeightPercent("Zincite"), 'f', 2)));
    EXPECT_TRUE(TextOf("CycleLine").contains("Fitting")) << TextOf("CycleLine").toStdString();
    EXPECT_TRUE(IsPending(DerivedKind::Simulation)) << "the calculated pattern is shown over the measured one";
    auto& tabs = Find<QTabWidget>("Tabs");
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        Settle();
        Shoot("xWhole-" + QString::number(tab + 1));
    }
    EXPECT_GT(Find<TableView>("eList").Shown().RowCount(), 10) << "the refined parameters with their ESDs";
    // Works out from the result itself how many rows the correlation table must have, without or
    // with the profile and background terms. With 7 pairs and 2 unconverged parameters that is 7 +
    // 2 + 1 = 10 rows; with 7 pairs and none unconverged it is 7, as the row of dashes only
    // separates two groups that are both there.
    const auto listed = [](bool profile) {
        const int pairs = int(ListedCorrelations(LastWPFResult, LastWPFResult.CorrelationCutoff, profile).size());
        // Each parameter that did not converge follows on a row of its own, after a row of dashes.
        const int unconverged = int(LastWPFResult.Unconverged.size());
        return pairs + unconverged + (pairs > 0 && unconverged > 0 ? 1 : 0);
    };
    EXPECT_EQ(Find<TableView>("vList").Shown().RowCount(), listed(false));
    const Table& correlations = Find<TableView>("vList").Shown();
    // The last row tells the two ends apart: its first cell is "EPS" exactly when the fit halted.
    // The row count is tested first, so that an empty table is not asked for its last row.
    EXPECT_EQ(correlations.RowCount() > 0 && correlations.Row(correlations.RowCount()).Cells.value(0) == "EPS",
              result.End == WPFEnd::Halted)
        << "a fit that halted names its parameters that did not converge";
    // Takes the profile and background terms into the table, so the expected count is now worked
    // out with `true`.
    Click("oList(18)");
    EXPECT_EQ(Find<TableView>("vList").Shown().RowCount(), listed(true));
    EXPECT_GT(listed(true), listed(false)) << "the background terms correlate";
    // The report menu hides the correlation table and shows it again on its tab.
    tabs.setCurrentIndex(0);
    // The same menu item hides and shows the table in turn. The pass starts on the first tab, so
    // that the second choice also has to bring the table's own tab, index 4, to the front.
    Click("DoWPF(12)");
    Choose("optList(5)");
    EXPECT_FALSE(Find<QWidget>("vList").isVisibleTo(&tabs));
    Click("DoWPF(12)");
    Choose("optList(5)");
    EXPECT_EQ(tabs.currentIndex(), 4);
    EXPECT_TRUE(Find<QWidget>("vList").isVisible());
    // A double click on it hides it as well.
    ASSERT_GT(Find<TableView>("vList").Shown().RowCount(), 0);
    // The double click needs a cell to land on, hence the check for a row just before. Another
    // choice of the same menu item then brings the table back.
    DoubleClickCell("vList", 1, 0);
    EXPECT_FALSE(Find<QWidget>("vList").isVisible());
    Click("DoWPF(12)");
    Choose("optList(5)");
    EXPECT_TRUE(Find<QWidget>("vList").isVisible());
    tabs.setCurrentIndex(0);
    for (const char* graph : {"Pies", "Bars", "FWHM"}) {
        Pick("dList", graph);
        Shoot(QString("xWhole-") + graph);
    }

    // The report holds the sections that its output options choose: lattice constants and weights at first.
    Click("DoWPF(12)");
    Choose("optList(3)");
    ASSERT_TRUE(Find<QWidget>("rList").isVisible());
    const Table& outputs = Find<TableView>("rList").Shown();
    ASSERT_EQ(outputs.RowCount(), 16);
    // The fallback is the answer that the check does not want, so a row without a tick box fails
    // either way: false where a tick is expected, true where none is.
    EXPECT_TRUE(outputs.Row(4).Checked.value_or(false)) << outputs.Row(4).Cells[0].toStdString();
    EXPECT_FALSE(outputs.Row(7).Checked.value_or(true));
    TickRow("rList", 7); // "Reflection Listing"
    Shoot("xWhole-outputs");
    const QString report = WorkFolder + "cpd-1e-test.rrp";
    User().Files = {report};
    bool viewed = false;
    // The viewer opens while the menu command is still being carried out, so the code that looks
    // at its title and closes it has to be in place before the click. What it saw is kept in
    // `viewed` for the check afterwards.
    InNextDialog([&viewed, &report] {
        viewed = FormOpen(WindowId::xView) &&
                 FindWindow(WindowId::xView)->windowTitle().contains(QFileInfo(report).fileName());
        if (FormOpen(WindowId::xView))
            FindWindow(WindowId::xView)->close();
    });
    Click("DoWPF(12)");
    Choose("optList(0)");
    EXPECT_TRUE(viewed) << "the new report shows in the file viewer";
    // The report is read back from disk. The reflection listing is in it because row 7 was ticked,
    // the lattice constants because they are ticked from the start, and the atoms stay out because
    // nobody chose them.
    const QString text = QString::fromUtf8(BytesOf(report));
    EXPECT_TRUE(text.contains("(m = multiplicity):")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("Unit Cell Volume = ")) << "the lattice constants";
    EXPECT_FALSE(text.contains("Asymmetry Atoms in Unit Cell:")) << "not chosen";

    // The summary of the weight fractions, with its graph, to a PDF file.
    {
        // The braces bound the life of the PDF printer: it is there for this one summary, its
        // pages are counted while it still exists, and it is gone before the file commands that
        // follow.
        const ScopedPdfPrinter printer("wholefit-quantitative");
        Click("DoWPF(11)");
        Choose("optPrnt(1)");
        EXPECT_EQ(printer.Pages(), 1);
    }

    // The set-up goes to a control file and comes back with the same calculated pattern.
    const double r = result.Pattern.Agreement.R;
    const QString path = AddSlash(OutputFolder()) + "cpd-1e-test.wpf";
    User().Files = {path};
    Click("DoWPF(2)");
    // A copy of the whole model, since loading the file replaces the global one. Without it the
    // cell length below would be compared with itself.
    const WPFModel saved = CurrentWPFModel;
    EXPECT_NE(TextOf("txtAll(2)"), "");
    User().Files = {path};
    Click("DoWPF(1)");
    ASSERT_FALSE(User().FileRequests.empty());
    EXPECT_EQ(User().FileRequests.back().Filters, QStringList{"Existing Refinement Control Files (*.wpf)"});
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 3U);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, saved.Phases[0].Rec.CellLengths[0].Value);
    // The cell length has to come back exactly, but the agreement only nearly, as the pattern is
    // calculated again from what the file holds. R is a fraction, so 0.002 allows 0.2 percentage
    // points.
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, r, 0.002);
}

// Follows a cell from the pattern indexing into the fit and back. No structure is involved: the
// phase consists of the cell and its calculated lines, and the refined cell is handed back only
// when the run ended in a way that refined it.
TEST(xWhole, TakesAnIndexedCellAndGivesItsRefinedCellBack)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    // Set after loading, so that the check below can tell the pattern's own title from a name that
    // the handed-over phase might have put in its place.
    CurrentScan.Title = "LaB6 660";
    EXPECT_FALSE(RefinedIndexCell());
    ASSERT_TRUE(HandOverLab6Cell());
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    EXPECT_EQ(TextOf("txtAll(5)"), "LaB6 660") << "the pattern's title stays the graphs' with the cell";
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
    // A negative atom count marks a phase without atoms, and its size is the number of its lines.
    // Here -10 stands for ten entries of RefLines, the first of them at FirstAtom + 1.
    EXPECT_EQ(phase.Rec.AtomCount, -10);
    EXPECT_EQ(CurrentWPFModel.RefLines[phase.Rec.FirstAtom + 1].RefI, 900);
    EXPECT_TRUE(Find<TableView>("pList").Shown().Row(1).Cells[0].startsWith("[lab6_nist660_lab.xy] "));
    // The cell of the indexing has no space group yet: the crystal system stands alone.
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_EQ(TextOf("txtRIR(0)"), "Cubic: ");

    Click("DoWPF(8)");
    const std::optional<CellRec> refined = RefinedIndexCell();
    ASSERT_TRUE(refined) << LastWPFResult.Message.toStdString();
    // The edge may come back from 4.1529 to 4.1609. The ESD above zero shows that it was refined
    // and not merely passed through.
    EXPECT_NEAR(refined->Lengths[0], 4.1569, 0.004);
    EXPECT_GT(refined->Esd[0], 0);
    // A refinement that was stopped or gave up leaves the cell of its last accepted step, which it did not refine:
    // it hands nothing back. One that halted with its final pass does.
    const WPFResult ended = LastWPFResult;
    for (const auto& [end, handed] :
         {std::pair{WPFEnd::Halted, true}, std::pair{WPFEnd::Stopped, false}, std::pair{WPFEnd::Diverged, false},
          std::pair{WPFEnd::SingularMatrix, false}, std::pair{WPFEnd::Failed, false}}) {
        // Only the end is rewritten. The phase, its cell and its variances stay as the fit left
        // them, so the answer depends on End alone.
        LastWPFResult.End = end;
        EXPECT_EQ(RefinedIndexCell().has_value(), handed) << static_cast<int>(end);
    }
    // The true end goes back into the shared result before the next hand-over.
    LastWPFResult = ended;

    // A cell handed over again clears the dialog of the phase before it and adds the new one, which the notes say,
    // and keeps the window-wide settings.
    CurrentWPFModel.Notes = "a note\n";
    CurrentWPFModel.Global.BackOrder = 5;
    User().Answers = {Answer::No};
    ASSERT_TRUE(HandOverLab6Cell());
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 1U);
    // The old note stays and two lines follow it, in the order of what happens: the dialog is
    // cleared, then the new phase is added.
    EXPECT_EQ(CurrentWPFModel.Notes, "a note\n** Clear Refinement Dialog **\nAdding [" +
                                         PhaseListText(CurrentWPFModel.Phases[0]) + "] Structureless Phase\n");
    EXPECT_EQ(CurrentWPFModel.Global.BackOrder, 5);
    // Ten lines again, not twenty: those of the first hand-over went out together with its phase.
    EXPECT_EQ(CurrentWPFModel.RefLines.Count(), 10);
}

// Follows where the model comes from through its changes: the indexing, a saved control file, the
// indexing again, no phase at all, and a window opened anew. After each change the printed
// summary, and in two places the saved report, must name the present source.
TEST(xWhole, ThePrintAndReportNameTheControlFileOnlyWhileTheModelIsItsAndSayWhenItRefinesTheIndexedCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    // Draws the summary on recorded sheets instead of a printer and looks for the text on the
    // first one. Without a sheet the answer is false.
    const auto printed = [](const QString& text) {
        const Sheets sheets =
            RecordReport([](ReportPage& page) { DrawLastWholeFitSummary(page, WholeFitSummary::LatticeConstants); });
        return !sheets.empty() && sheets[0].FindText(text);
    };
    // Saves the report to the scratch folder and searches the file. A save that fails answers
    // false without reading whatever an earlier call left there.
    const auto reported = [](const QString& text) {
        const QString path = Scratch("lab6.rrp");
        return SaveWholeFitReport(path) && QString::fromLatin1(BytesOf(path)).contains(text);
    };
    ASSERT_TRUE(HandOverLab6Cell());
    EXPECT_TRUE(printed("[Pattern Indexing Cell]"));

    const QString file = CompanionOutput("wpf");
    const QString name = "[" + QFileInfo(file).fileName() + "]";
    User().Files = {file};
    // Saving is enough to tie the model to the file; it does not have to be loaded from it first.
    Click("DoWPF(2)");
    ASSERT_TRUE(FileExists(file));
    EXPECT_TRUE(printed(name));
    EXPECT_TRUE(reported("PROC: " + name));

    // A cell handed over again clears the set-up of the file: neither names the file it no longer comes from.
    ASSERT_TRUE(HandOverLab6Cell());
    EXPECT_TRUE(printed("[Pattern Indexing Cell]"));
    EXPECT_FALSE(printed(name));
    // Looks for the name without the "PROC: " used above, so the check fails wherever in the
    // report the old file is still named.
    EXPECT_FALSE(reported(name));

    // Without its phase the model is no longer the indexing's either.
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    // Takes away the only phase, and with it the tie to the indexing. The summary then falls back
    // to its general wording.
    Click("DoPhase(7)");
    ASSERT_TRUE(CurrentWPFModel.Phases.empty());
    EXPECT_TRUE(printed("[WPF Control File]"));

    // The window opened again starts from a model of its own, which neither the file nor the indexing gave.
    ASSERT_TRUE(HandOverLab6Cell());
    // With the control file gone from the disk, the window opened next cannot take its model from
    // it.
    ASSERT_TRUE(QFile::remove(file));
    User().Answers = {Answer::No};
    // This command closes the window. The No is ready for a question that may come on the way, and
    // the next check makes sure that the window really is gone before it is opened anew.
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    ShowWindow(WindowId::xWhole);
    ASSERT_TRUE(CurrentWPFModel.Phases.empty());
    EXPECT_TRUE(printed("[WPF Control File]"));
}

// The ten lines of the handed-over cell reach only part of the scan. A range that goes beyond them
// is allowed, but has to be pointed out when it is typed, before a refinement and in the result.
TEST(xWhole, AnUpperLimitBeyondTheLinesOfAStructurelessPhaseIsSaid)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(HandOverLab6Cell());
    const float limit = UpperLimit2T(CurrentWPFModel, CurrentScanSpan());
    ASSERT_LT(limit, 80) << "the cell's ten lines end at (3 1 1)";
    EXPECT_EQ(CurrentWPFModel.Global.To2T, limit) << "the range ends with them";
    // Built from the limit that the model gives and not from a fixed angle, so the text follows
    // the cell. The angle is written with one decimal.
    const QString warning = "Warning: d-I List Limited to " + FormatNum(limit, 1) + "(deg) in Structureless Phases.";

    // Typed: on the status line and in the notes, once the field is left; the range stays as typed.
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    CurrentWPFModel.Notes.clear();
    Type("txtAll(2)", "100");
    EXPECT_EQ(CurrentWPFModel.Global.To2T, 100);
    EXPECT_EQ(User().LastStatus(), warning);
    // Exactly once: the same warning must not be noted twice for one entry.
    EXPECT_EQ(CurrentWPFModel.Notes.count(warning), 1);

    // Before a refinement: a message while warnings are shown as messages, else a line in the notes.
    const auto refine = [] {
        // Clears the questions and notes on record, so that the checks after each run see only
        // what this run said.
        User().Asked.clear();
        CurrentWPFModel.Notes.clear();
        Click("DoWPF(8)");
    };
    refine();
    ASSERT_FALSE(User().Asked.empty());
    // The first message of the run is the warning, so it comes ahead of whatever the fit itself
    // reports at its end.
    EXPECT_EQ(User().Asked.front().Text, warning);
    EXPECT_EQ(User().Asked.front().Style, Msg::Information);
    EXPECT_EQ(CurrentWPFModel.Global.To2T, 100) << "the warning leaves the range alone";
    // Turns off the showing of warnings as messages. The next run has to put the same text in the
    // notes instead.
    Click("oList(19)");
    refine();
    // The run may still ask or tell other things, so the list need not be empty; only this text
    // must be missing from it.
    for (const Message& asked : User().Asked)
        EXPECT_NE(asked.Text, warning);
    EXPECT_EQ(CurrentWPFModel.Notes.count(warning), 1);
    // The fit's page and reports say it after the run, and the notes keep it once.
    ASSERT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    // value(0) gives an empty string for an empty list, so a result without any sign fails the
    // check instead of reading past the end.
    EXPECT_EQ(LastWPFResult.UnsoundSigns.value(0), warning);
}

// Runs the same fit twice with the overall B at the same distance from its start, once above and
// once below. With the theta-compensating slit ticked, only the high value brings the warning.
TEST(xWhole, AnOverallBFarFromItsStartIsJudgedByTheSlitOption)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    Click("oList(1)"); // the theta-compensating slit
    ASSERT_TRUE(Find<QCheckBox>("oList(1)").isChecked());
    const QString high = "Overall Temperature Factor (TF) Too High - Verify Slit Option!";
    const QString low = "Overall Temperature Factor (TF) Too Low - Verify Slit Option!";
    // B is held, 5 away from the start that the run begins with.
    const auto refineWithB = [](float shift) {
        WPFParamRec& b = CurrentWPFModel.Phases[0].Rec.PhaseParam[OverallB];
        b.Flag = false;
        // Counted from Start and not from the present value. Otherwise the second call, with -5,
        // would only undo the first one's +5 and land on the start itself.
        b.Value = b.Start + shift;
        CurrentWPFModel.Notes.clear();
        User().Asked.clear();
        Click("DoWPF(8)");
        // A run without iterations would leave the notes empty as well, and the checks for a
        // missing warning would then prove nothing.
        EXPECT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    };
    refineWithB(5);
    EXPECT_TRUE(CurrentWPFModel.Notes.contains(high)) << CurrentWPFModel.Notes.toStdString();
    ASSERT_FALSE(User().Asked.empty());
    EXPECT_TRUE(User().Asked.back().Text.contains(high));
    EXPECT_EQ(User().Asked.back().Style, Msg::Exclamation);
    refineWithB(-5);
    EXPECT_FALSE(CurrentWPFModel.Notes.contains(low)) << "a lower B is what the slit explains";
    EXPECT_FALSE(CurrentWPFModel.Notes.contains(high));
}

TEST(xWhole, ThePriorPhaseQuestionThatClosesByItselfKeepsBothPhasesAndTheStatusLineSaysSo)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    // From here the program's own message windows answer in place of the scripted User(). The
    // first drop comes before this, so the message set to close by itself is the one of the second
    // drop.
    WindowFeedback feedback;
    const FeedbackScope installed{feedback};
    LetNextMessageCloseByItself("No");
    // The same structure a second time raises the question whether the prior phase should go. The
    // No with which it closes keeps both, so there are two phases.
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_TRUE(TextOf("Ready").startsWith("Closed by itself, answered No: Remove Prior Phase ["))
        << TextOf("Ready").toStdString();
}

// The notes have to tell the user what became of each structure sent to the window: one taken in,
// one refused because nothing in it can be calculated, and one refused because the list is full.
TEST(xWhole, TheNotepadSaysWhichPhaseCameInAndWhyOneWasRefused)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    const QString added = "Adding [" + PhaseListText(CurrentWPFModel.Phases[0]) + "] Structure Phase";
    EXPECT_TRUE(CurrentWPFModel.Notes.contains(added)) << CurrentWPFModel.Notes.toStdString();

    // Excludes every atom of a structure that is otherwise in order, so that nothing but the
    // exclusion can be the reason for the refusal.
    Structure excluded = SharedStructure("zincite");
    for (AtomRec& atom : excluded.Atoms)
        atom.Excluded = true;
    EXPECT_FALSE(AddFitPhase(excluded));
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("Unable to Add - All Atoms Excluded!"));

    // Sixteen phases are the most; a seventeenth sent by another window is refused in the notes.
    Structure zincite = SharedStructure("zincite");
    // Corundum already takes one place, so the count starts at 1: fifteen zincites fill the
    // sixteen places. Each has a name of its own, "Zincite 1" to "Zincite 15". The call after the
    // loop is the seventeenth phase.
    for (int i = 1; i < MaxWPFPhases; ++i) {
        zincite.Name = "Zincite " + QString::number(i);
        ASSERT_TRUE(AddFitPhase(zincite)) << i;
    }
    EXPECT_FALSE(AddFitPhase(zincite));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), std::size_t(MaxWPFPhases));
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("Maximum 16 Phases Allowed in Refinement!"));
}

TEST(xWhole, CtrlWithTheAtomButtonTurnsAStructurePhaseIntoItsReflections)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "zincite"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    ClickRow("pList", 1);
    ASSERT_EQ(CurrentWPFModel.Phases[0].Model.Name.left(8), "Corundum");
    // Remembered before the change, since zincite moves to another place in the list and the
    // numbers of the shared atom list are checked against its atoms afterwards.
    const int zinciteAtoms = CurrentWPFModel.Phases[1].Rec.AtomCount;

    // Without Ctrl the button shows the atoms, and hides them again.
    Click("DoPhase(5)");
    EXPECT_TRUE(Find<QWidget>("Frames(4)").isVisible());
    Click("DoPhase(5)");
    // Showing and hiding the atoms has changed nothing: all atoms but zincite's still belong to
    // corundum.
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.AtomCount, CurrentWPFModel.Atoms.Count() - zinciteAtoms);

    Click("DoPhase(5)", Qt::ControlModifier);
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    // The structure phase is taken out and its reflections are added as a new phase at the end, so
    // the order turns from corundum, zincite to zincite, corundum. An index or reference taken
    // before the click no longer means the same phase.
    EXPECT_TRUE(CurrentWPFModel.Phases[0].Model.Name.startsWith("Zincite"));
    const WPFPhase& corundum = CurrentWPFModel.Phases[1];
    EXPECT_TRUE(corundum.Model.Name.startsWith("Corundum"));
    EXPECT_LT(corundum.Rec.AtomCount, 0);
    // The atoms of corundum have left the shared list, which holds those of zincite alone. In
    // their place RefLines has as many entries as the negative atom count says.
    EXPECT_EQ(CurrentWPFModel.Atoms.Count(), zinciteAtoms);
    EXPECT_EQ(CurrentWPFModel.RefLines.Count(), -corundum.Rec.AtomCount);
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("Adding [" + PhaseListText(corundum) + "] Structureless Phase"));
    // It keeps the name and formula of the structure in the list.
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(2).Cells[0], corundum.Model.Name + " - " + corundum.Model.Formula);
    EXPECT_FALSE(Find<QWidget>("Frames(4)").isVisible()) << "a phase without atoms shows its parameters";
    EXPECT_FALSE(IsEnabled("DoPhase(5)"));
    EXPECT_GT(CurrentWPFModel.Phases[1].Model.LineCount, 0) << "the pattern is calculated with the new phase";
    ClickRow("pList", 1);
    EXPECT_TRUE(Find<QWidget>("PhaseParams").isVisible()) << "the structure phase shows its parameters, as before";
}

// The viewer must get the structure as it stands in the fit, not as it was read, and the current
// structure of the structure window must not be touched on the way.
TEST(xWhole, TheThreeDButtonShowsTheRefinedStructureOfAStructurePhase)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    Settle();
    // Written straight into the model: a length that only the fit knows tells the refined
    // structure from the one in the file.
    CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value = 4.8F; // as a refinement left it
    std::vector<std::tuple<QString, float, int, bool>> shown;
    // Stands in for the viewer while it is in scope and records each call: the title, the first
    // cell length, the number of atoms, and whether the browser was asked for.
    const ScopedHandler view3d(Command::ShowStructureIn3D,
                               [&shown](const Structure& s, const QString& title, bool inBrowser) {
                                   shown.emplace_back(title, s.Cell.Lengths[0], s.AtomCount(), inBrowser);
                               });
    // A copy to compare with afterwards, since a command that wrote into the global structure
    // would change both sides of a mere reference.
    const Structure before = CurrentStructure;
    Click("DoPhase(3)");
    Click("DoPhase(3)", Qt::ControlModifier);
    ASSERT_EQ(shown.size(), 2U);
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
    EXPECT_EQ(std::get<0>(shown[0]), TitleHead(false, 0, phase.Model.Name, phase.Model.Formula));
    EXPECT_FLOAT_EQ(std::get<1>(shown[0]), 4.8F);
    EXPECT_EQ(std::get<2>(shown[0]), phase.Rec.AtomCount);
    EXPECT_FALSE(std::get<3>(shown[0]));
    EXPECT_TRUE(std::get<3>(shown[1])) << "Ctrl: the web browser";
    EXPECT_EQ(CurrentStructure, before) << "the structure window keeps its own";

    // A structureless phase has no structure to show.
    Click("DoPhase(5)", Qt::ControlModifier);
    EXPECT_FALSE(IsEnabled("DoPhase(3)"));
}

TEST(xWhole, TheDropButtonOpensTheFolderOfTheStructureFilesDroppedLast)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    Settle();
    // Forgets earlier launches, so that the one counted below belongs to the button.
    User().Launched.clear();
    Click("DoPhase(0)");
    ASSERT_EQ(User().Launched.size(), 1);
    // The second entry of the launch is what was opened: the folder of the dropped file, without
    // the file name.
    EXPECT_EQ(User().Launched[0].value(1), QFileInfo(SharedData("structures/corundum.cif")).absolutePath());
}

// Checks the status bar against the model and against itself: the lines of the single phases must
// add up to the total, and a phase that is left out must drop from the total but not disturb the
// count of the others.
TEST(xWhole, TheStatusBarCountsThePhasesLinesAndAtomsAndGivesTheAgreement)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Phase(s)");
    EXPECT_EQ(TextOf("HelloBar(2)"), "P=" + QString::number(CountRefinedParams(CurrentWPFModel, 0)));

    // The two numbers are set by hand and announced, so that the texts can be checked without a
    // fit. They show both lengths of the text: 0.1234 reads 12.34% and 0.1 reads 10.0%. R and the
    // expected R get the same value, so the second text differs from the first in its letter
    // alone.
    WPFGlobalRec& g = CurrentWPFModel.Global;
    for (const auto& [r, text] : {std::pair{0.1234F, "R=12.34%"}, {0.1F, "R=10.0%"}}) {
        g.RFactor = r;
        g.ExpectedR = r;
        Notify(Changed::Fits);
        Settle();
        EXPECT_EQ(TextOf("HelloBar(3)"), text);
        EXPECT_EQ(TextOf("HelloBar(4)"), QString(text).replace('R', 'E'));
    }

    // The current phase's lines and atoms on its tab alone.
    const auto count = [](const QString& name) {
        const QString text = TextOf(name);
        return text.mid(text.indexOf('=') + 1);
    };
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    EXPECT_EQ(count("HelloBar(6)"), "?");
    EXPECT_EQ(count("HelloBar(7)"), "?");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    ClickRow("pList", 1);
    const int corundum = count("HelloBar(6)").toInt();
    EXPECT_GT(corundum, 10) << "corundum's lines from 5 to 120 degrees";
    // Only the independent atoms count, one Al and one O, not all the atoms in the cell.
    EXPECT_EQ(count("HelloBar(7)"), "2");
    ClickRow("pList", 2);
    const int zincite = count("HelloBar(6)").toInt();
    EXPECT_GT(zincite, 10);
    EXPECT_EQ(count("HelloBar(5)").toInt(), corundum + zincite);

    // A phase left out adds nothing; the one after it keeps its own count.
    ClickRow("pList", 1);
    // Leaves the chosen phase, corundum, out of the fit. The total then drops to zincite's lines,
    // and corundum itself shows 0.
    Click("UseOK(0)");
    EXPECT_EQ(count("HelloBar(5)").toInt(), zincite);
    EXPECT_EQ(count("HelloBar(6)").toInt(), 0);
    ClickRow("pList", 2);
    EXPECT_EQ(count("HelloBar(6)").toInt(), zincite);
}

TEST(xWhole, TheInternalStandardIsOneAndTakesPartInTheWeights)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum", "zincite"});
    // References into the list of phases. They stay good because no phase is added or removed in
    // this test.
    const WPFPhaseRec& a = CurrentWPFModel.Phases[0].Rec;
    const WPFPhaseRec& b = CurrentWPFModel.Phases[1].Rec;
    ClickRow("pList", 1);
    // Leaves corundum out of the weights first, so that making it the standard has something to
    // undo.
    Click("cMisc(8)");
    ASSERT_TRUE(a.NoQuant);
    Click("cMisc(2)");
    EXPECT_TRUE(a.IsStandard);
    EXPECT_FALSE(a.NoQuant) << "the standard is not left out of the weights";
    EXPECT_FALSE(Find<QCheckBox>("cMisc(8)").isChecked());
    EXPECT_FALSE(IsEnabled("cMisc(8)"));
    // This control is of use only with a standard: it is enabled here and must be disabled again
    // at the end, when the last standard has been taken back.
    EXPECT_TRUE(IsEnabled("cMisc(1)"));

    // Another phase as the standard: the first is one no longer.
    ClickRow("pList", 2);
    EXPECT_TRUE(IsEnabled("cMisc(8)"));
    // At most one phase is the standard: marking zincite clears the mark of corundum. Another
    // click on the same box takes the mark away without giving it to any other phase.
    Click("cMisc(2)");
    EXPECT_TRUE(b.IsStandard);
    EXPECT_FALSE(a.IsStandard);
    Click("cMisc(2)");
    EXPECT_FALSE(b.IsStandard);
    EXPECT_TRUE(IsEnabled("cMisc(8)"));
    EXPECT_FALSE(IsEnabled("cMisc(1)"));
}

// Covers both ways in which a curve meets the window: made while the window is open, it switches
// the fit from the polynomial to the fixed background; made before, it is taken over when the
// window opens.
TEST(xWhole, ABackgroundCurveOfThePatternBecomesTheFixedBackground)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    ASSERT_TRUE(g.BackPoly) << "no curve yet";
    ASSERT_TRUE(ResampleBackground());
    EXPECT_FALSE(g.BackPoly);
    EXPECT_TRUE(Find<QRadioButton>("optBG(0)").isChecked());
    // With a fixed background there is no polynomial to refine, so no coefficient may keep its
    // flag.
    for (const WPFParamRec& c : g.BackCoef)
        EXPECT_FALSE(c.Flag);

    // A window that opens over a lowered curve takes the curve as sampled.
    Click("DoWPF(0)");
    // The curve is lowered while the window is closed, so that only the opening of the next one
    // can raise it again.
    BackSet.DownShift = 0.5F;
    CalcBackgroundCurve();
    // A copy, since opening the window calculates the curve anew in place. The same number of
    // points and a higher value in the middle then show that the shift was taken out.
    const std::vector<int> lowered(BackgroundCurve.begin(), BackgroundCurve.end());
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(CurrentWPFModel.Global.BackPoly);
    EXPECT_EQ(BackSet.DownShift, 0);
    ASSERT_EQ(BackgroundCurve.size(), lowered.size());
    const std::size_t middle = lowered.size() / 2;
    EXPECT_GT(BackgroundCurve[middle], lowered[middle]);
}

TEST(xWhole, TheArrowsBesideThePhaseListStepThroughThePhasesRoundAndRound)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    EXPECT_FALSE(IsEnabled("SpinOK(0)")) << "one phase";
    EXPECT_FALSE(IsEnabled("SpinOK(1)"));
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif"), SharedData("structures/fluorite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    // The row of the view, which counts from 0, while ClickRow counts from 1: ClickRow 3 makes
    // this 2.
    const auto current = [] { return Find<TableView>("pList").currentIndex().row(); };
    ClickRow("pList", 3);
    // SpinOK(1) goes to the next phase and SpinOK(0) to the one before. From the last of three the
    // step forward has to come round to the first.
    Click("SpinOK(1)");
    EXPECT_EQ(current(), 0) << "after the last, the first";
    EXPECT_EQ(TextOf("txtABC(0)"), FormatNum(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, 5));
    Click("SpinOK(1)");
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(TextOf("Ready"), "Structure Phase [2/3] " + PhaseListText(CurrentWPFModel.Phases[1]))
        << "the status line says which phase it is";
    // Two steps back from index 1: first to 0, then round to 2.
    Click("SpinOK(0)");
    Click("SpinOK(0)");
    EXPECT_EQ(current(), 2) << "before the first, the last";
    Shoot("xWhole-phase-steps");
}

// The window is hidden and not closed: when it is shown again it has to be the very same object,
// still with its phase.
TEST(xWhole, TheRightButtonOfTheRollButtonPutsTheWindowAwayWithItsWork)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    Window* window = FindWindow(WindowId::xWhole);
    RightClick("FlipWH");
    EXPECT_FALSE(window->isVisible());
    ShowWindow(WindowId::xWhole);
    EXPECT_EQ(FindWindow(WindowId::xWhole), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 1U);
}

TEST(xWhole, AnotherTabThanThePhasesRollsTheWindowDownAndCtrlTabWorksWhileItIsRolledUp)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    Window* window = FindWindow(WindowId::xWhole);
    auto& tabs = Find<QTabWidget>("Tabs");
    auto& body = Find<QWidget>("Body");
    // The full height, to compare with after the window has been rolled up and down again.
    const int tall = window->height();
    Click("FlipWH");
    ASSERT_FALSE(body.isVisible());
    ASSERT_LT(window->height(), tall);
    // Ctrl+Tab from the command row: the Note tab after the Phase tab rolls the window down.
    Press("DoWPF(7)", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 3);
    EXPECT_TRUE(body.isVisible());
    EXPECT_EQ(window->height(), tall);
    // Compares two icons by their pixels at the same size, since QIcon has no comparison of its
    // own.
    const auto shows = [](const QString& icon) {
        return Find<QToolButton>("FlipWH").icon().pixmap(18).toImage() == Icon(icon).pixmap(18).toImage();
    };
    EXPECT_TRUE(shows("roll-up")) << "the button rolls the window up again";
    // The Phase tab leaves a rolled-up window as it is.
    tabs.setCurrentIndex(1);
    Settle();
    Click("FlipWH");
    Press("DoWPF(7)", "Ctrl+Tab");
    // The first press goes from index 1 to the Phase tab, 2, where the window stays rolled up; the
    // second goes on to the Note tab, 3, and rolls it down.
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_FALSE(body.isVisible());
    Press("DoWPF(7)", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 3);
    EXPECT_TRUE(body.isVisible());
}

TEST(xWhole, TheOutputOptionsKeepTheWidthOfTheOptionsWhenTheDisplayTabIsShownAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(0);
    Settle();
    // Measured before the output options replace the set-up options in the pane. The width may
    // grow after that but not shrink, or the longer names in the list would need a scroll bar.
    const int optionsWidth = Find<QWidget>("SetupPane").width();
    Click("DoWPF(12)");
    Choose("optList(3)");
    ASSERT_TRUE(Find<QWidget>("rList").isVisible());
    // Another tab and back, as a window that comes back from the task bar shows its page again.
    tabs.setCurrentIndex(3);
    Settle();
    tabs.setCurrentIndex(0);
    Settle();
    EXPECT_GE(Find<QWidget>("SetupPane").width(), optionsWidth);
    const auto& list = Find<QAbstractScrollArea>("rList");
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << "the names of the options are cut";
}

// The Calc button fits nothing, but what it calculates has to be readable in the same log as a
// refinement: the range at the top, a line for each phase, and the agreement last.
TEST(xWhole, TheCalcButtonWritesWhatItCalculatesToTheRefinementLog)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    // The lines written when the window opened and the phase came in would stand before those of
    // the button, and log[0] would then be one of them.
    LastWPFResult.Log.clear();
    Click("DoWPF(7)");
    const QStringList& log = LastWPFResult.Log;
    ASSERT_GE(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(
        QRegularExpression("^Synthesizing Profile <[\\d.]+-[\\d.]+> \\(\\d+ Data Points\\)$").match(log[0]).hasMatch())
        << log[0];
    // Exactly one line for the one phase. Its number of reflections may not be 0, which the
    // pattern ensures by its first digit, and alone in the fit it has the whole weight, 100.
    EXPECT_EQ(log.filter(QRegularExpression("^    .+ \\[L=[1-9]\\d*\\]\\[A=\\d+\\] Wt%=100")).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.last().startsWith("Computing Agreement R-Factor = ")) << log.last();
    // The corundum's absorption is known: no warning.
    EXPECT_TRUE(log.filter("LAC Unavailable").isEmpty()) << log.join('\n').toStdString();
}

TEST(xWhole, RepeatedCalculationsKeepTheRefinementLogWithinItsLimit)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    LastWPFResult.Log.clear();
    // Counts two characters more for every line, for its line end. Three lines of 10 give 36,
    // while the same text joined between its lines has 34; the check below allows for those 2.
    const auto length = [] {
        qsizetype n = 0;
        for (const QString& line : LastWPFResult.Log)
            n += line.size() + 2;
        return n;
    };
    qsizetype longest = 0;
    // Enough calculations to run into the limit. The length is checked after every one, as a log
    // that grew too long and was cut later would pass a single check at the end.
    for (int i = 0; i < 200; ++i) {
        Click("DoWPF(7)");
        longest = std::max(longest, length());
        ASSERT_LE(length(), RefinementLogLimit + 2) << "after calculation " << i + 1;
    }
    // The log must at some time have filled three quarters of its limit. Otherwise the loop would
    // have passed without the limit ever mattering.
    EXPECT_GT(longest, RefinementLogLimit / 2 + RefinementLogLimit / 4) << "the log never came near its limit";
    EXPECT_TRUE(LastWPFResult.Log.last().startsWith("Computing Agreement R-Factor = ")) << LastWPFResult.Log.last();
}

// The initial background depends on the scan: a polynomial of an order that follows from the range
// when there is no curve, and the fixed background when there is one. The command has to choose as
// the window does when it opens, whatever was set in between.
TEST(xWhole, InitializingAllParametersChoosesTheBackgroundAsANewModelDoes)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    ASSERT_EQ(g.BackOrder, 3) << "5 to 120 degrees";
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    // The order and the kind of background are both moved away from what a new model has. Left at
    // their initial values, they would look right even if the command did nothing.
    Type("tBack(0)", "6");
    ASSERT_EQ(g.BackOrder, 6);
    Click("optBG(0)");
    ASSERT_FALSE(g.BackPoly);
    Click("DoWPF(10)");
    Choose("optInit(0)");
    // The command is noted, then the pattern that it calculates afresh.
    const qsizetype noted = LastWPFResult.Log.lastIndexOf("Initialize [All Parameters]");
    // lastIndexOf gives -1 when the line is missing, so this has to hold before the line after it
    // is read.
    ASSERT_GE(noted, 0) << LastWPFResult.Log.join('\n').toStdString();
    ASSERT_LT(noted + 1, LastWPFResult.Log.size());
    EXPECT_TRUE(LastWPFResult.Log[noted + 1].startsWith("Synthesizing Profile <")) << LastWPFResult.Log[noted + 1];
    EXPECT_TRUE(LastWPFResult.Log.last().startsWith("Computing Agreement R-Factor = ")) << LastWPFResult.Log.last();
    EXPECT_TRUE(g.BackPoly) << "the pattern has no curve";
    EXPECT_EQ(g.BackOrder, 3);
    EXPECT_TRUE(g.BackCoef[8].Flag) << "c-2 for a range from 5 degrees";
    // A refinement adds its lines after it.
    const qsizetype before = LastWPFResult.Log.size();
    Click("DoWPF(8)");
    // The line is still at its old place: the refinement adds to the log and does not start it
    // anew.
    EXPECT_EQ(LastWPFResult.Log.indexOf("Initialize [All Parameters]"), noted);
    EXPECT_GT(LastWPFResult.Log.size(), before + 10);
    // After its title it says how it is set up, the background model last.
    const qsizetype shape = LastWPFResult.Log.indexOf("Profile Shape Function for All Phases: pseudo-Voigt");
    ASSERT_GT(shape, 0) << LastWPFResult.Log.join('\n').toStdString();
    // The set-up lines are found by their distance from the profile function: the wavelength is
    // the line before it and the background the fifteenth after it. A line added between them
    // moves the last number.
    EXPECT_TRUE(LastWPFResult.Log[shape - 1].startsWith("Wavelength"));
    EXPECT_EQ(LastWPFResult.Log[shape + 15], "Background Curve: Polynomial");

    // With a curve, the fixed background.
    ASSERT_TRUE(ResampleBackground());
    // Goes back to the polynomial first, since making a curve has already switched to the fixed
    // background and the command would have nothing to change.
    Click("optBG(1)");
    ASSERT_TRUE(g.BackPoly);
    Click("DoWPF(10)");
    Choose("optInit(0)");
    EXPECT_FALSE(g.BackPoly);
}

// An ESD belongs to the value that the refinement found. It shows after the run and gives way to
// the placeholder "(esd)" as soon as the value is typed or put back, while the ESDs of independent
// parameters stay.
TEST(xWhole, TheRefinedParametersShowTheirEsdsUntilTheyAreTyped)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    EXPECT_EQ(TextOf("ePOC(0)(0)"), "(esd)");
    Click("DoWPF(8)");
    ASSERT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    const WPFParamRec& scale = CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor];
    ASSERT_GT(scale.Variance, 0);
    EXPECT_EQ(TextOf("ePOC(0)(0)"), EsdText(scale));
    EXPECT_GT(TextOf("ePOC(0)(0)").toDouble(), 0);
    // The lattice constants of the hexagonal cell: a and c with their ESDs in one decimal more than the values, and
    // their start values in the tips; b follows a and names neither.
    const WPFPhaseRec& rec = CurrentWPFModel.Phases[0].Rec;
    // In the hexagonal cell a and c are free, the indices 0 and 2. The model stores the variance,
    // and the window shows its square root: a variance of 0.000004 is an ESD of 0.002.
    for (const int k : {0, 2}) {
        const WPFParamRec& edge = rec.CellLengths[std::size_t(k)];
        ASSERT_GT(edge.Variance, 0) << k;
        EXPECT_EQ(TextOf(Indexed("eABC", k)), FormatNum(std::sqrt(edge.Variance), 6)) << k;
        EXPECT_EQ(Find<QWidget>(Indexed("txtABC", k)).toolTip(), "Starting Value = " + FormatAuto(edge.Start)) << k;
    }
    EXPECT_FALSE(Find<QWidget>("eABC(1)").isEnabled());
    EXPECT_EQ(Find<QWidget>("txtABC(1)").toolTip(), "");
    EXPECT_EQ(TextOf("eABG(0)"), "(esd)") << "the angles of the cell are not refined";
    // A double click puts back the start value of a constant, and of the constants that follow it.
    const float a = rec.CellLengths[0].Value, start = rec.CellLengths[0].Start;
    // The refinement must have moved the constant, or putting back its start would change nothing
    // that could be seen.
    ASSERT_NE(a, start);
    // The click goes to the editor inside the field, the part that takes the mouse where the
    // number stands.
    QTest::mouseDClick(&Find<NumberField>("txtABC(0)").Editor(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(rec.CellLengths[0].Value, start);
    EXPECT_EQ(rec.CellLengths[1].Value, start);
    EXPECT_EQ(TextOf("eABC(0)"), "(esd)") << "a typed constant has no ESD";
    EXPECT_EQ(TextOf("eABC(2)"), FormatNum(std::sqrt(rec.CellLengths[2].Variance), 6)) << "c is not tied to a";
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    const WPFParamRec& displacement = CurrentWPFModel.Global.GlobalParam[Displacement];
    ASSERT_TRUE(displacement.Flag);
    EXPECT_EQ(TextOf("eZero(1)(0)"), EsdText(displacement));
    EXPECT_EQ(TextOf("eZero(0)(0)"), "(esd)") << "the zero offset was held";
    Type("tZero(1)(0)", "0.01");
    EXPECT_EQ(TextOf("eZero(1)(0)"), "(esd)") << "a typed value has no ESD";
    Shoot("xWhole-esds");
}

TEST(xWhole, TheBoxesAndValuesOfTheTermsNameThem)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    const auto tip = [](const QString& name) { return Find<QWidget>(name).toolTip(); };
    // Pairs of a control and the tip that it must carry, for value fields and tick boxes alike.
    // The name is printed on failure, as the loop does not tell otherwise which of them differs.
    for (const auto& [name, text] : std::vector<std::pair<QString, QString>>{
             {"tPOC(0)(0)", "Overall Intensity Scale Factor"},
             {"tPOC(3)(0)", "Orientation Coefficient for March Function (1.0 = Random)"},
             {"cPOC(4)(0)", "Preferred Orientation Correction"},
             {"cZero(0)(0)", "Zero Offset of Goniometer - 2Theta"},
             {"tZero(2)(0)", "Axial Divergence - Cot(2Theta)"},
             {"cZero(6)(0)", "Specimen Eccentricity - EC * Sin(2Theta)"}})
        EXPECT_EQ(tip(name), text) << name.toStdString();
    // The width terms follow the width function: the pattern ends above 130 degrees, so in tan(theta) at first.
    ASSERT_TRUE(CurrentWPFModel.Global.OptCaglioti);
    EXPECT_EQ(tip("cUVW(1)(0)"), "FWHM = t0 + t1 * Tan(T) + t2 * Tan(T)^2");
    // Switches the width function. The tip of the same box has to change with it, from powers of
    // tan(theta) to powers of 2theta.
    Click("Caglioti");
    ASSERT_FALSE(CurrentWPFModel.Global.OptCaglioti);
    EXPECT_EQ(tip("cUVW(1)(0)"), "FWHM = f0 + f1 * 2Theta + f2 * 2Theta^2");
}

TEST(xWhole, ALockedBackgroundKeepsItsOrderAndInverseTermsInANewWindow)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    // Written before the window opens, because that is when a new model takes its background
    // settings.
    RegWrite("User", "BGR", "1|5|0|1"); // locked, order 5, c-1 off, c-2 on
    ShowWindow(WindowId::xWhole);
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    ASSERT_TRUE(g.BackPoly);
    EXPECT_EQ(g.BackOrder, 5) << "not the 3 that the range gives";
    // A polynomial of order 5 has six coefficients, 0 to 5, all refined.
    for (int i = 0; i <= 5; ++i)
        EXPECT_TRUE(g.BackCoef[i].Flag) << i;
    // Index 9 holds c-1 and index 8 holds c-2, so the stored "0|1" turns the first off and the
    // second on.
    EXPECT_FALSE(g.BackCoef[9].Flag);
    EXPECT_TRUE(g.BackCoef[8].Flag);
    EXPECT_GT(g.BackCoef[0].Value, 10) << "c0 from the pattern's background";
    EXPECT_EQ(g.BackCoef[5].Start, g.BackCoef[5].Value);
}

TEST(xWhole, AnEsdLargerThanItsValueStaysLegibleOnADarkDesktop)
{
    const QPalette desktop = QApplication::palette();
    QPalette light = desktop, dark = desktop;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    // The read-out is built alone, without the window: the first function gives its text, the
    // second says that the value is doubtful, which is what gives the text its special colour.
    ReadOut esd(
        "esd", [] { return QString("0.286296"); }, [] { return true; });
    for (const QPalette& palette : {light, dark}) {
        QApplication::setPalette(palette);
        // The colour is chosen when the read-out is refreshed, so each change of the palette needs
        // one before the colour is read.
        esd.Refresh();
        const QColor shown = esd.palette().color(QPalette::Text);
        // qGray runs from 0 to 255. The dark ground (30, 30, 32) has a grey of 30, so the text
        // must reach at least 130; on white it may not exceed 155.
        EXPECT_GE(std::abs(qGray(shown.rgb()) - qGray(palette.color(QPalette::Base).rgb())), 100);
        EXPECT_GT(shown.blue(), shown.red()) << "it stays blue";
    }
    QApplication::setPalette(light);
    esd.Refresh();
    EXPECT_EQ(esd.palette().color(QPalette::Text), DoubtfulColor) << "the basic palette's own on a light desktop";
    QApplication::setPalette(desktop);
}

// The use of a phase gives the panel its ground: the palette's Dark when the phase is left out,
// ToolTipBase when it is held, and the window's own when it is refined. The text on each has to
// stay readable, in a light look and in a dark one.
TEST(xWhole, ThePhasePanelTakesTheColourOfThePhasesUseLegiblyInEveryLook)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QPalette desktop = QApplication::palette();
    QPalette light = desktop, dark = desktop;
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Dark, QColor(160, 160, 160));
    light.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Dark, QColor(20, 20, 22));
    dark.setColor(QPalette::ToolTipBase, QColor(70, 70, 60));
    OpenOnPhaseTab({"corundum"});
    Settle();
    auto& panel = Find<QWidget>("Frames(0)");
    auto& flag = Find<QWidget>("cPOC(0)(0)");
    // The difference in grey between the text of a tick box and the ground of the panel. In the
    // light look the ground of a phase left out has a grey of 160, so the text has to be at 60 or
    // darker to be 100 away.
    const auto legible = [&panel, &flag] {
        return std::abs(qGray(flag.palette().color(QPalette::WindowText).rgb()) -
                        qGray(panel.palette().color(QPalette::Window).rgb()));
    };
    // The captions of the panel, such as "O1" before the first orientation vector, are enabled while the phase is
    // refined; a named label such as the phase's identity follows its own rule.
    QLabel* caption = nullptr;
    // The captions have no object name, so the label is found by its text. Requiring an empty name
    // keeps a named label with the same text from being taken.
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->objectName().isEmpty() && label->text() == "O1")
            caption = label;
    ASSERT_NE(caption, nullptr);
    auto& identity = Find<QLabel>("txtRIR(0)");
    // Compares the caption's colour for the disabled state with the panel's normal text colour.
    // Were they the same, a disabled caption would look like an enabled one.
    const auto greyed = [&panel, caption] {
        return caption->palette().color(QPalette::Disabled, QPalette::WindowText) !=
               panel.palette().color(QPalette::Active, QPalette::WindowText);
    };
    for (const QPalette& look : {light, dark}) {
        QApplication::setPalette(look);
        Click("UseOK(0)");
        // A child widget paints a ground of its own only with this property set, so the right
        // colour in the palette would not be enough to show it.
        EXPECT_TRUE(panel.autoFillBackground());
        EXPECT_EQ(panel.palette().color(QPalette::Window), look.color(QPalette::Dark)) << "left out";
        EXPECT_GE(legible(), 100);
        EXPECT_EQ(panel.toolTip(), "Exclude from Refinement");
        EXPECT_FALSE(caption->isEnabled());
        EXPECT_TRUE(greyed()) << "a disabled caption looks so on the ground of the use";
        EXPECT_TRUE(identity.isEnabled());
        Click("UseOK(1)");
        EXPECT_EQ(panel.palette().color(QPalette::Window), look.color(QPalette::ToolTipBase)) << "held";
        EXPECT_GE(legible(), 100);
        EXPECT_EQ(panel.toolTip(), "Include but not Refined");
        EXPECT_FALSE(caption->isEnabled());
        EXPECT_TRUE(greyed());
        // Each round ends with the phase refined, so the second look starts from the same state as
        // the first.
        Click("UseOK(2)");
        EXPECT_FALSE(panel.autoFillBackground()) << "refined: the window's own ground";
        EXPECT_EQ(panel.palette().color(QPalette::Window), look.color(QPalette::Window));
        EXPECT_TRUE(panel.toolTip().isEmpty());
        EXPECT_TRUE(caption->isEnabled());
    }
    // The atoms of a phase left out are coloured alike.
    Click("UseOK(0)");
    Click("DoPhase(5)");
    auto& atoms = Find<QWidget>("Frames(4)");
    ASSERT_TRUE(atoms.isVisible());
    // The loop ended with the dark look, so its colour is the one to expect here.
    EXPECT_EQ(atoms.palette().color(QPalette::Window), dark.color(QPalette::Dark));
    EXPECT_EQ(atoms.toolTip(), "Exclude from Refinement");
    // The palette belongs to the whole application and would otherwise stay changed for the tests
    // that follow.
    QApplication::setPalette(desktop);
}

// The zincite of a three-phase mixture gets an equation that ties the occupancy of O to that of
// Zn. The test follows it from the typing through a refinement and back to the start, then uses
// the same phase for the files, scan and reflection list made from a single phase.
TEST(xWhole, AnOccupancyEquationKeepsTheSumOfTwoAtomsWhileOneRefines)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const QString cifs = SharedData("structures") + "/";
    DropFiles(WindowId::xWhole, {cifs + "corundum.cif", cifs + "zincite.cif", cifs + "fluorite.cif"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    auto& tabs = Find<QTabWidget>("Tabs");
    // Clicks the tab itself, as a user does, in place of setting the index by code.
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(2).center());
    Settle();
    ClickRow("pList", 2);
    EXPECT_FALSE(Find<QWidget>("AtomRows").isVisible());
    Click("DoPhase(5)");
    ASSERT_TRUE(Find<QWidget>("AtomRows").isVisible());
    // x, y, z, B and n of Zn and O fill the ten rows; Zn sits on 2b (1/3, 2/3, z).
    EXPECT_EQ(TextOf("cAtom(0)"), "x1");
    EXPECT_EQ(TextOf("tAtom(0)"), "1/3");
    EXPECT_EQ(TextOf("rAtom(0)"), "0");
    EXPECT_FALSE(IsEnabled("cAtom(0)")) << "fixed by symmetry";
    EXPECT_FALSE(IsEnabled("tAtom(0)"));
    EXPECT_EQ(TextOf("tLink(0)"), "Wyckoff = 2");
    EXPECT_EQ(TextOf("cAtom(7)"), "z2");
    EXPECT_EQ(TextOf("rAtom(7)"), "4") << "free";
    EXPECT_TRUE(IsEnabled("tAtom(7)"));
    EXPECT_TRUE(TextOf("nAtom(5)").startsWith("O"));
    EXPECT_FALSE(IsEnabled("VScroll")) << "two atoms fill the rows";

    // An atom takes five rows, in the order x, y, z, B, n, so row r shows atom r / 5 + 1. The
    // occupancy of the first atom is in row 4 and that of the second in row 9; row 7, used below,
    // is z of the second.
    const int n1 = 4, n2 = 9;
    // The stored occupancy of an atom of zincite, counted from 1: 1 is Zn and 2 is O, since the
    // atoms of a phase begin at FirstAtom + 1. Index 4 is the occupancy, as in the rows. The phase
    // is looked up anew on every call.
    const auto occupancy = [](int atom) {
        const WPFPhase& zincite = CurrentWPFModel.Phases[1];
        return CurrentWPFModel.AtomRefine[zincite.Rec.FirstAtom + atom].AtomParam[4].Value;
    };
    const QString z2 = TextOf("tAtom(7)");
    Type("tAtom(7)", "1.5");
    EXPECT_EQ(TextOf("tAtom(7)"), z2) << "a coordinate of 1 or more is refused, and the field shows the stored one";
    Type(Indexed("tAtom", n1), "0.8");
    EXPECT_FLOAT_EQ(occupancy(1), 0.8F);
    Click(Indexed("cAtom", n1));
    EXPECT_TRUE(Find<QCheckBox>(Indexed("cAtom", n1)).isChecked());
    // The typed 0.8 has become the start value too, and the tip gives it as the fraction 4/5. The
    // double click further down goes back to this start.
    EXPECT_EQ(Find<QWidget>(Indexed("tAtom", n1)).toolTip(), "Starting Value = 4/5");
    EXPECT_EQ(Find<QWidget>(Indexed("cAtom", n1)).toolTip(), "Site Occupancy (1=Full, 0=Vacant)");
    User().Messages.clear();
    // This equation has 18 characters, two more than are allowed, while the one typed next has 7.
    Type(Indexed("tLink", n2), "n2=1-n1-0.5*n1+0.0");
    EXPECT_EQ(User().LastMessage(), "A constraint equation may have at most 16 characters!");
    EXPECT_EQ(TextOf(Indexed("tLink", n2)), "") << "refused, not cut";
    Type(Indexed("tLink", n2), "n2=1-n1");
    EXPECT_FLOAT_EQ(occupancy(1), 0.8F);
    // The equation takes effect at once, without a refinement: 1 - 0.8 = 0.2.
    EXPECT_NEAR(occupancy(2), 0.2, 1e-6);
    EXPECT_EQ(TextOf(Indexed("tLink", n2)), "n2=1-n1");
    EXPECT_EQ(Find<QWidget>(Indexed("tLink", n2)).toolTip(), "Equation for Occupancy Constraint");

    Click("DoWPF(8)");
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << LastWPFResult.Message.toStdString();
    EXPECT_NE(occupancy(1), 0.8F) << "n1 refined";
    // Whatever the fit did to n1, n2 has to follow, so the sum stays at 1 within rounding.
    EXPECT_NEAR(occupancy(1) + occupancy(2), 1, 1e-5);
    EXPECT_NE(TextOf(Indexed("eAtom", n1)), "(esd)") << "the ESD of the refinement";
    EXPECT_NE(TextOf(Indexed("mAtom", n1)), "(Shift)");
    Shoot("xWhole-atoms");

    // A double click on the value puts its start back; one on the equation empties it.
    QTest::mouseDClick(&Find<NumberField>(Indexed("tAtom", n1)).Editor(), Qt::LeftButton);
    Settle();
    EXPECT_FLOAT_EQ(occupancy(1), 0.8F);
    // Putting back the start of Zn takes O along through the equation, which is still there: 0.2
    // again.
    EXPECT_NEAR(occupancy(2), 0.2, 1e-6);
    EXPECT_EQ(TextOf(Indexed("mAtom", n1)), "(Shift)");
    EXPECT_EQ(TextOf(Indexed("eAtom", n1)), "(esd)");
    QTest::mouseDClick(&Find<QWidget>(Indexed("tLink", n2)), Qt::LeftButton);
    Settle();
    EXPECT_EQ(CurrentWPFModel.AtomRefine[CurrentWPFModel.Phases[1].Rec.FirstAtom + 2].OccTieText, "");
    EXPECT_EQ(TextOf(Indexed("tLink", n2)), "");

    // The input of an electron-density program for zincite, shown in the file viewer.
    const QString eden = AddSlash(RefDbPaths.CsdFolder) + CheckFileName("Zincite - Zn O") + ".fin";
    bool viewed = false;
    // The handler is set before the menu command that opens the viewer. It closes the viewer
    // itself, after noting whether the title names the new file.
    InNextDialog([&] {
        ASSERT_TRUE(FormOpen(WindowId::xView));
        viewed = FindWindow(WindowId::xView)->windowTitle().contains(QFileInfo(eden).fileName());
        Shoot("xView-eden");
        FindWindow(WindowId::xView)->close();
    });
    Click("DoWPF(12)");
    Choose("optList(8)");
    EXPECT_TRUE(QString::fromLatin1(BytesOf(eden)).startsWith("titl Zincite - Zn O")) << eden.toStdString();
    EXPECT_TRUE(viewed) << "the file shows in the viewer";

    // The calculated pattern of zincite alone less its background as an overlaid scan, in zincite's colour; while
    // both phases are shown the item is not offered.
    ASSERT_EQ(ScanCount(), 1);
    Click("DoWPF(12)");
    // The menu is looked at while it is open and then closed without a choice, so that the next
    // click on its button opens it afresh.
    EXPECT_FALSE(QApplication::activePopupWidget()->findChild<QAction*>("optList(7)")->isEnabled());
    QApplication::activePopupWidget()->close();
    // Shows the current phase, zincite, alone. After this the menu item can be chosen.
    Click("DoPhase(6)");
    Click("DoWPF(12)");
    Choose("optList(7)");
    ASSERT_EQ(ScanCount(), 2);
    // Scans count from 1 and the measured one is the first, so the new overlay is number 2.
    const Pattern& fit = PatternRecs(2);
    EXPECT_EQ(fit.LineColor, ColorRef(CurrentWPFModel.Phases[1].Rec.Pen));
    const int top = *std::max_element(fit.Counts.begin(), fit.Counts.end());
    EXPECT_GT(top, 1000);
    EXPECT_EQ(fit.Counts.back(), 0) << "beyond the fitted range";
    // The count at an angle. For a scan from 5 degrees in steps of 0.02, 43.36 is point 38.36 /
    // 0.02 = 1918. The quotient is rounded, because a floating-point result a little below a whole
    // number would otherwise fall to the point before.
    const auto at = [&fit](double angle) {
        return fit.Counts[std::size_t(std::lround((angle - fit.StartAngle) / fit.StepSize))];
    };
    EXPECT_LT(at(43.36), top / 50) << "no line of corundum";
    EXPECT_GT(at(31.77), top / 10) << "zincite's 100";

    // The reflections of zincite in place of its atoms.
    Click("DoPhase(4)");
    EXPECT_FALSE(Find<QWidget>("uList").isVisible()) << "the atoms still show";
    Click("DoPhase(5)");
    ASSERT_TRUE(Find<QWidget>("uList").isVisible());
    const Table& reflections = Find<TableView>("uList").Shown();
    ASSERT_GT(reflections.RowCount(), 10);
    // The indices may take more than one cell, so the columns after them are counted from the size
    // of this list.
    const QStringList hkl = HKLCells({1, 0, 0});
    const QStringList first = reflections.Row(1).Cells;
    EXPECT_EQ(first.mid(1, hkl.size()), hkl);
    // Angle and spacing agree by Bragg's law: with copper's 1.5406 and d = 2.814, the sine is
    // 1.5406 / 5.628 = 0.2737, which is 15.89 degrees, or 31.77 in 2theta.
    EXPECT_NEAR(first[1 + hkl.size()].toDouble(), 31.77, 0.1);
    EXPECT_NEAR(first[2 + hkl.size()].toDouble(), 2.814, 0.01);
    EXPECT_GT(first[4 + hkl.size()].toDouble(), 5) << "|F| of the refined structure";
    EXPECT_EQ(first[5 + hkl.size()], "3");
    Shoot("xWhole-reflections");
}

/// Shows the atoms of the current phase on the Phase tab.
void ShowAtomRows()
{
    auto& tabs = Find<QTabWidget>("Tabs");
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(2).center());
    Settle();
    // The button shows and hides in turn, so it is clicked only while the rows are hidden. A
    // caller may therefore use this in either state.
    if (!Find<QWidget>("AtomRows").isVisible())
        Click("DoPhase(5)");
    ASSERT_TRUE(Find<QWidget>("AtomRows").isVisible());
}

TEST(xWhole, TheAtomRowsScrollAndTheGroupButtonsFlagAndSpinWhatMayBeRefined)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/brucite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    ASSERT_EQ(CurrentWPFModel.Phases[0].Rec.AtomCount, 3) << "Mg, O and H";
    ShowAtomRows();
    WPFModel& model = CurrentWPFModel;
    // Gives a reference, so that the test can set a flag or round as well as read it. Atoms count
    // from 1: Mg, O, H.
    const auto param = [](int atom, int kind) -> WPFParamRec& {
        return model.AtomRefine[model.Phases[0].Rec.FirstAtom + atom].AtomParam[kind];
    };

    EXPECT_TRUE(Find<QWidget>("UseOK(0)").isVisible()) << "the phase's use beside its atoms";
    // Three atoms: the bar moves five rows to the third.
    auto& scroll = Find<QScrollBar>("VScroll");
    EXPECT_TRUE(scroll.isEnabled());
    // Three atoms have 15 rows and ten are shown, so the bar ends at 15 - 10 = 5.
    EXPECT_EQ(scroll.maximum(), 5);
    EXPECT_EQ(TextOf("cAtom(5)"), "x2");
    QTest::keyClick(&scroll, Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(TextOf("cAtom(0)"), "x2");
    EXPECT_EQ(TextOf("cAtom(5)"), "x3");
    // With the bar at 5, row 8 shows entry 13: the third atom, and its B.
    EXPECT_EQ(TextOf("rAtom(8)"), "0") << "hydrogen is not refined";
    EXPECT_FALSE(IsEnabled("cAtom(8)"));
    EXPECT_TRUE(IsEnabled("tLink(9)")) << "its occupancy still takes an equation";
    // The wheel over the rows moves them too.
    auto& rows = Find<QWidget>("Frames(6)");
    // A wheel delta of 120 is one notch upwards.
    QWheelEvent up(rows.rect().center(), rows.mapToGlobal(rows.rect().center()), {}, {0, 120}, Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&rows, &up);
    Settle();
    EXPECT_LT(scroll.value(), 5);
    // How far a notch moves depends on the settings of the desktop, so the caption is worked out
    // from where the bar stands: at 2, row 0 is entry 2 of atom 1, its z.
    EXPECT_EQ(TextOf("cAtom(0)"),
              ConstraintText(CurrentWPFModel, 0, 1 + scroll.value() / 5, scroll.value() % 5, true).Caption);
    // Back to the end, so that row 3 is entry 8, the B of the second atom, which the checks below
    // count on.
    scroll.setValue(5);
    Settle();

    // B: the isotropic B's of the refinable atoms, and again to take them off; the overall B is left unrefined.
    model.Phases[0].Rec.PhaseParam[OverallB].Flag = true;
    Click("FlipXYZ(2)");
    EXPECT_TRUE(param(1, AtomB).Flag);
    EXPECT_TRUE(param(2, AtomB).Flag);
    EXPECT_FALSE(param(3, AtomB).Flag) << "hydrogen";
    EXPECT_FALSE(model.Phases[0].Rec.PhaseParam[OverallB].Flag);
    EXPECT_TRUE(Find<QCheckBox>("cAtom(3)").isChecked()) << "the row of B2 follows";
    Click("FlipXYZ(2)");
    EXPECT_FALSE(param(1, AtomB).Flag);
    // With Shift only the anions, with Ctrl the cations and neutral atoms.
    model.Atoms[model.Phases[0].Rec.FirstAtom + 1].Charge = 2;
    // Mg becomes a cation and O an anion, so that the keys below have one atom each to choose.
    model.Atoms[model.Phases[0].Rec.FirstAtom + 2].Charge = -2;
    Click("FlipXYZ(0)", Qt::ShiftModifier);
    EXPECT_FALSE(param(1, AtomB).Flag);
    EXPECT_TRUE(param(2, AtomB).Flag);
    EXPECT_TRUE(param(2, AtomZ).Flag) << "the free z of O";
    EXPECT_FALSE(param(2, AtomX).Flag) << "fixed";
    EXPECT_FALSE(param(2, AtomOcc).Flag) << "a full site";
    Click("FlipXYZ(0)", Qt::ControlModifier);
    EXPECT_TRUE(param(1, AtomB).Flag);
    EXPECT_TRUE(param(2, AtomB).Flag) << "not the anion's";

    // The arrows beside B move the rounds of every B, from 9 round to 1; fixed coordinates keep round 0. They are
    // arrows alone, without a box for a text that they do not have.
    for (int group = 0; group < 3; ++group)
        EXPECT_TRUE(Find<QWidget>(Indexed("SpinXYZ", group)).findChildren<QLineEdit*>().isEmpty()) << group;
    // Set by hand to the highest round, to see the step go round to 1.
    param(1, AtomB).Round = 9;
    Click("SpinXYZ(2)(1)");
    EXPECT_EQ(param(1, AtomB).Round, 1);
    EXPECT_EQ(param(2, AtomB).Round, 5);
    // Group 0 takes in all the parameters, one round down: the B of O goes from 5 to 4 and its z
    // from 4 to 3, while the fixed x stays at 0.
    Click("SpinXYZ(0)(-1)");
    EXPECT_EQ(param(2, AtomB).Round, 4);
    EXPECT_EQ(param(2, AtomZ).Round, 3);
    EXPECT_EQ(param(2, AtomX).Round, 0);
    QTest::keyClick(&Find<QWidget>("rAtom(2)"), Qt::Key_Up); // z of O
    Settle();
    EXPECT_EQ(param(2, AtomZ).Round, 4);

    // An equation of a B, then the commands: E clears the equations, R starts the entries again, H takes out the
    // hydrogen and the rows start from the first atom.
    Type("tLink(3)", "b2=b1");
    EXPECT_EQ(model.AtomRefine[model.Phases[0].Rec.FirstAtom + 2].BTieText, "b2=b1");
    EXPECT_FALSE(param(2, AtomB).Flag) << "a constrained B is not refined";
    Click("DoAtoms(2)");
    EXPECT_EQ(model.AtomRefine[model.Phases[0].Rec.FirstAtom + 2].BTieText, "");
    EXPECT_EQ(TextOf("tLink(3)"), "");
    Click("DoAtoms(1)");
    EXPECT_FALSE(param(1, AtomB).Flag);
    // A free coordinate starts with round 4, so the entry is at its first state again.
    EXPECT_EQ(param(2, AtomZ).Round, 4);
    Click("DoAtoms(0)");
    // Two atoms fill the ten rows exactly, so there is nothing left to scroll.
    ASSERT_EQ(model.Phases[0].Rec.AtomCount, 2);
    EXPECT_EQ(TextOf("cAtom(0)"), "x1");
    EXPECT_FALSE(scroll.isEnabled());
    // The second time there is no hydrogen to take out. The atoms stay as they are, and the status
    // line and the notes both say why nothing happened.
    Click("DoAtoms(0)");
    EXPECT_EQ(User().LastStatus(), "There is no hydrogen on atom list.");
    EXPECT_TRUE(model.Notes.contains("There is no hydrogen on atom list."));
    Shoot("xWhole-atom-commands");
}

// A row of fields serves one atom after another. Text that is still in a field when the row
// changes hands belongs to the atom it was typed for, whether the scroll bar, the step button or a
// dropped phase brings the next one.
TEST(xWhole, AValueTypedForAnAtomStaysWithItWhenAnotherAtomOrPhaseTakesItsRow)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/brucite.cif"), SharedData("structures/fluorite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    ClickRow("pList", 1);
    ShowAtomRows();
    WPFModel& model = CurrentWPFModel;
    // Phases count from 0 here and atoms from 1, so (0, 2) is the O of brucite and (1, 1) the Ca
    // of fluorite.
    const auto occupancy = [&model](int phase, int atom) {
        return model.AtomRefine[model.Phases[phase].Rec.FirstAtom + atom].AtomParam[AtomOcc].Value;
    };

    // Row 9 is the occupancy of brucite's O; the bar then puts that of its H in the row.
    TypeAndStay("tAtom(9)", "0.6");
    // The bar is moved by code, so the focus stays in the field with the typed text. Row 9 now
    // stands for entry 14, the occupancy of the third atom.
    Find<QScrollBar>("VScroll").setValue(5);
    Settle();
    // Only now is the field left. If it still held the typed text it would store it at this point,
    // for the wrong atom.
    Find<QWidget>("pList").setFocus();
    Settle();
    EXPECT_FLOAT_EQ(occupancy(0, 2), 0.6F) << "O";
    EXPECT_FLOAT_EQ(occupancy(0, 3), 1) << "H";

    // Row 4, at the top again, is the occupancy of Mg; the step button puts that of fluorite's Ca in the row.
    Find<QScrollBar>("VScroll").setValue(0);
    TypeAndStay("tAtom(4)", "0.8");
    Click("SpinOK(1)");
    // The row has to show the value of Ca at once and not go on showing the 0.8 typed for Mg.
    ASSERT_EQ(TextOf("tAtom(4)"), "1") << "the row shows Ca";
    Find<QWidget>("pList").setFocus();
    Settle();
    EXPECT_FLOAT_EQ(occupancy(0, 1), 0.8F) << "Mg";
    EXPECT_FLOAT_EQ(occupancy(1, 1), 1) << "Ca";

    // A phase dropped on the window becomes the current one, in place of fluorite.
    TypeAndStay("tAtom(4)", "0.9");
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    Find<QWidget>("pList").setFocus();
    Settle();
    EXPECT_FLOAT_EQ(occupancy(1, 1), 0.9F) << "Ca";
    EXPECT_FLOAT_EQ(occupancy(2, 1), 1) << "Zn";
}

// Needs no shared data, so it is not skipped without them. Silicon has a single independent atom:
// rows 0 to 4 are its own, and rows 5 to 9 must be empty and disabled, with no caption, value or
// tick left in them.
TEST(xWhole, AnAtomAloneFillsFiveRowsAndLeavesTheOthersEmpty)
{
    StartWithPatternF();
    ShowWindow(WindowId::xWhole);
    QMimeData structure;
    // The structure travels as the text of a CSF file, in the same form as a drag from the
    // program's own windows.
    structure.setData(DragType::Structure, CsfLines(Silicon()).join("\r\n").toUtf8());
    ASSERT_TRUE(Drop(structure));
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    ShowAtomRows();
    EXPECT_EQ(TextOf("cAtom(4)"), "n1");
    for (int r = 5; r < 10; ++r) {
        EXPECT_EQ(TextOf(Indexed("cAtom", r)), "") << r;
        EXPECT_FALSE(IsEnabled(Indexed("cAtom", r))) << r;
        EXPECT_FALSE(Find<QCheckBox>(Indexed("cAtom", r)).isChecked()) << r;
        EXPECT_FALSE(IsEnabled(Indexed("tAtom", r))) << r;
        EXPECT_FALSE(IsEnabled(Indexed("tLink", r))) << r;
        EXPECT_EQ(TextOf(Indexed("tAtom", r)), "") << r;
    }
    EXPECT_FALSE(IsEnabled("VScroll"));
}

// On a special position the symmetry ties the coordinates together. Typing x has to move y and z
// too, and may put the atom on a position of another multiplicity, where the coordinate can no
// longer be refined.
TEST(xWhole, ACoordinateOnASpecialPositionTakesTheOthersAlong)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/magnetite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    ShowAtomRows();
    // Magnetite has three atoms, so the third is in the lower five rows only when the bar is at
    // its end.
    QTest::keyClick(&Find<QScrollBar>("VScroll"), Qt::Key_PageDown);
    Settle();
    // O on 32e (x, x, x) in rows 5 to 9.
    ASSERT_EQ(TextOf("cAtom(5)"), "x3");
    EXPECT_EQ(TextOf("tLink(6)"), "y = x");
    EXPECT_EQ(TextOf("tLink(7)"), "z = x");
    EXPECT_FALSE(IsEnabled("tAtom(6)"));
    EXPECT_EQ(TextOf("rAtom(6)"), "4") << "a tied coordinate has a round";
    EXPECT_EQ(TextOf("tLink(5)"), "Wyckoff = 32");
    Type("tAtom(5)", "0.26");
    const WPFModel& model = CurrentWPFModel;
    const AtomRec& oxygen = model.Atoms[model.Phases[0].Rec.FirstAtom + 3];
    EXPECT_EQ(oxygen.Xyz, (std::array<float, 3>{0.26F, 0.26F, 0.26F}));
    EXPECT_EQ(TextOf("tAtom(6)"), "0.26");
    // Onto 8b at 3/8: another multiplicity, and x is no longer refined.
    Click("cAtom(5)");
    ASSERT_TRUE(model.AtomRefine[model.Phases[0].Rec.FirstAtom + 3].AtomParam[AtomX].Flag);
    // The flag was set before this, so that the move to the fixed position has something to take
    // off.
    Type("tAtom(5)", "3/8");
    EXPECT_EQ(TextOf("tLink(5)"), "Wyckoff = 8");
    EXPECT_FALSE(Find<QCheckBox>("cAtom(5)").isChecked());
    Shoot("xWhole-special-positions");
}

/// The window on the round-robin mixture cpd-1e, with the structures of two of its phases.
void OpenOnCorundumAndZincite()
{
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const QString cifs = SharedData("structures") + "/";
    // Corundum becomes Phases[0] and zincite Phases[1], rows 1 and 2 of the list; the callers
    // count on that order.
    DropFiles(WindowId::xWhole, {cifs + "corundum.cif", cifs + "zincite.cif"});
}

TEST(xWhole, APhaseThatLeavesTheFitOrComesBackStartsTheHistoryAndThePatternAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnCorundumAndZincite();
    Click("DoWPF(8)");
    ASSERT_TRUE(FileExists(ParamStatePath())) << "the states of the iterations";
    // A copy of R after the fit, since each change of a phase's use below may write a new one to
    // the model.
    const float refined = CurrentWPFModel.Global.RFactor;
    auto& tabs = Find<QTabWidget>("Tabs");
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(2).center());
    Settle();
    ClickRow("pList", 2);

    // Holding a phase leaves the calculated pattern the same, so the stored states still fit the
    // model. Leaving it out changes which phases are calculated, and the states go.
    Click("UseOK(1)");
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.Use, PhaseUse::Fixed);
    EXPECT_TRUE(FileExists(ParamStatePath())) << "still the same model";
    Click("UseOK(0)");
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.Use, PhaseUse::Excluded);
    EXPECT_FALSE(FileExists(ParamStatePath()));
    EXPECT_GT(CurrentWPFModel.Global.RFactor, refined) << "calculated without zincite";
    Click("UseOK(2)");
    // A phase that is left out keeps its parameters, so with zincite back the agreement is that of
    // the fit again, without another refinement.
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, refined, 1e-4) << "and with it again";
}

// Switches from copper to cobalt and back. The window must calculate anew by itself after each
// change, come to the same numbers as the Calc button, and arrive where it began when the first
// wavelength returns.
TEST(xWhole, ANewWavelengthCalculatesThePatternItsAgreementAndItsLinesAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnCorundumAndZincite();
    ASSERT_TRUE(IsPending(DerivedKind::Simulation)) << "the calculated pattern on the plot";
    // The total of the lines as a number, taken from behind the equals sign of the status text.
    const auto lines = [] {
        const QString text = TextOf("HelloBar(5)");
        return text.mid(text.indexOf('=') + 1).toInt();
    };
    const int copper = PlotState.AnodeIndex;
    const float r = CurrentWPFModel.Global.RFactor;
    const int n = lines();
    const QString agreement = TextOf("HelloBar(3)");
    ASSERT_GT(n, 20);

    // Cobalt's longer wavelength puts fewer lines below 120 degrees, and none where the copper pattern has its peaks.
    const int cobalt = int(AnodeSymbols().indexOf("Co"));
    ASSERT_GE(cobalt, 0);
    SetAnode(cobalt);
    Settle();
    const float atCobalt = CurrentWPFModel.Global.RFactor;
    const int linesAtCobalt = lines();
    // R is a fraction, so the fit has to become worse by more than 10 percentage points.
    EXPECT_GT(atCobalt, r + 0.1F);
    EXPECT_LT(linesAtCobalt, n);
    EXPECT_NE(TextOf("HelloBar(3)"), agreement);
    // What the window shows is what the Calc button calculates at that wavelength.
    Click("DoWPF(7)");
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, atCobalt, 1e-5);
    EXPECT_EQ(lines(), linesAtCobalt);

    SetAnode(copper);
    Settle();
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, r, 1e-5);
    EXPECT_EQ(lines(), n);
    EXPECT_EQ(TextOf("HelloBar(3)"), agreement);

    // A zero shift moves only what is shown: the fit is of the measured angles, and is neither calculated again nor
    // logged. Once the shift has moved, a new wavelength is calculated as before.
    const QStringList log = LastWPFResult.Log;
    Type("txtFile(1)", "0.05");
    ASSERT_EQ(PlotState.ZeroShift, 0.05F);
    // An unchanged log shows that nothing was calculated, since each calculation adds its lines to
    // it.
    EXPECT_EQ(LastWPFResult.Log, log);
    SetAnode(cobalt);
    Settle();
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, atCobalt, 1e-5);
    EXPECT_GT(LastWPFResult.Log.size(), log.size());
    // The shift belongs to the shared plot state and not to this window, so it is taken back by
    // hand.
    PlotState.ZeroShift = 0;
}

TEST(xWhole, TakesStructuresDraggedFromTheProgramsWindowsAndStructureFilesFirst)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const Structure zincite = ReadCif(SharedData("structures/zincite.cif"), StructRec{}).Value;
    QMimeData structure;
    structure.setData(DragType::Structure, CsfLines(zincite).join("\r\n").toUtf8());
    ASSERT_TRUE(Drop(structure));
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.AtomCount, 2);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Model.Cell.SpaceGroup, zincite.Cell.SpaceGroup);

    // A file list is judged by its first file.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(SharedData("patterns/iucr/cpd-1e.xy")),
                   QUrl::fromLocalFile(SharedData("structures/corundum.cif"))});
    EXPECT_FALSE(Drop(files));
    files.setUrls({QUrl::fromLocalFile(SharedData("structures/corundum.cif")),
                   QUrl::fromLocalFile(SharedData("patterns/iucr/cpd-1e.xy"))});
    // The same two files in the other order: the structure comes first, so the drag is taken, and
    // the pattern behind it adds no phase.
    EXPECT_TRUE(Drop(files));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 2U);

    // The pages take drops, and of the phase commands only the one that says so; the command row takes none.
    QMimeData fluorite;
    fluorite.setUrls({QUrl::fromLocalFile(SharedData("structures/fluorite.cif"))});
    EXPECT_FALSE(Drop(fluorite, "DoWPF(1)"));
    EXPECT_FALSE(Drop(fluorite, "HelloBar(1)"));
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    EXPECT_FALSE(Drop(fluorite, "DoPhase(7)"));
    // The refused drags have added nothing, so the count is that from before them.
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_TRUE(Drop(fluorite, "DoPhase(0)"));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 3U);
    QMimeData periclase;
    periclase.setUrls({QUrl::fromLocalFile(SharedData("structures/periclase.cif"))});
    EXPECT_TRUE(Drop(periclase, "pList"));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 4U);
}

TEST(xWhole, ChoosingATabOrShowingTheListingOrTheAtomsDropsTheMarkOfTheZoomPane)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    std::vector<float> marks;
    // Records the angles sent to the zoom pane in place of showing them. An angle of 0 takes the
    // mark away.
    const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { marks.push_back(angle); });
    auto& tabs = Find<QTabWidget>("Tabs");
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(3).center());
    Settle();
    // Exactly one message: choosing a tab must neither forget to clear the mark nor clear it
    // twice.
    EXPECT_EQ(marks, std::vector<float>{0});

    // And so does showing or hiding the reflection listing or the atoms, after a line of the listing was marked.
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    tabs.setCurrentIndex(2);
    Settle();
    for (const char* button : {"DoPhase(4)", "DoPhase(5)"}) {
        // The first button hides the listing, so for the second it has to be shown again before
        // one of its lines can be clicked.
        if (!Find<QWidget>("uList").isVisible())
            Click("DoPhase(4)");
        ClickRow("uList", 2);
        ASSERT_GT(marks.back(), 0) << button;
        // Forgets the angle of the clicked line and what came before it, so that only the message
        // of the button is left.
        marks.clear();
        Click(button);
        EXPECT_EQ(marks, std::vector<float>{0}) << button;
    }
}

// Follows each kind of source to its phase: files with one or two structures, a reference card
// that gives only lines and a cell, and a card that was calculated from a stored structure and
// brings the atoms along. The number of phases grows from four to five to six.
TEST(xWhole, TakesEveryStructureOfADroppedFileAndCardsFromCardLists)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    // Three files, of which the second holds two structures: four phases in their order.
    const QString cifs = SharedData("structures") + "/";
    const QString two = WriteScratch("two.cif", BytesOf(cifs + "zincite.cif") + "\n" + BytesOf(cifs + "fluorite.cif"));
    DropFiles(WindowId::xWhole, {cifs + "corundum.cif", two, cifs + "periclase.cif"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 4U) << User().LastMessage().toStdString();
    QStringList names;
    for (const WPFPhase& phase : CurrentWPFModel.Phases)
        names << phase.Model.Formula;
    // The spaces are taken out, as only the elements and their order matter here.
    EXPECT_EQ(names.join("|").remove(' '), "Al2O3|ZnO|CaF2|MgO");
    // Each keeps where it came from, which the printed summary gives as its source.
    EXPECT_EQ(CurrentWPFModel.Phases[0].Model.CardNumber, "corundum.cif");
    EXPECT_EQ(CurrentWPFModel.Phases[2].Model.CardNumber, "two.cif");

    // A reference card dragged from a card list: its indexed lines and cell as a structureless phase.
    LoadPDFIndex();
    CardEntry card{.Id = {99, 2425}};
    ASSERT_TRUE(ReadCard(card));
    ASSERT_TRUE(card.Name.contains("Fluorite")) << card.Name.toStdString();
    CurrentCard = card;
    QMimeData dragged;
    // The drag carries nothing but the card's number as text, so the card's lines and cell have to
    // be found from that number.
    dragged.setText(PDFNumText(card.Id));
    ASSERT_TRUE(Drop(dragged));
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 5U) << CurrentWPFModel.Notes.toStdString();
    const WPFPhase& phase = CurrentWPFModel.Phases[4];
    EXPECT_LT(phase.Rec.AtomCount, 0);
    EXPECT_NEAR(phase.Rec.CellLengths[0].Value, 5.4631, 1e-3);
    EXPECT_EQ(RefOverlay.Count(), 1) << "the card became an overlay";
    // The drag is still accepted, but the card is already on the list: the number of phases stays
    // at 5, and the notes say why.
    ASSERT_TRUE(Drop(dragged));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 5U);
    EXPECT_TRUE(CurrentWPFModel.Notes.contains(ResTextSub(Str::AlreadyOnList, FormatPDFNum(card.Id))))
        << CurrentWPFModel.Notes.toStdString();
    // Another text is no card.
    QMimeData text;
    text.setText("99-9999");
    EXPECT_FALSE(Drop(text));

    // A card calculated from a stored structure brings that structure, while the structure window keeps its own.
    RefDbPaths.CsdFolder = Scratch() + "/";
    // The count before the new entry is added is also its index, which Remove needs at the end of
    // the test.
    const int db = RefDBCount();
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 1});
    {
        // The block ends the writer, which has closed its file, before the drop below reads the
        // stored structure from it.
        GcsdWriter writer(Scratch("ownpatterns.csd"), GcsdSource::User);
        writer.Append(ReadCif(cifs + "corundum.cif", StructRec{}).Value, {.PhaseId = "Corundum", .Formula = "Al2 O3"},
                      7);
        writer.Close();
    }
    ShowNewStructure(ReadCif(cifs + "zincite.cif", StructRec{}).Value, cifs + "zincite.cif");
    const QString shownName = CurrentStructure.Name;
    const int shown = StructuresShown;
    // The number leads to what was just stored: 95 is the set of the new database and 7 the number
    // given to Append.
    CurrentCard = CardEntry{.Id = {95, 12, 7}};
    QMimeData stored;
    stored.setText(PDFNumText(CurrentCard.Id));
    ASSERT_TRUE(Drop(stored));
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 6U) << User().LastMessage().toStdString();
    EXPECT_EQ(CurrentWPFModel.Phases[5].Model.Name, "Corundum");
    EXPECT_GT(CurrentWPFModel.Phases[5].Rec.AtomCount, 0);
    // All three pieces of the structure window's state have to be untouched: the structure, the
    // path of its file, and the count of structures shown.
    EXPECT_EQ(CurrentStructure.Name, shownName);
    EXPECT_EQ(StructureFilePath, cifs + "zincite.cif");
    EXPECT_EQ(StructuresShown, shown) << "the same structure, not a new one";
    // Takes the entry out of the shared list of databases again, as its file exists only in this
    // test's scratch folder.
    RefDB.Remove(db);
}

} // namespace
} // namespace kelo

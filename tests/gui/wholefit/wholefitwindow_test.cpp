#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/printer.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/formats.h"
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
#include "engine/services/work/loadedscans.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfwriter.h"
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
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/files/loader.h"
#include "gui/core/inputgate.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/icons.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/wholefit/indexhandover.h"
#include "gui/wholefit/readout.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitcontrols.h"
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
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

/// Sends a drag and, when it is accepted, the drop, over the middle of the window or of the control `over`; answers
/// whether the window took the drag.
bool Drop(QMimeData& data, const QString& over = {})
{
    Window* window = FindWindow(WindowId::xWhole);
    QPoint at = window->rect().center();
    if (!over.isEmpty()) {
        const QWidget& control = Find<QWidget>(over);
        at = control.mapTo(window, control.rect().center());
    }
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &drop);
    Settle();
    return true;
}

/// The FWHM that phase `phase` takes from the pattern's peaks while its widths are those it joined with.
float SeededWidth(int phase)
{
    WPFModel model = CurrentWPFModel;
    model.Global.MaxFWHM = 0;
    const auto fwhm =
        NearestPeakFwhm(CurrentSeedPeaks(model), model.Phases[phase].Model.MaxLine2T, CurrentWPFData().Ka2Lines);
    return fwhm ? float(*fwhm) : DefaultFWHM;
}

double WeightPercent(const QString& name)
{
    for (const WPFPhase& phase : CurrentWPFModel.Phases)
        if (phase.Model.Name.startsWith(name))
            return 100 * phase.Rec.WtFraction;
    return -1;
}

/// Double-clicks a cell of a list, as the mouse does.
void DoubleClickCell(const QString& name, int row, int column)
{
    auto& list = Find<TableView>(name);
    const QModelIndex cell = list.model()->index(row - 1, column);
    list.scrollTo(cell);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
    Settle();
}

/// The cell of LaB6, a little off, with ten reflections matched to peaks at their places, as indexing hands it over.
bool HandOverLab6Cell()
{
    CellRec cell;
    cell.CrystalSystem = CrystalSystem::Cubic;
    cell.Lengths = {4.150F, 4.150F, 4.150F};
    cell.Angles = {90, 90, 90};
    const std::vector<std::array<int, 3>> hkls{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0},
                                               {2, 1, 1}, {2, 2, 0}, {3, 0, 0}, {3, 1, 0}, {3, 1, 1}};
    PeakList.Clear();
    NumberedList<ReflRec> refl;
    for (const auto& hkl : hkls) {
        const double d = 4.1569 / std::sqrt(hkl[0] * hkl[0] + hkl[1] * hkl[1] + hkl[2] * hkl[2]);
        PeakRec& peak = PeakList.Add();
        peak.TwoTheta = float(2 * std::asin(1.5406 / (2 * d)) * 180 / std::numbers::pi);
        peak.Height = 5000;
        peak.Background = 500;
        refl.Add(ReflRec{.H = hkl[0], .K = hkl[1], .L = hkl[2], .PeakIndex = PeakList.Count()});
    }
    return LoadIndexCell(cell, refl, {PeakList, 0.2F, false});
}

/// The fitting window over the round-robin pattern, with the phases of those structure files, on its Phase tab.
void OpenOnPhaseTab(const QStringList& structures)
{
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    QStringList files;
    for (const QString& name : structures)
        files << SharedData("structures/" + name + ".cif");
    DropFiles(WindowId::xWhole, files);
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
}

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
    Click("Input2T");
    auto& regions = Find<QComboBox>("xList");
    ASSERT_EQ(regions.count(), 2);
    EXPECT_EQ(regions.itemText(0), "01: 10.0_12.0");
    EXPECT_EQ(regions.itemText(1), "02: 30.0_35.0");
    Click("Erase2T");
    Click("Erase2T");
    EXPECT_EQ(regions.itemText(0), "Excluded Region");
    EXPECT_FALSE(IsEnabled("xList"));

    const QString cifs = SharedData("structures") + "/";
    DropFiles(WindowId::xWhole,
              {cifs + "corundum.cif", cifs + "zincite.cif", cifs + "fluorite.cif", cifs + "../README.md"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U) << User().LastMessage().toStdString() << cifs.toStdString();
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 3);
    EXPECT_TRUE(IsEnabled("DoWPF(8)"));

    int shownWhileRunning = 0;
    const Subscription shown(Changed::Scans, [&shownWhileRunning] { shownWhileRunning += ProgressRunning() ? 1 : 0; });
    Click("DoWPF(8)");
    const WPFResult& result = LastWPFResult;
    EXPECT_GE(shownWhileRunning, int(result.States.size())) << "the calculated pattern of every accepted iteration";
    EXPECT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << result.Message.toStdString();
    EXPECT_LT(result.Pattern.Agreement.R, 0.2);
    EXPECT_GT(result.Iterations, 3);
    // Weighed: corundum 55.12, zincite 15.25, fluorite 29.62 percent.
    EXPECT_NEAR(WeightPercent("Corundum"), 55.12, 3);
    EXPECT_NEAR(WeightPercent("Zincite"), 15.25, 2);
    EXPECT_NEAR(WeightPercent("Fluorite"), 29.62, 3);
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
    const auto listed = [](bool profile) {
        return int(ListedCorrelations(LastWPFResult, LastWPFResult.CorrelationCutoff, profile).size());
    };
    EXPECT_EQ(Find<TableView>("vList").Shown().RowCount(), listed(false));
    Click("oList(18)");
    EXPECT_EQ(Find<TableView>("vList").Shown().RowCount(), listed(true));
    EXPECT_GT(listed(true), listed(false)) << "the background terms correlate";
    // The report menu hides the correlation table and shows it again on its tab.
    tabs.setCurrentIndex(0);
    Click("DoWPF(12)");
    Choose("optList(5)");
    EXPECT_FALSE(Find<QWidget>("vList").isVisibleTo(&tabs));
    Click("DoWPF(12)");
    Choose("optList(5)");
    EXPECT_EQ(tabs.currentIndex(), 4);
    EXPECT_TRUE(Find<QWidget>("vList").isVisible());
    // A double click on it hides it as well.
    ASSERT_GT(Find<TableView>("vList").Shown().RowCount(), 0);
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
    EXPECT_TRUE(outputs.Row(4).Checked.value_or(false)) << outputs.Row(4).Cells[0].toStdString();
    EXPECT_FALSE(outputs.Row(7).Checked.value_or(true));
    TickRow("rList", 7); // "Reflection Listing"
    Shoot("xWhole-outputs");
    const QString report = WorkFolder + "cpd-1e-test.rrp";
    User().Files = {report};
    Click("DoWPF(12)");
    Choose("optList(0)");
    const QString text = QString::fromUtf8(BytesOf(report));
    EXPECT_TRUE(text.contains("(m = multiplicity):")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("Unit Cell Volume = ")) << "the lattice constants";
    EXPECT_FALSE(text.contains("Asymmetry Atoms in Unit Cell:")) << "not chosen";

    // The summary of the weight fractions, with its graph, to a PDF file.
    {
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
    const WPFModel saved = CurrentWPFModel;
    EXPECT_NE(TextOf("txtAll(2)"), "");
    User().Files = {path};
    Click("DoWPF(1)");
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 3U);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, saved.Phases[0].Rec.CellLengths[0].Value);
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, r, 0.002);
}

TEST(xWhole, TakesAnIndexedCellAndGivesItsRefinedCellBack)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    CurrentScan.Title = "LaB6 660";
    EXPECT_FALSE(RefinedIndexCell());
    ASSERT_TRUE(HandOverLab6Cell());
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    EXPECT_EQ(TextOf("txtAll(5)"), "LaB6 660") << "the pattern's title stays the graphs' with the cell";
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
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
    EXPECT_NEAR(refined->Lengths[0], 4.1569, 0.004);
    EXPECT_GT(refined->Esd[0], 0);

    // A cell handed over again clears the dialog of the phase before it, which the notes say, and keeps the
    // window-wide settings.
    CurrentWPFModel.Notes = "a note\n";
    CurrentWPFModel.Global.BackOrder = 5;
    User().Answers = {Answer::No};
    ASSERT_TRUE(HandOverLab6Cell());
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 1U);
    EXPECT_EQ(CurrentWPFModel.Notes, "a note\n** Clear Refinement Dialog **\n");
    EXPECT_EQ(CurrentWPFModel.Global.BackOrder, 5);
    EXPECT_EQ(CurrentWPFModel.RefLines.Count(), 10);
}

TEST(xWhole, AnUpperLimitBeyondTheLinesOfAStructurelessPhaseIsSaid)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(HandOverLab6Cell());
    const float limit = UpperLimit2T(CurrentWPFModel, CurrentScanSpan());
    ASSERT_LT(limit, 80) << "the cell's ten lines end at (3 1 1)";
    EXPECT_EQ(CurrentWPFModel.Global.To2T, limit) << "the range ends with them";
    const QString warning = "Warning: d-I List Limited to " + FormatNum(limit, 1) + "(deg) in Structureless Phases.";

    // Typed: on the status line and in the notes, once the field is left; the range stays as typed.
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    CurrentWPFModel.Notes.clear();
    Type("txtAll(2)", "100");
    EXPECT_EQ(CurrentWPFModel.Global.To2T, 100);
    EXPECT_EQ(User().LastStatus(), warning);
    EXPECT_EQ(CurrentWPFModel.Notes.count(warning), 1);

    // Before a refinement: a message while warnings are shown as messages, else a line in the notes.
    const auto refine = [] {
        User().Asked.clear();
        CurrentWPFModel.Notes.clear();
        Click("DoWPF(8)");
    };
    refine();
    ASSERT_FALSE(User().Asked.empty());
    EXPECT_EQ(User().Asked.front().Text, warning);
    EXPECT_EQ(User().Asked.front().Style, Msg::Information);
    EXPECT_EQ(CurrentWPFModel.Global.To2T, 100) << "the warning leaves the range alone";
    Click("oList(19)");
    refine();
    for (const Message& asked : User().Asked)
        EXPECT_NE(asked.Text, warning);
    EXPECT_EQ(CurrentWPFModel.Notes.count(warning), 1);
}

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
        b.Value = b.Start + shift;
        CurrentWPFModel.Notes.clear();
        User().Asked.clear();
        Click("DoWPF(8)");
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
    WindowFeedback feedback;
    const FeedbackScope installed{feedback};
    LetNextMessageCloseByItself("No");
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_TRUE(TextOf("Ready").startsWith("Closed by itself, answered No: Remove Prior Phase ["))
        << TextOf("Ready").toStdString();
}

TEST(xWhole, TheStatusBarCountsThePhasesLinesAndAtomsAndGivesTheAgreement)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Phase(s)");
    EXPECT_EQ(TextOf("HelloBar(2)"), "P=" + QString::number(CountRefinedParams(CurrentWPFModel, 0)));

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
    EXPECT_EQ(count("HelloBar(7)"), "2");
    ClickRow("pList", 2);
    const int zincite = count("HelloBar(6)").toInt();
    EXPECT_GT(zincite, 10);
    EXPECT_EQ(count("HelloBar(5)").toInt(), corundum + zincite);

    // A phase left out adds nothing; the one after it keeps its own count.
    ClickRow("pList", 1);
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
    const WPFPhaseRec& a = CurrentWPFModel.Phases[0].Rec;
    const WPFPhaseRec& b = CurrentWPFModel.Phases[1].Rec;
    ClickRow("pList", 1);
    Click("cMisc(8)");
    ASSERT_TRUE(a.NoQuant);
    Click("cMisc(2)");
    EXPECT_TRUE(a.IsStandard);
    EXPECT_FALSE(a.NoQuant) << "the standard is not left out of the weights";
    EXPECT_FALSE(Find<QCheckBox>("cMisc(8)").isChecked());
    EXPECT_FALSE(IsEnabled("cMisc(8)"));
    EXPECT_TRUE(IsEnabled("cMisc(1)"));

    // Another phase as the standard: the first is one no longer.
    ClickRow("pList", 2);
    EXPECT_TRUE(IsEnabled("cMisc(8)"));
    Click("cMisc(2)");
    EXPECT_TRUE(b.IsStandard);
    EXPECT_FALSE(a.IsStandard);
    Click("cMisc(2)");
    EXPECT_FALSE(b.IsStandard);
    EXPECT_TRUE(IsEnabled("cMisc(8)"));
    EXPECT_FALSE(IsEnabled("cMisc(1)"));
}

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
    for (const WPFParamRec& c : g.BackCoef)
        EXPECT_FALSE(c.Flag);

    // A window that opens over a lowered curve takes the curve as sampled.
    Click("DoWPF(0)");
    BackSet.DownShift = 0.5F;
    CalcBackgroundCurve();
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
    const auto current = [] { return Find<TableView>("pList").currentIndex().row(); };
    ClickRow("pList", 3);
    Click("SpinOK(1)");
    EXPECT_EQ(current(), 0) << "after the last, the first";
    EXPECT_EQ(TextOf("txtABC(0)"), FormatNum(CurrentWPFModel.Phases[0].Rec.CellLengths[0].Value, 5));
    Click("SpinOK(1)");
    EXPECT_EQ(current(), 1);
    Click("SpinOK(0)");
    Click("SpinOK(0)");
    EXPECT_EQ(current(), 2) << "before the first, the last";
    Shoot("xWhole-phase-steps");
}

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
    const int tall = window->height();
    Click("FlipWH");
    ASSERT_FALSE(body.isVisible());
    ASSERT_LT(window->height(), tall);
    // Ctrl+Tab from the command row: the Note tab after the Phase tab rolls the window down.
    Press("DoWPF(7)", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 3);
    EXPECT_TRUE(body.isVisible());
    EXPECT_EQ(window->height(), tall);
    const auto shows = [](const QString& icon) {
        return Find<QToolButton>("FlipWH").icon().pixmap(18).toImage() == Icon(icon).pixmap(18).toImage();
    };
    EXPECT_TRUE(shows("roll-up")) << "the button rolls the window up again";
    // The Phase tab leaves a rolled-up window as it is.
    tabs.setCurrentIndex(1);
    Settle();
    Click("FlipWH");
    Press("DoWPF(7)", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_FALSE(body.isVisible());
    Press("DoWPF(7)", "Ctrl+Tab");
    EXPECT_EQ(tabs.currentIndex(), 3);
    EXPECT_TRUE(body.isVisible());
}

TEST(xWhole, InitializingAllParametersChoosesTheBackgroundAsANewModelDoes)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenOnPhaseTab({"corundum"});
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    ASSERT_EQ(g.BackOrder, 3) << "5 to 120 degrees";
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Type("tBack(0)", "6");
    ASSERT_EQ(g.BackOrder, 6);
    Click("optBG(0)");
    ASSERT_FALSE(g.BackPoly);
    Click("DoWPF(10)");
    Choose("optInit(0)");
    EXPECT_TRUE(g.BackPoly) << "the pattern has no curve";
    EXPECT_EQ(g.BackOrder, 3);
    EXPECT_TRUE(g.BackCoef[8].Flag) << "c-2 for a range from 5 degrees";

    // With a curve, the fixed background.
    ASSERT_TRUE(ResampleBackground());
    Click("optBG(1)");
    ASSERT_TRUE(g.BackPoly);
    Click("DoWPF(10)");
    Choose("optInit(0)");
    EXPECT_FALSE(g.BackPoly);
}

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
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    const WPFParamRec& displacement = CurrentWPFModel.Global.GlobalParam[Displacement];
    ASSERT_TRUE(displacement.Flag);
    EXPECT_EQ(TextOf("eZero(1)(0)"), EsdText(displacement));
    EXPECT_EQ(TextOf("eZero(0)(0)"), "(esd)") << "the zero offset was held";
    Type("tZero(1)(0)", "0.01");
    EXPECT_EQ(TextOf("eZero(1)(0)"), "(esd)") << "a typed value has no ESD";
    Shoot("xWhole-esds");
}

TEST(xWhole, ALockedBackgroundKeepsItsOrderAndInverseTermsInANewWindow)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    RegWrite("User", "BGR", "1|5|0|1"); // locked, order 5, c-1 off, c-2 on
    ShowWindow(WindowId::xWhole);
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    ASSERT_TRUE(g.BackPoly);
    EXPECT_EQ(g.BackOrder, 5) << "not the 3 that the range gives";
    for (int i = 0; i <= 5; ++i)
        EXPECT_TRUE(g.BackCoef[i].Flag) << i;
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
    ReadOut esd(
        "esd", [] { return QString("0.286296"); }, [] { return true; });
    for (const QPalette& palette : {light, dark}) {
        QApplication::setPalette(palette);
        esd.Refresh();
        const QColor shown = esd.palette().color(QPalette::Text);
        EXPECT_GE(std::abs(qGray(shown.rgb()) - qGray(palette.color(QPalette::Base).rgb())), 100);
        EXPECT_GT(shown.blue(), shown.red()) << "it stays blue";
    }
    QApplication::setPalette(light);
    esd.Refresh();
    EXPECT_EQ(esd.palette().color(QPalette::Text), DoubtfulColor) << "the basic palette's own on a light desktop";
    QApplication::setPalette(desktop);
}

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
    const auto legible = [&panel, &flag] {
        return std::abs(qGray(flag.palette().color(QPalette::WindowText).rgb()) -
                        qGray(panel.palette().color(QPalette::Window).rgb()));
    };
    // The captions of the panel, such as "O1" before the first orientation vector, are enabled while the phase is
    // refined; a named label such as the phase's identity follows its own rule.
    QLabel* caption = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->objectName().isEmpty() && label->text() == "O1")
            caption = label;
    ASSERT_NE(caption, nullptr);
    auto& identity = Find<QLabel>("txtRIR(0)");
    const auto greyed = [&panel, caption] {
        return caption->palette().color(QPalette::Disabled, QPalette::WindowText) !=
               panel.palette().color(QPalette::Active, QPalette::WindowText);
    };
    for (const QPalette& look : {light, dark}) {
        QApplication::setPalette(look);
        Click("UseOK(0)");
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
    EXPECT_EQ(atoms.palette().color(QPalette::Window), dark.color(QPalette::Dark));
    EXPECT_EQ(atoms.toolTip(), "Exclude from Refinement");
    QApplication::setPalette(desktop);
}

TEST(xWhole, AnOccupancyEquationKeepsTheSumOfTwoAtomsWhileOneRefines)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const QString cifs = SharedData("structures") + "/";
    DropFiles(WindowId::xWhole, {cifs + "corundum.cif", cifs + "zincite.cif", cifs + "fluorite.cif"});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 3U);
    auto& tabs = Find<QTabWidget>("Tabs");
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

    const int n1 = 4, n2 = 9;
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
    EXPECT_EQ(Find<QWidget>(Indexed("tAtom", n1)).toolTip(), "Starting Value = 4/5");
    EXPECT_EQ(Find<QWidget>(Indexed("cAtom", n1)).toolTip(), "Site Occupancy (1=Full, 0=Vacant)");
    User().Messages.clear();
    Type(Indexed("tLink", n2), "n2=1-n1-0.5*n1+0.0");
    EXPECT_EQ(User().LastMessage(), "A constraint equation may have at most 16 characters!");
    EXPECT_EQ(TextOf(Indexed("tLink", n2)), "") << "refused, not cut";
    Type(Indexed("tLink", n2), "n2=1-n1");
    EXPECT_FLOAT_EQ(occupancy(1), 0.8F);
    EXPECT_NEAR(occupancy(2), 0.2, 1e-6);
    EXPECT_EQ(TextOf(Indexed("tLink", n2)), "n2=1-n1");
    EXPECT_EQ(Find<QWidget>(Indexed("tLink", n2)).toolTip(), "Equation for Occupancy Constraint");

    Click("DoWPF(8)");
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << LastWPFResult.Message.toStdString();
    EXPECT_NE(occupancy(1), 0.8F) << "n1 refined";
    EXPECT_NEAR(occupancy(1) + occupancy(2), 1, 1e-5);
    EXPECT_NE(TextOf(Indexed("eAtom", n1)), "(esd)") << "the ESD of the refinement";
    EXPECT_NE(TextOf(Indexed("mAtom", n1)), "(Shift)");
    Shoot("xWhole-atoms");

    // A double click on the value puts its start back; one on the equation empties it.
    QTest::mouseDClick(&Find<NumberField>(Indexed("tAtom", n1)).Editor(), Qt::LeftButton);
    Settle();
    EXPECT_FLOAT_EQ(occupancy(1), 0.8F);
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
    EXPECT_FALSE(QApplication::activePopupWidget()->findChild<QAction*>("optList(7)")->isEnabled());
    QApplication::activePopupWidget()->close();
    Click("DoPhase(6)");
    Click("DoWPF(12)");
    Choose("optList(7)");
    ASSERT_EQ(ScanCount(), 2);
    const Pattern& fit = PatternRecs(2);
    EXPECT_EQ(fit.LineColor, ColorRef(CurrentWPFModel.Phases[1].Rec.Pen));
    const int top = *std::max_element(fit.Counts.begin(), fit.Counts.end());
    EXPECT_GT(top, 1000);
    EXPECT_EQ(fit.Counts.back(), 0) << "beyond the fitted range";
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
    const QStringList hkl = HKLCells({1, 0, 0});
    const QStringList first = reflections.Row(1).Cells;
    EXPECT_EQ(first.mid(1, hkl.size()), hkl);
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
    const auto param = [](int atom, int kind) -> WPFParamRec& {
        return model.AtomRefine[model.Phases[0].Rec.FirstAtom + atom].AtomParam[kind];
    };

    EXPECT_TRUE(Find<QWidget>("UseOK(0)").isVisible()) << "the phase's use beside its atoms";
    // Three atoms: the bar moves five rows to the third.
    auto& scroll = Find<QScrollBar>("VScroll");
    EXPECT_TRUE(scroll.isEnabled());
    EXPECT_EQ(scroll.maximum(), 5);
    EXPECT_EQ(TextOf("cAtom(5)"), "x2");
    QTest::keyClick(&scroll, Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(TextOf("cAtom(0)"), "x2");
    EXPECT_EQ(TextOf("cAtom(5)"), "x3");
    EXPECT_EQ(TextOf("rAtom(8)"), "0") << "hydrogen is not refined";
    EXPECT_FALSE(IsEnabled("cAtom(8)"));
    EXPECT_TRUE(IsEnabled("tLink(9)")) << "its occupancy still takes an equation";
    // The wheel over the rows moves them too.
    auto& rows = Find<QWidget>("Frames(6)");
    QWheelEvent up(rows.rect().center(), rows.mapToGlobal(rows.rect().center()), {}, {0, 120}, Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&rows, &up);
    Settle();
    EXPECT_LT(scroll.value(), 5);
    EXPECT_EQ(TextOf("cAtom(0)"),
              ConstraintText(CurrentWPFModel, 0, 1 + scroll.value() / 5, scroll.value() % 5, true).Caption);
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

    // The arrows beside B move the rounds of every B, from 9 round to 1; fixed coordinates keep round 0.
    param(1, AtomB).Round = 9;
    QTest::keyClick(&Find<QWidget>("SpinXYZ(2)"), Qt::Key_Up);
    Settle();
    EXPECT_EQ(param(1, AtomB).Round, 1);
    EXPECT_EQ(param(2, AtomB).Round, 5);
    QTest::keyClick(&Find<QWidget>("SpinXYZ(0)"), Qt::Key_Down);
    Settle();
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
    EXPECT_EQ(param(2, AtomZ).Round, 4);
    Click("DoAtoms(0)");
    ASSERT_EQ(model.Phases[0].Rec.AtomCount, 2);
    EXPECT_EQ(TextOf("cAtom(0)"), "x1");
    EXPECT_FALSE(scroll.isEnabled());
    Click("DoAtoms(0)");
    EXPECT_EQ(User().LastStatus(), "There is no hydrogen on atom list.");
    EXPECT_TRUE(model.Notes.contains("There is no hydrogen on atom list."));
    Shoot("xWhole-atom-commands");
}

TEST(xWhole, AnAtomAloneFillsFiveRowsAndLeavesTheOthersEmpty)
{
    StartWithPatternF();
    ShowWindow(WindowId::xWhole);
    QMimeData structure;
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

TEST(xWhole, ACoordinateOnASpecialPositionTakesTheOthersAlong)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/magnetite.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    ShowAtomRows();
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
    Type("tAtom(5)", "3/8");
    EXPECT_EQ(TextOf("tLink(5)"), "Wyckoff = 8");
    EXPECT_FALSE(Find<QCheckBox>("cAtom(5)").isChecked());
    Shoot("xWhole-special-positions");
}

TEST(xWhole, APhaseThatLeavesTheFitOrComesBackStartsTheHistoryAndThePatternAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    const QString cifs = SharedData("structures") + "/";
    DropFiles(WindowId::xWhole, {cifs + "corundum.cif", cifs + "zincite.cif"});
    Click("DoWPF(8)");
    ASSERT_TRUE(FileExists(ParamStatePath())) << "the states of the iterations";
    const float refined = CurrentWPFModel.Global.RFactor;
    auto& tabs = Find<QTabWidget>("Tabs");
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(2).center());
    Settle();
    ClickRow("pList", 2);

    Click("UseOK(1)");
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.Use, PhaseUse::Fixed);
    EXPECT_TRUE(FileExists(ParamStatePath())) << "still the same model";
    Click("UseOK(0)");
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.Use, PhaseUse::Excluded);
    EXPECT_FALSE(FileExists(ParamStatePath()));
    EXPECT_GT(CurrentWPFModel.Global.RFactor, refined) << "calculated without zincite";
    Click("UseOK(2)");
    EXPECT_NEAR(CurrentWPFModel.Global.RFactor, refined, 1e-4) << "and with it again";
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
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 2U);
    EXPECT_TRUE(Drop(fluorite, "DoPhase(0)"));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 3U);
    QMimeData periclase;
    periclase.setUrls({QUrl::fromLocalFile(SharedData("structures/periclase.cif"))});
    EXPECT_TRUE(Drop(periclase, "pList"));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 4U);
}

TEST(xWhole, ChoosingATabDropsTheMarkOfTheZoomPane)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    std::vector<float> marks;
    const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { marks.push_back(angle); });
    auto& tabs = Find<QTabWidget>("Tabs");
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(3).center());
    Settle();
    EXPECT_EQ(marks, std::vector<float>{0});
}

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
    dragged.setText(PDFNumText(card.Id));
    ASSERT_TRUE(Drop(dragged));
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 5U) << CurrentWPFModel.Notes.toStdString();
    const WPFPhase& phase = CurrentWPFModel.Phases[4];
    EXPECT_LT(phase.Rec.AtomCount, 0);
    EXPECT_NEAR(phase.Rec.CellLengths[0].Value, 5.4631, 1e-3);
    EXPECT_EQ(RefOverlay.Count(), 1) << "the card became an overlay";
    ASSERT_TRUE(Drop(dragged));
    EXPECT_EQ(CurrentWPFModel.Phases.size(), 5U);
    EXPECT_TRUE(CurrentWPFModel.Notes.contains(ResTextSub(Str::AlreadyOnList, FormatPDFNum(card.Id))))
        << CurrentWPFModel.Notes.toStdString();
    // Another text is no card.
    QMimeData text;
    text.setText("99-9999");
    EXPECT_FALSE(Drop(text));
}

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
    EXPECT_TRUE(CurrentWPFModel.Global.OptNegScale);
    // The thresholds keep their ranges: a number beyond gives way to the default.
    Type("txtEPS(2)", "12");
    EXPECT_EQ(TextOf("txtEPS(2)"), "1.0");
    Type("txtEPS(2)", "2.5");
    Type("txtEPS(1)", "0.25");
    Type("tBack(0)", "5");
    Click("cLock(0)");
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    EXPECT_TRUE(User().Statuses.contains("Warning: Background Refinement Model is Locked."));
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    // The divider beside the options, dragged to the right, keeps its place.
    const auto optionSplit = [] { return Find<QTabWidget>("Tabs").widget(0)->findChild<QSplitter*>(); };
    QSplitterHandle& handle = *optionSplit()->handle(1);
    const int before = optionSplit()->sizes().value(0);
    QTest::mousePress(&handle, Qt::LeftButton, {}, handle.rect().center());
    QTest::mouseMove(&handle, handle.rect().center() + QPoint(60, 0));
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.rect().center() + QPoint(60, 0));
    Settle();
    const int dragged = optionSplit()->sizes().value(0);
    ASSERT_GT(dragged, before + 30);
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_EQ(RegReadInt("User", "FMW", 0), ToInt(ToTwips(dragged)));
    EXPECT_EQ(RegRead("User", "NLH"), "900") << "the notes as high as at first";
    EXPECT_EQ(RegRead("User", "BGR"), "1|5|1|1");
    EXPECT_EQ(RegRead("User", "WGT"), "1");
    EXPECT_EQ(RegRead("User", "NSF"), "1");
    EXPECT_EQ(RegRead("User", "DLC"), "2.5");
    EXPECT_EQ(RegRead("User", "EPS"), "0.25");
    EXPECT_EQ(RegReadInt("User", "LID", 0) & WPFDisplay::ParameterShift, 0);

    ShowWindow(WindowId::xWhole);
    Settle();
    EXPECT_NEAR(optionSplit()->sizes().value(0), dragged, 1);
    // The notes above the log are as high as they were kept, though their page was not on top at the opening.
    CloseWindow(WindowId::xWhole);
    Settle();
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

TEST(xWhole, TheKAlpha2LinesCanBeLeftOutOfTheFit)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
    ASSERT_TRUE(IsEnabled("oList(0)")) << "a pattern of an anode with K-alpha-2";
    EXPECT_TRUE(Find<QCheckBox>("oList(0)").isChecked());
    EXPECT_TRUE(IsEnabled("cZero(5)(0)"));
    const float r = CurrentWPFModel.Global.RFactor;
    Click("oList(0)");
    EXPECT_FALSE(CurrentWPFData().Ka2Lines);
    EXPECT_NE(CurrentWPFModel.Global.RFactor, r) << "the profile without K-alpha-2";
    EXPECT_FALSE(IsEnabled("cZero(5)(0)")) << "no width of lines that are left out";
    EXPECT_FALSE(IsEnabled("cMisc(7)"));
    Click("oList(0)");
    EXPECT_TRUE(CurrentWPFData().Ka2Lines);
    EXPECT_FLOAT_EQ(CurrentWPFModel.Global.RFactor, r);
}

TEST(xWhole, ANewPatternGetsABackgroundAndScalesOfItsOwnAsTheOptionsAsk)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_TRUE(Find<QCheckBox>("oList(20)").isChecked());
    ASSERT_TRUE(Find<QCheckBox>("oList(21)").isChecked());
    Click("oList(0)"); // no K-alpha-2 for this pattern
    const WPFModel before = CurrentWPFModel;
    ASSERT_GT(before.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0);

    ASSERT_TRUE(LoadPatternFile({.Path = WritePatternF()}));
    Settle();
    EXPECT_TRUE(WPFKa2On) << "the new pattern's own K-alpha-2";
    EXPECT_NE(CurrentWPFModel.Global.BackCoef[0].Value, before.Global.BackCoef[0].Value) << "the new background";
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0) << "estimated at the next calculation";

    // Without the options the next pattern keeps them.
    Click("oList(20)");
    Click("oList(21)");
    Click("DoWPF(7)");
    const WPFModel kept = CurrentWPFModel;
    ASSERT_TRUE(LoadPatternFile({.Path = WritePatternF("g.dif", 0.1)}));
    Settle();
    EXPECT_EQ(CurrentWPFModel.Global.BackCoef[0].Value, kept.Global.BackCoef[0].Value);
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value,
              kept.Phases[0].Rec.PhaseParam[ScaleFactor].Value);
}

TEST(xWhole, ASecondPatternIsTakenInAsNewDataWithItsOwnWeightsAndTitle)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    EXPECT_FALSE(IsEnabled("cWght")) << "the pattern has no weight file";
    const QString first = CurrentWPFModel.Title;

    // A pattern with a weight file beside it: the external weights may be chosen.
    const QString weighted = WritePatternF("w.dif");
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

TEST(xWhole, APatternMadeAgainUnderTheSameNameIsNewDataToo)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    Click("DoWPF(7)");
    ASSERT_GT(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0);
    Pattern again = CurrentScan;
    again.FileDate = again.FileDate.addSecs(60);
    InstallSimulation(again);
    Settle();
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 0) << "the scales start again";
}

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
    EXPECT_NE(SeededWidth(0), DefaultFWHM);
    EXPECT_EQ(Find<QCheckBox>("oList(10)").isChecked(), g.OptCaglioti) << "one option in two places";
    EXPECT_FALSE(IsEnabled("cWght")) << "no weight file beside the pattern";
    Type("tFilm(0)", "2");
    EXPECT_EQ(g.SampleRadius[0], 0) << "at most 1 mm";
    Type("tFilm(0)", "0.5");
    EXPECT_FLOAT_EQ(g.SampleRadius[0], 0.5F);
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

TEST(xWhole, AnAmorphousHumpStartsFromThePatternAndKeepsItsLimits)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(IsEnabled("tAmorp(2)(0)")) << "no kind";
    EXPECT_FALSE(IsEnabled("Labels(4)"));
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
    Type("tAmorp(3)(0)", "1.7");
    EXPECT_FLOAT_EQ(g.AmorphParam[18].Value, 1) << "a Lorentzian fraction at most 1";
    Type("txtAPC(2)", "0");
    EXPECT_FALSE(IsEnabled("tAmorp(2)(0)")) << "hump 0 has no kind";
    Shoot("xWhole-amorphous");
}

TEST(xWhole, RefusesAnOverlayWithoutIndexedLines)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(IsEnabled("DoPhase(2)")) << "no overlay selected";
    OverlayRec& overlay = RefOverlay.Add();
    overlay.FileName = "quartz.dif";
    overlay.Lines = {{.D = 4.26F, .TwoTheta = 20.86F, .Intensity = 22}};
    OverlayIndex = 1;
    Notify(Changed::Overlays);
    Click("DoPhase(2)");
    EXPECT_TRUE(CurrentWPFModel.Phases.empty());
    EXPECT_TRUE(CurrentWPFModel.Notes.contains("[quartz.dif] Not Added Due to Missing HKL's in d-I List!"))
        << CurrentWPFModel.Notes.toStdString();
}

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
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    ASSERT_EQ(FindWindow(WindowId::xWhole), nullptr);
    EXPECT_TRUE(RegRead("User", "PSF").startsWith("1|1|1|0|")) << RegRead("User", "PSF").toStdString();
}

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
    ASSERT_NE(SimSettings.Skewness, 0.2F);

    const auto initialize = [](const char* item) {
        Click("DoWPF(10)");
        Choose(item);
    };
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
    const auto before = CurrentWPFModel.Global.GlobalParam;
    ASSERT_TRUE(before[ZeroOffset].Flag);
    User().Answers = {Answer::No};
    Click("DoWPF(10)");
    Choose("optInit(11)");
    EXPECT_TRUE(CurrentWPFModel.Phases.empty());
    for (int i = 0; i < RefinableGlobals; ++i)
        EXPECT_EQ(CurrentWPFModel.Global.GlobalParam[i].Flag, before[i].Flag) << "instrument term " << i;
}

TEST(xWhole, AnOverlaidScanTakesPartWithItsOwnScale)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    EXPECT_FALSE(IsEnabled("cScan"));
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
    EXPECT_FLOAT_EQ(PatternRecs(2).ScanScale, 0.5F) << "the overlay is drawn at that scale";
    // A scale that the main window gives the overlay is the component's scale too.
    PatternRecs(2).ScanScale = 0.7F;
    Notify(Changed::Scans);
    Settle();
    EXPECT_FLOAT_EQ(CurrentWPFModel.OverlayPhases[0].PatternScale.Value, 0.7F);
    EXPECT_FLOAT_EQ(CurrentWPFModel.OverlayPhases[0].PatternScale.Start, 0.7F);
    EXPECT_EQ(TextOf("txtOSF(0)"), "0.7");
    EXPECT_TRUE(CurrentWPFModel.OverlayPhases[0].PatternScale.Flag) << "still included";
    Click("DoWPF(8)");
    ASSERT_TRUE(LastWPFResult.End == WPFEnd::Converged || LastWPFResult.End == WPFEnd::Halted)
        << LastWPFResult.Message.toStdString();
    EXPECT_NEAR(CurrentWPFModel.OverlayPhases[0].PatternScale.Value, 1, 0.05) << "the pattern is itself";
}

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
    const OverlayPhaseRec& scan = CurrentWPFModel.OverlayPhases[0];
    Click("cScan");
    ASSERT_TRUE(scan.PatternScale.Flag);
    Type("txtOSF(0)", "0.5");
    EXPECT_FALSE(IsEnabled("txtOSF(2)")) << "the weights are not known";

    // A larger RIR of the scan gives it less of the mixture.
    Type("txtOSF(1)", "1");
    const float weight = scan.WtFraction;
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(weight + CurrentWPFModel.Phases[0].Rec.WtFraction, 1, 1e-4);
    Type("txtOSF(1)", "3");
    EXPECT_FLOAT_EQ(scan.RIR, 3);
    EXPECT_LT(scan.WtFraction, weight);

    // With the RIRs from known weights, the scan's weight is typed in percent.
    ASSERT_TRUE(IsEnabled("cMisc(10)"));
    Click("cMisc(10)");
    ASSERT_TRUE(IsEnabled("txtOSF(2)"));
    Type("txtOSF(2)", "25");
    EXPECT_FLOAT_EQ(scan.WtFraction, 0.25F);
    EXPECT_EQ(TextOf("txtOSF(2)"), "25.00%");
    Shoot("xWhole-overlaid-scan");
}

TEST(xWhole, TheReflectionListingHoldsLinesAndTakesATypedWidth)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    ASSERT_TRUE(HandOverLab6Cell());
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Click("cMisc(6)"); // individual widths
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
    const int other = strong == 1 ? 2 : 1;
    const QString strongCell = ColumnOf("uList", intensity)[strong - 1];
    DoubleClickCell("uList", strong, intensity);
    EXPECT_EQ(ColumnOf("uList", intensity)[strong - 1], strongCell);
    ClickRow("uList", other);
    EXPECT_EQ(User().LastStatus(), "DblClick to Toggle Refinement Flag (*)");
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
    QTest::keyClicks(&box, "12");
    Shoot("xWhole-widthbox");
    QTest::keyClick(&box, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FLOAT_EQ(entry.Value, 1.5F) << "no wider than the largest individual width";
    EXPECT_EQ(entry.Variance, 0);
    EXPECT_NE(CurrentWPFModel.Global.RFactor, rBefore) << "the profile follows the width";
    EXPECT_EQ(ColumnOf("uList", width)[other - 1].mid(entry.Flag ? 1 : 0), FormatFWHM(1.5F));

    // Ctrl+C copies the listing with the phase's title.
    Press("uList", "Ctrl+C");
    EXPECT_TRUE(QApplication::clipboard()->text().contains(Find<TableView>("pList").Shown().Row(1).Cells[0]));
}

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
    for (int k = 0; k < r.IFWCount; ++k)
        refined += r.IFW[k].Variance > 0 ? 1 : 0;
    EXPECT_GT(refined, 3) << "the widths of the strong lines are refined";
    EXPECT_GT(Find<TableView>("eList").Shown().RowCount(), r.IFWCount);

    // The refined phase as a new entry of the user file, seen in the entry editor first.
    LoadPDFIndex();
    CurrentWPFModel.Notes = "cpd-1e ";
    const double a = r.CellLengths[0].Value;
    InNextDialog([a] {
        EXPECT_TRUE(TextOf("UserPID").startsWith("Fluorite"));
        EXPECT_EQ(TextOf("UserCHM").remove(' '), "CaF2");
        EXPECT_NEAR(TextOf("cABC(0)").toDouble(), a, 2e-4) << "the refined cell";
        Shoot("xFile-fitted");
        Click("UserOK");
    });
    ASSERT_GT(LastWPFResult.CurrentRound, 2);
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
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
    EXPECT_FALSE(r.WidthMode);
    EXPECT_FLOAT_EQ(r.FWHMParam[0].Value, SeededWidth(0)) << "the default, which the peaks then seed";
    EXPECT_EQ(r.FWHMParam[2].Value, 0);
    EXPECT_EQ(TextOf("txtAll(0)"), "1") << "the rounds start again";
    SetParam(CurrentWPFModel.Global.GlobalParam[ZeroOffset], 0.05F);
    Click("DoWPF(10)");
    Choose("optInit(3)");
    EXPECT_EQ(CurrentWPFModel.Global.GlobalParam[ZeroOffset].Value, 0);
}

TEST(xWhole, TheF0BoxKeepsItsStateWhileIndividualWidthsAreOnAndTheLockTakesTheBoxes)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/fluorite.cif")});
    const auto& phases = CurrentWPFModel.Phases;
    ASSERT_EQ(phases.size(), 2U);
    const auto checked = [](const char* box) { return Find<QCheckBox>(box).isChecked(); };
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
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

    const double scale = std::max(1.0, graph.font().pointSizeF() / Font{}.Points);
    const QRectF box = WholeFitGraphBox(ToTwips(QSizeF(graph.size())), scale);
    const int count = int(result.RHistory.size());
    // The pixel of the point of the second accepted iteration.
    const int iteration = result.States[1].Iteration;
    double x = 0;
    for (int px = 0; px < graph.width(); ++px)
        if (RHistoryIterationAt(box, count, Medium::Screen, ToTwips(px)) == iteration) {
            x = px;
            break;
        }
    ASSERT_GT(x, 0);
    const auto second = InstallParamState(result, CurrentWPFData(), {}, iteration);
    ASSERT_TRUE(second);
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, QPoint(int(x), graph.height() / 2));
    Settle();
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value,
              second->first.Phases[0].Rec.PhaseParam[ScaleFactor].Value);
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(second->second)) << "the round of that iteration";

    // The states are kept in their file until the history begins again.
    const QString states = AddSlash(RefDbPaths.CsdFolder) + "kelo6.rvs";
    EXPECT_GT(BytesOf(states).size(), qsizetype(result.States.size()) * 100);
    Click("DoWPF(10)");
    Choose("optInit(0)"); // all parameters
    EXPECT_FALSE(FileExists(states));
}

TEST(xWhole, SaysWhenNothingIsFlagged)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    WPFModel& model = CurrentWPFModel;
    ParamNumbering numbering = NumberParams(model);
    for (int i = 1; i <= numbering.NPT(); ++i)
        ParamOf(model, numbering.Desc[i]).Flag = false;
    Click("DoWPF(8)");
    EXPECT_EQ(User().LastMessage(), "There is no parameter to be refined!");
}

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
    const Subscription stopper(Changed::Fits, [&cycles] {
        if (ProgressRunning() && ++cycles == 4)
            RequestStop(); // as ESC does
    });
    Click("DoWPF(8)");
    EXPECT_EQ(LastWPFResult.End, WPFEnd::Stopped);
    EXPECT_GT(LastWPFResult.Iterations, 0);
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
    // The next refinement goes on in that round.
    Click("DoWPF(8)");
    ASSERT_FALSE(LastWPFResult.RHistory.empty());
    for (const auto& [round, r] : LastWPFResult.RHistory)
        EXPECT_EQ(round, last);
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
    while (row < 10 && !IsEnabled("cAtom(" + QString::number(row) + ")"))
        ++row;
    ASSERT_LT(row, 10);
    Click("cAtom(" + QString::number(row) + ")");
    EXPECT_FALSE(CurrentWPFModel.AtomRefine == before) << "the atom's flag changed";
    EXPECT_EQ(TextOf("txtAll(0)"), QString::number(last));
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
    EXPECT_GT(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 1.5F * scale);
    Click("oList(14)"); // the background curve
    Click("oList(23)"); // the instrument's FWHM curve
    Click("oList(20)"); // no new background for a new pattern
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Click("cMisc(5)"); // the values and shifts go to the log
    EXPECT_FALSE(IsEnabled("cMisc(10)")) << "one phase and no scan give no RIRs";
    Click("DoWPF(8)");
    ASSERT_GT(LastWPFResult.Iterations, 0) << LastWPFResult.Message.toStdString();
    const WPFOptionStates& states = LastWPFResult.Options;
    EXPECT_TRUE(states[1]);
    EXPECT_TRUE(states[14]);
    EXPECT_TRUE(states[23]);
    EXPECT_FALSE(states[20]);
    EXPECT_TRUE(states[21]);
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

TEST(xWhole, PrintsTheFourSummariesAndKeepsTheEsdSwitch)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    Click("DoWPF(8)");
    ASSERT_FALSE(LastWPFResult.Pattern.Calc.empty()) << LastWPFResult.Message.toStdString();
    Click("DoWPF(11)");
    EXPECT_EQ(TextOf("optPrnt(2)"), "&Size && Strain Analysis");
    EXPECT_EQ(TextOf("optPrnt(3)"), "&Unit Cell and Weight%");
    EXPECT_FALSE(IsEnabled("optPrnt(1)")) << "one phase has no weights to print";
    EXPECT_FALSE(IsEnabled("optPrnt(3)"));
    Choose("cMisc(4)"); // the ESDs under the lattice constants
    EXPECT_TRUE(WPFPrintLatticeEsd);
    for (const QString item : {"optPrnt(0)", "optPrnt(2)"}) {
        const ScopedPdfPrinter printer("wholefit-" + item.mid(8, 1));
        Click("DoWPF(11)");
        Choose(item);
        EXPECT_EQ(printer.Pages(), 1) << item.toStdString();
    }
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
    LastWPFResult.Model.Phases[0].Rec.NoQuant = true;
    Click("DoWPF(11)");
    EXPECT_FALSE(IsEnabled("optPrnt(1)"));
    QApplication::activePopupWidget()->close();
    User().Answers = {Answer::No};
    Click("DoWPF(0)");
    Settle();
    EXPECT_EQ(RegRead("User", "ESD"), "1");
    WPFPrintLatticeEsd = false;
    ShowWindow(WindowId::xWhole);
    EXPECT_TRUE(WPFPrintLatticeEsd);
}

/// A model of other phases, whether the window opens again or the dialog is cleared, has nothing of the refinement
/// before it to print, report or announce; the log of the session stays.
TEST(xWhole, ANewModelOffersNoPrintOrReportOfTheRefinementBeforeIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    const auto refineCorundum = [] {
        ShowWindow(WindowId::xWhole);
        DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
        Click("DoWPF(8)");
        ASSERT_FALSE(LastWPFResult.Pattern.Calc.empty()) << LastWPFResult.Message.toStdString();
        ASSERT_TRUE(IsEnabled("DoWPF(11)"));
        ASSERT_TRUE(TextOf("CycleLine").contains("Fitting")) << TextOf("CycleLine").toStdString();
    };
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
    };
    for (const auto& [way, makeNew] : newModels) {
        SCOPED_TRACE(way);
        refineCorundum();
        const QStringList log = LastWPFResult.Log;
        makeNew();
        Settle();
        DropFiles(WindowId::xWhole, {SharedData("structures/zincite.cif")});
        EXPECT_FALSE(IsEnabled("DoWPF(11)")) << "the print of another model's refinement";
        EXPECT_EQ(TextOf("CycleLine"), QString());
        Click("DoWPF(12)");
        EXPECT_FALSE(IsEnabled("optList(0)")) << "the report of another model's refinement";
        QApplication::activePopupWidget()->close();
        EXPECT_EQ(LastWPFResult.Log.mid(0, log.size()), log) << "the log of the session";
        User().Answers = {Answer::No};
        Click("DoWPF(0)");
        Settle();
    }
}

TEST(xWhole, AHighBackgroundTipThatIsCancelledCancelsTheRefinement)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif")});
    ASSERT_TRUE(CurrentWPFModel.Global.BackPoly);
    SetParam(CurrentWPFModel.Global.BackCoef[0], 5000);
    ForgetRefinementTips(); // as another pattern would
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

/// Chooses an entry of a drop-down list with the mouse: a click opens it, a click on the entry picks it.
void ClickEntry(const QString& name, const QString& entry)
{
    auto& combo = Find<QComboBox>(name);
    const int position = combo.findText(entry);
    ASSERT_GE(position, 0) << name << " has no entry " << entry.toStdString();
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.rect().center());
    Settle();
    QAbstractItemView& list = *combo.view();
    ASSERT_TRUE(list.isVisible());
    // A release this soon after the list opened would be taken for the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect row = list.visualRect(list.model()->index(position, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    Settle();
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
    User().Files = {UserFolder + "Other.wpf"};
    Click("DoWPF(2)");
    ASSERT_TRUE(FileExists(own));
    ASSERT_TRUE(FileExists(UserFolder + "Other.wpf"));

    // Another pattern's file: c0 is fitted to this pattern again and is where the refinement starts.
    ClickEntry("fList", "Other");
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

} // namespace
} // namespace kelo

namespace kelo {
namespace {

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
    // Its crystal system in light blue, and in the tip that it has no structure.
    const auto textColor = [](const char* name) { return Find<QLabel>(name).palette().color(QPalette::WindowText); };
    EXPECT_TRUE(TextOf("txtRIR(0)").startsWith("Cubic: ")) << TextOf("txtRIR(0)").toStdString();
    EXPECT_EQ(textColor("txtRIR(0)"), Legible(ToQColor(Colors::LightBlue)));
    Shoot("xWhole-structureless");
    EXPECT_TRUE(Find<QWidget>("txtRIR(0)").toolTip().endsWith(", LAC=0.0 [Structureless Phase]"))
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

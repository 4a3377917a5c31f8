#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/plotstate.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/files/companions.h"
#include "engine/structures/files/cifreader.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "gui/wholefit/phasehandover.h"
#include "gui/wholefit/wholefitcontrols.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

QStringList PhaseTexts()
{
    QStringList texts;
    for (int p = 0; p <= CurrentWPFModel.LastPhase(); ++p)
        texts << SizeStrainText(CurrentWPFModel, CurrentWPFData(), p);
    return texts;
}

TEST(xWhole, TheSizeAnalysisOfTheGraphBoxIsPartOfTheSetUp)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    for (const char* name : {"corundum", "zincite", "fluorite"})
        ASSERT_TRUE(AddFitPhase(SharedStructure(name)));
    Click("DoWPF(8)");
    Pick("dList", "FWHM");
    EXPECT_EQ(TextOf("cSize"), "Fit Size Only");
    for (const QString& text : PhaseTexts())
        EXPECT_TRUE(text.startsWith("XS(Å)=") && !text.contains("ST(")) << text.toStdString();

    // The three standards of the mixture are well crystallised: their lines are too narrow for a size below
    // 1000 angstrom, and their strains are a few hundredths of a percent. Each phase has enough strong lines for
    // the line's correlation.
    Pick("cSize", "Fit Size/Strain");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::SizeAndStrain);
    const WPFData data = CurrentWPFData();
    for (int p = 0; p < 3; ++p) {
        const SizeStrainResult fit = SizeStrainFit(CurrentWPFModel, CurrentWPFData(), p);
        EXPECT_EQ(fit.Size, 0) << p;
        EXPECT_LT(std::abs(fit.Strain), 0.1) << p;
        EXPECT_NE(fit.Correlation, 0) << p;
        const QString text = PhaseTexts()[p];
        EXPECT_TRUE(text.startsWith("XS(Å)=>1000, ST(%)=") && text.contains(", LC=")) << text.toStdString();
    }
    Shoot("xWhole-sizes");

    // The printed summary and the report take the analysis chosen after the fit, as the graph shows it: a strain
    // column of figures, not the dashes of the size alone that the fit ran with.
    const Table printed = WholeFitSummaryTable(LastWPFResult, WholeFitSummary::SizeStrain, {&data});
    ASSERT_EQ(printed.RowCount(), 3);
    for (int row = 1; row <= 3; ++row) {
        const QString text = PhaseTexts()[row - 1];
        EXPECT_EQ(printed.Row(row).Cells[4], text.mid(text.indexOf("ST(%)=") + 6).section(',', 0, 0)) << row;
        EXPECT_NE(printed.Row(row).Cells[4], "------") << row;
    }

    // It is saved with the set-up and comes back with it; a cleared dialog keeps it, and a re-initialised set-up has
    // the size alone.
    Pick("cSize", "Fit Strain Only");
    for (const QString& text : PhaseTexts())
        EXPECT_TRUE(text.startsWith("ST(%)=")) << text.toStdString();
    const QString path = AddSlash(OutputFolder()) + "cpd-1e-sizes.wpf";
    User().Files = {path};
    Click("DoWPF(2)");
    Pick("cSize", "Fit Size Only");
    User().Answers = {Answer::No};
    User().Files = {path};
    Click("DoWPF(1)");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::StrainOnly);
    EXPECT_EQ(TextOf("cSize"), "Fit Strain Only");
    Click("DoWPF(10)");
    Choose("optInit(11)");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::StrainOnly);
    Click("DoWPF(10)");
    Choose("optInit(0)");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::SizeOnly);
    EXPECT_EQ(TextOf("cSize"), "Fit Size Only");
}

TEST(xWhole, TheParameterTableFollowsTheRefinementAndSortsAndCopies)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(4);
    Settle();
    const Table& shown = Find<TableView>("eList").Shown();
    ASSERT_EQ(shown.ColumnCount(), 7);
    QStringList captions;
    for (const TableColumn& column : shown.Columns)
        captions << column.Caption;
    EXPECT_EQ(captions, (QStringList{"Variable", "Value", "Shift", "ESD", "EPS", "R", "ID"}));
    // Before a refinement: what it would refine, round by round, without shifts.
    const int rows = shown.RowCount();
    ASSERT_GT(rows, 5);
    const QStringList rounds = ColumnOf("eList", 5);
    EXPECT_TRUE(std::is_sorted(rounds.begin(), rounds.end())) << rounds.join(' ').toStdString();
    EXPECT_EQ(ColumnOf("eList", 2), QStringList(rows, " "));
    EXPECT_TRUE(ColumnOf("eList", 0).contains("SF"));
    EXPECT_TRUE(ColumnOf("eList", 0).contains("t1")) << "Caglioti's second width term";
    EXPECT_TRUE(ColumnOf("eList", 6).contains("Overall Intensity Scale Factor"));

    // A parameter less, a row less.
    tabs.setCurrentIndex(2);
    Settle();
    ASSERT_TRUE(Find<QCheckBox>("cUVW(1)(0)").isChecked());
    Click("cUVW(1)(0)");
    ASSERT_FALSE(CurrentWPFModel.Phases[0].Rec.FWHMParam[1].Flag);
    tabs.setCurrentIndex(4);
    Settle();
    EXPECT_EQ(Find<TableView>("eList").Shown().RowCount(), rows - 1);
    EXPECT_FALSE(ColumnOf("eList", 0).contains("t1"));

    Click("DoWPF(8)");
    const Table& refined = Find<TableView>("eList").Shown();
    // A row for each parameter that the refinement took: not t1, and s1 once s0 has moved from 0.
    int taken = 0;
    for (int k = 1; k <= LastWPFResult.Numbering.NPT(); ++k)
        taken += LastWPFResult.Rounds[k] <= LastWPFResult.CurrentRound ? 1 : 0;
    ASSERT_EQ(refined.RowCount(), taken);
    EXPECT_FALSE(ColumnOf("eList", 0).contains("t1"));
    // After the final pass each row has its ESD; those whose shift is still above EPS ESDs are marked.
    const double eps = TextOf("txtEPS(1)").toDouble();
    const QColor highlight = ToQColor(WindowColors.ListLineColor);
    for (const TableRow& row : refined.Rows) {
        EXPECT_NE(row.Cells[3], " ") << row.Cells[0].toStdString();
        const QString ratio = row.Cells[4];
        const bool above = ratio == "?" || ratio == ">100" || ratio.toDouble() > eps;
        EXPECT_EQ(row.Color == highlight, above) << row.Cells[0].toStdString() << " " << ratio.toStdString();
    }
    Shoot("xWhole-parameters");

    // A click on "Value" right after the refinement reverses the order; two on "Shift" sort it and reverse it.
    const QStringList values = ColumnOf("eList", 1);
    ClickHeading("eList", 1);
    QStringList descending = values;
    std::ranges::sort(
        descending, [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) > 0; });
    EXPECT_EQ(ColumnOf("eList", 1), descending);
    ClickHeading("eList", 2);
    const QStringList shifts = ColumnOf("eList", 2);
    EXPECT_TRUE(std::is_sorted(shifts.rbegin(), shifts.rend())) << shifts.join(' ').toStdString();
    ClickHeading("eList", 2);
    const QStringList reversed = ColumnOf("eList", 2);
    EXPECT_TRUE(std::is_sorted(reversed.begin(), reversed.end())) << reversed.join(' ').toStdString();

    // Ctrl+C copies it under the title of the refinement report.
    Press("eList", "Ctrl+C");
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    ASSERT_GT(copied.size(), refined.RowCount());
    EXPECT_EQ(copied[0].trimmed(), WPFReportTitle(CurrentWPFModel, PatternTitle()));
    EXPECT_TRUE(copied[1].startsWith("Variable\tValue\tShift")) << copied[1].toStdString();

    // A set-up loaded again shows its parameters without the shifts of the refinement before.
    const QString path = AddSlash(OutputFolder()) + "cpd-1e-parameters.wpf";
    User().Files = {path};
    Click("DoWPF(2)");
    User().Files = {path};
    Click("DoWPF(1)");
    Settle();
    const QStringList reloaded = ColumnOf("eList", 2);
    ASSERT_GE(reloaded.size(), rows - 1) << "s1 joins now that s0 is not 0";
    EXPECT_EQ(reloaded, QStringList(reloaded.size(), " "));
}

// After the correlated pairs, the correlation table names each parameter whose last shift was more than EPS times its
// ESD, on a row "EPS" with that multiple ("***" where it has no ESD), after a row of dashes.
TEST(xWhole, TheCorrelationTableNamesTheParametersThatDidNotConvergeAfterThePairs)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    DropFiles(WindowId::xWhole, {SharedData("structures/corundum.cif"), SharedData("structures/zincite.cif")});
    Click("DoWPF(8)");
    ASSERT_TRUE(EndedWithFinalPass(LastWPFResult.End)) << LastWPFResult.Message.toStdString();
    auto& list = Find<TableView>("vList");
    const int pairs = list.Shown().RowCount();
    ASSERT_GT(pairs, 0);
    ASSERT_EQ(list.Shown().Row(pairs).Cells.value(0) == "EPS", LastWPFResult.End == WPFEnd::Halted);
    // The refinement log lists the same rows under the heading of the correlation matrix, before its end line.
    const QStringList& log = LastWPFResult.Log;
    const qsizetype at = log.indexOf("Correlation Matrix:");
    ASSERT_GE(at, 0);
    for (int row = 1; row <= pairs; ++row) {
        const QStringList cells = list.Shown().Row(row).Cells;
        EXPECT_EQ(log.value(at + row), "    " + CorrelationPairText(cells[0], cells[1], cells[2])) << row;
    }
    EXPECT_EQ(log.value(at + pairs + 1), LastWPFResult.Message);

    // As a fit that halted leaves them.
    WPFResult& result = LastWPFResult;
    const int npt = result.Numbering.NPT();
    ASSERT_GT(npt, 3);
    result.Unconverged = {{result.Numbering.Desc[npt], 1.5}, {result.Numbering.Desc[npt - 1], std::nullopt}};
    Notify(Changed::Fits);
    Settle();
    const int used = CountUsedPhases(result.Model, false);
    const Table& shown = list.Shown();
    ASSERT_EQ(shown.RowCount(), pairs + 3);
    EXPECT_EQ(shown.Row(pairs + 1).Cells, QStringList({"------", "------", "------"}));
    EXPECT_EQ(shown.Row(pairs + 2).Cells,
              QStringList({"EPS", ParamLabel(result.Model, result.Numbering.Desc[npt], used), "1.50"}));
    EXPECT_EQ(shown.Row(pairs + 3).Cells,
              QStringList({"EPS", ParamLabel(result.Model, result.Numbering.Desc[npt - 1], used), "***"}));
}

TEST(xWhole, TheParameterTableNamesTheParametersThatARoundBringsInBesideTheirValues)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    // s1 takes part only once s0 has moved from 0: the refinement brings it in at its round.
    ASSERT_EQ(CurrentWPFModel.Global.SkewParam[0].Value, 0);
    ASSERT_TRUE(CurrentWPFModel.Global.SkewParam[1].Flag);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    Settle();
    Click("DoWPF(8)");
    const WPFResult& result = LastWPFResult;
    const int used = CountUsedPhases(result.Model, false);
    QStringList expected;
    QMap<QString, QString> values;
    for (int k = 1; k <= result.Numbering.NPT(); ++k) {
        const ParamDescRec& d = result.Numbering.Desc[k];
        if (result.Rounds[k] > result.CurrentRound)
            continue;
        const QString label = ParamLabel(result.Model, d, used);
        expected << label;
        values[label] = FormatAuto(result.Values[k]);
    }
    ASSERT_TRUE(expected.contains("s1"));
    QStringList labels = ColumnOf("eList", 0);
    EXPECT_EQ(labels.size(), expected.size());
    const QStringList shown = ColumnOf("eList", 1);
    for (int r = 0; r < labels.size(); ++r)
        EXPECT_EQ(shown[r], values.value(labels[r])) << labels[r].toStdString();
    labels.sort();
    expected.sort();
    EXPECT_EQ(labels, expected);
}

TEST(xWhole, TheLocksWarnOnTheirPagesUntilTheyAreCleared)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    auto& tabs = Find<QTabWidget>("Tabs");
    struct Case {
        int Tab;
        const char* Lock;
        const char* Warning;
    };
    for (const Case& c : {Case{1, "cLock(0)", "Warning: Background Refinement Model is Locked."},
                          Case{2, "cLock(1)", "Warning: Phase Refinement Model is Locked."}}) {
        tabs.setCurrentIndex(c.Tab);
        Settle();
        Click(c.Lock);
        tabs.setCurrentIndex(0);
        tabs.setCurrentIndex(c.Tab);
        Settle();
        EXPECT_EQ(StatusLine().Text, c.Warning);
        EXPECT_TRUE(CurrentWPFModel.Notes.contains(c.Warning)) << "and in the notes";
        Click(c.Lock);
        EXPECT_EQ(StatusLine().Tone, StatusTone::Idle) << c.Lock;
        EXPECT_NE(StatusLine().Text, c.Warning);
    }
}

TEST(xWhole, TheReflectionListingFollowsTheWavelength)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    Click("DoPhase(4)");
    constexpr int TwoThetaColumn = 4; // after "#" and the index
    const QStringList copper = ColumnOf("uList", TwoThetaColumn);
    ASSERT_FALSE(copper.isEmpty());
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = FindAnode("Co");
    Notify(Changed::Wavelength);
    Settle();
    const QStringList cobalt = ColumnOf("uList", TwoThetaColumn);
    PlotState.AnodeIndex = anode;
    Notify(Changed::Wavelength);
    ASSERT_FALSE(cobalt.isEmpty());
    EXPECT_GT(cobalt[0].toDouble(), copper[0].toDouble()) << "the longer wavelength: the first line further out";
}

} // namespace
} // namespace kelo

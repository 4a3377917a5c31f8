#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/indexing/calclist.h"
#include "engine/indexing/hitfile.h"
#include "engine/indexing/indexinghits.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cards.h"
#include "engine/model/cellgraph.h"
#include "engine/model/indexing.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/wholefit.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/peakactions.h"
#include "engine/structures/formula.h"
#include "engine/structures/spacegroups.h"
#include "engine/workspace/files/loader.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/signal/kalpha2.h"
#include "platform/numbertext.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace kelo {
namespace {

const Table& Shown(const QString& list)
{
    return Find<TableView>(list).Shown();
}

/// Whether every line that is assigned to a peak is assigned to one that lies within the error window of it.
::testing::AssertionResult LinesMeetTheirPeaks()
{
    for (int i = 1; i <= Refl.Count(); ++i) {
        const ReflRec& line = Refl[i];
        if (line.State != ReflState::Used)
            continue;
        if (!PeakList.Has(line.PeakIndex))
            return ::testing::AssertionFailure() << "line " << i << " has no peak " << line.PeakIndex;
        const float apart = std::abs(PeakList[line.PeakIndex].TwoTheta - ReflTwoTheta(line));
        if (apart >= CalibSet.ErrorWindow)
            return ::testing::AssertionFailure() << "line " << i << " lies " << apart << " from its peak";
    }
    return ::testing::AssertionSuccess();
}

/// A limit typed into a box of a cell window's 2-theta range, and the range that the working cell holds after the box
/// was left with `leave`.
struct RangeEntry {
    const char* Box;
    const char* Typed;
    float Lo;
    float Hi;
};

void ExpectRangeHeld(std::initializer_list<RangeEntry> entries, const char* leave)
{
    int i = 0;
    for (const RangeEntry& entry : entries) {
        Type(entry.Box, entry.Typed);
        Press(entry.Box, leave);
        Settle();
        EXPECT_FLOAT_EQ(Cell.TwoThetaLo, entry.Lo) << i;
        EXPECT_FLOAT_EQ(Cell.TwoThetaHi, entry.Hi) << i;
        ++i;
    }
}

TEST(IndexingWindow, FindsTheFaceCentredCellAndShowsItsLines)
{
    LoadSilicon();
    PeakList.Clear();
    for (const float angle : {27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F})
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
    CurrentScan.StartAngle = 20;
    CurrentScan.EndAngle = 90;
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    EXPECT_EQ(TextOf("Panel1"), "9/9 Peaks to Index (0 Reflections)");
    Type("ErrWin", "0.05");
    EXPECT_FLOAT_EQ(Cell.ErrWindow, 0.1F);
    // Enter in the error window takes it, and starts no run.
    Type("ErrWin", "0.25");
    Press("ErrWin", "Return");
    EXPECT_FLOAT_EQ(CalibSet.ErrorWindow, 0.25F);
    EXPECT_TRUE(Indexing.Hits.Empty());
    Type("ErrWin", "0.3");
    Type("CutOff", "85");
    Click("IndexOK");
    Settle();
    ASSERT_GE(Shown("pList").RowCount(), 1);
    EXPECT_EQ(Shown("pList").Row(1).Cells[5], "C");
    EXPECT_EQ(Shown("pList").Row(1).Cells[7], "5.640");
    EXPECT_TRUE(IsEnabled("CopyOK"));

    // Copied under the window's read-outs; the line list also under its hit's values.
    Click("CopyOK");
    const QString title = TextOf("Panel1") + ", " + TextOf("Panel2");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(title + "\r\n")) << title.toStdString();
    // Rolled up, it shows neither list, and copies the hits of the page in front, not the lines of the other.
    Click("FlipWH");
    Settle();
    QApplication::clipboard()->clear();
    Click("CopyOK");
    const QString rolledUp = QApplication::clipboard()->text();
    EXPECT_TRUE(rolledUp.startsWith(title + "\r\n")) << rolledUp.toStdString();
    EXPECT_TRUE(rolledUp.contains("5.640")) << rolledUp.toStdString();
    EXPECT_FALSE(rolledUp.contains("> fm=")) << rolledUp.toStdString();
    Click("FlipWH");
    Settle();
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    Click("CopyOK");
    const QStringList copied = QApplication::clipboard()->text().split("\r\n");
    ASSERT_GE(copied.size(), 4);
    EXPECT_EQ(copied[0], title);
    EXPECT_TRUE(copied[2].startsWith("1> fm=")) << copied[2].toStdString();
    EXPECT_TRUE(copied[2].contains(", a=5.640, ")) << copied[2].toStdString();
    EXPECT_GE(Shown("qList").RowCount(), 9);
    EXPECT_EQ(PeakList[1].H, 1); // 111 grafted onto the first peak

    // Checking a peak chooses its row, and the box of fixed indices shows the peak's own; an unmarked row shows none.
    auto& lines = Find<TableView>("qList");
    ASSERT_TRUE(lines.model()->setData(lines.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    Settle();
    EXPECT_EQ(lines.SelectedRow(), 2);
    const PeakRec& second = PeakList[Refl[2].PeakIndex];
    EXPECT_EQ(TextOf("txtHKL"), QString(" %1 %2 %3").arg(second.H).arg(second.K).arg(second.L));
    float shown = 0;
    const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { shown = angle; });
    ClickRow("qList", 1);
    Settle();
    EXPECT_EQ(TextOf("txtHKL"), "");
    EXPECT_FALSE(IsEnabled("txtHKL"));
    EXPECT_FLOAT_EQ(shown, PeakList[Refl[1].PeakIndex].TwoTheta); // in the zoom pane

    // The stored hits show in the list of hit files at once, chosen.
    User().Texts = {"ceria", "second"};
    Click("FileOK");
    Settle();
    EXPECT_EQ(TextOf("fList"), "0: ceria");
    ASSERT_FALSE(User().TextRequests.empty());
    EXPECT_EQ(User().TextRequests.back().MaxLength, 32) << "a label of up to 32 characters";
    EXPECT_EQ(User().TextRequests.back().HelpTopic, 133);
    Click("FileOK");
    Settle();
    EXPECT_EQ(TextOf("fList"), "0: ceria");
    Pick("fList", "1: second");
    Click("KillOK");
    Settle();
    EXPECT_EQ(TextOf("fList"), "0: ceria");
    Press("fList", "Del"); // as the button does
    EXPECT_EQ(TextOf("fList"), "");
    EXPECT_FALSE(IsEnabled("KillOK"));

    // A peak edited away: the hit's lines are assigned to the peaks that remain.
    const int peaks = PeakList.Count();
    EraseListedPeak(2);
    Settle();
    ASSERT_EQ(PeakList.Count(), peaks - 1);
    EXPECT_TRUE(LinesMeetTheirPeaks());
    EXPECT_GE(Shown("qList").RowCount(), 8);

    Click("EraseOK");
    Settle();
    EXPECT_EQ(Indexing.Hits.Count() + 1, int(Shown("pList").RowCount()) + 1);
    DiscardWindows();
}

TEST(IndexingWindow, SaysSoWhenThePeaksComeInKAlphaDoublets)
{
    LoadSilicon();
    const std::vector<float> lines{28.443F, 47.303F, 56.123F, 69.131F, 76.377F, 88.032F};
    for (const bool twins : {true, false}) {
        PeakList.Clear();
        for (const float angle : lines) {
            PeakList.Add({.TwoTheta = angle, .Height = 1000, .Area = 1000});
            if (twins)
                PeakList.Add({.TwoTheta = float(CompanionAngle(angle, CurrentAnode().KAlpha1, CurrentAnode().KAlpha2)),
                              .Height = 500,
                              .Area = 500});
            // Faint bumps of the background between the lines, which a run leaves out, do not hide the twins.
            for (int bump = 1; bump <= 3; ++bump)
                PeakList.Add({.TwoTheta = angle + 1.5F * float(bump), .Height = 15, .Area = 10});
        }
        Cell = {};
        ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
        Settle();
        // Without doublets the note leaves no empty line above the peak count.
        const auto& note = Find<QLabel>("Ka2Note");
        EXPECT_TRUE(note.text().contains("Strip K-alpha2 (F4)"));
        EXPECT_EQ(note.isVisible(), twins);
        // Once the counts have lost K-alpha2, such peaks were found before: they want a new search.
        Ka2Present = false;
        Notify(Changed::Scans);
        Settle();
        EXPECT_TRUE(note.text().contains("Search the Peaks Again (F2)")) << note.text().toStdString();
        EXPECT_EQ(note.isVisible(), twins);
        Ka2Present = true;
        DiscardWindows();
    }
}

TEST(ReflectionWindow, ACellThatComesWithItsSpaceGroupShowsTheGroupsCentring)
{
    LoadSilicon();
    ReadSGTable();
    int faceCentred = 0;
    for (int g = 1; g <= SpaceGroupCount() && faceCentred == 0; ++g)
        if (SpaceGroupName(false, g).startsWith("Fm-3m"))
            faceCentred = g;
    ASSERT_GT(faceCentred, 0);
    Cell = {};
    Cell.CrystalSystem = CrystalSystem::Cubic;
    SetSpaceGroup(Cell, faceCentred);
    Cell.CrystalSystem = CrystalSystem::Cubic;
    Cell.Centring = 0;
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    EXPECT_TRUE(TextOf("sList").startsWith("Fm-3m")) << TextOf("sList").toStdString();
    EXPECT_EQ(TextOf("qList"), "F-Center");
}

TEST(ReflectionAndCellWindows, AHexagonalCellChosenAfterACubicOneHasItsAngleOf120Degrees)
{
    for (const WindowId window : {WindowId::xCalc, WindowId::xCell}) {
        LoadSilicon();
        Cell = {};
        ASSERT_TRUE(ShowWindow(window));
        Settle();
        Pick("cList", "Hexagonal");
        Type("cABC(0)", "4.759");
        Type("cABC(2)", "12.99");
        Click("DoCalc");
        Settle();
        EXPECT_EQ(Cell.Angles, (std::array<float, 3>{90, 90, 120}));
        EXPECT_EQ(TextOf("Cabg(2)"), "120.0");
        // In hexagonal axes d(1 0 0) / d(1 1 0) is the root of 3; with a right angle it would be the root of 2.
        const auto sine = [](int h, int k) {
            const auto line = std::ranges::find_if(Refl, [&](const ReflRec& r) { return r.Hkl() == Miller{h, k, 0}; });
            return line == Refl.end() ? 0.0 : std::sin(line->TwoThetaCalc * std::numbers::pi / 360);
        };
        ASSERT_GT(sine(1, 0), 0);
        EXPECT_NEAR(sine(1, 1) / sine(1, 0), std::sqrt(3.0), 1e-4);
        DiscardWindows();
    }
}

TEST(ReflectionWindow, TheDensityAndVolumeKeepTheirWidthsBeforeAndAfterACalculation)
{
    LoadSilicon();
    Cell = {};
    CellFormula.clear();
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    const auto& density = Find<QLabel>("Density");
    const auto& volume = Find<QLabel>("CellVol");
    ASSERT_TRUE(density.text().isEmpty());
    // Empty, the density's read-out is still as wide as a value.
    EXPECT_GE(density.width(), density.fontMetrics().horizontalAdvance("0.0000"));
    const int before = volume.x();
    Type("cABC(0)", "5.43088");
    Type("Formula", "Si");
    Type("Units", "8");
    Click("DoCalc");
    Settle();
    EXPECT_TRUE(density.text().startsWith("2.329")) << density.text().toStdString();
    EXPECT_EQ(volume.x(), before);
    // Esc closes it, as it closes the other tool windows.
    Press("Units", "Esc");
    EXPECT_FALSE(FormOpen(WindowId::xCalc));
    DiscardWindows();
}

/// The reflection calculator, opened on the silicon pattern, with the lines of a cubic cell of silicon's edge.
void CalculateSilicon()
{
    LoadSilicon();
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    Type("cABC(0)", "5.43088");
    Click("DoCalc");
    Settle();
}

// A limit of the range that is left is corrected against the other limit, 5 degrees apart, and within 0 to 180.
TEST(ReflectionWindow, ALimitOfTheRangeIsHeldFiveDegreesFromTheOther)
{
    LoadSilicon();
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    // Tab leaves the box: Enter would also calculate, which raises a limit of 0 to 0.01 degree.
    ExpectRangeHeld({{"Cutoff(0)", "20", 20, 60},
                     {"Cutoff(1)", "100", 20, 100},
                     {"Cutoff(0)", "170", 95, 100},
                     {"Cutoff(1)", "200", 95, 180},
                     {"Cutoff(0)", "-3", 0, 180},
                     {"Cutoff(1)", "2", 0, 5}},
                    "Tab");
    EXPECT_EQ(TextOf("Cutoff(1)"), FormatNum(5, 4));
    DiscardWindows();
}

// A calculation that finds no reflection leaves the list as it was, with its outputs off until one finds some.
TEST(ReflectionWindow, ACalculationWithoutReflectionsTurnsTheOutputsOff)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    const int rows = Shown("pList").RowCount();
    ASSERT_GT(rows, 0);
    const char* outputs[]{"DoPrnt", "DoSave", "DoCopy", "DoFile", "DoOver"};
    for (const char* button : outputs)
        EXPECT_TRUE(Find<QAbstractButton>(button).isEnabled()) << button;
    // Below 5 degrees silicon has no line.
    Type("Cutoff(0)", "0");
    Press("Cutoff(0)", "Tab");
    Type("Cutoff(1)", "5");
    Press("Cutoff(1)", "Tab");
    Click("DoCalc");
    Settle();
    EXPECT_EQ(Shown("pList").RowCount(), rows);
    for (const char* button : outputs)
        EXPECT_FALSE(Find<QAbstractButton>(button).isEnabled()) << button;
    Type("Cutoff(1)", "100");
    Press("Cutoff(1)", "Tab");
    Click("DoCalc");
    Settle();
    for (const char* button : outputs)
        EXPECT_TRUE(Find<QAbstractButton>(button).isEnabled()) << button;
    DiscardWindows();
}

// A cell box with the focus says on the status line how to step its constant; Alt with the arrows or with + and - of
// the number pad steps it, as the wheel does with a modifier, and leaving the box clears the line.
TEST(ReflectionWindow, AltWithTheArrowsOrPlusAndMinusStepsTheFocusedConstant)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    Click("cABC(0)");
    EXPECT_TRUE(StatusLine().Text.startsWith("Alt+Up/Down-Arrow")) << StatusLine().Text.toStdString();
    const std::pair<const char*, double> steps[]{
        {"Alt+Up", 5.43588}, {"Alt+Down", 5.43088}, {"Alt++", 5.43588}, {"Alt+-", 5.43088}};
    for (const auto& [keys, edge] : steps) {
        const float before = Refl[1].TwoThetaCalc;
        Press("cABC(0)", keys);
        EXPECT_NEAR(Cell.Lengths[0], edge, 1e-4) << keys;
        EXPECT_NE(Refl[1].TwoThetaCalc, before) << keys;
    }
    // The wheel with a modifier steps the focused box wherever it turns over the window; without one it steps nothing.
    const auto turn = [](const QString& over, int delta, Qt::KeyboardModifiers modifiers) {
        QWidget& widget = Find(over);
        const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
        QWheelEvent wheel(at, widget.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&widget, &wheel);
        Settle();
    };
    turn("pList", 120, Qt::ControlModifier);
    EXPECT_NEAR(Cell.Lengths[0], 5.43588, 1e-4);
    turn("cABC(0)", -120, Qt::ShiftModifier);
    EXPECT_NEAR(Cell.Lengths[0], 5.43088, 1e-4);
    const float stepped = Cell.Lengths[0];
    turn("cABC(0)", 120, Qt::NoModifier);
    EXPECT_EQ(Cell.Lengths[0], stepped);
    // Leaving the box, by the mouse or as Esc closes the window, gives the line back its idle text.
    Click("Cutoff(0)");
    EXPECT_EQ(StatusLine().Text, IdleHint());
    Click("cABC(0)");
    Press("cABC(0)", "Esc");
    EXPECT_FALSE(FormOpen(WindowId::xCalc));
    EXPECT_EQ(StatusLine().Text, IdleHint());
    DiscardWindows();
}

TEST(ReflectionWindow, SiliconMergedWithItsDensity)
{
    LoadSilicon();
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    Type("cABC(0)", "5.43088");
    Pick("sList", "Fd-3m (227) <origin 2>");
    Type("Cutoff(0)", "20");
    Type("Cutoff(1)", "100");
    if (!Cell.MergeLines)
        Click("Collapse");
    Click("DoCalc");
    Settle();
    const Table& lines = Shown("pList");
    ASSERT_GE(lines.RowCount(), 8);
    const int last = lines.RowCount();
    EXPECT_EQ(lines.Row(1).Cells.last(), "");
    EXPECT_EQ(lines.Row(last).Cells.last(), "m");
    EXPECT_EQ(Refl.Count(), last);
    // A quick step of the edge moves every line.
    const float before = Refl[1].TwoThetaCalc;
    Press("cABC(0)", "Up");
    EXPECT_NEAR(Cell.Lengths[0], 5.43588, 1e-4);
    EXPECT_LT(Refl[1].TwoThetaCalc, before);
    // Back to the edge that the window opened with.
    Press("cABC(0)", "Alt+Left");
    EXPECT_NEAR(Cell.Lengths[0], 5, 1e-4);
    Type("cABC(0)", "5.43088");
    Click("DoCalc");
    Type("Formula", "Si");
    Type("Units", "8");
    EXPECT_NEAR(TextOf("Density").toDouble(), 2.329, 0.0005);
    // A right click on the roll button sends the list to the main window's side list, and the window closes.
    RightClick("FlipWH");
    Settle();
    EXPECT_EQ(ListMode, SideList::Reflections);
    EXPECT_FALSE(FormOpen(WindowId::xCalc));
    const Table side = SideListContent(SideList::Reflections).Fill();
    ASSERT_EQ(side.RowCount(), last);
    EXPECT_EQ(side.Row(last).Cells.last(), "m");
    // Opening the window again takes the list back.
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    EXPECT_EQ(ListMode, SideList::None);
    EXPECT_EQ(Shown("pList").RowCount(), last);

    // An entry of the card list that the user picks gives its cell, and one without a cell changes nothing.
    PhaseIdList.Clear();
    CardEntry& card = PhaseIdList.Add();
    card.Formula = "Na Cl";
    card.Summary.System = CardSystem::Cubic;
    card.Summary.Edge = {5.6402F, 5.6402F, 5.6402F};
    card.Summary.Angle = {90, 90, 90};
    PhaseIdList.Add();
    Command::TakeCardCell(1);
    Settle();
    EXPECT_FLOAT_EQ(Cell.Lengths[0], 5.6402F);
    EXPECT_EQ(CellFormula, "Na Cl");
    EXPECT_EQ(Shown("pList").Row(1).Cells.first().trimmed(), "1");
    EXPECT_NEAR(CalcList.Lines.front().TwoTheta, 27.37, 0.01);
    // Stepping from the card's cell goes back to that cell.
    Press("cABC(0)", "Up");
    EXPECT_NEAR(Cell.Lengths[0], 5.6452, 1e-4);
    Press("cABC(0)", "Alt+Left");
    EXPECT_NEAR(Cell.Lengths[0], 5.6402, 1e-4);
    Command::TakeCardCell(2);
    EXPECT_FLOAT_EQ(Cell.Lengths[0], 5.6402F);
    PhaseIdList.Clear();
    DiscardWindows();
}

/// Silicon's first eleven lines as peaks, 0.05 degree high; the sixth moved by `moved` more.
void SiliconPeaks(float moved)
{
    CellRec truth{.Lengths = {5.43088F, 5.43088F, 5.43088F}, .MergeLines = true};
    ReadSGTable();
    for (int g = 1; g <= SpaceGroupCount(); ++g)
        if (SpaceGroupName(true, g) == "Fd-3m (227) <origin 2>")
            SetSpaceGroup(truth, g);
    PeakList.Clear();
    const std::vector<LineRec> lines = CalcHKL(truth, {.HighDStar = 1 / 0.9, .MaxIndex = 20});
    for (std::size_t i = 0; i < 11; ++i)
        PeakList.Add(
            {.TwoTheta = SinToTwoTheta(HalfLambda() / lines[i].D) + 0.05F + (i == 5 ? moved : 0), .Height = 1000});
    CurrentScan.StartAngle = 20;
    CurrentScan.EndAngle = 140;
    Cell = truth;
    Cell.Lengths = {5.43F, 5.43F, 5.43F};
    Cell.TwoThetaLo = 20;
    Cell.TwoThetaHi = 140;
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.ErrorWindow = 0.3F;
}

TEST(CellWindow, RefinesSiliconWithItsZeroOffset)
{
    LoadSilicon();
    SiliconPeaks(0);
    PeakList.Add({.TwoTheta = 33, .Height = 500, .Tag = 1}); // a peak of another scan, which the caption leaves out
    ASSERT_NE(Cell.SpaceGroup, 0);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Settle();
    EXPECT_EQ(PeakHeader.IndexedPeaks, 11);
    const QWidget* window = FindWindow(WindowId::xCell);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowTitle().endsWith(QString(" (%1 Reflections, 11 Peaks)").arg(Refl.Count())))
        << window->windowTitle().toStdString();
    float shown = 0;
    const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { shown = angle; });
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ClickRow("pList", 2);
    EXPECT_FLOAT_EQ(shown, Refl[2].TwoThetaCalc); // the line in the zoom pane
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    Click("ZeroOff");
    Click("Refine");
    Settle();
    EXPECT_NEAR(Cell.Lengths[0], 5.4309, 0.00006);
    EXPECT_NEAR(Cell.ZeroOffset, 0.050, 0.0006);
    // The refined offset with up to five decimals, as the edges are shown.
    EXPECT_EQ(TextOf("Zero2T"), FormatNum(Cell.ZeroOffset, 5));
    EXPECT_NE(TextOf("ArrESD(0)"), "(esd)");
    // The last two boxes of the status bar: the defaults, and the help.
    EXPECT_EQ(Find<QWidget>("ResetOK").toolTip(), "Reset Parameters to Defaults");
    EXPECT_EQ(Find<QWidget>("HelpOK").toolTip(), "Press F1 for Help");
    Click("HelpOK");
    EXPECT_TRUE(FormOpen(WindowId::xHelp));
    DiscardWindows();
}

/// Lowest edge of a control, in the coordinates of the window.
int BottomOf(const QWidget& window, const QString& name)
{
    const auto& control = Find<QWidget>(name);
    return control.mapTo(&window, QPoint(0, control.height())).y();
}

int TopOf(const QWidget& window, const QString& name)
{
    return Find<QWidget>(name).mapTo(&window, QPoint(0, 0)).y();
}

TEST(IndexingWindow, AMarkOfFixedIndicesStaysWithItsPeakWhenAnEarlierPeakGoes)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    auto& lines = Find<TableView>("qList");
    ASSERT_TRUE(lines.model()->setData(lines.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    Settle();
    const float marked = PeakList[3].TwoTheta;
    ASSERT_TRUE(Indexing.FixedMarks[3]);

    EraseListedPeak(1);
    Settle();
    ASSERT_FLOAT_EQ(PeakList[2].TwoTheta, marked);
    EXPECT_TRUE(Indexing.FixedMarks[2]);
    EXPECT_EQ(std::ranges::count(Indexing.FixedMarks, true), 1);
    EXPECT_EQ(Shown("qList").Row(2).Checked, true);
    EXPECT_EQ(Shown("qList").Row(3).Checked, false);
    DiscardWindows();
}

/// The cell window on silicon's eleven peaks, with its lines calculated and assigned to all of them.
void OpenOnSiliconLines()
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Settle();
    ASSERT_EQ(PeakHeader.IndexedPeaks, 11);
}

// The main window's peak edits while the window is open: the lines are assigned anew to the peaks there are.
TEST(CellWindow, ItsLinesFollowThePeaks)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSiliconLines());

    EraseListedPeak(3);
    Settle();
    EXPECT_EQ(PeakHeader.IndexedPeaks, 10);
    EXPECT_TRUE(LinesMeetTheirPeaks());

    // A peak added at silicon's twelfth line takes that line's indices.
    const std::vector<LineRec> lines = CalcHKL(Cell, {.HighDStar = 1 / 0.83F, .MaxIndex = 20});
    ASSERT_GE(lines.size(), 12U);
    const float twelfth = SinToTwoTheta(HalfLambda() / lines[11].D) + 0.05F;
    PeakList.Add({.TwoTheta = twelfth, .Height = 1000});
    AfterPeakChange();
    Settle();
    EXPECT_EQ(PeakHeader.IndexedPeaks, 11);
    EXPECT_TRUE(LinesMeetTheirPeaks());
    const PeakRec& added = PeakList[PeakList.Count()];
    EXPECT_EQ((Miller{added.H, added.K, added.L}), lines[11].Hkl());
    DiscardWindows();
}

// Enter in a box of the cell computes the lines of the cell typed, and in the zero offset's box takes the offset;
// neither refines the cell.
TEST(CellWindow, EnterInTheCellOrTheZeroOffsetRefinesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSiliconLines());
    Click("ZeroOff");
    Click("Refine");
    Settle();
    ASSERT_GT(Cell.Esd[0], 0);
    Cell.Esd = {};
    const auto typeAndEnter = [](const QString& box, const QString& text) {
        auto& field = Find<QWidget>(box);
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, text);
        Press(box, "Return");
    };
    typeAndEnter("cABC(0)", "5.435");
    EXPECT_FLOAT_EQ(Cell.Lengths[0], 5.435F);
    EXPECT_EQ(Cell.Esd[0], 0);
    const float first = SinToTwoTheta(float(HalfLambda() * std::sqrt(3.0) / 5.435)); // 111 of the cell typed
    EXPECT_NEAR(Refl[1].TwoThetaCalc, first, 1e-3);

    typeAndEnter("Zero2T", "0.1");
    EXPECT_FLOAT_EQ(Cell.ZeroOffset, 0.1F);
    EXPECT_FLOAT_EQ(Cell.Lengths[0], 5.435F);
    EXPECT_EQ(Cell.Esd[0], 0);
    DiscardWindows();
}

// Delete in the listing takes the selected line away, and its peak with it; the last line or peak closes the window.
TEST(CellWindow, DeleteTakesTheSelectedLineAwayWithItsPeak)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSiliconLines());
    const int lines = Refl.Count();
    ASSERT_GT(lines, 11);
    ASSERT_EQ(Refl[3].State, ReflState::Used);
    const float third = PeakList[Refl[3].PeakIndex].TwoTheta;
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ClickRow("pList", 3);
    Press("pList", "Delete");
    Settle();
    EXPECT_EQ(Refl.Count(), lines - 1);
    EXPECT_EQ(PeakList.Count(), 10);
    EXPECT_TRUE(std::ranges::none_of(PeakList, [&](const PeakRec& peak) { return peak.TwoTheta == third; }));
    EXPECT_EQ(CalibSet.MatchCount, -10);
    EXPECT_EQ(PeakHeader.IndexedPeaks, 10);
    EXPECT_TRUE(LinesMeetTheirPeaks()); // the later lines keep their peaks under the peaks' new numbers
    EXPECT_EQ(Shown("pList").RowCount(), lines - 1);

    // A line without a peak goes alone.
    ASSERT_LT(Refl.Last().State, ReflState::Excluded);
    ClickRow("pList", Refl.Count());
    Press("pList", "Delete");
    Settle();
    EXPECT_EQ(Refl.Count(), lines - 2);
    EXPECT_EQ(PeakList.Count(), 10);

    // With the last peak gone there is nothing left to refine.
    Click("EraseOK");
    Settle();
    ASSERT_EQ(Refl.Count(), 10);
    for (int i = 0; i < 10 && FormOpen(WindowId::xCell); ++i) {
        ClickRow("pList", 1);
        Press("pList", "Delete");
        Settle();
    }
    EXPECT_FALSE(FormOpen(WindowId::xCell));
    EXPECT_TRUE(PeakList.Empty());
    EXPECT_TRUE(Refl.Empty());
    DiscardWindows();
}

// The unit of d-spacings, chosen while the windows are open, is the unit of their listings at once.
TEST(IndexingAndCellWindows, TheirListingsFollowTheDSpacingUnit)
{
    LoadSilicon();
    SiliconPeaks(0);
    const auto rowText = [](const QString& list) { return Shown(list).Row(1).Cells.join(u'|'); };
    const auto nanometres = [](bool on) {
        Prefs.DSpacingUnit = on ? LengthUnit::Nanometre : LengthUnit::Angstrom;
        Notify(Changed::Wavelength);
        Settle();
    };
    for (const WindowId id : {WindowId::xCell, WindowId::xSHKL}) {
        ASSERT_TRUE(ShowWindow(id));
        Settle();
        QString list = "pList";
        if (id == WindowId::xCell) {
            Click("DoCalc");
        } else {
            list = "qList";
            Find<QTabWidget>("Tabs").setCurrentIndex(1);
        }
        Settle();
        const QString angstroms = rowText(list);
        nanometres(true);
        EXPECT_NE(rowText(list), angstroms) << int(id);
        nanometres(false);
        EXPECT_EQ(rowText(list), angstroms) << int(id);
        DiscardWindows();
    }
}

// With the goniometer's radius known, the displacement is shown and typed in millimetres and kept in degrees.
// A zero offset, a displacement or an outlier limit typed beyond its range is taken as the nearest limit.
TEST(CellWindow, AnOptionTypedBeyondItsRangeTakesTheNearestLimit)
{
    LoadSilicon();
    SiliconPeaks(0);
    const float radius = std::exchange(Prefs.GonioRadius, 0.0F); // the displacement in degrees
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    const struct {
        const char* Box;
        const char* Typed;
        const float& Stored;
        float Expected;
    } entries[]{{"Zero2T", "1.5", Cell.ZeroOffset, 1},        {"Zero2T", "-3", Cell.ZeroOffset, -1},
                {"Zero2T", "0.02", Cell.ZeroOffset, 0.02F},   {"Disp2T", "2.5", Cell.Displacement, 2},
                {"Disp2T", "-0.1", Cell.Displacement, -0.1F}, {"Outlier", "0.2", CalibSet.OutlierFactor, 0.5},
                {"Outlier", "10", CalibSet.OutlierFactor, 6}, {"Outlier", "2.5", CalibSet.OutlierFactor, 2.5}};
    for (const auto& entry : entries) {
        Type(entry.Box, entry.Typed);
        Press(entry.Box, "Tab");
        Settle();
        EXPECT_FLOAT_EQ(entry.Stored, entry.Expected) << entry.Box << " " << entry.Typed;
    }
    Prefs.GonioRadius = radius;
    DiscardWindows();
}

TEST(CellWindow, TheErrorWindowTakesOnlyAChangeOfMoreThanAHundredth)
{
    LoadSilicon();
    SiliconPeaks(0);
    CalibSet.ErrorWindow = 0.3F;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Type("ErrWin", "0.305");
    EXPECT_FLOAT_EQ(CalibSet.ErrorWindow, 0.3F);
    EXPECT_EQ(TextOf("ErrWin"), "0.3") << "once left";
    Type("ErrWin", "0.5");
    EXPECT_FLOAT_EQ(CalibSet.ErrorWindow, 0.5F) << "as soon as the text reads 0.5";
    DiscardWindows();
}

TEST(CellWindow, TheDisplacementIsInMillimetresWhereTheGoniometersRadiusIsKnown)
{
    LoadSilicon();
    SiliconPeaks(0);
    const float radius = std::exchange(Prefs.GonioRadius, 200.0F);
    const double millimetresPerDegree = 200 * std::numbers::pi / 360;
    Cell.Displacement = 0.01F;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Cell.Esd[7] = 0.002F; // as a refinement leaves it
    Notify(Changed::Cell);
    Settle();
    EXPECT_EQ(Find<QWidget>("Disp2T").toolTip(), "Sample Displacement in Millimeters");
    EXPECT_EQ(TextOf("Disp2T"), FormatNum(0.01 * millimetresPerDegree, 5));
    EXPECT_EQ(TextOf("ArrESD(7)"), FormatNum(0.002 * millimetresPerDegree, 5));
    Type("Disp2T", "0.1");
    Press("Disp2T", "Return");
    Settle();
    EXPECT_NEAR(Cell.Displacement, 0.1 / millimetresPerDegree, 1e-6);
    EXPECT_EQ(TextOf("ArrESD(7)"), "(esd)");
    DiscardWindows();

    Prefs.GonioRadius = 0; // unknown: degrees
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_EQ(Find<QWidget>("Disp2T").toolTip(), "Sample Displacement at 2T(0) in degrees");
    Type("Disp2T", "0.1");
    Press("Disp2T", "Return");
    Settle();
    EXPECT_FLOAT_EQ(Cell.Displacement, 0.1F);
    Prefs.GonioRadius = radius;
    DiscardWindows();
}

// The range of the lines stays within the scan, 20 to 140 degrees, and at least 5 degrees wide.
TEST(CellWindow, TheRangeOfTheLinesIsHeldWithinTheScan)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    ExpectRangeHeld({{"Cutoff(0)", "10", 20, 140},
                     {"Cutoff(1)", "150", 20, 140},
                     {"Cutoff(0)", "138", 135, 140},
                     {"Cutoff(1)", "100", 135, 140}},
                    "Return");
    EXPECT_EQ(TextOf("Cutoff(0)"), FormatNum(135, 4));
    DiscardWindows();
}

// The range shows 2 decimals as the window opens, and a limit that the user enters shows 4 as it is held to the scan.
TEST(CellWindow, ItsRangeShowsTwoDecimalsUntilALimitIsEntered)
{
    LoadSilicon();
    SiliconPeaks(0);
    CurrentScan.StartAngle = 20.0133F;
    CurrentScan.EndAngle = 139.9876F;
    Cell.TwoThetaLo = 10;
    Cell.TwoThetaHi = 150;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_EQ(TextOf("Cutoff(0)"), "20.01");
    EXPECT_EQ(TextOf("Cutoff(1)"), "139.99");
    Type("Cutoff(0)", "10");
    Press("Cutoff(0)", "Return");
    Settle();
    EXPECT_EQ(TextOf("Cutoff(0)"), "20.0133");
    EXPECT_EQ(TextOf("Cutoff(1)"), "139.99");
    Type("Cutoff(1)", "150");
    Press("Cutoff(1)", "Return");
    Settle();
    EXPECT_EQ(TextOf("Cutoff(1)"), "139.9876");
    DiscardWindows();
}

// The reset button brings back the refinement options, the print option among them.
TEST(CellWindow, TheResetBringsBackTheOptions)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("optPrnt(1)");
    Click("ZeroOff");
    Click("GraftOK");
    ASSERT_EQ(CellPrintOption, CellPrintChoice::OnePage);
    ASSERT_TRUE(Cell.RefineZero);
    Click("ResetOK");
    Settle();
    EXPECT_EQ(CellPrintOption, CellPrintChoice::AllData);
    EXPECT_FALSE(Cell.RefineZero);
    EXPECT_EQ(Cell.AutoGraft, true);
    EXPECT_EQ(CalibSet.CorMode, AngleCorrection::Observed);
    EXPECT_TRUE(Find<QAbstractButton>("optPrnt(0)").isChecked());
    DiscardWindows();
}

TEST(CellWindow, ItsSymmetryChoicesStandBesideTheCellAndTheRowsBelowFollowThem)
{
    LoadSilicon();
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    QWidget* window = FindWindow(WindowId::xCell);
    ASSERT_TRUE(window);
    // A window taller than its parameters need, as the listing on the other page makes it.
    window->resize(window->width(), 2 * window->height());
    Settle();
    const int cellBottom = BottomOf(*window, "ArrESD(5)");
    EXPECT_LE(BottomOf(*window, "sList"), cellBottom);
    const int line = window->fontMetrics().height();
    const int blockBottom = std::max({cellBottom, BottomOf(*window, "optPrnt(2)"), BottomOf(*window, "sList")});
    EXPECT_LT(TopOf(*window, "Cutoff(0)") - blockBottom, 2 * line);
    DiscardWindows();
}

TEST(CellWindow, TheCellDataPointTakesTheDensityThatTheWindowShows)
{
    LoadSilicon();
    SiliconPeaks(0);
    CellFormula = "Si";
    CellUnits = 8;
    CellDensity = 4.27507F; // another cell's, computed before
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Click("ZeroOff");
    Click("Refine");
    Settle();
    const QString shown = TextOf("Density");
    EXPECT_TRUE(shown.startsWith("2.32")) << shown.toStdString();
    EXPECT_FLOAT_EQ(CellData[0].Density, shown.toFloat());
    DiscardWindows();
}

TEST(CellWindow, ADensityTypedGivesZ)
{
    LoadSilicon();
    SiliconPeaks(0);
    CellFormula = "Si";
    CellUnits = 1;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Type("Density", "2.33");
    Press("Density", "Return");
    Settle();
    EXPECT_EQ(TextOf("Units"), FormatNum(8, 2));
    EXPECT_FLOAT_EQ(CellUnits, 8);
    EXPECT_TRUE(TextOf("Density").startsWith("2.33")) << TextOf("Density").toStdString();
    EXPECT_NEAR(CellDensity, TextOf("Density").toFloat(), 1e-4);
    DiscardWindows();
}

TEST(CellWindow, ShowsNoChemistryOfThePatternBefore)
{
    StartWithPatternF();
    // What the magnetite overlay of that pattern gave the working cell.
    CellFormula = "Fe3O4";
    CellUnits = 8;
    CellDensity = 5.2F;
    ASSERT_TRUE(LoadPatternFile({WritePatternF("g.dif")}));
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_EQ(TextOf("Formula"), "");
    EXPECT_EQ(TextOf("Units"), FormatNum(1, 2));
    EXPECT_EQ(TextOf("Density"), "");
    // The empty box keeps the room of a density.
    const auto& density = Find<QLineEdit>("Density");
    EXPECT_GE(density.width(), density.fontMetrics().horizontalAdvance("00.0000"));
    DiscardWindows();
}

TEST(CellWindow, ACellThatNoCalculationHasMetShowsItsVolume)
{
    StartWithPatternF();
    Cell = {};
    ASSERT_EQ(Cell.Volume, 0);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_EQ(TextOf("CellVol"), "125.0 A^3");
    DiscardWindows();
}

TEST(CellWindow, MarksTheStrayPeak)
{
    LoadSilicon();
    SiliconPeaks(0.15F);
    Cell.RefineZero = true;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Click("Refine");
    Settle();
    const Table& listing = Shown("pList");
    int marked = 0;
    for (const TableRow& row : listing.Rows)
        marked += row.Cells.last() == "x" ? 1 : 0;
    EXPECT_EQ(marked, 1);
    DiscardWindows();
}

/// Lanthanum hexaboride's pattern with peaks at the places of its first lines; the working cell a little off.
void LanthanumHexaboride()
{
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"));
    PeakList.Clear();
    CellRec truth{.Lengths = {4.1569F, 4.1569F, 4.1569F}, .MergeLines = true};
    const std::vector<LineRec> lines = CalcHKL(truth, {.HighDStar = 1 / 1.2, .MaxIndex = 10});
    for (std::size_t i = 0; i < 10 && i < lines.size(); ++i)
        PeakList.Add({.TwoTheta = SinToTwoTheta(HalfLambda() / lines[i].D), .Height = 5000, .Background = 500});
    Cell = {.Lengths = {4.15F, 4.15F, 4.15F}, .TwoThetaLo = 15, .TwoThetaHi = 80};
}

TEST(IndexingWindow, WholePatternFittingRefinesTheHitAndHandsItBack)
{
    SKIP_WITHOUT_SHARED_DATA();
    LanthanumHexaboride();
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    CellRec hit = Cell;
    hit.Fom = 50;
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    hit.ZeroOffset = 0.02F;
    Indexing.Hits.Add(hit);
    Find<TableView>("pList").FillpList();
    ClickRow("pList", 2);
    Settle();
    ASSERT_EQ(Indexing.SelHit, 2);
    Click("DoWPF");
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xWhole));
    // The lines' intensities are the peaks' net heights on the scale of the phase's lines, 1000 for the strongest.
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
    ASSERT_EQ(phase.Rec.AtomCount, -10);
    for (int j = 1; j <= 10; ++j)
        EXPECT_EQ(CurrentWPFModel.RefLines[phase.Rec.FirstAtom + j].RefI, phase.Model.IScale) << j;
    Click("DoWPF(8)");
    Settle();
    // The hit that went takes the refined cell; the other stays.
    EXPECT_NEAR(Indexing.Hits[2].Lengths[0], 4.1569, 0.004);
    EXPECT_GT(Indexing.Hits[2].Esd[0], 0);
    EXPECT_EQ(Indexing.Hits[2].Fom, 50);
    EXPECT_FLOAT_EQ(Indexing.Hits[1].Lengths[0], 4.15F);
    // The hit handed over stays the working cell, with its zero offset, when the window closes.
    CloseWindow(WindowId::xSHKL);
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xSHKL));
    EXPECT_FLOAT_EQ(Cell.Lengths[0], hit.Lengths[0]);
    EXPECT_FLOAT_EQ(Cell.ZeroOffset, 0.02F);
    DiscardWindows();
}

TEST(IndexingWindow, ThePdfButtonRetrievesTheCardsOfCellsLikeTheSelectedHit)
{
    LoadPDFIndex();
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    CellRec hit{.Lengths = {5.431F, 5.431F, 5.431F}};
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    Find<TableView>("pList").FillpList();
    ClickRow("pList", 1);
    // Only while cards can be read: not while the index builder runs, which says when it starts and ends.
    for (const bool busy : {true, false}) {
        IndexingBusy = busy;
        Notify(Changed::Activity);
        Settle();
        EXPECT_EQ(IsEnabled("FindOK"), !busy);
    }
    PhaseIdList.Clear();
    InNextDialog([] {
        EXPECT_EQ(TextOf("CellC1(0)"), "4.89");
        Click("CellOK");
    });
    Click("FindOK");
    Settle();
    // The filter's OK runs the retrieval: silicon is among the cubic cards within 10 % of the hit's edge.
    EXPECT_TRUE(
        std::ranges::any_of(PhaseIdList, [](const CardEntry& card) { return card.Name.startsWith("Silicon"); }));

    // The right button sets the range, from 1 to 50 per cent in two characters, and asks again after one beyond.
    User().Texts = {"70", "20"};
    User().TextRequests.clear();
    RightClick("FindOK");
    Settle();
    EXPECT_EQ(SimilarCellPercent, 20);
    ASSERT_EQ(User().TextRequests.size(), 2U);
    EXPECT_EQ(User().TextRequests[0].MaxLength, 2);
    EXPECT_EQ(User().TextRequests[1].Text, "10");
    SimilarCellPercent = 10;
    DiscardWindows();
}

TEST(CellWindow, WholePatternFittingRefinesTheCellAndHandsItBack)
{
    SKIP_WITHOUT_SHARED_DATA();
    LanthanumHexaboride();
    CalibSet.ErrorWindow = 0.3F;
    CalibSet.LineSource = CellLineSource::AllReflections;
    CalibSet.ReflKind = ReflContent::CellLines;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Settle();
    ASSERT_GE(PeakHeader.IndexedPeaks, 8);
    ASSERT_TRUE(IsEnabled("DoWPF"));
    Click("DoWPF");
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xWhole));
    Click("DoWPF(8)");
    Settle();
    EXPECT_NEAR(Cell.Lengths[0], 4.1569, 0.004);
    EXPECT_GT(Cell.Esd[0], 0);
    EXPECT_GE(PeakHeader.IndexedPeaks, 8);
    DiscardWindows();
}

TEST(IndexingAndCellWindows, RollUpAndDownAndGiveTheirListsTheRoomThatTheUserMakes)
{
    for (const WindowId id : {WindowId::xSHKL, WindowId::xCell}) {
        LoadSilicon();
        SiliconPeaks(0);
        ASSERT_TRUE(ShowWindow(id));
        Settle();
        QWidget* window = FindWindow(id);
        ASSERT_TRUE(window);
        const int height = window->height();
        Click("FlipWH");
        Settle();
        EXPECT_FALSE(Find<QTabWidget>("Tabs").isVisible());
        EXPECT_LT(window->height(), height);
        EXPECT_TRUE(IsEnabled("QuitOK"));
        Click("FlipWH");
        Settle();
        EXPECT_TRUE(Find<QTabWidget>("Tabs").isVisible());
        EXPECT_EQ(window->height(), height);

        if (id == WindowId::xCell) // its listing is on the second page
            Find<QTabWidget>("Tabs").setCurrentIndex(1);
        Settle();
        const auto& list = Find<TableView>("pList");
        const QSize before = list.size();
        window->resize(window->size() + QSize(200, 200));
        Settle();
        EXPECT_GT(list.width(), before.width());
        EXPECT_GT(list.height(), before.height());
        DiscardWindows();
    }
}

TEST(IndexingWindow, AHitFileBringsBackTheAngleLimitOfItsRun)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    const QString proposed = TextOf("CutOff");
    Type("CutOff", "85");
    ASSERT_NE(proposed, "85");
    Click("IndexOK");
    Settle();
    ASSERT_FALSE(Indexing.Hits.Empty());
    User().Texts = {"wide"};
    Click("FileOK");
    Settle();
    DiscardWindows();

    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    EXPECT_EQ(TextOf("CutOff"), proposed);
    Pick("fList", "0: wide");
    EXPECT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(TextOf("CutOff"), "85");
    Click("KillOK");
    DiscardWindows();
}

TEST(IndexingWindow, ARunTakesTheAngleLimitInTheWholeDegreesThatTheBoxShows)
{
    LoadSilicon();
    CurrentScan.StartAngle = 10;
    CurrentScan.EndAngle = 100;
    Cell = {};
    Cell.SystemOn = {true, false, false, false, false, false};
    // The ninth peak proposes 60.6 degrees, shown as 61, and the tenth lies between the two.
    const auto run = [](const std::vector<float>& angles, const QString& typed) {
        PeakList.Clear();
        for (const float angle : angles)
            PeakList.Add({.TwoTheta = angle, .Height = 1000});
        EXPECT_TRUE(ShowWindow(WindowId::xSHKL));
        Settle();
        if (!typed.isEmpty())
            Type("CutOff", typed);
        const QString shown = TextOf("CutOff");
        Click("IndexOK");
        Settle();
        const QString counted = TextOf("Panel1").section(' ', 0, 0); // lines of the run / untagged peaks
        DiscardWindows();
        return std::pair{shown, counted};
    };
    const std::vector<float> peaks{20, 25, 30, 35, 40, 45, 50, 55, 59.6F, 60.8F, 70};
    EXPECT_EQ(run(peaks, {}), (std::pair<QString, QString>{"61", "10/11"}));
    // A limit typed with a fraction is taken as it is shown: 60.6 is 61, above the tenth peak, and 60.4 is 60.
    EXPECT_EQ(run(peaks, "60.6"), (std::pair<QString, QString>{"61", "10/11"}));
    EXPECT_EQ(run(peaks, "60.4"), (std::pair<QString, QString>{"60", "9/11"}));
    // Halves go to the even degree: 59.5 + 1 is shown as 60.
    EXPECT_EQ(run({20, 25, 30, 35, 40, 45, 50, 55, 59.5F, 60.2F}, {}).first, "60");

    // A hit file of a run at 70.1 degrees: its limit is shown as 70, and the next run takes 70.
    PeakList.Clear();
    for (const float angle : {20.0F, 25.0F, 30.0F, 35.0F, 40.0F, 45.0F, 50.0F, 55.0F, 60.0F, 65.0F, 70.05F})
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
    Indexing = {};
    SaveIndexHitFile(0, MakeIndexHitFile("fraction", Indexing, Cell, 70.1F));
    EXPECT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Pick("fList", "0: fraction");
    EXPECT_EQ(TextOf("CutOff"), "70");
    Click("IndexOK");
    Settle();
    EXPECT_EQ(TextOf("Panel1").section(' ', 0, 0), "10/11");
    Click("KillOK");
    DiscardWindows();
}

TEST(IndexingWindow, TheCellRefinementKeepsItsSwitchesFromOneHitToTheNext)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    for (const float a : {5.43F, 5.44F})
        Indexing.Hits.Add(CellRec{.Lengths = {a, a, a}});
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    ASSERT_TRUE(IsEnabled("CellOK"));
    bool first = true;
    InNextDialog([&first] {
        first = Cell.RefineZero;
        Click("ZeroOff");
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_FALSE(first);
    ClickRow("pList", 2);
    ASSERT_EQ(Indexing.SelHit, 2);
    bool second = false;
    InNextDialog([&second] {
        second = Cell.RefineZero;
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_TRUE(second);
    EXPECT_TRUE(Indexing.Hits[2].RefineZero);
    DiscardWindows();
}

// The refinement of a hit has its lines to itself: a peak deleted there with its line leaves the others as they were,
// and the hit's reflections meet the peaks that remain when it closes.
TEST(IndexingWindow, APeakDeletedInTheRefinementOfAHitGoesFromItsLinesToo)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}});
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    int before = 0;
    int after = 0;
    InNextDialog([&] {
        before = Refl.Count();
        const auto used = std::ranges::find(Refl, ReflState::Used, &ReflRec::State);
        ASSERT_NE(used, Refl.end());
        Find<QTabWidget>("Tabs").setCurrentIndex(1);
        Settle();
        ClickRow("pList", int(used - Refl.begin()) + 1);
        Press("pList", "Delete");
        Settle();
        after = Refl.Count();
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_GT(before, 0);
    EXPECT_EQ(after, before - 1);
    EXPECT_EQ(PeakList.Count(), 10);
    EXPECT_TRUE(LinesMeetTheirPeaks());
    EXPECT_TRUE(std::ranges::none_of(Refl, [](const ReflRec& line) { return line.PeakIndex > PeakList.Count(); }));
    DiscardWindows();
}

TEST(IndexingWindow, AShownHitLendsTheWorkingCellItsZeroOffsetOnlyUntilTheWindowCloses)
{
    LoadSilicon();
    SiliconPeaks(0);
    for (const bool refined : {false, true}) {
        Cell = {};
        ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
        Settle();
        Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}, .ZeroOffset = -0.2124F, .Displacement = 0.01F});
        Indexing.Hits.Add(CellRec{.Lengths = {5.44F, 5.44F, 5.44F}});
        ShowIndexHit(Indexing, 1);
        Notify(Changed::Cell);
        Settle();
        EXPECT_FLOAT_EQ(Cell.ZeroOffset, -0.2124F) << refined; // its lines drawn where it matched them
        ClickRow("pList", 2);
        EXPECT_FLOAT_EQ(Cell.ZeroOffset, 0) << refined;
        ClickRow("pList", 1);
        if (refined) {
            InNextDialog([] { Click("QuitOK"); });
            Click("CellOK");
            Settle();
        }
        CloseWindow(WindowId::xSHKL);
        Settle();
        ASSERT_FALSE(FormOpen(WindowId::xSHKL));
        // A hit handed to the cell refinement is the working cell, with its zero offset; a hit only looked at is not.
        EXPECT_FLOAT_EQ(Cell.ZeroOffset, refined ? -0.2124F : 0) << refined;
        EXPECT_FLOAT_EQ(Cell.Displacement, refined ? 0.01F : 0) << refined;
    }
    DiscardWindows();
}

TEST(IndexingAndCellWindows, TheMarksOfTheirCellGoWithThePatternThatTheyWereMadeFor)
{
    for (const WindowId window : {WindowId::xSHKL, WindowId::xCell}) {
        const int id = int(window);
        LoadSilicon();
        SiliconPeaks(0);
        PlotState.ShowLayers.Peaks = true;
        if (window == WindowId::xSHKL) {
            Cell = {};
            ASSERT_TRUE(ShowWindow(window));
            Settle();
            Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}});
            ShowIndexHit(Indexing, 1);
            Notify(Changed::Cell);
        } else {
            ASSERT_TRUE(ShowWindow(window));
            Settle();
            Click("DoCalc");
        }
        Settle();
        ASSERT_FALSE(Refl.Empty()) << id;
        ASSERT_EQ(CalibSet.ReflKind, ReflContent::CellLines) << id;

        // A new pattern closes the window; the cell's reflections are drawn on it neither then nor after its peaks.
        ASSERT_TRUE(LoadPatternFile({WritePatternF("g.dif")}));
        Settle();
        EXPECT_FALSE(FormOpen(window)) << id;
        EXPECT_TRUE(Refl.Empty()) << id << ": " << Refl.Count();
        PeakFind();
        Settle();
        ASSERT_FALSE(PeakList.Empty()) << id;
        EXPECT_TRUE(Refl.Empty()) << id << ": " << Refl.Count();
        DiscardWindows();
    }
}

TEST(IndexingWindow, AHitIsRefinedWithItsOwnReflectionsWhereAnOverlayIsShown)
{
    LoadSilicon();
    SiliconPeaks(0);
    RefOverlay.Clear();
    // A card of another cell with indexed lines, chosen as the line source.
    OverlayRec card{.IsCard = true, .Name = "Other", .HasHKL = true};
    card.Lines = {LineRec{.D = 3.5F, .Intensity = 100, .H = 1, .K = 0, .L = 0}};
    ASSERT_TRUE(AddOverlay(card));
    OverlayIndex = 1;
    CalibSet.LineSource = CellLineSource::OverlayLines;
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Indexing.Hits.Add(CellRec{.Lengths = {5.431F, 5.431F, 5.431F}});
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    int overlays = -1;
    InNextDialog([&overlays] {
        overlays = OverlayCount();
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_EQ(overlays, 0);
    // Afterwards the overlays are back as they were.
    EXPECT_EQ(OverlayCount(), 1);
    EXPECT_EQ(OverlayIndex, 1);
    DiscardWindows();
    RefOverlay.Clear();
    OverlayIndex = 0;
}

TEST(CellWindow, OffersTheLinesOfAnOverlayOnlyWhileThereIsOne)
{
    LoadSilicon();
    SiliconPeaks(0);
    RefOverlay.Clear();
    CalibSet.LineSource = CellLineSource::OverlayLines;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_EQ(CalibSet.LineSource, CellLineSource::AllReflections);
    EXPECT_FALSE(IsEnabled("optList(1)"));
    EXPECT_TRUE(IsEnabled("optList(0)"));

    ASSERT_TRUE(AddOverlay(OverlayRec{.Name = "Silicon", .Lines = {LineRec{.D = 3.1356F, .Intensity = 100}}}));
    Settle();
    ASSERT_TRUE(IsEnabled("optList(1)"));
    Click("optList(1)");
    EXPECT_EQ(CalibSet.LineSource, CellLineSource::OverlayLines);
    // When the overlay goes, the cell's own reflections take the place of its lines.
    RefOverlay.Clear();
    Notify(Changed::Overlays);
    Settle();
    EXPECT_EQ(CalibSet.LineSource, CellLineSource::AllReflections);
    EXPECT_FALSE(IsEnabled("optList(1)"));
    DiscardWindows();
}

/// A user who, once the run's gauge has moved, looks at the window and closes it.
class ClosesDuringTheRun : public ScriptedFeedback {
public:
    bool CopyEnabled = true;
    bool SystemsEnabled = true;
    bool Closed = false;

    void Progressed(double fraction) override
    {
        ScriptedFeedback::Progressed(fraction);
        if (Closed || fraction <= 0)
            return;
        Closed = true;
        CopyEnabled = IsEnabled("CopyOK");
        SystemsEnabled = IsEnabled("CellType(0)");
        Click("QuitOK");
    }
};

TEST(IndexingWindow, ClosingDuringARunStopsItAndKeepsTheWindowOpen)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    Cell.SystemOn = {true, true, true, true, true, true};
    Cell.Depth = IndexingDepth::Exhaustive;
    Cell.MaxCell = 30;
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}}); // an earlier hit, which makes Copy usable
    Settle();
    ClosesDuringTheRun user;
    {
        const FeedbackScope installed{user};
        Click("IndexOK");
    }
    Settle();
    ASSERT_TRUE(user.Closed);
    EXPECT_FALSE(user.CopyEnabled);
    EXPECT_FALSE(user.SystemsEnabled);
    EXPECT_TRUE(FormOpen(WindowId::xSHKL));
    EXPECT_TRUE(user.Statuses.contains("Indexing Run Cancelled!")) << user.Statuses.join(" | ").toStdString();
    EXPECT_EQ(Indexing.Run, IndexRunState::Idle);
    EXPECT_TRUE(IsEnabled("CellType(0)"));
    // The earlier hit, found with other options, became the working cell; the options shown are still those set.
    EXPECT_FLOAT_EQ(Cell.Lengths[0], 5.43F);
    EXPECT_EQ(Cell.Depth, IndexingDepth::Exhaustive);
    EXPECT_EQ(Cell.MaxCell, 30);
    EXPECT_EQ(TextOf("MaxCell"), "30");
    DiscardWindows();
}

/// The window's count of lines as the run's progress is first shown.
class ReadsTheCountDuringTheRun : public ScriptedFeedback {
public:
    QString Count;

    void Progressed(double fraction) override
    {
        ScriptedFeedback::Progressed(fraction);
        if (Count.isEmpty())
            Count = TextOf("Panel1");
    }
};

TEST(IndexingWindow, ARunCountsItsLinesWhileItLasts)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    Cell.SystemOn = {true, false, false, false, false, false};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    // The proposal counts nine of the eleven peaks; a limit past them all makes eleven lines.
    ASSERT_TRUE(TextOf("Panel1").startsWith("9/11 ")) << TextOf("Panel1").toStdString();
    Type("CutOff", QString::number(std::ceil(PeakList.Last().TwoTheta + 1)));
    ReadsTheCountDuringTheRun user;
    {
        const FeedbackScope installed{user};
        Click("IndexOK");
    }
    Settle();
    EXPECT_TRUE(user.Count.startsWith("11/11 ")) << user.Count.toStdString();
    EXPECT_TRUE(TextOf("Panel1").startsWith("11/11 ")) << TextOf("Panel1").toStdString();
    DiscardWindows();
}

TEST(IndexingWindow, TheHitListIsInTheOrderThatItsStatusNames)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    // Ordered by fm alone these would come the other way round.
    for (const auto& [fm, fn] : {std::pair{10, 2}, std::pair{20, 10}, std::pair{30, 20}}) {
        CellRec hit{.Lengths = {5.0F + float(fm) / 10, 6.0F, 7.0F}, .Fom = fm, .FN = fn};
        CalcVolume(hit);
        Indexing.Hits.Add(hit);
    }
    auto& header = *Find<TableView>("pList").horizontalHeader();
    Q_EMIT header.sectionClicked(2);
    Settle();
    EXPECT_EQ(TextOf("Panel2"), "3 Hits Sorted on Smith-Snyder Figure-Of-Merit ");
    EXPECT_EQ(Shown("pList").Row(1).Cells[2], "20");
    Q_EMIT header.sectionClicked(1);
    Settle();
    // The status names the figure that the rows follow, from the fm and fn columns shown.
    const QString status = TextOf("Panel2");
    EXPECT_EQ(status, "3 Hits Sorted on Figure-Of-Merit (fm - 4 fn) ");
    const auto figure = [&](int row) {
        const TableRow& shown = Shown("pList").Row(row);
        const int fm = shown.Cells[1].toInt();
        return status.contains("(fm - 4 fn)") ? fm - 4 * shown.Cells[2].toInt() : fm;
    };
    EXPECT_LT(figure(1), figure(2));
    EXPECT_LT(figure(2), figure(3));
    DiscardWindows();
}

TEST(IndexingWindow, TheReflectionsOfTheSelectedHitFollowTheWavelength)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    CellRec hit{.Lengths = {5.43088F, 5.43088F, 5.43088F}, .MergeLines = true};
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    Indexing.Hits.Add(hit);
    Find<TableView>("pList").FillpList();
    ClickRow("pList", 2);
    Settle();
    const int cobalt = int(AnodeSymbols().indexOf("Co"));
    ASSERT_GE(cobalt, 0);
    SetAnode(cobalt);
    Settle();
    // The first reflection of the hit still selected, where the new wavelength puts it, with the cell's spacing.
    ASSERT_EQ(Indexing.SelHit, 2);
    ASSERT_FALSE(Refl.Empty());
    const ReflRec& first = Refl[1];
    const float d = 5.43088F / std::sqrt(float(first.H * first.H + first.K * first.K + first.L * first.L));
    EXPECT_NEAR(first.TwoThetaCalc, SinToTwoTheta(HalfLambda() / d), 0.001);
    EXPECT_NEAR(TwoThetaToD(ReflTwoTheta(first)), d, 0.001);
    DiscardWindows();
}

TEST(IndexingWindow, AGroupChosenForOneSystemGoesWhenTheSystemsChangeOtherwise)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell.SystemOn = {false, true, false, false, false, false};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    const auto chooseP6 = [] {
        Pick("gList", "P6 (168)");
        ASSERT_NE(IndexSGOption, 0);
    };
    // The built-in options search three systems, with every group of each.
    chooseP6();
    Click("ResetOK");
    Settle();
    EXPECT_EQ(IndexSGOption, 0);
    // A hit file stored with three systems brings them back with every group.
    Cell.SystemOn = {false, true, false, false, false, false};
    Notify(Changed::Settings);
    Settle();
    chooseP6();
    IndexHitFile file = MakeIndexHitFile("three", Indexing, Cell, 60);
    file.SystemOn = {true, true, true, false, false, false};
    file.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}});
    SaveIndexHitFile(0, file);
    DiscardWindows();
    Cell.SystemOn = {false, true, false, false, false, false};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    chooseP6();
    Pick("fList", "0: three");
    Settle();
    ASSERT_EQ(Indexing.Hits.Count(), 1);
    EXPECT_EQ(IndexSGOption, 0);
    DiscardWindows();
}

TEST(IndexingWindow, EachHitShownListsItsSimilarGroupsFromTheFirst)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    const auto hit = [](const QString& group, float a, float c, float gamma) {
        CellRec cell{.Lengths = {a, a, c}, .Angles = {90, 90, gamma}};
        for (int g = 1; g <= SpaceGroupCount(); ++g)
            if (SpaceGroupName(false, g) == group)
                SetSpaceGroup(cell, g);
        CalcVolume(cell);
        return cell;
    };
    // Four groups that the lines cannot tell from P622, two from P432.
    Indexing.Hits.Add(hit("P622 (177)", 3.2F, 5.2F, 120));
    Indexing.Hits.Add(hit("P432 (207)", 5.43F, 5.43F, 90));
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    ASSERT_EQ(TextOf("sList"), "P6mm (183)");
    Pick("sList", "P6/mmm (191)");
    EXPECT_EQ(TextOf("sList"), "P6/mmm (191)");
    ClickRow("pList", 2);
    EXPECT_EQ(TextOf("sList"), "P-43m (215)");
    ClickRow("pList", 1);
    EXPECT_EQ(TextOf("sList"), "P6mm (183)");
    DiscardWindows();
}

} // namespace
} // namespace kelo

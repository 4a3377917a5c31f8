#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cellgraph.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/peakactions.h"
#include "engine/stress/lattice.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/formula.h"
#include "engine/structures/structurepattern.h"
#include "engine/workspace/files/loader.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "indexingwindowstest.h"
#include "numlib/cell/reflections.h"
#include "platform/numbertext.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace kelo {
namespace {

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
    const ScopedHandler idenLine(Command::IdenLine, [&](float angle) { shown = angle; });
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
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ClickRow("pList", 3);
    EXPECT_NEAR(shown, Refl[3].TwoThetaCalc + Cell.ZeroOffset, 0.0001) << "where the refined zero draws it";
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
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

TEST(CellWindow, ACellOfTheLatticeConstantsShowsNoEsdsOfTheCellRefinedBefore)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Click("Refine");
    Settle();
    ASSERT_NE(TextOf("ArrESD(0)"), "(esd)");
    // Silicon's edge as the mean of the lattice constants' peaks, which no refinement gave.
    LatticeSet.CellType = 0;
    LatticeMeans means;
    means.Count[0] = 2;
    means.Value[0] = 5.4312;
    ASSERT_TRUE(HandOverCell(means));
    Settle();
    EXPECT_EQ(TextOf("cABC(0)"), FormatNum(5.4312F, 5));
    EXPECT_EQ(TextOf("ArrESD(0)"), "(esd)");
    DiscardWindows();
}

TEST(CellWindow, ShowsTheDoubtOfARefinedCellWhoseLinesScatterAsRandomMatches)
{
    // Silicon's peaks scattered evenly over the error window, as the lines of another phase would lie about the cell.
    LoadSilicon();
    SiliconPeaks(0);
    for (int p = 1; p <= PeakList.Count(); ++p)
        PeakList[p].TwoTheta += 0.25F * float(p % 3 - 1) * (p % 2 == 0 ? 1 : -1);
    const bool allPeaks = std::exchange(CalibSet.UseAllPeaks, true);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    Settle();
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible()) << "calculated, not refined";
    Click("Refine");
    Settle();
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("Matched Lines Scatter About the Refined Cell by ")) << TextOf("Doubts");
    Shoot("xCell-doubts");
    CalibSet.UseAllPeaks = allPeaks;
    DiscardWindows();
}

TEST(CellWindow, AZeroOffsetHeldFromAnotherPatternIsNamedUnderTheRefinedCell)
{
    // Silicon's peaks 0.05 degree high: the zero offset refined on this pattern, then held on another.
    LoadSilicon();
    SiliconPeaks(0);
    const QString own = CurrentScan.FileName;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    Click("DoCalc");
    ASSERT_FALSE(Cell.RefineZero);
    Click("ZeroOff");
    Click("Refine");
    Settle();
    ASSERT_NEAR(Cell.ZeroOffset, 0.05, 0.002);
    Click("ZeroOff");
    ASSERT_FALSE(Cell.RefineZero);
    Click("Refine");
    Settle();
    EXPECT_FALSE(TextOf("Doubts").contains("Held Unrefined")) << TextOf("Doubts");
    CurrentScan.FileName = "other.xy";
    Click("Refine");
    Settle();
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").contains("Held Unrefined Was Found on [" + own + "], Not on This Pattern"))
        << TextOf("Doubts");
    DiscardWindows();
}

TEST(CellWindow, OpenedOnTheLinesOfACalibrationDoubtsNoCell)
{
    // A 2-theta calibration whose lines scatter as random matches; its fit is none of a cell's.
    LoadSilicon();
    SiliconPeaks(0);
    RefOverlay.Clear();
    Refl.Clear();
    for (int i = 1; i <= 5; ++i)
        Refl.Add({.TwoThetaCalc = 20.0F + 10 * float(i), .PeakIndex = i, .State = ReflState::Used});
    CalibSet.ReflKind = ReflContent::Calibration;
    CalibSet.StdDev = 0.15F;
    CalibSet.MatchCount = 5;
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible()) << TextOf("Doubts");
    // Nor the figure of the calibration's fit as the cell's.
    EXPECT_TRUE(TextOf("Panel1").startsWith("ESD of Fit = ")) << TextOf("Panel1");
    EXPECT_FALSE(TextOf("Panel1").contains("0.15")) << TextOf("Panel1");
    Shoot("xCell-calibration-lines");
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

// Another wavelength, as a relabelled anode gives, puts the cell's lines elsewhere: they are computed there, with the
// cell's own d-spacings, and no peak keeps a line that lies far from it.
TEST(CellWindow, ItsLinesFollowTheWavelength)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSiliconLines());
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    const QStringList before = Shown("pList").Row(1).Cells;
    ASSERT_EQ(before[1], "( 1 1 1)");
    ASSERT_EQ(PeakHeader.IndexedPeaks, 11);

    SetUserWavelength(1.6F);
    SetAnode(UserAnode);
    Settle();
    const QStringList after = Shown("pList").Row(1).Cells;
    EXPECT_EQ(after[6], before[6]) << "the d-spacing of 111 in the cell";
    EXPECT_NEAR(Refl[1].TwoThetaCalc, SinToTwoTheta(HalfLambda() / before[6].toFloat()), 0.002);
    EXPECT_NE(after[2], before[2]);
    // The peaks, 0.05 degree above copper's lines, lie a degree and more below these.
    EXPECT_EQ(PeakHeader.IndexedPeaks, 0);
    EXPECT_TRUE(LinesMeetTheirPeaks());
    DiscardWindows();
}

// A structure calculated while the window is open puts its sticks in the list of lines; the window lists none of
// them as the cell's, and Refine refines the cell from its own lines again.
TEST(CellWindow, TheSticksOfAStructureCalculatedSinceAreNoLinesOfTheCell)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSiliconLines());
    const int siliconLines = Refl.Count();
    Click("Refine");
    Settle();
    ASSERT_TRUE(CellRefined);
    const float refined = Cell.Lengths[0];
    CalcResult structure;
    structure.Lines[0].D = 1; // percent of an intensity
    for (const float twoTheta : {20.86F, 26.64F, 36.54F, 50.14F})
        structure.Lines.Add({.D = TwoThetaToD(twoTheta), .TwoTheta = twoTheta, .Intensity = 50, .H = 1});
    ShowStructureSticks(structure);
    Notify(Changed::Structure | Changed::Cell);
    Settle();
    ASSERT_EQ(Refl.Count(), 4);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    EXPECT_EQ(Shown("pList").RowCount(), 0);
    EXPECT_TRUE(FindWindow(WindowId::xCell)->windowTitle().endsWith(" (0 Reflections, 11 Peaks)"));
    EXPECT_EQ(TextOf("Panel4"), "F(0) = 0.0(0)");
    EXPECT_TRUE(Find<QWidget>("OtherLines").isVisible());
    for (const char* button : {"DoSave", "DoCopy", "DoPrnt"})
        EXPECT_FALSE(IsEnabled(button)) << button;
    // The edits of the assignment leave the sticks alone.
    Click("SpinDown");
    Click("EraseOK");
    Settle();
    ASSERT_EQ(Refl.Count(), 4);
    EXPECT_TRUE(std::ranges::all_of(Refl, [](const ReflRec& stick) { return stick.State == ReflState::Used; }));
    EXPECT_EQ(PeakList.Count(), 11);

    const int messages = int(User().Messages.size());
    Click("Refine");
    Settle();
    EXPECT_EQ(User().Messages.mid(messages), QStringList());
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::CellLines);
    EXPECT_EQ(Refl.Count(), siliconLines);
    EXPECT_EQ(PeakHeader.IndexedPeaks, 11);
    EXPECT_TRUE(CellRefined);
    EXPECT_NEAR(Cell.Lengths[0], refined, 0.00001);
    EXPECT_EQ(Shown("pList").RowCount(), siliconLines);
    EXPECT_FALSE(Find<QWidget>("OtherLines").isVisible());
    DiscardWindows();
}

// Opened on the sticks of a structure, the window takes none of them for its lines, and Calc computes the cell's.
TEST(CellWindow, OpenedOnTheSticksOfAStructureListsNone)
{
    LoadSilicon();
    SiliconPeaks(0);
    RefOverlay.Clear();
    CalcResult structure;
    structure.Lines[0].D = 1;
    structure.Lines.Add({.D = TwoThetaToD(30), .TwoTheta = 30, .Intensity = 100, .H = 1});
    ShowStructureSticks(structure);
    ASSERT_TRUE(ShowWindow(WindowId::xCell));
    Settle();
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Structure); // still drawn as the structure's
    EXPECT_EQ(Shown("pList").RowCount(), 0);
    Click("DoCalc");
    Settle();
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::CellLines);
    EXPECT_EQ(PeakHeader.IndexedPeaks, 11);
    EXPECT_EQ(Shown("pList").RowCount(), Refl.Count());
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

TEST(CellWindow, ItOpensAsTallAsItsParametersNeedAndItsListingScrollsInTheSameRoom)
{
    OpenOnSiliconLines();
    QWidget* window = FindWindow(WindowId::xCell);
    ASSERT_TRUE(window);
    const auto& pages = Find<QTabWidget>("Tabs");
    const int line = window->fontMetrics().height();
    const int pageBottom = pages.currentWidget()->mapTo(window, QPoint(0, pages.currentWidget()->height())).y();
    EXPECT_LT(pageBottom - BottomOf(*window, "Formula"), 3 * line) << "blank room below the parameters";

    auto& listing = Find<TableView>("pList");
    ASSERT_GT(listing.Shown().RowCount(), 5);
    EXPECT_GE(listing.height(), listing.HeightOfRows(5)) << "the listing shows too few of its lines";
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

    // A formula that gives no weight leaves the box as it was, and the point without a density.
    Type("Formula", "SiQ2");
    EXPECT_EQ(CellData[0].Density, 0);
    EXPECT_EQ(User().LastStatus(), "Unable to Parse the Chemical Formula!");
    // A calculation says nothing of the formula, and gives the point no density either.
    User().Statuses.clear();
    Click("DoCalc");
    EXPECT_FALSE(User().Statuses.contains("Unable to Parse the Chemical Formula!"))
        << User().Statuses.join('|').toStdString();
    EXPECT_EQ(CellData[0].Density, 0);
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

} // namespace
} // namespace kelo

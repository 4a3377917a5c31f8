#include "engine/core/commands/cards.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/indexing/calclist.h"
#include "engine/model/anodes.h"
#include "engine/model/cards.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/processing/operations/radiation.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/formula.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "gui/indexing/strings.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/windows/window.h"
#include "indexingwindowstest.h"
#include "platform/numbertext.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/gui/driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace kelo {
namespace {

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

/// Types the limits of the 2-theta range, leaving each box with Tab.
void TypeRange(const char* low, const char* high)
{
    Type("Cutoff(0)", low);
    Press("Cutoff(0)", "Tab");
    Type("Cutoff(1)", high);
    Press("Cutoff(1)", "Tab");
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
    TypeRange("0", "5");
    Click("DoCalc");
    Settle();
    EXPECT_EQ(Shown("pList").RowCount(), rows);
    for (const char* button : outputs)
        EXPECT_FALSE(Find<QAbstractButton>(button).isEnabled()) << button;
    EXPECT_EQ(TextOf("HelloBar"), GetResText(Str::NoReflectionInRange));
    Type("Cutoff(1)", "100");
    Press("Cutoff(1)", "Tab");
    Click("DoCalc");
    Settle();
    for (const char* button : outputs)
        EXPECT_TRUE(Find<QAbstractButton>(button).isEnabled()) << button;
    // Angles that close no cell have no reflections in any range, and the status says why.
    Pick("cList", "Triclinic");
    for (const char* box : {"Cabg(0)", "Cabg(1)", "Cabg(2)"}) {
        Type(box, "150");
        Press(box, "Tab");
    }
    Click("DoCalc");
    Settle();
    EXPECT_EQ(Cell.Volume, 0);
    EXPECT_EQ(TextOf("HelloBar"), GetResText(Str::NoCellNoReflections));
    for (const char* button : outputs)
        EXPECT_FALSE(Find<QAbstractButton>(button).isEnabled()) << button;
    DiscardWindows();
}

TEST(ReflectionWindow, AListCutShortSaysUpToWhichAngle)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    EXPECT_FALSE(TextOf("HelloBar").contains("Only Those")) << TextOf("HelloBar").toStdString();
    // A large triclinic cell has far more reflections in the range than the list holds.
    Pick("cList", "Triclinic");
    for (const auto& [box, value] : {std::pair{"cABC(0)", "30"},
                                     {"cABC(1)", "31"},
                                     {"cABC(2)", "32"},
                                     {"Cabg(0)", "80"},
                                     {"Cabg(1)", "85"},
                                     {"Cabg(2)", "95"}}) {
        Type(box, value);
        Press(box, "Tab");
    }
    Type("Cutoff(0)", "5");
    Press("Cutoff(0)", "Tab");
    Type("Cutoff(1)", "150");
    Press("Cutoff(1)", "Tab");
    Click("DoCalc");
    Settle();
    ASSERT_EQ(Shown("pList").RowCount(), 10000);
    const QString last = Format2Theta(CalcList.Lines.back().TwoTheta);
    EXPECT_LT(CalcList.Lines.back().TwoTheta, 150);
    EXPECT_TRUE(TextOf("HelloBar").startsWith("10000 Lines in Range ")) << TextOf("HelloBar").toStdString();
    EXPECT_TRUE(TextOf("HelloBar").endsWith(", Only Those up to " + last + " Listed: the Range Holds More"))
        << TextOf("HelloBar").toStdString();
    DiscardWindows();
}

// A line picked in the list blinks where the zoom pane draws it: with the zero and displacement of the cell.
TEST(ReflectionWindow, APickedLineBlinksAtItsAngleWithTheCellsZero)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    ASSERT_GE(Refl.Count(), 3);
    float shown = 0;
    const ScopedHandler idenLine(Command::IdenLine, [&](float angle) { shown = angle; });
    Cell.ZeroOffset = 0.05F;
    Cell.Displacement = 0.02F;
    ClickRow("pList", 3);
    EXPECT_NEAR(shown, ReflTwoTheta(Refl[3]), 0.0001);
    EXPECT_NEAR(
        shown, CalcList.Lines[2].TwoTheta + 0.05 + 0.02 * std::cos(CalcList.Lines[2].TwoTheta * std::numbers::pi / 360),
        0.0001);
    // The same from the main window's side list.
    RightClick("FlipWH");
    Settle();
    ASSERT_EQ(ListMode, SideList::Reflections);
    shown = 0;
    SideListContent(SideList::Reflections).OnSelect(2);
    EXPECT_NEAR(shown, ReflTwoTheta(Refl[2]), 0.0001);
    EXPECT_GT(shown, CalcList.Lines[1].TwoTheta + 0.06);
    Cell.ZeroOffset = Cell.Displacement = 0;
    ListMode = SideList::None;
    DiscardWindows();
}

TEST(ReflectionWindow, TheLinesFollowTheWavelength)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    const int copper = PlotState.AnodeIndex;
    const int rows = Shown("pList").RowCount();
    const int molybdenum = int(AnodeSymbols().indexOf("Mo"));
    ASSERT_GE(molybdenum, 0);
    SetAnode(molybdenum);
    Settle();
    // The range holds more lines of the shorter wavelength, each where it puts the line's spacing, on the plot too.
    ASSERT_GT(int(CalcList.Lines.size()), rows);
    EXPECT_EQ(Shown("pList").RowCount(), int(CalcList.Lines.size()));
    const LineRec& first = CalcList.Lines.front();
    EXPECT_NEAR(first.TwoTheta, SinToTwoTheta(HalfLambda() / first.D), 0.001);
    ASSERT_FALSE(Refl.Empty());
    EXPECT_FLOAT_EQ(Refl[1].TwoThetaCalc, first.TwoTheta);
    EXPECT_TRUE(Shown("pList").Row(1).Cells.contains(Format2Theta(first.TwoTheta)))
        << Shown("pList").Row(1).Cells.join("|").toStdString();
    // Sent to the main window's side list, they follow there too.
    RightClick("FlipWH");
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xCalc));
    SetAnode(copper);
    Settle();
    EXPECT_EQ(SideListContent(SideList::Reflections).Fill().RowCount(), rows);
    EXPECT_NEAR(CalcList.Lines.front().TwoTheta, SinToTwoTheta(HalfLambda() / CalcList.Lines.front().D), 0.001);
    ASSERT_FALSE(Refl.Empty());
    EXPECT_FLOAT_EQ(Refl[1].TwoThetaCalc, CalcList.Lines.front().TwoTheta);
    // Those of the window closed come back at the angles of the wavelength then.
    ListMode = SideList::None;
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    Click("DoCalc");
    Settle();
    ASSERT_EQ(Shown("pList").RowCount(), rows);
    CloseWindow(WindowId::xCalc);
    Settle();
    SetAnode(molybdenum);
    Settle();
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    EXPECT_EQ(Shown("pList").RowCount(), int(CalcList.Lines.size()));
    EXPECT_GT(Shown("pList").RowCount(), rows);
    EXPECT_NEAR(CalcList.Lines.front().TwoTheta, SinToTwoTheta(HalfLambda() / CalcList.Lines.front().D), 0.001);
    SetAnode(copper);
    Settle();
    DiscardWindows();
}

// The cell's lines and a structure's both follow the wavelength; the sticks shown stay those shown last, at the angles
// of the new wavelength, whichever follows first.
TEST(ReflectionWindow, TheSticksShownFollowTheWavelengthAndStayTheirs)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    const int copper = PlotState.AnodeIndex;
    const int molybdenum = int(AnodeSymbols().indexOf("Mo"));
    ASSERT_GE(molybdenum, 0);
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = Halite();
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    const struct {
        ReflContent kind;
        int anode;
    } cases[]{{ReflContent::Structure, molybdenum}, {ReflContent::CellLines, copper}};
    for (const auto& c : cases) {
        if (c.kind == ReflContent::CellLines) {
            Click("DoCalc");
            Settle();
        }
        ASSERT_EQ(CalibSet.ReflKind, c.kind);
        SetAnode(c.anode);
        Settle();
        const bool structure = c.kind == ReflContent::Structure;
        const float first = structure ? StructurePattern.Lines[1].TwoTheta : CalcList.Lines.front().TwoTheta;
        EXPECT_EQ(CalibSet.ReflKind, c.kind);
        EXPECT_EQ(Refl.Count(), structure ? StructurePattern.Lines.Count() : int(CalcList.Lines.size()));
        ASSERT_FALSE(Refl.Empty());
        EXPECT_NEAR(Refl[1].TwoThetaCalc, first, 0.001) << "at the new wavelength";
    }
    CurrentStructure = {};
    ClearStructurePattern();
    DiscardWindows();
}

/// Silicon's lines calculated, then molybdenum's wavelength in place of copper's; the anodes' numbers.
void CalculateSiliconUnderMolybdenum(int& copper, int& molybdenum)
{
    ASSERT_NO_FATAL_FAILURE(CalculateSilicon());
    copper = PlotState.AnodeIndex;
    molybdenum = int(AnodeSymbols().indexOf("Mo"));
    ASSERT_GE(molybdenum, 0);
    SetAnode(molybdenum);
    Settle();
}

// A range that holds no line at the new wavelength says so; the lines kept, in the window and in the main window's side
// list, stand where the new wavelength puts them, and come back into the range with the wavelength of their range.
TEST(ReflectionWindow, ARangeWithoutLinesAtTheNewWavelengthKeepsNoOldAngles)
{
    int copper = 0;
    int molybdenum = 0;
    ASSERT_NO_FATAL_FAILURE(CalculateSiliconUnderMolybdenum(copper, molybdenum));
    // Under molybdenum only the cell's first line lies between 5 and 10 degrees; under copper none does.
    TypeRange("5", "10");
    Click("DoCalc");
    Settle();
    ASSERT_EQ(Shown("pList").RowCount(), 1);
    const float d = CalcList.Lines.front().D;
    const auto expectAtWavelength = [d](const Table& rows) {
        const float angle = SinToTwoTheta(HalfLambda() / d);
        ASSERT_EQ(rows.RowCount(), 1);
        EXPECT_TRUE(rows.Row(1).Cells.contains(Format2Theta(angle))) << rows.Row(1).Cells.join("|").toStdString();
        ASSERT_FALSE(Refl.Empty());
        EXPECT_NEAR(Refl[1].TwoThetaCalc, angle, 0.001);
    };
    const auto underAnode = [&](int anode, bool outputs) {
        SetAnode(anode);
        Settle();
        EXPECT_EQ(Find<QAbstractButton>("DoSave").isEnabled(), outputs);
        expectAtWavelength(Shown("pList"));
    };
    underAnode(copper, false);
    EXPECT_EQ(TextOf("HelloBar"), GetResText(Str::NoReflectionInRange));
    underAnode(molybdenum, true);
    // After a calculation of the boxes that finds none, the list before follows, with its outputs still off.
    TypeRange("0", "5");
    Click("DoCalc");
    Settle();
    underAnode(copper, false);
    underAnode(molybdenum, false);
    // Docked in the main window's side list.
    RightClick("FlipWH");
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xCalc));
    SetAnode(copper);
    Settle();
    expectAtWavelength(SideListContent(SideList::Reflections).Fill());
    // Opened again, the window says that the range holds none.
    ListMode = SideList::None;
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    EXPECT_EQ(TextOf("HelloBar"), GetResText(Str::NoReflectionInRange));
    EXPECT_FALSE(Find<QAbstractButton>("DoSave").isEnabled());
    DiscardWindows();
}

// A line whose d lies below half the new wavelength has no angle: it is left out of the list, the sticks and the side
// list, and the range brings its lines back under the wavelength that reaches them.
TEST(ReflectionWindow, LinesBeyondTheWavelengthsReachAreLeftOut)
{
    int copper = 0;
    int molybdenum = 0;
    ASSERT_NO_FATAL_FAILURE(CalculateSiliconUnderMolybdenum(copper, molybdenum));
    // A primitive cube of 2 Angstrom: under molybdenum the lines between 145 and 150 degrees, of h^2 + k^2 + l^2 = 29,
    // have d of 0.37 Angstrom, out of copper's reach, whose last line short of 180 degrees lies at 141 degrees.
    Type("cABC(0)", "2");
    Type("Cutoff(1)", "150");
    Press("Cutoff(1)", "Tab");
    TypeRange("145", "150");
    Click("DoCalc");
    Settle();
    ASSERT_EQ(Cell.TwoThetaLo, 145);
    const int count = Shown("pList").RowCount();
    ASSERT_GE(count, 1);
    const auto expectNone = [] {
        EXPECT_EQ(TextOf("HelloBar"), GetResText(Str::NoReflectionInRange));
        EXPECT_EQ(Shown("pList").RowCount(), 0);
        EXPECT_TRUE(Refl.Empty());
        EXPECT_FALSE(Find<QAbstractButton>("DoSave").isEnabled());
    };
    SetAnode(copper);
    Settle();
    expectNone();
    SetAnode(molybdenum);
    Settle();
    EXPECT_EQ(Shown("pList").RowCount(), count);
    EXPECT_TRUE(Find<QAbstractButton>("DoSave").isEnabled());
    // Docked in the main window's side list, the same.
    RightClick("FlipWH");
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xCalc));
    SetAnode(copper);
    Settle();
    EXPECT_EQ(SideListContent(SideList::Reflections).Fill().RowCount(), 0);
    EXPECT_TRUE(Refl.Empty());
    SetAnode(molybdenum);
    Settle();
    EXPECT_EQ(SideListContent(SideList::Reflections).Fill().RowCount(), count);
    EXPECT_EQ(Refl.Count(), count);
    // Opened again under copper, the window says that the range holds none.
    SetAnode(copper);
    Settle();
    ListMode = SideList::None;
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    expectNone();
    SetAnode(copper);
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

} // namespace
} // namespace kelo

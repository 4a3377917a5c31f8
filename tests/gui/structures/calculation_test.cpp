/*
 * Drives the structure window through its named controls and checks what a calculated diffraction
 * pattern leads to elsewhere in the program. A typical test fills CurrentStructure, shows xTrace,
 * clicks CalcOK and compares StructurePattern with what was made from it: the lists, the sticks in
 * Refl, an overlay, a new scan or a pending profile. All of these are globals that the window and
 * the engine share, so a test that writes one directly has to follow with a click, Notify or
 * RefreshControls before the window reflects it. Several tests also put back the anode, the beam
 * angle or the macro flag at their end, because such values outlive the window.
 */
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cards.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/services/view/markers.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "gui/core/statuswidgets.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "structurewindowtest.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Whether the layout item is the widget or holds it, however deep.
bool Holds(QLayoutItem* item, const QWidget& widget)
{
    // A form cell with nothing in it gives a null item, so the recursion accepts null and callers
    // needn't test for it.
    if (!item)
        return false;
    // isAncestorOf() is false for the widget itself, hence the separate comparison. The ancestor
    // test also finds a control inside a container widget, whose item has no layout of its own to
    // descend into.
    if (item->widget() == &widget || (item->widget() && item->widget()->isAncestorOf(&widget)))
        return true;
    // An item that wraps a widget returns no layout here; the loop condition therefore tests the
    // pointer before count() is called.
    QLayout* layout = item->layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        if (Holds(layout->itemAt(i), widget))
            return true;
    return false;
}

/// The caption that a form shows beside the control, or beside the row that holds it; empty without one.
QString CaptionOf(const QString& name)
{
    // The forms are searched from the top-level window down, so the caller needs only the
    // control's name and not the page or frame it sits on.
    QWidget& field = Find(name);
    for (const QFormLayout* form : field.window()->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
            // A row that holds the control but has no caption, or one that isn't a QLabel, doesn't
            // end the search; the loops go on and the result is empty if no other row fits.
            if (Holds(form->itemAt(row, QFormLayout::FieldRole), field) && caption)
                if (const auto* label = qobject_cast<QLabel*>(caption->widget()))
                    return label->text();
        }
    return {};
}

/// Sodium chloride in the structure window, over the silicon pattern.
void ShowRockSaltOverSilicon()
{
    LoadSilicon();
    CurrentStructure = RockSalt();
    // Atoms are counted from 1. The atomic numbers 11 and 17 make the two sites sodium and
    // chlorine, which fixes the density and the line strengths that the tests rely on.
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    ShowWindow(WindowId::xTrace);
}

// Follows one structure through the window: the derived values shown before any calculation, the
// lists after it, an edit of the cell, and the overlay made from the lines.
TEST_F(StructureWindow, CalculatesTheCurrentStructureAndListsItsLines)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(TextOf("txtABC(0)"), "5.6402");
    EXPECT_FALSE(IsEnabled("txtABC(1)")) << "a cubic cell has one edge";
    // Follows from the cell edge: four formula units of 58.44 g/mol in 5.6402^3 = 179.43 cubic
    // angstroms give about 2.163 g/cm^3. A wrong element, occupancy or cell volume would show up
    // here.
    EXPECT_EQ(TextOf("txtDXC"), "2.1633");
    EXPECT_EQ(CaptionOf("txtVol"), "Unit Cell Volume");
    EXPECT_EQ(CaptionOf("txtZZZ"), "Z - Number of Formula Units in Unit Cell");
    EXPECT_EQ(CaptionOf("txtDXC"), "Calculated Density (g/cm^3)");
    EXPECT_EQ(CaptionOf("txtPSL"), "Pearson Symbol");
    EXPECT_EQ(CaptionOf("txtLAC"), "Linear Absorption Coefficient (1/cm)");
    Shoot("xTrace-phase");

    Click("CalcOK");
    EXPECT_GT(StructurePattern.Lines.Count(), 5);
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    // The two lists count different things: qList has a row for each line of the pattern, pList
    // one for each reflection.
    EXPECT_EQ(Find<TableView>("qList").Shown().RowCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), StructurePattern.Reflections.Count());

    Type("txtABC(0)", "5.7");
    // The single edge that a cubic cell leaves open is written to all three lengths, so the cell
    // remains cubic after the edit.
    EXPECT_EQ(CurrentStructure.Cell.Lengths, (std::array<float, 3>{5.7F, 5.7F, 5.7F}));
    Type("txtABC(0)", "abc");
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.7F) << "a text that is no edge changes nothing";

    // The count is taken just before the click, so the check is for one overlay more and doesn't
    // depend on overlays that were there already.
    const int overlays = OverlayCount();
    Click("OverOK");
    ASSERT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(RefOverlay.Last().LineCount(), StructurePattern.Lines.Count());
    // The overlay's lines are counted from 0 and the pattern's from 1, so front() pairs with
    // Lines[1].
    EXPECT_EQ(RefOverlay.Last().Lines.front().Hkl(), StructurePattern.Lines[1].Hkl());
}

TEST_F(StructureWindow, AnOverlayOfMoreLinesThanACardHoldsSaysWhatItLeftOut)
{
    // A triclinic cell with unequal edges and angles and no symmetry gives nearly every pair of
    // opposite reflections a spacing of its own. Few lines coincide, and the pattern outgrows a
    // card although it has only two atoms.
    CurrentStructure = MakeStructure("P1 (1)", {13.1F, 14.3F, 15.7F, 84, 97, 102},
                                     {{"Fe", {0.11F, 0.23F, 0.37F}, 0.5F}, {"O", {0.61F, 0.17F, 0.83F}, 0.5F}});
    CurrentStructure.Header.TwoThetaTo = 90;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    // Guards the premise: with MaxCardLines or fewer nothing would be left out, and the checks
    // below would test nothing.
    ASSERT_GT(StructurePattern.Lines.Count(), MaxCardLines);
    const int overlays = OverlayCount();
    Click("OverOK");
    ASSERT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(RefOverlay.Last().LineCount(), MaxCardLines);
    // This ties the status to the shared text function but would pass whatever that function said.
    // The check after it pins the wording and both numbers, so a change of MaxCardLines from 999
    // has to be made there too.
    EXPECT_EQ(User().LastStatus(), OverlayLinesLeftOutText(StructurePattern));
    EXPECT_TRUE(
        User().LastStatus().startsWith("Only the 999 Strongest of " + QString::number(StructurePattern.Lines.Count())));
}

TEST_F(StructureWindow, TheMainStatusLineShowsWithinItsRoomHowStrongTheLinesLeftOutOfAnOverlayAre)
{
    // The status line under test belongs to the main window, which therefore has to exist before
    // the calculation and the overlay report anything.
    StartMainWindow();
    InstallPattern(GaussianScan({{30, 1000}}, 5, 90));
    CurrentStructure = MakeStructure("P1 (1)", {13.1F, 14.3F, 15.7F, 84, 97, 102},
                                     {{"Fe", {0.11F, 0.23F, 0.37F}, 0.5F}, {"O", {0.61F, 0.17F, 0.83F}, 0.5F}});
    CurrentStructure.Header.TwoThetaTo = 90;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    Click("OverOK");
    Settle();
    const auto& line = Find<StatusLabel>("Ready");
    // The tool tip carries the whole message, while Shown() is the text as the label displays it.
    // The whole message is checked first, so that a failure below points to the shortening and not
    // to the message.
    ASSERT_EQ(line.toolTip(), OverlayLinesLeftOutText(StructurePattern));
    // The percentage is matched as any number because it depends on the calculated intensities;
    // what matters is that this part of the message survives in the room there is.
    EXPECT_TRUE(line.Shown().contains(QRegularExpression("None Left Out Stronger than [0-9.]+ %")))
        << line.Shown().toStdString();
}

TEST_F(StructureWindow, TheMainStatusLineSaysWithinItsRoomThatReflectionsWhereTheLpFactorHasNoValueHaveNoIntensity)
{
    // Silicon's 220 at 47.3 degrees in the Guinier camera under a beam inclined by 42.7 degrees.
    StartMainWindow();
    // Both the scan and the structure's range end at 120 degrees, well beyond the 220 line at 47.3
    // that the test is about.
    InstallPattern(GaussianScan({{30, 1000}}, 5, 120));
    CurrentStructure = Silicon();
    CurrentStructure.Header.TwoThetaTo = 120;
    CurrentStructure.Header.GeometryKind = 2;
    ShowWindow(WindowId::xTrace);
    // 47.3 + 42.7 = 90 degrees, which is where the factor has no value. The angle is typed, not
    // assigned, so it also passes through the field's own handling.
    Type("txtAng", "42.7");
    Click("CalcOK");
    Settle();
    // Exactly one reflection may be affected. A different count would mean that the angle misses
    // the line or that the condition catches neighbours as well.
    ASSERT_EQ(StructurePattern.UndefinedLp, 1);
    const auto& line = Find<StatusLabel>("Ready");
    EXPECT_TRUE(line.toolTip().contains("47.3 Degrees Two-Theta")) << line.toolTip().toStdString();
    EXPECT_TRUE(line.Shown().startsWith("1 Reflection(s) Given No Intensity")) << line.Shown().toStdString();
    // The beam angle is a setting kept outside the structure, so it would carry over into later
    // tests if it weren't reset.
    StructSettings.BeamAngle = 0;
    CurrentStructure.Header.GeometryKind = 0;
}

TEST_F(StructureWindow, LinesWithoutIntensityAreListedButGiveNothingElse)
{
    // Atoms of no occupancy scatter nothing: their lines are listed, but make no overlay, profile, pattern or
    // reference pattern.
    CurrentStructure = Halite();
    // Every atom has to go to zero; one that still scattered would give the lines intensity and
    // enable the buttons. The positions of the lines depend on the cell alone, so the list is
    // still filled.
    for (AtomRec& atom : CurrentStructure.Atoms)
        atom.Occupancy = 0;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    EXPECT_EQ(User().LastStatus(), "Zero Reflection Intensity - Check Atom List!");
    ASSERT_FALSE(StructurePattern.Lines.Empty());
    for (const char* button : {"OverOK", "NewScan", "Profile", "AddUser"})
        EXPECT_FALSE(IsEnabled(button)) << button;

    // Only the occupancies change back before the next calculation. The buttons coming on again
    // proves that it was the missing intensity that held them, and not the window's state.
    for (AtomRec& atom : CurrentStructure.Atoms)
        atom.Occupancy = 1;
    Click("CalcOK");
    ASSERT_TRUE(StructurePattern.HasIntensity());
    for (const char* button : {"OverOK", "NewScan", "Profile", "AddUser"})
        EXPECT_TRUE(IsEnabled(button)) << button;
}

TEST_F(StructureWindow, NewReplacesTheLoadedPatternByTheCalculatedOne)
{
    ShowRockSaltOverSilicon();
    Click("CalcOK");
    ASSERT_FALSE(StructurePattern.Lines.Empty());
    // The answer has to be queued before the click, because the question comes up while the click
    // is being handled.
    User().Answers = {Answer::Ok}; // the silicon pattern's work may go
    Click("NewScan");
    // One scan, not two: the calculated pattern takes the place of the silicon pattern and isn't
    // added after it.
    ASSERT_EQ(ScanCount(), 1);
    EXPECT_EQ(CurrentScan.Simulated, Simulation::FromStructure) << "not the silicon pattern with a curve beside it";
    EXPECT_EQ(UndoState, UndoStage::None);
    // Its strongest line is rock salt's 200, which silicon lacks.
    const float top = CurrentScan.AngleAt(int(std::ranges::max_element(WorkCounts) - WorkCounts.begin()));
    // With Cu K-alpha the 200 spacing is 5.6402 / 2 = 2.8201, so sin(theta) = 1.5406 / (2 x
    // 2.8201) = 0.2731 and two-theta is 31.7. Silicon's nearest line, 111, is at about 28.4, far
    // outside the tolerance.
    EXPECT_NEAR(top, 31.7, 0.2);
}

TEST_F(StructureWindow, NewAndProfileTakeTheStructuresLinesWhateverLinesTheZoomPaneShows)
{
    // After the calculation the zoom pane shows the lines of a cell, one at 50 degrees, in place of the structure's.
    const auto showCellLines = [] {
        // Replaces only what the zoom pane shows, together with its kind; StructurePattern keeps
        // the calculated lines. A profile made from Refl would peak at 50 degrees, one made from
        // the structure at 31.7.
        Refl.Clear();
        Refl.Add({.TwoThetaCalc = 50, .Strength = 8, .H = 1});
        CalibSet.ReflKind = ReflContent::IndexedCell;
    };
    const auto strongest = [] {
        // The position of the largest count, turned from an index into an angle, stands for the
        // strongest line of the scan.
        return CurrentScan.AngleAt(int(std::ranges::max_element(WorkCounts) - WorkCounts.begin()));
    };
    ShowRockSaltOverSilicon();
    Click("CalcOK");
    showCellLines();
    User().Answers = {Answer::Ok};
    Click("NewScan");
    ASSERT_EQ(CurrentScan.Simulated, Simulation::FromStructure);
    EXPECT_NEAR(strongest(), 31.7, 0.2) << "rock salt's 200, not the cell's line";
    // Making the pattern also brings the structure's lines back into the zoom pane, so the sticks
    // and the new scan agree again.
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    EXPECT_EQ(Refl.Count(), StructurePattern.Lines.Count());

    // So do the profiles that follow the lines, made beside the pattern.
    showCellLines();
    // The cell's line is put back before this second half, since the first half ended with the
    // structure's lines in the pane.
    const int scans = ScanCount();
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Click("DTCheck");
    EXPECT_EQ(ScanCount(), scans);
    EXPECT_TRUE(IsPending(DerivedKind::Simulation)) << "the structure's profile beside the pattern";
    // A pending profile is read from UndoCounts. WorkCounts would prove nothing here: the scan
    // itself came from the structure and already peaks at 31.7.
    EXPECT_NEAR(CurrentScan.AngleAt(int(std::ranges::max_element(UndoCounts) - UndoCounts.begin())), 31.7, 0.2);
    EXPECT_EQ(Refl.Count(), StructurePattern.Lines.Count());
}

TEST_F(StructureWindow, ProfileOpensTheSimulationWindowOnThePatternAsIfThereWereNoOverlays)
{
    ShowRockSaltOverSilicon();
    // With this on, CalcOK would make a profile of its own, and the later check that opening the
    // window simulates nothing would fail for the wrong reason.
    CurrentStructure.Header.ProfileOnLines = false;
    Click("CalcOK");
    Click("OverOK");
    ASSERT_GT(OverlayCount(), 0);
    // Selects the last overlay, as overlays are counted from 1. There has to be a selected one
    // whose name and range could be taken over, or the checks of the name and range would pass
    // trivially.
    OverlayIndex = OverlayCount();
    // A name that no overlay has: if it's still there after opening, the overlay's name wasn't
    // taken.
    SimSettings.FileName = "TYPED";
    SimSettings.AutoRange = true;
    // The search/match results would make the window a dialog of theirs.
    ASSERT_FALSE(FormOpen(WindowId::xMatch));

    Click("Profile");
    ASSERT_TRUE(FormOpen(WindowId::xSimu));
    EXPECT_FALSE(FindWindow(WindowId::xSimu)->isModal());
    EXPECT_FALSE(IsPending(DerivedKind::Simulation)) << "the window sets the profile up; it simulates nothing yet";
    EXPECT_EQ(SimSettings.FileName, "TYPED") << "not the selected overlay's name";
    EXPECT_EQ(SimSettings.RangeStart, CurrentScan.StartAngle) << "not the range of the overlays' lines";
    EXPECT_EQ(SimSettings.RangeEnd, CurrentScan.EndAngle);
    // The overlays are not offered for a run until they, the peaks or the hits change.
    ASSERT_GT(OverlayCount(), 0);
    for (const char* run : {"SimuScan", "SimuOver", "SimuLFit"})
        EXPECT_FALSE(IsEnabled(run)) << run;
    // Nothing about the overlays has changed here. The notice alone is enough to have them counted
    // again and the runs enabled.
    Notify(Changed::Overlays);
    for (const char* run : {"SimuScan", "SimuOver", "SimuLFit"})
        EXPECT_TRUE(IsEnabled(run)) << run;

    // Opened from the main window, it takes the overlay's name and its lines' range.
    CloseWindow(WindowId::xSimu);
    ShowWindow(WindowId::xSimu);
    EXPECT_NE(SimSettings.FileName, "TYPED");
    // The two ends are compared as a pair, so it's enough that one of them differs from the scan's
    // own range.
    EXPECT_NE(std::pair(SimSettings.RangeStart, SimSettings.RangeEnd),
              std::pair(CurrentScan.StartAngle, CurrentScan.EndAngle));
    CloseWindow(WindowId::xSimu);
}

TEST_F(StructureWindow, AViewBeyondTheDataMovesToTheCalculatedLines)
{
    ShowRockSaltOverSilicon();
    Settle();
    // The view starts where the data end, so it shows none of them. It's set after Settle(), just
    // before the click, so that nothing still queued can move it first.
    PlotState.ViewFrom = OverallEnd;
    PlotState.ViewTo = OverallEnd + 10;
    Click("CalcOK");
    ASSERT_FALSE(StructurePattern.Lines.Empty());
    const float first = StructurePattern.Lines[1].TwoTheta;
    ASSERT_LT(first, OverallEnd);
    // The view starts one degree before the first line, which keeps that line off the edge of the
    // plot.
    EXPECT_FLOAT_EQ(PlotState.ViewFrom, first - 1);

    // A view that shows some of the data stays.
    PlotState.ViewFrom = 40;
    Click("CalcOK");
    EXPECT_EQ(PlotState.ViewFrom, 40);
}

TEST_F(StructureWindow, InstantRecalculationFollowsTheCell)
{
    CurrentStructure = Silicon();
    ShowWindow(WindowId::xTrace);
    // Switched off first, so that finding it on after the click can only be the work of the
    // calculation.
    StructSettings.InstantRecalc = false;
    Click("CalcOK");
    const float first = StructurePattern.Lines[1].TwoTheta;
    ASSERT_TRUE(StructSettings.InstantRecalc) << "a fast calculation turns instant recalculation on";
    EXPECT_TRUE(Find<QAbstractButton>("DoCalc").isChecked());
    // No click on CalcOK follows: the typed edge alone must bring the new pattern.
    Type("txtABC(0)", "5.5");
    const float larger = StructurePattern.Lines[1].TwoTheta;
    // By Bragg's law a longer spacing gives a smaller angle. For Cu K-alpha, silicon's 111 goes
    // from about 28.4 to 28.1 degrees when the edge grows from 5.431 to 5.5.
    EXPECT_LT(larger, first) << "a larger cell moves the lines to lower angles";
    Click("DoCalc");
    ASSERT_FALSE(StructSettings.InstantRecalc);
    Type("txtABC(0)", "5.6");
    // An exact comparison is right, as the stored line must be the same value and not one
    // calculated again.
    EXPECT_EQ(StructurePattern.Lines[1].TwoTheta, larger) << "turned off, an edit leaves the pattern";
}

TEST_F(StructureWindow, ACorrectionOfNoEffectIsSwitchedWithoutACalculation)
{
    CurrentStructure = Silicon();
    CurrentStructure.Header.OverallB = 0;
    CurrentStructure.Header.Thinness = 0;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    ASSERT_TRUE(StructSettings.InstantRecalc);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    // A narrower range takes effect at the next calculation, which tells whether a switch made one.
    const int lines = StructurePattern.Lines.Count();
    // The full range is kept as text, so that it can be typed back after each round of the loop.
    const QString to = TextOf("txt2TH(1)");
    // Even with instant recalculation on, a new end of the range doesn't start a calculation. The
    // line count thus stays at its old value until something else does.
    Type("txt2TH(1)", "60");
    ASSERT_EQ(StructurePattern.Lines.Count(), lines);
    // Each round switches the correction at 0, types a value, then switches again. Only the last
    // step may calculate, and it shows by the count dropping as the end of 60 degrees finally
    // takes effect.
    for (const auto& [check, field] : {std::pair{"OTCheck", "txtISB"}, {"ABCheck", "txtTHN"}}) {
        Click(check);
        EXPECT_EQ(StructurePattern.Lines.Count(), lines) << check << " with a value of 0";
        Type(field, "0.5");
        EXPECT_EQ(StructurePattern.Lines.Count(), lines) << field << " is taken at the next calculation";
        Click(check);
        EXPECT_LT(StructurePattern.Lines.Count(), lines) << check << " with a value recalculates";
        // Goes back to the full range and the first line count, then narrows the range again
        // without calculating, so the second correction starts from the same position as the
        // first.
        Type("txt2TH(1)", to);
        Click("CalcOK");
        ASSERT_EQ(StructurePattern.Lines.Count(), lines);
        Type("txt2TH(1)", "60");
    }
}

TEST_F(StructureWindow, SimulatesTheLinesAsANewPattern)
{
    StartWithPatternF();
    CurrentStructure = Silicon();
    // Off at the start, so that the first click on DTCheck turns it on and the calculation before
    // it makes no profile.
    CurrentStructure.Header.ProfileOnLines = false;
    CurrentStructure.Header.ScaleFactor = 1;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    EXPECT_FALSE(IsPending(DerivedKind::Simulation)) << "a loaded pattern gets no profile unless asked";
    const int scans = ScanCount();

    // "Generate Profile on d-I Lines": turned on, and after each calculation, the profile follows the lines; so does
    // a change of the intensity scale, which takes only values above 0.001 and below 5.
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Click("DTCheck");
    EXPECT_TRUE(CurrentStructure.Header.ProfileOnLines);
    EXPECT_EQ(ScanCount(), scans) << "over a loaded pattern the profile is its comparison curve";
    EXPECT_TRUE(IsPending(DerivedKind::Simulation));
    // Accepting ends the pending state. Without it the check after the next calculation would pass
    // on the old profile, even if no new one had been made.
    AcceptDerived();
    Click("CalcOK");
    EXPECT_TRUE(IsPending(DerivedKind::Simulation));
    AcceptDerived();
    // The limits 5 and 0.001 are themselves refused. 1.0005 lies within them but is too close to
    // the present 1 to count as a change. The accepted value must come last, because the rows
    // before it expect the scale still to be 1.
    for (const auto& [typed, kept] : {std::pair{"5", 1.0F}, {"0.001", 1.0F}, {"1.0005", 1.0F}, {"4.999", 4.999F}}) {
        Type("txtISF", typed);
        EXPECT_FLOAT_EQ(CurrentStructure.Header.ScaleFactor, kept) << typed;
        // Links the two effects: a profile is pending exactly when the scale was taken, so a
        // refused value must not redraw anything.
        EXPECT_EQ(IsPending(DerivedKind::Simulation), kept != 1.0F) << typed;
    }
    Click("DTCheck");
    EXPECT_FALSE(CurrentStructure.Header.ProfileOnLines);
    // Clears the profile that the scale of 4.999 left pending, so the last check sees only what
    // the calculation does.
    AcceptDerived();
    Click("CalcOK");
    EXPECT_FALSE(IsPending(DerivedKind::Simulation)) << "turned off, the profile stays as it was";
}

TEST_F(StructureWindow, TheIntensityScaleIsThatOfTheLinesInTheMainWindow)
{
    StartWithPatternF();
    CurrentStructure = Silicon();
    CurrentStructure.Header.ScaleFactor = 1;
    // A value that differs from the structure's scale, so that the 1 found after the calculation
    // can't be a leftover.
    PlotState.SimScale = 0.5F; // of lines drawn before
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    EXPECT_FLOAT_EQ(PlotState.SimScale, 1) << "the lines of the structure at its own scale";
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Type("txtISF", "2.5");
    EXPECT_FLOAT_EQ(PlotState.SimScale, 2.5F) << "the typed scale draws the lines";
    // The buttons of the main window step the same scale, and the field shows it.
    MarkerSizeTool(StepWay::Secondary);
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Header.ScaleFactor, 2.5F * 1.01F);
    EXPECT_EQ(TextOf("txtISF"), "2.525");
    // With Shift held, the step goes straight to 1 whatever the scale was.
    MarkerSizeTool(StepWay::Primary, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(TextOf("txtISF"), "1.0");
}

TEST_F(StructureWindow, TheWordPdfInTheZFieldChecksTheIcsdPatterns)
{
    ShowWindow(WindowId::xTrace);
    const auto enter = [](const char* word) {
        auto& field = Find<NumberField>("txtZZZ");
        // Selecting everything first makes the word replace the number in the field, and Return
        // commits it. The keys go to the field itself, as the word has to pass through the same
        // input as a number.
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, word);
        QTest::keyClick(&field, Qt::Key_Return);
        Settle();
    };
    User().Beeps = 0;
    enter("pdf");
    EXPECT_EQ(User().Beeps, 1); // no calculated patterns to check

    // Builds a small ICSD with its databases and points the paths at it, so that the same word now
    // finds patterns to check.
    const IcsdConversion c = SmallIcsdConversion();
    RefDbPaths.CsdFolder = c.Folder;
    RefDbPaths.IcsdPath = c.IcsdPath;
    BuildIcsdDatabases(c, true);
    CloseIcsd();
    // Removes what the build may have logged, so that the entries counted below come from the
    // check alone.
    QFile::remove(IcsdLogPath());
    User().Beeps = 0;
    // The word isn't a number of formula units, so the structure must keep the value it had.
    const float z = CurrentStructure.Header.FormulaUnits;
    for (const char* word : {"PDF", "wqv"}) {
        enter(word);
        CloseIcsd();
        // Two entries after each word, not four after the second: each check starts its log
        // afresh.
        EXPECT_EQ(ReadText(IcsdLogPath()).count("<R%>"), 2) << word;
    }
    EXPECT_EQ(User().Beeps, 0);
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, z);
}

TEST_F(StructureWindow, SimulatesANewPatternWhenNoneIsLoaded)
{
    StartMainWindow();
    // Guards the premise, since with a scan loaded the calculation would add none by itself.
    ASSERT_EQ(ScanCount(), 0);
    CurrentStructure = Silicon();
    // Gives the structure an entry number that could turn up in txtCSD(1); the field staying empty
    // then means something.
    CurrentStructure.Header.IcsdCode = 29287;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    ASSERT_EQ(ScanCount(), 1) << "without a pattern the calculation gives its profile as one";
    EXPECT_EQ(CurrentScan.Simulated, Simulation::FromStructure);
    EXPECT_EQ(TextOf("txtCSD(1)"), "") << "the profile bears the structure's label, and recalls no ICSD entry";
    // With Cu K-alpha silicon's first line, 111, is at about 28.4 degrees, and 28.4 - 2 = 26.4.
    EXPECT_NEAR(CurrentScan.StartAngle, 26.4, 0.01) << "two degrees before the first line";
    EXPECT_GE(CurrentScan.EndAngle, 85);
    ASSERT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    EXPECT_EQ(Refl.Count(), StructurePattern.Lines.Count()) << "the lines stay beside their profile";
}

TEST_F(StructureWindow, WhatNeedsAtomsWaitsForThem)
{
    CurrentStructure = EmptiedStructure(RockSalt());
    ShowWindow(WindowId::xTrace);
    Settle();
    for (const char* name : {"CalcOK", "BondOK", "NewCSD(0)", "View3D"})
        EXPECT_FALSE(IsEnabled(name)) << name;
    // The atoms arrive without a click or an edit, so the buttons are brought up to date by
    // RefreshControls() before they're checked.
    ShowNewStructure(RockSalt(), {});
    RefreshControls();
    for (const char* name : {"CalcOK", "BondOK", "NewCSD(0)", "View3D", "ReadOK(0)"})
        EXPECT_TRUE(IsEnabled(name)) << name;
    // A macro holds the program: what the user would start waits.
    MacroRunning = 1;
    RefreshControls();
    for (const char* name : {"CalcOK", "BondOK", "View3D", "ReadOK(0)"})
        EXPECT_FALSE(IsEnabled(name)) << name;
    // The flag is global; left at 1 it would keep these buttons disabled in the tests that follow.
    MacroRunning = 0;
}

TEST_F(StructureWindow, TheAnomalousDispersionFollowsTheAnode)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    // The anode is shared by the whole program, so its index is kept here and put back with a
    // notice at the end.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = FindAnode("Cu");
    // Writing the index changes nothing by itself; the notice makes the atoms' dispersion and the
    // absorption follow.
    Notify(Changed::Wavelength);
    const float copper = CurrentStructure.Atoms[2].FPrime;
    EXPECT_GT(copper, 0.2F) << "Cl at Cu K-alpha";
    const double copperLac = TextOf("txtLAC").toDouble();
    PlotState.AnodeIndex = FindAnode("Mo");
    Notify(Changed::Wavelength);
    EXPECT_LT(CurrentStructure.Atoms[2].FPrime, copper / 2) << "and far less at Mo K-alpha";
    // So is the absorption of the cell, calculated or not: halite absorbs Mo K-alpha some eight times less.
    EXPECT_LT(TextOf("txtLAC").toDouble(), copperLac / 5);
    EXPECT_GT(TextOf("txtLAC").toDouble(), 0);
    PlotState.AnodeIndex = anode;
    Notify(Changed::Wavelength);
}

TEST_F(StructureWindow, TheCalculatedLinesFollowTheAnodeAlsoWhereTheCalculationIsSlow)
{
    // A structure slow to calculate is not calculated after each edit; its lines and sticks still are those of the
    // wavelength in use, not of the one that the pattern before was measured with.
    const int anode = PlotState.AnodeIndex;
    InstallPattern(GaussianScan({{30, 1000}}, 5, 90));
    PlotState.AnodeIndex = FindAnode("Cu");
    Notify(Changed::Wavelength);
    CurrentStructure = Halite();
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    // Set after the calculation, because a fast one turns the setting on and the structure would
    // then count as quick to calculate.
    StructSettings.InstantRecalc = false;
    // A copy of the angle, not a reference to the line, as the line itself changes with the anode.
    const float copper = StructurePattern.Lines[1].TwoTheta;
    PlotState.AnodeIndex = FindAnode("Mo");
    Notify(Changed::Wavelength);
    const LineRec& line = StructurePattern.Lines[1];
    // The wavelength falls from 1.5406 to 0.7093, a factor of 0.46, and the angle of a low line
    // falls by slightly more than that.
    EXPECT_LT(line.TwoTheta, copper / 2);
    // Bragg's law, sin(theta) = (lambda / 2) / d, with the line's own spacing. It shows that the
    // angle fits the new wavelength exactly and wasn't merely made smaller.
    EXPECT_NEAR(line.TwoTheta, SinToTwoTheta(HalfLambda() / line.D), 1e-3);
    ASSERT_FALSE(Refl.Empty());
    EXPECT_NEAR(Refl[1].TwoThetaCalc, line.TwoTheta, 1e-3) << "the sticks follow";
    PlotState.AnodeIndex = anode;
    Notify(Changed::Wavelength);
}

TEST_F(StructureWindow, SticksOfOtherLinesShownSinceStayWhenTheAnodeChanges)
{
    // The structure's lines follow the wavelength; the zoom pane keeps the lines of a standard that it shows since.
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = FindAnode("Cu");
    Notify(Changed::Wavelength);
    CurrentStructure = Halite();
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Step), CalcOutcome::Calculated);
    const float copper = StructurePattern.Lines[1].TwoTheta;
    // One line at 50 degrees, marked as a standard's, takes the place of the structure's sticks.
    // Its kind is what tells the sticks that must follow the wavelength from those that must stay.
    Refl.Clear();
    Refl.Add({.TwoThetaCalc = 50, .Strength = 8, .H = 1});
    CalibSet.ReflKind = ReflContent::Calibration;
    PlotState.AnodeIndex = FindAnode("Mo");
    Notify(Changed::Wavelength);
    EXPECT_LT(StructurePattern.Lines[1].TwoTheta, copper / 2);
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Calibration);
    ASSERT_EQ(Refl.Count(), 1);
    // Compared exactly: the line mustn't be moved at all, not even by a conversion there and back.
    EXPECT_EQ(Refl[1].TwoThetaCalc, 50);
    // Takes the made-up line out again before the last notice, so that it isn't left in the zoom
    // pane.
    Refl.Clear();
    PlotState.AnodeIndex = anode;
    Notify(Changed::Wavelength);
}

TEST_F(StructureWindow, APatternNamedAfterAnIcsdEntryShowsItsNumber)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    // The name is written straight into the scan, so the notice has to tell the window. This one
    // has no entry number in it; of the next, only the digits between the prefix and the extension
    // are shown.
    CurrentScan.FileName = "fiz.raw";
    Notify(Changed::Scans);
    EXPECT_EQ(TextOf("txtCSD(1)"), "");
    CurrentScan.FileName = "icsd12345.raw";
    Notify(Changed::Scans);
    EXPECT_EQ(TextOf("txtCSD(1)"), "12345");
    EXPECT_EQ(CurrentStructure.Name, "Halite") << "without an ICSD the structure stays";
    CurrentScan.FileName.clear();
    Notify(Changed::Scans);
}

TEST_F(StructureWindow, ADoubleClickOnATabCalculatesWhatItShows)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    auto& tabs = Find<QTabWidget>("Tabs");
    Settle();
    const auto doubleClick = [&tabs](int tab) {
        // The double click goes to the tab bar, at the middle of the tab's rectangle, since the
        // bar and not the page receives it.
        QTest::mouseDClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(tab).center());
        Settle();
    };
    ASSERT_TRUE(StructurePattern.Reflections.Empty());
    doubleClick(2);
    EXPECT_FALSE(StructurePattern.Reflections.Empty()) << "the reflections tab calculates the pattern";
    // Guards the second half: calculating the pattern mustn't have searched the bonds as well, or
    // the next double click would prove nothing.
    ASSERT_EQ(Find<TableView>("dList").Shown().RowCount(), 0);
    doubleClick(4);
    EXPECT_GT(Find<TableView>("dList").Shown().RowCount(), 0) << "the bonds tab searches the bonds";
    EXPECT_TRUE(IsEnabled("View3D"));
}

TEST_F(StructureWindow, ADoubleClickOnAnEmptyListCalculatesWhatItWouldShowAndItsTipSaysSo)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    auto& tabs = Find<QTabWidget>("Tabs");
    const auto doubleClickIn = [&tabs](int tab, const QString& name) {
        // The page is brought to the front first, because a list on a hidden page has no proper
        // place to click on.
        tabs.setCurrentIndex(tab);
        Settle();
        auto& list = Find<TableView>(name);
        // A list view receives its mouse events in the viewport, so the click is sent there and
        // not to the list.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.viewport()->rect().center());
        Settle();
        return &list;
    };
    Settle();
    ASSERT_TRUE(StructurePattern.Reflections.Empty());
    EXPECT_EQ(Find("pList").toolTip(), "DblClick to Calculate Reflection Intensities");
    EXPECT_EQ(Find("dList").toolTip(), "DblClick to Calculate Bond Distances");
    doubleClickIn(3, "qList");
    EXPECT_FALSE(StructurePattern.Reflections.Empty()) << "the empty line list calculates the pattern";
    // The double click was made in qList, yet the tip of pList goes too: both lists are filled by
    // the same calculation.
    EXPECT_EQ(Find("pList").toolTip(), "");
    ASSERT_EQ(Find<TableView>("dList").Shown().RowCount(), 0);
    doubleClickIn(4, "dList");
    EXPECT_GT(Find<TableView>("dList").Shown().RowCount(), 0) << "the empty distance list searches the bonds";
    EXPECT_EQ(Find("dList").toolTip(), "");
}

TEST_F(StructureWindow, TheGeometrySwitchesSetTheCameraAndShowTheLpPlots)
{
    CurrentStructure = Silicon();
    CurrentStructure.Header.GeometryKind = 1;
    CurrentStructure.Header.SlitCorr = true;
    ShowWindow(WindowId::xTrace);
    // Assigned after the window is shown and before the options tab is opened, so the field
    // checked further on has to read the setting then and can't show an older one.
    StructSettings.BeamAngle = 12;
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    EXPECT_EQ(TextOf("TabBox(6)"), "Options for Pattern Calculation and Printing:");
    Settle();
    EXPECT_EQ(TextOf("Labels(14)"), "Bragg-Brentano Diffractometry and Debye-Scherrer Camera");
    EXPECT_TRUE(IsEnabled("VSCheck"));
    EXPECT_FALSE(Find("Frame4").isVisible()) << "the camera's setup belongs to the camera alone";

    Pick("vList", "Guinier Camera LP");
    EXPECT_EQ(CurrentStructure.Header.GeometryKind, 2);
    EXPECT_FALSE(CurrentStructure.Header.SlitCorr) << "only the diffractometer has the slit";
    EXPECT_FALSE(IsEnabled("VSCheck"));
    ASSERT_TRUE(Find("Frame4").isVisible());
    EXPECT_FALSE(Find("Labels(14)").isVisible());
    EXPECT_EQ(TextOf("txtAng"), "12");
    Click("Guinier(1)");
    // The setup is kept as the sign of the angle and the field shows only its size, so -12 still
    // reads 12. Code that reads BeamAngle has to expect both signs.
    EXPECT_EQ(StructSettings.BeamAngle, -12) << "the transmission setup turns the sign";
    EXPECT_EQ(TextOf("txtAng"), "12");
    Click("Guinier(1)");
    EXPECT_EQ(StructSettings.BeamAngle, -12) << "the same setup again changes nothing";
    // The angle is refused and the old one stays, sign included.
    Type("txtAng", "71");
    EXPECT_EQ(StructSettings.BeamAngle, -12) << "beyond 70 degrees";
    Type("txtAng", "20");
    EXPECT_EQ(StructSettings.BeamAngle, -20) << "a typed angle takes the sign of the setup";
    Click("Guinier(0)");
    EXPECT_EQ(StructSettings.BeamAngle, 20);

    EXPECT_FALSE(Find("Frame3").isVisible());
    Click("FlipLp");
    ASSERT_TRUE(Find("Frame3").isVisible());
    QWidget& curve = Find("PicLp(0)");
    const auto moveTo = [&curve](double share) {
        // The move is given as a share of the curve's width, so it doesn't depend on the size of
        // the window. The middle reading 90 degrees means that the axis runs from 0 to 180.
        const QPointF at(curve.width() * share, curve.height() / 2.0);
        // The event is built by hand with no button pressed and sent to the curve directly, so the
        // read-out is tested as plain hovering and doesn't depend on the real pointer.
        QMouseEvent move(QEvent::MouseMove, at, curve.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&curve, &move);
        Settle();
    };
    moveTo(0.5);
    EXPECT_EQ(TextOf("Labels(10)"), "2T = 90.0") << "the middle of the curve";
    EXPECT_TRUE(TextOf("Labels(11)").startsWith("LP = ")) << TextOf("Labels(11)").toStdString();
    // Taken while a read-out is showing, then compared after moves to both ends, where the texts
    // have other lengths and could push the pictures aside.
    const QRect pictures = curve.geometry();
    moveTo(0.98);
    moveTo(0.02);
    EXPECT_EQ(curve.geometry(), pictures) << "longer and shorter read-outs leave the pictures where they are";
    const QSize smallest = curve.window()->minimumSizeHint();
    EXPECT_TRUE(smallest.width() <= 1280 && smallest.height() <= 720)
        << "with the plots open the window still fits a small screen: " << smallest.width() << "x" << smallest.height();
    Shoot("xTrace-geometry");

    Pick("vList", "Flat ImagePlate LP");
    EXPECT_EQ(TextOf("Labels(14)"), "Integral Rings (i.e. Complete Diffraction Cones)");
    Shoot("xTrace-imageplate");
    Pick("vList", "Omit LP Correction");
    EXPECT_FALSE(Find("Frame3").isVisible()) << "without a geometry there is nothing to plot";
    EXPECT_FALSE(Find("FlipLp").isVisible());
}

TEST_F(StructureWindow, TheCalculationCountsItsReflectionsAndNamesSymmetryCopies)
{
    CurrentStructure = Halite();
    // Add() returns the new third atom, which starts as a copy of the first and so keeps its
    // element.
    AtomRec& copy = CurrentStructure.Atoms.Add(CurrentStructure.Atoms[1]);
    // A whole step along an edge is a lattice translation: 1,0,0 is the same site as 0,0,0. The
    // message must see through the different coordinates.
    copy.Xyz = {1, 0, 0};
    // The label ends in a blank, while the expected message has "#3(Na2)": labels are trimmed for
    // display.
    copy.Label = "Na2 ";
    ShowWindow(WindowId::xTrace);
    // Both records are emptied after the window opens, so that the exact comparison of the
    // messages covers this calculation alone.
    User().Messages.clear();
    User().Statuses.clear();
    Click("CalcOK");
    const QString gauge =
        "Calculating " + QString::number(StructurePattern.Reflections.Count()) + " Reflection Intensities...";
    EXPECT_TRUE(User().Statuses.contains(gauge)) << User().Statuses.join('|').toStdString();
    EXPECT_EQ(User().Messages, QStringList{"Symmetry Atoms Detected: #1(Na) = #3(Na2)"});

    // Drops the copy again, and the same calculation must then have nothing to report.
    CurrentStructure.Atoms.Resize(2);
    User().Messages.clear();
    Click("CalcOK");
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('|').toStdString();
}

TEST_F(StructureWindow, ADoubleClickGivesACalculationFieldItsFixedValue)
{
    StartWithPatternF();
    CurrentStructure = Halite();
    // A reference into the global structure, so each check reads what the double click has just
    // written.
    StructRec& h = CurrentStructure.Header;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    const auto doubleClick = [](const QString& name) {
        // The number field wraps a line edit, and it's this inner editor that receives the double
        // click.
        QLineEdit& editor = Find<NumberField>(name).Editor();
        QTest::mouseDClick(&editor, Qt::LeftButton, {}, editor.rect().center());
        Settle();
    };
    // Values that differ from the scan's own ends, so that an ignored double click would be
    // noticed.
    h.TwoThetaFrom = 20;
    h.TwoThetaTo = 70;
    doubleClick("txt2TH(0)");
    doubleClick("txt2TH(1)");
    EXPECT_FLOAT_EQ(h.TwoThetaFrom, float(PatternRecs(1).StartAngle)) << "the range of the measured pattern";
    EXPECT_FLOAT_EQ(h.TwoThetaTo, float(PatternRecs(1).EndAngle));
    EXPECT_EQ(TextOf("txt2TH(1)"), FormatNum(PatternRecs(1).EndAngle, 2));

    h.OverallB = 2.5F;
    h.Thinness = 0.2F;
    h.OrientCoeff2 = 1.4F;
    h.OrientVector1 = {1, 0, 4};
    doubleClick("txtISB");
    doubleClick("txtTHN");
    doubleClick("txtPC2");
    // Only the middle component is double-clicked, yet all three go to 0. A field that wasn't
    // touched is read as well, to see that the window shows it.
    doubleClick("txtOV1(1)");
    EXPECT_EQ(h.OverallB, 0);
    EXPECT_EQ(h.Thinness, 0);
    EXPECT_EQ(h.OrientCoeff2, 1);
    EXPECT_EQ(h.OrientVector1, (std::array<int, 3>{0, 0, 0})) << "the whole vector";
    EXPECT_EQ(TextOf("txtOV1(2)"), "0");

    h.Polarization = 0.8F;
    doubleClick("txtMCP");
    EXPECT_EQ(h.Polarization, 1);
    // The fixed value depends on the anode: 1 with the one in use before, 0 with the user's own
    // wavelength. The field is therefore double-clicked twice.
    PlotState.AnodeIndex = UserAnode;
    doubleClick("txtMCP");
    EXPECT_EQ(h.Polarization, 0) << "no monochromator is known for a wavelength of the user's";
    PlotState.AnodeIndex = 0;

    StructSettings.Steps = {0.01F, 0.05F, 0.002F, 0.01F, 0.1F};
    for (int i = 0; i < 5; ++i)
        doubleClick(Indexed("txtStep", i));
    EXPECT_EQ(StructSettings.Steps, DefaultStepIncrements);
    // Refused, so the default stays; 0.08 lies within the limit and is taken.
    Type("txtStep(4)", "0.2");
    EXPECT_EQ(StructSettings.Steps[4], DefaultStepIncrements[4]) << "an increment is at most 0.1";
    Type("txtStep(4)", "0.08");
    EXPECT_FLOAT_EQ(StructSettings.Steps[4], 0.08F);

    // The captions of the range and of the increments set all their fields at once.
    const auto doubleClickCaption = [](const QString& name) {
        // The click goes to the caption itself, which has no editor inside, hence a helper of its
        // own.
        QWidget& label = Find(name);
        QTest::mouseDClick(&label, Qt::LeftButton, {}, label.rect().center());
        Settle();
    };
    // Sets the increments away from their defaults again, as the field-by-field round above has
    // already restored them.
    StructSettings.Steps = {0.01F, 0.05F, 0.002F, 0.01F, 0.1F};
    doubleClickCaption("Labels(0)");
    EXPECT_EQ(StructSettings.Steps, DefaultStepIncrements) << "all five";
    EXPECT_EQ(TextOf("txtStep(4)"), "0.05");
    h.TwoThetaFrom = 20;
    h.TwoThetaTo = 70;
    doubleClickCaption("Labels(6)");
    EXPECT_FLOAT_EQ(h.TwoThetaFrom, float(PatternRecs(1).StartAngle)) << "both ends at once";
    EXPECT_FLOAT_EQ(h.TwoThetaTo, float(PatternRecs(1).EndAngle));
    EXPECT_EQ(TextOf("txt2TH(0)"), FormatNum(PatternRecs(1).StartAngle, 2));
    // The increments are settings kept outside the structure, so they're left at their defaults
    // for the tests that follow.
    StructSettings.Steps = DefaultStepIncrements;
}

} // namespace
} // namespace kelo

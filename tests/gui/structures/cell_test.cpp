/*
 * Drives the structure window with simulated keystrokes, clicks, clipboard texts and files, then
 * compares the shown texts with the global CurrentStructure. A test usually fills
 * CurrentStructure, opens the window, acts on controls found by object name, lets the event loop
 * settle and reads both sides back. CurrentStructure, StructurePattern, StructureBonds and
 * StructureLocked are shared by the window and the tests, so an edit in the window shows up
 * directly in these globals. Replies to questions go into User() before the click that raises the
 * question.
 */
#include "engine/core/windows.h"
#include "engine/model/reflections.h"
#include "engine/structuredb/spacegrouppicker.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/workspace/structures/structureexport.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "structurewindowtest.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Replaces the text of one table cell through its editor, as a user would. The row counts from 1,
// as the atoms do, and the column from 0, as in the model. Select-all comes before the typing so
// that the old text goes, and Return commits the edit. A failed assertion ends this helper alone;
// the calling test goes on.
void TypeInCell(const QString& list, int row, int column, const QString& text)
{
    auto& view = Find<TableView>(list);
    const QModelIndex cell = view.model()->index(row - 1, column);
    view.setCurrentIndex(cell);
    view.edit(cell);
    QWidget* editor = view.focusWidget();
    // An open editor is a child of the view that has taken the focus. Null or the view itself
    // means that no editor opened, and the keys would go elsewhere.
    ASSERT_TRUE(editor && editor != &view);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
}

// The cases build on one another: a refused entry leaves the number before it, so 0 and -2 both
// end at the 4000 typed earlier. Reordering the rows changes the expected values. The field must
// show the stored number too, so a refused text may not remain in it.
TEST_F(StructureWindow, TheZFieldTakesAnyNumberAboveZero)
{
    ShowWindow(WindowId::xTrace);
    auto& field = Find<NumberField>("txtZZZ");
    const struct {
        const char* typed;
        float stored;
    } cases[] = {{"0.005", 0.005F}, {"4000", 4000}, {"0", 4000}, {"-2", 4000}, {"1e6", 1e6F}, {"2", 2}};
    for (const auto& c : cases) {
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, c.typed);
        QTest::keyClick(&field, Qt::Key_Return);
        Settle();
        EXPECT_FLOAT_EQ(CurrentStructure.Header.FormulaUnits, c.stored) << c.typed;
        EXPECT_FLOAT_EQ(field.Editor().text().toFloat(), c.stored) << c.typed;
    }
}

// A value that is not taken leaves the one before: -19.6 ends at the 2 that 2.5 stored, and -3 is
// then taken. The half in 2.5 goes down to 2, not up to 3. The order of the pairs is therefore
// part of the test.
TEST_F(StructureWindow, AnOrientationIndexIsTheWholeNumberNearestToWhatWasTyped)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    // A reference into the global structure, so that each comparison reads what the last entry
    // stored; a copy would keep the value from before the loop.
    const std::array<int, 3>& vector = CurrentStructure.Header.OrientVector1;
    for (const auto& [typed, stored] : {std::pair{"19.4", 19}, {"19.6", 19}, {"2.5", 2}, {"-19.6", 2}, {"-3", -3}}) {
        Type("txtOV1(0)", typed);
        EXPECT_EQ(vector[0], stored) << typed;
    }
}

// The question mark is not for zero alone: 1.5 gets it too, being below 2, the smallest length the
// edge box takes.
TEST_F(StructureWindow, AnEdgeNotKnownYetShowsAQuestionMark)
{
    Structure empty = EmptiedStructure(RockSalt());
    empty.Cell.Lengths = {0, 1.5F, 5.4F};
    CurrentStructure = empty;
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(TextOf("txtABC(0)"), "?");
    EXPECT_EQ(TextOf("txtABC(1)"), "?");
    EXPECT_EQ(TextOf("txtABC(2)"), "5.4");
}

// Builds rock salt from an empty structure by input alone: the group from the dialog, one edge,
// two atoms. What follows from these, such as multiplicities, formula units, Pearson symbol,
// volume and density, is never typed and must come from the program.
TEST_F(StructureWindow, RockSaltByKeystrokes)
{
    CurrentStructure = {};
    ShowWindow(WindowId::xTrace);
    // Cell.SpaceGroup holds an entry of SpaceGroupTable, not the number of the group; the 225 is
    // read from the table through that entry.
    const int group = FindSGRecord(MakeSGKey("Fm-3m"), 0);
    // The steps for the dialog are handed over before the click that opens it. The crystal system
    // is picked first because the rows of the second list depend on it.
    InNextDialog([group] {
        Pick("cList", SystemRangeText(CrystalSystem::Cubic));
        Settle();
        ClickRow("sList", RowOfEntry(SpaceGroupRows(CrystalSystem::Cubic, group), group) + 1);
        Click("PickOK");
    });
    Click("SGPick");
    EXPECT_EQ(SpaceGroupTable[CurrentStructure.Cell.SpaceGroup].GroupNumber, 225);
    EXPECT_EQ(TextOf("gList"), SpaceGroupName(true, CurrentStructure.Cell.SpaceGroup));
    Type("txtABC(0)", "5.6402");
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    // AddOne and Append add one atom each, which makes the two rows filled in below.
    Click("AddOne");
    Click("Append");
    // Ends the test when a row is missing, since the typing and the references to Atoms[1] and
    // Atoms[2] need both atoms.
    ASSERT_EQ(CurrentStructure.AtomCount(), 2);
    TypeInCell("AtomList", 1, 1, "Na");
    TypeInCell("AtomList", 2, 1, "Cl");
    // Columns 5 to 7 hold x, y and z. A fraction is accepted as text and stored as its value, here
    // exactly 0.5, so the comparison below needs no tolerance.
    for (const int column : {5, 6, 7})
        TypeInCell("AtomList", 2, column, "1/2");
    const AtomRec& na = CurrentStructure.Atoms[1];
    const AtomRec& cl = CurrentStructure.Atoms[2];
    EXPECT_EQ(na.AtomicNumber, 11);
    EXPECT_EQ(cl.AtomicNumber, 17);
    EXPECT_EQ(cl.Xyz, (std::array<float, 3>{0.5F, 0.5F, 0.5F}));
    // Sodium at the origin and chlorine at the centre each lie on a site of multiplicity 4. That
    // makes 4 + 4 = 8 atoms in the cell, the 8 of cF8, and four formula units of NaCl.
    EXPECT_EQ(na.Multiplicity, 4);
    EXPECT_EQ(cl.Multiplicity, 4);
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, 4);
    EXPECT_EQ(TextOf("txtPSL"), "cF8");
    // 5.6402 cubed is 179.425. Four formula units of about 58.44 in that volume give the density
    // of about 2.163 checked below.
    EXPECT_EQ(TextOf("txtVol"), "179.4") << "one decimal";
    // The ESD boxes are numbered with the edges at 0 to 2, the angles at 3 to 5 and the volume at
    // 6.
    EXPECT_EQ(Find("AllESD(0)").toolTip(), "a-Axis");
    EXPECT_EQ(Find("AllESD(4)").toolTip(), "Beta");
    EXPECT_EQ(Find("AllESD(6)").toolTip(), "Unit Cell Volume");
    EXPECT_EQ(TextOf("txtDXC"), "2.1633");
    Shoot("xTrace-atoms");
    Click("CalcOK");
    EXPECT_GT(StructurePattern.Lines.Count(), 5);
}

/// The cell as a reading peer sees it in a CIF, "a b c alpha beta gamma"; empty without python3-gemmi.
QString CellSeenByGemmi(const QString& path)
{
    // The system's Python, which the distribution's package serves, before any other on the path.
    for (const QString& program : {QString("/usr/bin/python3"), QString("python3")}) {
        // A new process for each candidate, so that a failed start or a timeout of the first
        // leaves nothing behind for the second.
        QProcess python;
        python.start(program, {"-c",
                               "import sys, gemmi\n"
                               "c = gemmi.read_small_structure(sys.argv[1]).cell\n"
                               "print('%g %g %g %g %g %g' % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))",
                               path});
        // A program that does not start, runs over 30 seconds, crashes or exits with an error, as
        // Python does when the import fails, leads on to the next candidate. The %g format drops
        // trailing zeros, which is why a right angle arrives as 90.
        if (python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
            return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    }
    // Neither program gave a cell; the caller takes the empty text as a reason to skip, not as a
    // failure.
    return {};
}

// Corundum comes first so that its hexagonal angle of 120, its formula units and its bonds are
// there to be left over. Rock salt is then entered with one edge and no angles, and both saved
// files must carry the cubic cell that the group implies.
TEST_F(StructureWindow, RockSaltTypedAfterCorundumIsSavedWithACubicCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    ShowWindow(WindowId::xTrace);
    ASSERT_TRUE(OpenStructureFile(WriteScratch("corundum.cif", BytesOf(SharedData("structures/corundum.cif"))), false));
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, 6);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    Click("BondOK");
    // Without bonds here, the check that they are gone after the erasing would prove nothing.
    ASSERT_GT(StructureBonds.Distances.RowCount(), 0);

    // The reply must be waiting before the click, since DataOK asks before it erases the
    // structure.
    User().Answers = {Answer::Ok};
    Click("DataOK");
    EXPECT_EQ(StructureBonds.Distances.RowCount(), 0) << "the bonds went with corundum";
    QGuiApplication::clipboard()->setText("Fm-3m");
    RightClick("SGPick");
    Settle();
    Type("txtABC(0)", "5.6402");
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Click("AddOne");
    Click("Append");
    TypeInCell("AtomList", 1, 1, "Na");
    TypeInCell("AtomList", 2, 1, "Cl");
    for (const int column : {5, 6, 7})
        TypeInCell("AtomList", 2, column, "1/2");
    // No angle was typed: 90 has to come from the cubic group and replace the 120 of corundum.
    EXPECT_EQ(CurrentStructure.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
    EXPECT_EQ(TextOf("txtDXC"), "2.1633");
    EXPECT_EQ(CurrentStructure.Formula, "Na Cl");

    const QString cif = Scratch("salt.cif");
    const QString xml = Scratch("salt.xml");
    ASSERT_TRUE(SaveStructureFile(cif));
    ASSERT_TRUE(SaveStructurePage(xml, StructurePage::Phase, 0, StructureBonds));
    const QString cifText = QString::fromLatin1(BytesOf(cif));
    // Either line ending and any number of decimal zeros will do, but the value must be followed
    // by the end of the line.
    EXPECT_TRUE(cifText.contains(QRegularExpression("_cell_angle_gamma +90(\\.0*)?\r?\n"))) << cifText.toStdString();
    // The page's CRC and its times may hold any digits: the cell's own element tells.
    const QString xmlText = QString::fromUtf8(BytesOf(xml));
    EXPECT_TRUE(xmlText.contains(QRegularExpression("<Gamma>90(\\.0*)?</Gamma>"))) << xmlText.toStdString();
    // Read back: by the program, from each file, and by a program of others from the CIF.
    for (const QString& path : {cif, xml}) {
        // Opening a file replaces CurrentStructure, so the checks below see what the file holds.
        // The c edge was never typed; finding 5.6402 there shows that the edge derived from a was
        // saved as well.
        ASSERT_TRUE(OpenStructureFile(path, false)) << path.toStdString();
        EXPECT_EQ(CurrentStructure.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
        EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[2], 5.6402F);
        EXPECT_EQ(SpaceGroupName(false, CurrentStructure.Cell.SpaceGroup), "Fm-3m (225)");
    }
    // The outside reader comes last, so that a skip for want of gemmi happens after the program's
    // own checks have run.
    const QString seen = CellSeenByGemmi(cif);
    if (seen.isEmpty())
        GTEST_SKIP() << "the CIF was not read back by python3-gemmi, which is not installed";
    EXPECT_EQ(seen, "5.6402 5.6402 5.6402 90 90 90");
}

// Follows the formula through its states: empty, it is computed from the atoms; computed, it
// follows them; typed, it stays; emptied by the user, it is computed again. Column 4 of the atom
// list serves to change the atoms.
TEST_F(StructureWindow, AFormulaTypedOverAComputedOneStaysWhenTheAtomsChange)
{
    CurrentStructure = Halite();
    // Starts from an empty formula, as a text already present would count as one to keep.
    CurrentStructure.Formula.clear();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    TypeInCell("AtomList", 1, 4, "0.5");
    const QString computed = CurrentStructure.Formula;
    EXPECT_FALSE(computed.isEmpty()) << "an empty formula is made from the atoms";
    TypeInCell("AtomList", 1, 4, "0.25");
    EXPECT_NE(CurrentStructure.Formula, computed) << "a computed formula follows the atoms";
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Type("txtForm", "(Na,Vac)Cl");
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    TypeInCell("AtomList", 1, 4, "1");
    EXPECT_EQ(CurrentStructure.Formula, "(Na,Vac)Cl") << "the typed formula is the user's";
    EXPECT_EQ(TextOf("txtForm"), "(Na,Vac)Cl");
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Type("txtForm", "");
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    // The same 0.5 as in the first step, so the recomputed formula must equal the first one letter
    // for letter.
    TypeInCell("AtomList", 1, 4, "0.5");
    EXPECT_EQ(CurrentStructure.Formula, computed) << "an emptied formula is made from the atoms again";
}

TEST_F(StructureWindow, TheCellBoxesTakeTheValuesOfTheirRange)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    for (const auto& [text, stored] : {std::pair{"1.999", 5.6402F}, std::pair{"2", 2.0F}, std::pair{"999.99", 999.99F},
                                       std::pair{"1000", 999.99F}}) {
        // Unlocked again in each round; otherwise the lock set by 2 would still be there when 1000
        // is refused.
        StructureLocked = false;
        Type("txtABC(0)", text);
        EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], stored) << text;
        // The comparison tells whether the entry was taken: for "2" the stored edge equals the
        // typed number and a lock is expected, for "1000" the stored 999.99 differs and none is.
        EXPECT_EQ(StructureLocked, stored == float(QString(text).toDouble()))
            << "only a value taken locks the structure";
    }
}

// The rhombohedral cell has a third of the volume of the hexagonal one, so six formula units
// become two, and the 30 atoms of Al2O3 become the 10 of hR10. Density and RIR belong to the
// substance, not to the choice of cell, which is why the same 1.06 is expected before and after.
TEST_F(StructureWindow, TheCorundumOfRhombohedralAxesHasAThirdOfTheAtoms)
{
    SKIP_WITHOUT_SHARED_DATA();
    ShowWindow(WindowId::xTrace);
    ASSERT_TRUE(OpenStructureFile(WriteScratch("corundum.cif", BytesOf(SharedData("structures/corundum.cif"))), false));
    Click("CalcOK");
    EXPECT_NEAR(CurrentStructure.Header.RIR, 1.06, 0.01);
    User().Answers = {Answer::Ok}; // the anisotropic U become B
    Click("HRCell");
    Settle();
    Find<QAction>("optCell(0)").trigger();
    Settle();
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, 2);
    EXPECT_EQ(TextOf("txtPSL"), "hR10");
    EXPECT_EQ(TextOf("txtDXC"), "3.9839");
    Click("CalcOK");
    EXPECT_NEAR(CurrentStructure.Header.RIR, 1.06, 0.01);
}

// A triclinic cell ties no edge or angle to another, so b, c and all three angles must be open for
// typing, unlike in a cubic cell, where they follow from a and the group.
TEST_F(StructureWindow, ANewStructureIsShownInP1WithATriclinicCell)
{
    CurrentStructure = Structure{};
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 1);
    EXPECT_EQ(CurrentStructure.Cell.CrystalSystem, CrystalSystem::Triclinic);
    for (const char* field : {"txtABC(1)", "txtABC(2)", "txtABG(0)", "txtABG(1)", "txtABG(2)"})
        EXPECT_TRUE(IsEnabled(field)) << field << " of a triclinic cell can be typed";
    // The symbol ends with the number of atoms in the cell, as in cF8; with no atoms a question
    // mark takes its place.
    EXPECT_EQ(TextOf("txtPSL"), "aP?");
}

TEST_F(StructureWindow, AStructureWithoutAGroupIsSaidToBeSoAndNotCalculated)
{
    ShowWindow(WindowId::xTrace);
    // A fourfold axis along a, which no entry of the table has.
    const QString cif = "data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                        "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x,-z,y'\n'x,-y,-z'\n'x,z,-y'\n"
                        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "Na1 0.1 0.2 0.3\n";
    // The file opens successfully although its operators match no group; the missing group shows
    // as entry 0 and in the status, not as a failure to open.
    ASSERT_TRUE(OpenStructureFile(WriteScratch("odd.cif", cif.toLatin1()), false));
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 0);
    EXPECT_EQ(User().LastStatus(), "Unknown Space Group");
    EXPECT_FALSE(IsEnabled("CalcOK"));
    // Calls the calculation directly, past the disabled button, to show that it refuses by itself
    // and says why.
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::NoSpaceGroup);
}

// One step is 0.002: Alt+Up goes from 5.4309 to 5.4329, and Alt+Left returns to the cell as it was
// before stepping, ESD included. A longer edge moves the lines to lower angles, so the first line
// tells the direction of the step.
TEST_F(StructureWindow, AltArrowsStepTheCellAndRestoreIt)
{
    CurrentStructure = Silicon();
    // All three edges get the ESD, as they are equal in a cubic cell.
    CurrentStructure.Cell.Esd[0] = CurrentStructure.Cell.Esd[1] = CurrentStructure.Cell.Esd[2] = 0.0002F;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    const float first = StructurePattern.Lines[1].TwoTheta;
    // The lock must be open here, or finding it closed after the step would say nothing about the
    // step.
    ASSERT_FALSE(StructureLocked);
    Press("txtABC(0)", "Alt+Up");
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4329F);
    EXPECT_LT(StructurePattern.Lines[1].TwoTheta, first) << "recalculated at once";
    EXPECT_TRUE(StructureLocked) << "a stepped cell is an edit that another structure may not replace unasked";
    EXPECT_EQ(CurrentStructure.Cell.Esd[0], 0) << "a stepped edge has no ESD";
    Press("txtABC(0)", "Alt+Left");
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4309F);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Esd[0], 0.0002F) << "the edge as shown has its ESD again";
    EXPECT_FLOAT_EQ(StructurePattern.Lines[1].TwoTheta, first);

    // The wheel with a modifier steps the focused field; without one it steps nothing.
    QWidget& edge = Find("txtABC(0)");
    // Sends one wheel event to the middle of the edge box. A delta of 120 is one notch of a common
    // wheel, and the modifier travels in the event itself, so no key has to be held.
    const auto turn = [&edge](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(edge.width() / 2.0, edge.height() / 2.0);
        QWheelEvent wheel(at, edge.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&edge, &wheel);
        Settle();
    };
    turn(-120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4289F);
    EXPECT_GT(StructurePattern.Lines[1].TwoTheta, first);
    turn(120, Qt::NoModifier);
    // A step up would have brought back 5.4309.
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4289F);
}

// Alt+Left returns to a remembered cell. When the axes are permuted or the lattice is described by
// another cell, the remembered one has to change as well, or the step back would combine the old
// cell with the new atoms.
TEST_F(StructureWindow, AltLeftKeepsTheCellOfAnotherDescriptionOfTheStructure)
{
    SKIP_WITHOUT_SHARED_DATA();
    ShowWindow(WindowId::xTrace);
    ASSERT_TRUE(OpenStructureFile(WriteScratch("corundum.cif", BytesOf(SharedData("structures/corundum.cif"))), false));
    Click("CalcOK");
    // Compares angles as well as edges, since a cell remembered from the wrong description may
    // differ in either.
    const auto expectCell = [](const std::array<float, 3>& lengths, const std::array<float, 3>& angles,
                               const char* what) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[i], lengths[i]) << what << " edge " << i;
            EXPECT_FLOAT_EQ(CurrentStructure.Cell.Angles[i], angles[i]) << what << " angle " << i;
        }
    };
    // Permuted axes: the cell that steps return to is the permuted one, which fits the permuted atoms.
    Click("DoSwap");
    Choose("optSwap(1)"); // abc -> bca
    // A copy, because the steps below alter the structure's own cell.
    const CellRec permuted = CurrentStructure.Cell;
    // Turning the hexagonal a, a, c into a, c, a makes b differ from a. Without this the test
    // could pass with no permutation done.
    ASSERT_NE(permuted.Lengths[1], permuted.Lengths[0]);
    Press("txtABC(0)", "Alt+Up");
    EXPECT_NE(CurrentStructure.Cell.Lengths[0], permuted.Lengths[0]);
    Press("txtABC(0)", "Alt+Left");
    expectCell(permuted.Lengths, permuted.Angles, "permuted");
    Click("DoSwap");
    Choose("optSwap(2)"); // back to abc

    // The rhombohedral cell of the lattice.
    User().Answers = {Answer::Ok}; // the anisotropic U become B
    Click("HRCell");
    Choose("optCell(0)");
    const CellRec rhombohedral = CurrentStructure.Cell;
    // The hexagonal cell has 90 here, so another value shows that the conversion took place.
    ASSERT_NE(rhombohedral.Angles[0], 90);
    Click("CalcOK");
    Press("txtABC(0)", "Alt+Up");
    EXPECT_NE(CurrentStructure.Cell.Lengths[0], rhombohedral.Lengths[0]);
    Press("txtABC(0)", "Alt+Left");
    expectCell(rhombohedral.Lengths, rhombohedral.Angles, "rhombohedral");
}

// Text with an ESD in brackets gives the number before the bracket. Taking the constants locks the
// structure, which is why the later attempts each need a waiting reply.
TEST_F(StructureWindow, TakesTheLatticeConstantsFromTheClipboard)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    QApplication::clipboard()->setText("a = 5.7001(3)");
    RightClick("TakeOK");
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.7001F);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[2], 5.7001F) << "cubic: c follows a";
    EXPECT_TRUE(StructureLocked);
    User().Answers = {Answer::Ok};
    QApplication::clipboard()->setText("no cell here");
    RightClick("TakeOK");
    EXPECT_EQ(User().LastMessage(), "Current Structure to be Erased - Proceed?") << "the lock asks first";
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.7001F) << "a text without constants changes nothing";

    // b(i,j) that are to follow the cell go with 1/a^2 of the cell taken.
    CurrentStructure.Header.ThermalKind = ThermalKind::Beta;
    CurrentStructure.Header.UpdateBetas = true;
    CurrentStructure.Atoms[1].Aniso = {0.004F, 0.004F, 0.004F, 0, 0, 0};
    QApplication::clipboard()->setText("a=11.4002");
    User().Answers = {Answer::Ok};
    RightClick("TakeOK");
    // The value below is right for a doubled edge alone: 0.004 times (5.7001/11.4002) squared is
    // 0.001.
    ASSERT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 11.4002F);
    EXPECT_NEAR(CurrentStructure.Atoms[1].Aniso[0], 0.001F, 1e-6);
    EXPECT_EQ(CurrentStructure.Atoms[2].Aniso[0], 0) << "an isotropic atom stays so";
}

// In a cubic cell a single ESD is typed, for a; the one of c copies it and the one of the volume
// is derived from it. Clearing therefore has to empty them together.
TEST_F(StructureWindow, TheCellEsdsFollowTheCrystalSystemAndClearTogether)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_TRUE(IsEnabled("Centric")) << "Fm-3m is centrosymmetric";
    EXPECT_EQ(TextOf("AllESD(0)"), "(esd)");
    // Nothing to clear yet; the button is clicked further down, once an ESD has been entered.
    EXPECT_FALSE(IsEnabled("NoESD"));
    EXPECT_FALSE(IsEnabled("AllESD(1)")) << "the cubic b follows a";
    Type("AllESD(0)", "0.0002");
    Settle();
    EXPECT_EQ(CurrentStructure.Cell.Esd[2], 0.0002F);
    EXPECT_EQ(TextOf("AllESD(2)"), "0.0002");
    EXPECT_NE(TextOf("AllESD(6)"), "(esd)") << "the volume has an ESD now";
    Shoot("xTrace-esd");
    Click("NoESD");
    Settle();
    EXPECT_EQ(CurrentStructure.Cell.Esd[0], 0);
    EXPECT_EQ(TextOf("AllESD(0)"), "(esd)");
    EXPECT_EQ(TextOf("AllESD(6)"), "(esd)");
    // A value that is not taken stores 0, and the box left shows it so.
    for (const char* refused : {"0.15", "abc"}) {
        Type("AllESD(0)", refused);
        EXPECT_EQ(CurrentStructure.Cell.Esd[0], 0) << refused;
        EXPECT_EQ(TextOf("AllESD(0)"), "(esd)") << refused;
    }
}

TEST_F(StructureWindow, TheAxisMenuPutsASupercellInPlaceOfTheStructure)
{
    CurrentStructure = RockSalt();
    ShowStructureTab(0);
    // The text is the reply to the question for the size of the supercell. A zero in one direction
    // is refused and leaves the two atoms as they were.
    User().Texts = {"2x1x0"};
    Click("DoSwap");
    Choose("optSwap(0)");
    EXPECT_EQ(User().LastStatus(), "Invalid Units (Max 99 in One Dimension)");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2) << "nothing changes";

    User().Texts = {"2x1x1"};
    Click("DoSwap");
    Choose("optSwap(0)");
    // The two atoms of rock salt stand for eight in the cell, and two cells hold 16. In entry 1,
    // without symmetry, each of them has to be listed.
    EXPECT_EQ(CurrentStructure.AtomCount(), 16) << "the eight atoms of the cell, twice";
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 1);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 2 * RockSalt().Cell.Lengths[0]);
    EXPECT_TRUE(CurrentStructure.Notes.contains("<2x1x1> Supercell of <")) << CurrentStructure.Notes.toStdString();

    CurrentStructure.Atoms.Clear();
    // The atoms were changed behind the window's back, so it has to be told before its menu is
    // opened.
    StructureChanged(CurrentStructure);
    Click("DoSwap");
    EXPECT_FALSE(Find<QAction>("optSwap(0)").isEnabled()) << "no atoms, no supercell";

    CurrentStructure = Structure{};
    // With an atom present, the missing group is the one reason left for the disabled entry.
    CurrentStructure.Atoms.Add();
    StructureChanged(CurrentStructure);
    Click("DoSwap");
    EXPECT_FALSE(Find<QAction>("optSwap(0)").isEnabled()) << "no space group to place the atoms of the larger cell";
}

// Spaces in the symbol do not matter, and an unknown symbol is reported while the group before it
// stays.
TEST_F(StructureWindow, ARightClickOnTheSpaceGroupButtonTakesTheSymbolOnTheClipboard)
{
    const auto paste = [](const QString& symbol) {
        QGuiApplication::clipboard()->setText(symbol);
        RightClick("SGPick");
        Settle();
    };
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Settle();
    paste("P 42/m n m");
    EXPECT_EQ(SpaceGroupName(false, CurrentStructure.Cell.SpaceGroup), "P42/mnm (136)");
    paste("Q 9 9 9");
    EXPECT_EQ(User().LastStatus(), "Unknown Space Group [Q 9 9 9]");
    EXPECT_EQ(SpaceGroupName(false, CurrentStructure.Cell.SpaceGroup), "P42/mnm (136)");

    // A rhombohedral group beside a hexagonal cell is taken on hexagonal axes, and the cell stays.
    CurrentStructure = Corundum();
    // Assigning the global does not reach the window by itself; the notice makes it take up
    // corundum before the symbol is pasted.
    Notify(Changed::Structure);
    Settle();
    paste("R -3 c");
    EXPECT_EQ(SpaceGroupName(true, CurrentStructure.Cell.SpaceGroup), "R-3c (167) <hex. obverse>");
    EXPECT_EQ(CurrentStructure.Cell.Angles[2], 120);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[2], 12.991F);
}

// The one box serves whichever value is selected in the list: columns 5 to 7 lead to the three
// parts of XyzEsd, so column 6 edits XyzEsd[1], and column 8 leads to BisoEsd.
TEST_F(StructureWindow, TheEsdBoxHoldsTheUncertaintyOfTheSelectedValue)
{
    CurrentStructure = Halite();
    CurrentStructure.Atoms[2].XyzEsd = {0.0002F, 0, 0};
    ShowStructureTab(1);
    auto& view = Find<TableView>("AtomList");
    const auto select = [&view](int row, int column) {
        // An item view receives its mouse events on the viewport, and visualRect gives its cells
        // in the same coordinates.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.model()->index(row - 1, column)).center());
        Settle();
    };
    select(2, 1);
    EXPECT_FALSE(IsEnabled("txtESD")) << "a label has no ESD";
    select(2, 5);
    EXPECT_TRUE(IsEnabled("txtESD"));
    EXPECT_EQ(TextOf("txtESD"), "0.0002");
    select(2, 6);
    EXPECT_EQ(TextOf("txtESD"), "(esd)");
    Type("txtESD", "0.0003");
    Settle();
    EXPECT_EQ(CurrentStructure.Atoms[2].XyzEsd[1], 0.0003F);
    select(2, 8);
    Type("txtESD", "0.05");
    Settle();
    EXPECT_EQ(CurrentStructure.Atoms[2].BisoEsd, 0.05F);
}

} // namespace
} // namespace kelo

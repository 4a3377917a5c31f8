/*
 * Tests the clone window, which keeps a copy of the structure, its calculated lists and its bonds
 * as they were when it opened. The tests clone CurrentStructure, change either the global or the
 * clone, and check that the other side stays as it was unless a button carries the change over.
 * The structure window and its clones use the same object names, so a test with several windows
 * open reads a particular one through findChild on that window.
 */
#include "engine/core/windows.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "structurewindowtest.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using StructureClone = StructureWindow;

/// Opens a clone of the current structure from the structure window; the newest window is then the clone.
Window& OpenCloneWindow()
{
    ShowWindow(WindowId::xTrace);
    Click("NewCSD(0)");
    Window* clone = OpenWindows().back();
    // The SpotOK button serves as the sign that the newest window is a clone and not the structure
    // window.
    EXPECT_EQ(clone->findChild<QWidget*>("SpotOK") != nullptr, true);
    return *clone;
}

// Gives the titles in tab order, with the ampersands of their shortcuts. The window must contain a
// tab widget named Tabs.
QStringList TabTitles(const Window& window)
{
    const auto* tabs = window.findChild<QTabWidget*>("Tabs");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Compares a fresh clone with the structure it was made from, then opens a second one after a
// change to show that the first is not updated.
TEST_F(StructureClone, ShowsWhatTheStructureWindowShowsOnItsTabs)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.IcsdCode = 1234;
    CurrentStructure.Reference = "A journal";
    CurrentStructure.Cell.Esd[0] = 0.0002F;
    // The fields above were set directly in the global, so the change is announced before the
    // clone is made.
    StructureChanged(CurrentStructure);
    Window& clone = OpenCloneWindow();
    EXPECT_EQ(TabTitles(clone), (QStringList{"&Phase", "&Atoms"})) << "nothing calculated";
    EXPECT_EQ(clone.findChild<QTabWidget*>("Tabs")->currentIndex(), 1);
    Press("AtomList", "Ctrl+Tab");
    EXPECT_EQ(clone.findChild<QTabWidget*>("Tabs")->currentIndex(), 0) << "after the last tab the first";
    EXPECT_EQ(clone.windowTitle(), "Crystal Structure [FIZ#1234]");
    EXPECT_EQ(TextOf("txtName"), "Halite");
    EXPECT_EQ(TextOf("txtABC(0)"), "5.6402");
    EXPECT_FALSE(IsEnabled("txtABC(1)")) << "a cubic cell has one edge";
    EXPECT_EQ(TextOf("txtESD(0)"), "0.0002");
    EXPECT_EQ(TextOf("txtESD(1)"), "(esd)");
    EXPECT_EQ(TextOf("txtPSL"), "cF8");
    // The clone gives the volume with two decimals, while the structure window shows 179.4 for the
    // same cell.
    EXPECT_EQ(TextOf("txtVol"), "179.43");
    EXPECT_EQ(Find<QPlainTextEdit>("txtHome").toPlainText(), "A journal");
    EXPECT_TRUE(IsEnabled("Centric"));
    auto& group = Find<QComboBox>("gList");
    EXPECT_TRUE(group.currentText().startsWith("Fm-3m"));
    EXPECT_EQ(group.itemText(0), "01:  x,  y,  z  | -x, -y, -z") << "the operators";
    EXPECT_TRUE(group.itemText(1).startsWith("02: "));
    // The general site of Fm-3m has 48 point operations times 4 lattice points, which makes the
    // 192.
    EXPECT_EQ(TextOf("TabBox(2)"), "2 Asymmetry Atoms in Unit Cell: General Site Multiplicity [M] = 192");
    EXPECT_EQ(Find("SwapOK").toolTip(), "Cell Transformation");
    EXPECT_EQ(Find("SpotOK").toolTip(), "Highlight Atomic Parameters of Different Values");
    EXPECT_EQ(Find("FlipWW").toolTip(), "Snap Dialog Width to the Content of Current Tab");
    EXPECT_EQ(Find("ExitOK").toolTip(), "Close This Dialog");
    clone.findChild<QTabWidget*>("Tabs")->setCurrentIndex(0);
    Shoot("xAtoms-phase");

    CurrentStructure.Name = "Changed";
    Window& second = OpenCloneWindow();
    EXPECT_NE(&second, &clone);
    EXPECT_EQ(TextOf("txtName"), "Changed") << "each clone is taken when it opens";
    // Both clones have a label of this name, so the first is asked through its own window.
    EXPECT_EQ(clone.findChild<QLabel*>("txtName")->text(), "Halite");
}

// A clone made after a calculation gets three more tabs, and their lists must outlast later
// calculations in the structure window.
TEST_F(StructureClone, KeepsTheCalculatedListsAndBonds)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    CalculateBonds();
    ASSERT_GT(BondDistances().RowCount(), 0);
    Window& clone = OpenCloneWindow();
    EXPECT_EQ(TabTitles(clone), (QStringList{"&Phase", "&Atoms", "&Reflections", "&Lines", "&Bonds"}));
    EXPECT_EQ(Find<TableView>("qList").Shown().RowCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(Find<TableView>("dList").Shown().RowCount(), BondDistances().RowCount());
    const QString bondsHead = clone.findChild<QLabel*>("TabBox(5)")->text();
    EXPECT_EQ(bondsHead, FindWindow(WindowId::xTrace)->findChild<QLabel*>("TabBox(5)")->text());
    EXPECT_TRUE(bondsHead.startsWith(QString::number(CurrentStructure.Header.BondCount) + " ")) << "with the count";
    // The count is kept as a number, because StructurePattern is replaced by the calculation at
    // the end.
    const int lines = StructurePattern.Lines.Count();
    // A range and cut-off typed since the calculation: the clone's lists keep the head lines of the structure
    // window, those of the calculation that gave them.
    const auto heads = [](const Window& window) {
        return QStringList{window.findChild<QLabel*>("TabBox(3)")->text(),
                           window.findChild<QLabel*>("TabBox(4)")->text()};
    };
    const QStringList calculated = heads(*FindWindow(WindowId::xTrace));
    // Range and cut-off change without a new calculation. Head lines built from the current header
    // would now differ from those of the lists they stand above.
    CurrentStructure.Header.TwoThetaTo -= 30;
    CurrentStructure.Header.MinIntensity = 7;
    EXPECT_EQ(heads(OpenCloneWindow()), calculated);
    // A larger cell and a shorter range change the pattern, so the first clone can be checked
    // against the count taken before.
    CurrentStructure.Cell.Lengths = {6, 6, 6};
    Click("CalcOK"); // in the structure window, which has a button of that name too
    EXPECT_EQ(clone.findChild<TableView*>("qList")->Shown().RowCount(), lines) << "the clone keeps its own";
}

// FlipWW switches between a width fitted to the current tab and the plain one, so the state after
// a click depends on how many came before.
TEST_F(StructureClone, SnapsItsWidthToTheTabAndBack)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    Window& clone = OpenCloneWindow();
    clone.findChild<QTabWidget*>("Tabs")->setCurrentIndex(2);
    Settle();
    auto& reflections = Find<TableView>("pList");
    Click("FlipWW");
    const int snapped = clone.width();
    if (snapped > clone.minimumSizeHint().width())
        EXPECT_EQ(reflections.width(), reflections.WidthOfColumns()) << "as wide as its columns";
    else // as under a large font, where the window's buttons need more room than the columns
        EXPECT_GE(reflections.width(), reflections.WidthOfColumns()) << "or as narrow as the window goes";
    Click("FlipWW");
    // The plain width is 442, or the least the window allows where that is more.
    EXPECT_EQ(clone.width(), std::max(442, clone.minimumSizeHint().width())) << "and back";
    Click("FlipWW");
    EXPECT_EQ(clone.width(), snapped);

    const QRect screen = clone.screen()->availableGeometry();
    // Leaves about 100 pixels of the window on the screen, so that it would stretch past the right
    // edge unless it is moved when it is snapped.
    clone.move(screen.right() - 100, clone.y());
    Click("FlipWW"); // back to the plain width
    Click("FlipWW");
    if (clone.width() < screen.width())
        EXPECT_LE(clone.x() + clone.width(), screen.right()) << "moved left to stay on the screen";
    else // a screen narrower than the window, as at a large scale
        EXPECT_EQ(clone.x(), screen.left()) << "moved as far left as the screen goes";

    Click("FlipWH");
    EXPECT_FALSE(clone.findChild<QTabWidget*>("Tabs")->isVisible()) << "rolled up to its buttons";
    Click("FlipWH");
    EXPECT_TRUE(clone.findChild<QTabWidget*>("Tabs")->isVisible());
}

// All edges, angles and coordinates differ, so a wrong order shows at once. Under abc -> bca the
// edges 3, 4, 5 become 4, 5, 3, the angles 80, 85, 95 become 85, 95, 80, and the position turns in
// the same way.
TEST_F(StructureClone, PermutesItsOwnAxesAndShowsItsNewCell)
{
    CurrentStructure = MakeStructure("P-1 (2)", {3, 4, 5, 80, 85, 95}, {{"Na", {0.11F, 0.22F, 0.33F}}});
    OpenCloneWindow();
    const Structure before = CurrentStructure;
    Click("SwapOK");
    Choose("optSwap(1)"); // abc -> bca
    EXPECT_EQ(QStringList({TextOf("txtABC(0)"), TextOf("txtABC(1)"), TextOf("txtABC(2)")}),
              QStringList({"4.0", "5.0", "3.0"}));
    EXPECT_EQ(QStringList({TextOf("txtABG(0)"), TextOf("txtABG(1)"), TextOf("txtABG(2)")}),
              QStringList({"85.0", "95.0", "80.0"}));
    const Table& atoms = Find<TableView>("AtomList").Shown();
    // Columns 5 to 7 hold x, y and z; the texts are trimmed because blanks around the numbers are
    // of no interest here.
    EXPECT_EQ(QStringList(
                  {atoms.Row(1).Cells[5].trimmed(), atoms.Row(1).Cells[6].trimmed(), atoms.Row(1).Cells[7].trimmed()}),
              QStringList({"0.22", "0.33", "0.11"}));
    EXPECT_EQ(CurrentStructure, before) << "only the clone turns";
    Click("SwapOK");
    // The permutation cab undoes bca: 4, 5, 3 becomes 3, 4, 5 again.
    Choose("optSwap(2)"); // abc -> cab, back
    EXPECT_EQ(TextOf("txtABC(0)"), "3.0");
    EXPECT_EQ(TextOf("txtABG(2)"), "95.0");
}

// The symmetry operators in SymOps are global. A view of the clone needs those of the clone's
// structure, yet afterwards the ones loaded for the current structure must be in place.
TEST_F(StructureClone, ItsOwn3DViewLeavesTheStructureWindowAlone)
{
    CurrentStructure = Halite();
    LoadSymOps(CurrentStructure);
    OpenCloneWindow();
    // The current structure is replaced after the cloning, so that operators of halite left loaded
    // by the view would show as a changed Entry.
    CurrentStructure = Silicon();
    LoadSymOps(CurrentStructure);
    const Structure before = CurrentStructure;
    const int entry = SymOps.Entry;
    const size_t windows = OpenWindows().size();
    Click("View3D");
    EXPECT_EQ(OpenWindows().size(), windows + 1) << "a view of the clone";
    EXPECT_EQ(CurrentStructure, before);
    EXPECT_EQ(SymOps.Entry, entry);
}

// SpotOK compares the clone with the current structure and colours what differs. The test changes
// the coordinate, then element and cell, then the group, putting earlier changes back so that each
// comparison has its own cause.
TEST_F(StructureWindow, TheCloneMarksWhatChanged)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[2].Xyz = {0.3F, 0.3F, 0.3F};
    ShowWindow(WindowId::xTrace);
    Click("NewCSD(0)");
    // A shift of 0.002 in one coordinate is enough to be marked, and it must mark that one cell of
    // the table and no other.
    CurrentStructure.Atoms[2].Xyz[0] += 0.002F;
    Click("SpotOK");
    const Table& shown = Find<TableView>("AtomList").Shown();
    int marked = 0;
    for (const TableRow& row : shown.Rows)
        marked += int(row.CellColors.size());
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(shown.Row(2).CellColors.contains(5)) << "x of the second atom";
    const auto textColor = [](const QString& name) { return Find<QLabel>(name).palette().color(QPalette::WindowText); };
    // Taken while both cells are still the same, as the colour to compare with once they differ.
    const QColor plain = textColor("txtABC(0)");
    Shoot("xAtoms");

    // Potassium for sodium in a larger cell is no copy: the element and the cell are marked.
    const Structure salt = CurrentStructure;
    CurrentStructure.Atoms[1].AtomicNumber = 19;
    CurrentStructure.Cell.Lengths = {6.2931F, 6.2931F, 6.2931F};
    CurrentStructure.Atoms[2].Xyz[0] = 0.3F;
    Click("SpotOK");
    EXPECT_TRUE(Find<TableView>("AtomList").Shown().Row(1).CellColors.contains(2)) << "the element of the first atom";
    EXPECT_NE(textColor("txtABC(0)"), plain);
    EXPECT_NE(User().LastStatus(), "Structures appear identical!");
    // In another space group the same atoms and cell are no copy either.
    const QColor plainGroup = Find<QComboBox>("gList").palette().color(QPalette::Text);
    CurrentStructure = salt;
    // The copy brought back the shifted x; setting 0.3 again leaves the space group as the
    // difference to be found.
    CurrentStructure.Atoms[2].Xyz[0] = 0.3F;
    CurrentStructure.Cell.SpaceGroup = FindSGRecord(MakeSGKey("Fm-3"), 0);
    // Entry 0 stands for no group, so a failed search would compare with something other than
    // Fm-3.
    ASSERT_GT(CurrentStructure.Cell.SpaceGroup, 0);
    Click("SpotOK");
    EXPECT_NE(User().LastStatus(), "Structures appear identical!");
    EXPECT_NE(Find<QComboBox>("gList").palette().color(QPalette::Text), plainGroup);
    // Puts x at 0.302 once more, so that finding 0.3 after CopyOK shows that the clone's structure
    // was written back.
    CurrentStructure = salt;
    Click("CopyOK");
    EXPECT_EQ(CurrentStructure.Atoms[2].Xyz[0], 0.3F) << "the clone is the structure again";
}

} // namespace
} // namespace kelo

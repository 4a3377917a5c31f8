/*
 * Drives the atom list of the xTrace window and the dialogs behind it: pasting, transforming
 * coordinates, scattering curves, the site menu, stepping, rounding, merging and the temperature
 * factors. A test fills the global CurrentStructure, opens the window, acts on widgets by their
 * object names, and then checks the structure as well as what the lists show. A modal dialog gets
 * its actions through InNextDialog before the click that opens it, and Settle lets the window
 * catch up before its lists are read. Atoms and the driver's rows count from 1, while the rows of
 * a Qt model count from 0, hence the many row - 1. StructSettings, ScatFactorTable and the
 * clipboard are shared, so the tests set what they depend on.
 */
#include "engine/core/commands/fitting.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/model/reflections.h"
#include "engine/structures/atomcolumns.h"
#include "engine/structures/atompaste.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"
#include "platform/files.h"
#include "structurewindowtest.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

// A full structure takes no further atom.
TEST_F(StructureWindow, NoAtomIsAddedToAFullStructure)
{
    CurrentStructure = RockSalt();
    // The loop stops one atom short of the limit, so that the last free place is filled by the
    // Append button and the window itself has to notice that the list is full.
    while (CurrentStructure.AtomCount() < MaxAtoms - 1)
        ASSERT_TRUE(AddAtom(CurrentStructure));
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Click("Append");
    EXPECT_EQ(CurrentStructure.AtomCount(), MaxAtoms);
    EXPECT_FALSE(IsEnabled("Append"));
    EXPECT_FALSE(IsEnabled("AddOne"));
}

TEST_F(StructureWindow, RemovingTheLastAtomsEmptiesTheLists)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    // The pattern and the bond list are calculated first, because lists that were empty from the
    // start would pass the checks at the end without proving anything.
    Click("CalcOK");
    Click("BondOK");
    ASSERT_FALSE(StructurePattern.Reflections.Empty());
    ASSERT_GT(Find<TableView>("dList").Shown().RowCount(), 0);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    auto& grid = Find<TableView>("AtomList");
    grid.selectAll();
    Click("Remove");
    Settle();
    EXPECT_EQ(CurrentStructure.AtomCount(), 0);
    EXPECT_TRUE(StructurePattern.Reflections.Empty());
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 0);
    EXPECT_EQ(Find<TableView>("qList").Shown().RowCount(), 0);
    EXPECT_EQ(Find<TableView>("dList").Shown().RowCount(), 0);
}

TEST_F(StructureWindow, ANewDefaultBReachesTheAtomsThatTakeTheDefault)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.DefaultB = 0.5F;
    // Every atom starts on the default B with BisoGiven off, and then atom 2 gets a value of its
    // own. BisoGiven, not the number, decides whether a new default replaces an atom's B.
    for (AtomRec& atom : CurrentStructure.Atoms.Items()) {
        atom.Biso = 0.5F;
        atom.BisoGiven = false;
    }
    CurrentStructure.Atoms[2].Biso = 1.2F;
    CurrentStructure.Atoms[2].BisoGiven = true;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Type("txtDTF", "2.5");
    EXPECT_EQ(CurrentStructure.Header.DefaultB, 2.5F);
    EXPECT_EQ(CurrentStructure.Atoms[1].Biso, 2.5F);
    EXPECT_EQ(CurrentStructure.Atoms[2].Biso, 1.2F) << "a B of its own stays";
    // The star marks a B taken from the default. QStringList::value gives an empty string for a
    // missing column, so a shorter row fails the comparison instead of reading out of range.
    EXPECT_EQ(Find<TableView>("AtomList").Shown().Row(1).Cells.value(8).trimmed(), "2.5*");
    // So does the default that "Reset Parameters to Defaults" brings back.
    Click("InitOK");
    EXPECT_EQ(CurrentStructure.Header.DefaultB, 0.5F);
    EXPECT_EQ(CurrentStructure.Atoms[1].Biso, 0.5F);
    EXPECT_EQ(CurrentStructure.Atoms[2].Biso, 1.2F);
}

TEST_F(StructureWindow, TheOverallTemperatureSwitchStandsBesideItsField)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    QWidget& check = Find("OTCheck");
    QWidget& field = Find("txtISB");
    // The two widgets may have different parents, so both rectangles are brought into the
    // coordinates of the window before they are compared.
    const QRect c(check.mapTo(check.window(), QPoint()), check.size());
    const QRect f(field.mapTo(field.window(), QPoint()), field.size());
    EXPECT_LT(std::abs(f.left() - c.right()), 20) << "the caption ends where the field begins";
    EXPECT_LT(std::abs(f.center().y() - c.center().y()), c.height());

    // The default B has its caption before it, on its line.
    QWidget& defaultB = Find("txtDTF");
    const QRect d(defaultB.mapTo(defaultB.window(), QPoint()), defaultB.size());
    const QList<QLabel*> labels = defaultB.window()->findChildren<QLabel*>();
    // The caption is looked up by its text and place: it has to be visible, end at most 19 pixels
    // before the field, and have its center less than one field height from the field's.
    const auto caption = std::ranges::find_if(labels, [&](const QLabel* label) {
        const QRect l(label->mapTo(label->window(), QPoint()), label->size());
        return label->isVisible() && label->text() == QString(Str::DefaultBTip) && l.right() <= d.left() &&
               d.left() - l.right() < 20 && std::abs(l.center().y() - d.center().y()) < d.height();
    });
    EXPECT_NE(caption, labels.end());
}

TEST_F(StructureWindow, PastesAnAtomList)
{
    CurrentStructure = RockSalt();
    // Orientation and scale are set to values that differ from their defaults, so that the end of
    // the test can tell whether the paste reset them.
    CurrentStructure.Header.OrientationCorr = true;
    CurrentStructure.Header.OrientVector1 = {0, 0, 1};
    CurrentStructure.Header.ScaleFactor = 2;
    StructSettings.CountColumns = true;
    StructSettings.PasteColumns = ResetPasteColumns(true);
    // Fields 3 to 5 are x, y and z. With counted items the first number is the item's place, so
    // they become items 2, 3 and 4 behind the ID, and the width is left at 0.
    for (int field = 3; field <= 5; ++field)
        StructSettings.PasteColumns[field] = {field - 1, 0};
    // Text of 80 characters or less is no atom list; the blanks at the line ends count.
    const QString blanks(37, u' ');
    // The first atom has 22 characters and 37 blanks, which is 59; two line ends make 63, the
    // second atom's 15 make 78 and the last line end makes 80. That is the longest text still
    // refused.
    QApplication::clipboard()->setText("O1 0.2345(12) 0.5 0.25" + blanks + "\r\n\r\nSi1 0.1 0.2 0.3\r\n");
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    EXPECT_FALSE(IsEnabled("Paste"));
    // One more blank makes 81 characters, the shortest text that enables Paste.
    QApplication::clipboard()->setText("O1 0.2345(12) 0.5 0.25" + blanks + " \r\n\r\nSi1 0.1 0.2 0.3\r\n");
    Settle();
    ASSERT_TRUE(IsEnabled("Paste"));
    InNextDialog([] {
        Shoot("xPaste");
        EXPECT_EQ(TextOf("txtNum(1)"), "---") << "no width for counted items";
        // The ruler marks where the field chosen lies in the first line.
        const auto marked = [] {
            // The ruler is the text cursor's selection, given as start and end offsets with the
            // end excluded: 0 to 2 covers "O1" and 3 to 13 covers the ten characters of
            // "0.2345(12)".
            const QTextCursor cursor = Find<QPlainTextEdit>("txtDat").textCursor();
            return std::pair{cursor.selectionStart(), cursor.selectionEnd()};
        };
        EXPECT_EQ(marked(), (std::pair{0, 2}));
        Pick("cList", " x");
        EXPECT_EQ(marked(), (std::pair{3, 13}));
        EXPECT_EQ(TextOf("txtNum(0)"), "2");
        Pick("cList", "ID");
        Click("ReadOK");
        Click("QuitOK");
    });
    Click("Paste");
    ASSERT_EQ(CurrentStructure.AtomCount(), 3) << "the blank line is an empty atom";
    EXPECT_EQ(CurrentStructure.Atoms[1].Label, "O1");
    EXPECT_EQ(CurrentStructure.Atoms[1].AtomicNumber, 8);
    // The 12 in brackets counts in the last decimals of 0.2345, so the deviation is 0.0012.
    EXPECT_NEAR(CurrentStructure.Atoms[1].XyzEsd[0], 0.0012, 1e-6);
    EXPECT_EQ(CurrentStructure.Atoms[2].Label.trimmed(), "");
    EXPECT_EQ(CurrentStructure.Atoms[2].AtomicNumber, 0);
    EXPECT_EQ(CurrentStructure.Atoms[3].AtomicNumber, 14);
    // The pasted text gives no multiplicity, so a value above zero shows that the sites were
    // worked out after the paste.
    EXPECT_GT(CurrentStructure.Atoms[3].Multiplicity, 0);
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.6402F) << "the cell stays";
    EXPECT_FALSE(CurrentStructure.Header.OrientationCorr) << "the texture of the atoms replaced goes";
    EXPECT_EQ(CurrentStructure.Header.OrientVector1, (std::array<int, 3>{}));
    EXPECT_EQ(CurrentStructure.Header.ScaleFactor, 1);
}

// Pasted atoms that hold more than their sites can are said as a read of them from a file says it: the sodium at the
// origin and one 0.1 angstrom beside it, which the group repeats six times around it, both full.
TEST_F(StructureWindow, PastedAtomsNearerThanSplitSitesThatHoldMoreThanASiteAreSaid)
{
    CurrentStructure = RockSalt();
    StructSettings.CountColumns = true;
    StructSettings.PasteColumns = ResetPasteColumns(true);
    for (int field = 3; field <= 5; ++field)
        StructSettings.PasteColumns[field] = {field - 1, 0};
    // The 80 blanks carry the text past the length at which Paste is enabled. On a cell edge of
    // 5.6402 the shift of 0.0177 is 0.0998 angstrom.
    QApplication::clipboard()->setText("Na1 0 0 0" + QString(80, u' ') + "\r\nNa2 0.0177 0 0\r\n");
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    InNextDialog([] {
        Click("ReadOK");
        Click("QuitOK");
    });
    // Earlier status lines are dropped, so the single match counted below belongs to this paste.
    User().Statuses.clear();
    Click("Paste");
    ASSERT_EQ(CurrentStructure.AtomCount(), 2);
    const QStringList said = User().Statuses.filter(QString::fromUtf8("Atoms Nearer Than 0.5 \u00C5"));
    ASSERT_EQ(said.size(), 1) << User().Statuses.join('\n').toStdString();
    // The 7.0 is the full sodium at the origin plus the six full ones that the group puts around
    // it. Both atoms carry the same sum, because they belong to the same crowd.
    EXPECT_TRUE(said[0].endsWith("Kept as Written [Na1: 7.0, Na2: 7.0]")) << said[0].toStdString();
    EXPECT_FALSE(CurrentStructure.Notes.contains("Nearer Than 0.5")) << "a note that no edit of the grid takes back";
}

// A list copied from a typeset table, with minus signs and no-break or thin spaces, shows and pastes as plain text: the
// ruler marks the second item as x, and the atom stands where the list puts it.
TEST_F(StructureWindow, PastesATypesetAtomList)
{
    CurrentStructure = RockSalt();
    StructSettings.CountColumns = true;
    StructSettings.PasteColumns = ResetPasteColumns(true);
    for (int field = 3; field <= 5; ++field)
        StructSettings.PasteColumns[field] = {field - 1, 0};
    // The text mixes a no-break space, a thin space, true minus signs and an en dash. The en dash
    // before 0.1 has to be read as a minus too, which the y of -0.1 below confirms.
    QApplication::clipboard()->setText(QString::fromUtf16(u"O2\u00a0\u22120.25\u2009\u20130.1 \u22120.3") +
                                       QString(70, u' ') +
                                       QString::fromUtf16(u"\r\nNa1\u00a00.5\u00a00.5\u00a00.5\r\n"));
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    InNextDialog([] {
        Shoot("xPaste-typeset");
        Pick("cList", " x");
        const QTextCursor marked = Find<QPlainTextEdit>("txtDat").textCursor();
        // Each typeset character is replaced by one plain character, so the offsets stay those of
        // the copied text: "O2" and a space take 0 to 2, and the five characters of "-0.25" take 3
        // to 7.
        EXPECT_EQ((std::pair{marked.selectionStart(), marked.selectionEnd()}), (std::pair{3, 8})) << "-0.25";
        Click("ReadOK");
        Click("QuitOK");
    });
    Click("Paste");
    ASSERT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_EQ(CurrentStructure.Atoms[1].Label, "O2");
    EXPECT_EQ(CurrentStructure.Atoms[1].Xyz, (std::array<float, 3>{-0.25F, -0.1F, -0.3F}));
    EXPECT_EQ(CurrentStructure.Atoms[2].AtomicNumber, 11);
    EXPECT_EQ(CurrentStructure.Atoms[2].Xyz, (std::array<float, 3>{0.5F, 0.5F, 0.5F}));
}

// Tabs force counted items: fixed columns kept from before are reset, and the ID is the first item.
TEST_F(StructureWindow, TabsInThePastedTextCountItems)
{
    CurrentStructure = RockSalt();
    QApplication::clipboard()->setText("O1\t0.1\t0.2\t0.3" + QString(70, u' ') + "\r\n");
    // The settings ask for fixed columns with the ID at column 3, which would miss "O1" at the
    // start of the line. The dialog has to overrule both because of the tabs.
    StructSettings.CountColumns = false;
    StructSettings.PasteColumns = ResetPasteColumns(false);
    StructSettings.PasteColumns[0] = {3, 2};
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    InNextDialog([] {
        EXPECT_TRUE(
            QApplication::activeModalWidget()->windowTitle().endsWith("[Tabs Detected in Text - Count Columns Only]"));
        // The choice of counted items is set and locked, and the ID is back at item 1 instead of
        // the kept 3.
        EXPECT_TRUE(Find<QAbstractButton>("Column").isChecked());
        EXPECT_FALSE(Find("Column").isEnabled());
        EXPECT_EQ(TextOf("txtNum(0)"), "1");
        Click("ReadOK");
        Click("QuitOK");
    });
    Click("Paste");
    ASSERT_EQ(CurrentStructure.AtomCount(), 1);
    EXPECT_EQ(CurrentStructure.Atoms[1].Label, "O1");
    EXPECT_EQ(CurrentStructure.Atoms[1].AtomicNumber, 8);
    EXPECT_TRUE(StructSettings.CountColumns) << "the mode kept when the window closes";
}

// A line whose ID columns hold nothing, such as a wrapped line of a paper, gives an atom of no element yet, which the
// user names in the grid as a new one: the paste is no fault.
TEST_F(StructureWindow, APastedLineWithoutItsIdGivesAnAtomToName)
{
    CurrentStructure = RockSalt();
    QApplication::clipboard()->setText("O1  0.1 0.2 0.3" + QString(70, u' ') + "\r\n    0.4 0.5 0.6\r\nO2  ?\r\n");
    StructSettings.CountColumns = false;
    StructSettings.PasteColumns = ResetPasteColumns(false);
    // Fixed columns are a start, counted from 1, and a width: the ID takes columns 1 to 3 and x
    // takes 5 to 7. The three lines give "O1", nothing and "O2" as the ID, and 0.1, 0.4 and "?" as
    // x.
    StructSettings.PasteColumns[0] = {1, 3};
    StructSettings.PasteColumns[3] = {5, 3};
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    InNextDialog([] {
        Click("ReadOK");
        Click("QuitOK");
    });
    Click("Paste");
    Settle();
    ASSERT_EQ(CurrentStructure.AtomCount(), 3);
    EXPECT_EQ(CurrentStructure.Atoms[1].AtomicNumber, 8);
    EXPECT_EQ(CurrentStructure.Atoms[2].Label.trimmed(), "");
    EXPECT_EQ(CurrentStructure.Atoms[2].AtomicNumber, 0);
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[0], 0.4F);
    // A coordinate that is no number stays as it was, and the status line says so.
    EXPECT_EQ(CurrentStructure.Atoms[3].Xyz[0], 0);
    EXPECT_TRUE(User().Statuses.contains(
        "1 Value(s) of the Atom List Are Not Numbers and Were Left as They Were (First: [?])"));
    // An error log that is still empty shows that neither the missing ID nor the unreadable number
    // was treated as a program error.
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

// The components typed, the coordinates that atom 2 gets and what the status line says; OK with an empty component
// closes the dialog as Cancel does and changes no atom; a transformation that cannot be applied says why.
TEST_F(StructureWindow, TransformsTheCoordinates)
{
    const struct {
        QString x, y, z;
        std::array<float, 3> xyz;
        QString status;
    } cases[] = {
        {"y", "x+1/2", "z", {0.2F, 0.6F, 0.3F}, ""},
        {"Y", "X+1/2", "Z", {0.2F, 0.6F, 0.3F}, ""}, // the matrix shown is the one applied, in either case
        {"y", "x", " ", {0.1F, 0.2F, 0.3F}, ""},
        {"x+y",
         "x+y",
         "z",
         {0.1F, 0.2F, 0.3F},
         "Transformation Not Applied: Its Matrix Has a Determinant of Zero and Would Put Atoms onto One Another"},
        {"y",
         "x",
         "z+0.5",
         {0.1F, 0.2F, 0.3F},
         "Transformation Not Applied: [z+0.5] Is Not an Operator Component such as x-y+1/2"},
    };
    // Each case starts from a new structure and a new window. With atom 2 at 0.1, 0.2, 0.3, the
    // components y, x+1/2, z give 0.2, 0.6, 0.3. For x+y, x+y, z two rows of the matrix are equal,
    // so its determinant is zero and the atom has to stay.
    for (const auto& c : cases) {
        CurrentStructure = RockSalt();
        CurrentStructure.Atoms[2].Xyz = {0.1F, 0.2F, 0.3F};
        ShowWindow(WindowId::xTrace);
        Find<QTabWidget>("Tabs").setCurrentIndex(1);
        InNextDialog([&c] {
            Type("txtXYZ(0)", c.x);
            Type("txtXYZ(1)", c.y);
            Type("txtXYZ(2)", c.z);
            // The matrix row is checked for both spellings of the component, but the picture is
            // taken for the lower-case one alone, so the second case does not repeat it.
            if (c.y.toLower() == "x+1/2") {
                EXPECT_EQ(TextOf("Labels(3)"), "( 1  0  0 ) + 1/2") << c.y.toStdString();
                if (c.y == "x+1/2")
                    Shoot("xTran");
            }
            Click("TranOK");
        });
        User().Statuses.clear();
        Click("NewXYZ");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[i], c.xyz[i]) << c.z.toStdString() << " " << i;
        // An empty status in a case means that the status line is not checked for it, not that it
        // has to be empty.
        if (!c.status.isEmpty()) {
            EXPECT_EQ(User().LastStatus(), c.status);
        }
        DiscardWindows();
    }
}

TEST_F(StructureWindow, AddsAScatteringCurve)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    // The count before the dialog opens also serves as the index of the curve that is added at the
    // end, which the last line uses to delete it.
    const int species = CountOf(ScatFactorTable);
    InNextDialog([] {
        Type("txtWho", "zz");
        Type("txtOXS", "2");
        Click("AddOne");
        Shoot("xNewSF");
        Click("QuitOK");
    });
    Click("NewSF");
    ASSERT_EQ(CountOf(ScatFactorTable), species + 1);
    // The symbol "zz" and the charge 2 are joined into one species name, with the case put right
    // and the sign written out.
    EXPECT_EQ(ScatFactorTable.back().Species, "Zz+2");
    EXPECT_TRUE(FileExists(ProgFileName("scf"))) << "saved when it closed";
    // The table outlives this test, so the curve is taken out again to leave it as it was found.
    ASSERT_TRUE(DeleteScatteringCurve(species, CurrentStructure));
}

// A new work empties the table until something needs it; the dialog reads it itself, and without the file it shows no
// entry and beeps at a ratio.
TEST_F(StructureWindow, CurveDialogReadsTheTableOrHasNone)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    const int species = CountOf(ScatFactorTable);
    // An empty table stands for the state after a new work. The dialog has to read the curves
    // itself, and the count noted before shows that it got all of them.
    ScatFactorTable = {};
    InNextDialog([species] {
        EXPECT_EQ(Find<QComboBox>("cList").count(), species);
        const float f0 = TextOf("txtNum(0)").toFloat();
        Type("txtOXS", QString::number(TextOf("txtOXS").toInt() + 1));
        Click("cRatio");
        // The scattering factor at zero angle is the number of electrons, so one more positive
        // charge lowers it by 1.
        EXPECT_NEAR(TextOf("txtNum(0)").toFloat(), f0 - 1, 1e-3);
        Click("QuitOK");
    });
    Click("NewSF");

    // A table of the user's own that cannot be read stands in front of the shipped one, which other tests read at
    // the same time.
    const QString file = ProgFileName("scf");
    {
        // The inner block closes the file when the QFile goes out of scope, so the text is fully
        // written before the program looks for its table.
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no table");
    }
    // This makes sure that the unreadable file is the one found; otherwise the dialog would read
    // the shipped table and the test would prove nothing.
    ASSERT_EQ(FindProgFile("scf"), file);
    ScatFactorTable = {};
    InNextDialog([] {
        EXPECT_EQ(Find<QComboBox>("cList").count(), 0);
        Type("txtWho", "Fe");
        Type("txtOXS", "3");
        Click("cRatio");
        EXPECT_EQ(TextOf("txtNum(0)"), "0.0") << "left as it was";
        Click("QuitOK");
    });
    Click("NewSF");
    // Removed so that later lookups find the shipped table again.
    QFile::remove(file);
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

/// Right-clicks a cell of the atom grid, which opens its menu.
void RightClickCell(int row, int column)
{
    auto& view = Find<TableView>("AtomList");
    // visualRect works in the coordinates of the viewport, which is why the click is sent there
    // and not to the view. The row counts from 1 and the column from 0.
    const QRect cell = view.visualRect(view.model()->index(row - 1, column));
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cell.center());
    Settle();
}

QAction& MenuAction(const QString& name)
{
    return Find<QAction>(name);
}

TEST_F(StructureWindow, TheSiteMenuPutsAnAtomOnAWyckoffPositionAndListsItsRelatedAtoms)
{
    CurrentStructure = RockSalt();
    // Three unequal coordinates away from any special value put the chlorine on a general
    // position, so that moving it to a special one changes something.
    CurrentStructure.Atoms[2].Xyz = {0.31F, 0.17F, 0.06F};
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    ClickRow("AtomList", 2);
    RightClickCell(2, 3);
    QAction& header = MenuAction("optSite(0)");
    EXPECT_EQ(header.text(), "Possible Sites:");
    EXPECT_FALSE(header.isEnabled());
    // Fm-3m: 4a, 4b, 8c, 24d, 24e, 32f ...; the sixth site is 32f (x,x,x).
    QAction& f = MenuAction("optSite(7)");
    // The header is item 0 and the sites start at item 2 behind a separator, so 4a is 2, 4b is 3
    // and 32f, the sixth, is 7. The twelve sites end at 13, and the related atoms follow a further
    // separator at 15.
    EXPECT_EQ(f.text(), "32&f  (x,x,x)");
    f.trigger();
    Settle();
    // The site x,x,x keeps the atom's x of 0.31 and sets y and z to it.
    EXPECT_EQ(CurrentStructure.Atoms[2].Xyz, (FracXyz{0.31F, 0.31F, 0.31F}));
    EXPECT_EQ(CurrentStructure.Atoms[2].Multiplicity, 32);
    EXPECT_TRUE(StructureLocked) << "an edit locks the structure against other windows";

    RightClickCell(2, 3);
    MenuAction("optSite(15)").trigger(); // "&Related Atoms", after the twelve sites and the separators
    Settle();
    auto& related = Find<TableView>("nList");
    ASSERT_TRUE(related.isVisible());
    // One row for each equivalent position, which matches the multiplicity of 32 that the atom has
    // just taken.
    ASSERT_EQ(related.Shown().RowCount(), 32);
    EXPECT_EQ(related.Shown().Columns[1].Caption, "Cl");
    EXPECT_EQ(related.Shown().Row(1).Cells[1], "0.31");
    // A click on the x column sorts by x, a second one the other way round.
    related.horizontalHeader()->sectionClicked(1);
    Settle();
    // A copy is taken, because the second click sorts the list again and changes what Shown
    // returns.
    const Table ascending = related.Shown();
    related.horizontalHeader()->sectionClicked(1);
    Settle();
    const Table descending = related.Shown();
    EXPECT_LE(ascending.Row(1).Cells[1].toFloat(), ascending.Row(32).Cells[1].toFloat());
    EXPECT_EQ(descending.Row(1).Cells, ascending.Row(32).Cells);
    Shoot("xTrace-related");
    QTest::mouseDClick(related.viewport(), Qt::LeftButton, {},
                       related.visualRect(related.model()->index(0, 0)).center());
    Settle();
    EXPECT_FALSE(related.isVisible()) << "a double click hides the list";
}

TEST_F(StructureWindow, SteppingACoordinateShowsTheAtomsDistancesUntilACellIsEntered)
{
    if (!HasSharedData())
        GTEST_SKIP() << "no shared data";
    // The structure is opened from a scratch copy, so the shared data stays untouched.
    ASSERT_TRUE(OpenStructureFile(WriteScratch("brucite.cif", BytesOf(SharedData("structures/brucite.cif"))), false));
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    ShowStructureTab(1);
    auto& grid = Find<TableView>("AtomList");
    // These helpers take rows from 1 and read the model's display text, so they check what the
    // user sees in the grid and not the numbers behind it.
    const auto cell = [&grid](int row, int column) { return grid.model()->index(row - 1, column).data().toString(); };
    const auto heading = [&grid] { return grid.model()->headerData(BisoColumn, Qt::Horizontal).toString(); };
    const auto enter = [&grid](int row, int column) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(row - 1, column)).center());
        Settle();
    };
    // The B as shown before any step is kept, to compare with once the column goes back to B's.
    const QString b = cell(2, BisoColumn);
    enter(2, FirstCoordinateColumn + 2); // z of the oxygen
    const float z = CurrentStructure.Atoms[2].Xyz[2];
    Press("AtomList", "Alt+Up");
    const float stepped = CurrentStructure.Atoms[2].Xyz[2];
    ASSERT_GT(stepped, z);
    // The distances borrow the Biso column, so its heading tells which of the two it shows at the
    // moment.
    EXPECT_EQ(heading(), " d(A)");
    Shoot("xTrace-distances");
    // Mg-O by hand: sqrt(a^2/3 + (z c)^2), the oxygen on the threefold axis above the magnesium at the origin.
    const double a = CurrentStructure.Cell.Lengths[0];
    const double zc = stepped * CurrentStructure.Cell.Lengths[2];
    EXPECT_NEAR(cell(1, BisoColumn).toDouble(), std::sqrt(a * a / 3 + zc * zc), 0.0006);
    // O-O across the layer, to the image at -z: sqrt(a^2/3 + (2 z c)^2).
    EXPECT_NEAR(cell(2, BisoColumn).toDouble(), std::sqrt(a * a / 3 + 4 * zc * zc), 0.0006);
    // The distances are those of the cell as it is: a cell edge typed while they stand moves them with it.
    ShowStructureTab(0);
    Type("txtABC(0)", "3.3");
    ShowStructureTab(1);
    EXPECT_EQ(heading(), " d(A)");
    // The new edge gives 3.3 squared over 3, which is 3.63, in place of the old in-plane part. The
    // height is reused because c has not changed.
    EXPECT_NEAR(cell(1, BisoColumn).toDouble(), std::sqrt(3.3 * 3.3 / 3 + zc * zc), 0.0006);

    // Entering any cell of the grid ends the display of distances, and the oxygen's B has to read
    // as it did before the step.
    enter(2, FirstCoordinateColumn);
    EXPECT_EQ(heading(), " Biso");
    EXPECT_EQ(cell(2, BisoColumn), b);
}

TEST_F(StructureWindow, ACellLeftAsItShowsKeepsTheValueThatItRounds)
{
    // 0.1666 is shown as 1/6, which read back would be 0.16667, and the occupancy has more digits
    // than a rounded text would keep. Writing an untouched cell back from its text would therefore
    // change the value, and the exact comparisons below would show it.
    CurrentStructure = MakeStructure("P1 (1)", {5, 6, 7, 90, 90, 90}, {{"O", {0.1666F, 0.2F, 0.3F}, 0.5F}});
    CurrentStructure.Atoms[1].Occupancy = 0.987654F;
    CurrentStructure.Header.ShowFractions = true;
    ShowWindow(WindowId::xTrace);
    ShowStructureTab(1);
    auto& grid = Find<TableView>("AtomList");
    const QModelIndex x = grid.model()->index(0, FirstCoordinateColumn);
    ASSERT_EQ(x.data().toString().trimmed(), "1/6");
    Shoot("xTrace-atoms-before-edit");
    // The editor opened on the cell and closed with its text as it stood.
    for (const int column : {FirstCoordinateColumn, OccupancyColumn}) {
        grid.setCurrentIndex(grid.model()->index(0, column));
        grid.edit(grid.currentIndex());
        Settle();
        // The editor that the view opens takes the focus, which is how the test gets hold of it.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    }
    EXPECT_EQ(CurrentStructure.Atoms[1].Xyz[0], 0.1666F);
    EXPECT_EQ(CurrentStructure.Atoms[1].Occupancy, 0.987654F);
    // An edit of another cell of the row leaves the coordinate as it was.
    grid.setCurrentIndex(grid.model()->index(0, FirstCoordinateColumn + 1));
    grid.edit(grid.currentIndex());
    Settle();
    // qobject_cast gives null when the focus is on something other than a line edit, so the
    // assertion stops the test before the pointer is used.
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    line->setText("0.25");
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[1], 0.25F);
    // Writing the row back as a whole would turn x into the rounded 1/6 here, although only y was
    // edited.
    EXPECT_EQ(CurrentStructure.Atoms[1].Xyz[0], 0.1666F);
    EXPECT_EQ(grid.model()->index(0, FirstCoordinateColumn + 1).data().toString().trimmed(), "1/4");
    Shoot("xTrace-atoms-after-edit");
}

TEST_F(StructureWindow, AnAtomSteppedOntoAnotherSiteTakesItsMultiplicity)
{
    // Copper on x,0,0 of Pm-3m, six in the cell, one step from the origin, where it is one.
    const float step = StructSettings.Steps[int(StepKind::Coordinate)];
    // The atom starts at exactly one step, so a single step down gives step - step, an exact zero
    // that can be compared without a tolerance.
    CurrentStructure = MakeStructure("Pm-3m (221)", {4, 4, 4, 90, 90, 90}, {{"Cu", {step, 0, 0}}});
    CurrentStructure.Atoms[1].AtomicNumber = 29;
    ASSERT_EQ(CurrentStructure.Atoms[1].Multiplicity, 6);
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    ShowStructureTab(1);
    auto& grid = Find<TableView>("AtomList");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(0, FirstCoordinateColumn)).center());
    Settle();
    Press("AtomList", "Alt+Down");
    ASSERT_EQ(CurrentStructure.Atoms[1].Xyz[0], 0);
    EXPECT_EQ(CurrentStructure.Atoms[1].Multiplicity, 1);
    // The grid has to show the new multiplicity too, not the 6 of the site that the atom has left.
    EXPECT_EQ(grid.model()->index(0, SiteColumn).data().toString(), "1");
}

TEST_F(StructureWindow, ADoubleClickOnTheSiteExcludesTheAtom)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    auto& view = Find<TableView>("AtomList");
    // Column 3 holds the site. The rectangle is measured once and serves for both double clicks:
    // the first excludes the atom and the second includes it again.
    const QRect cell = view.visualRect(view.model()->index(0, 3));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    EXPECT_TRUE(CurrentStructure.Atoms[1].Excluded);
    EXPECT_EQ(User().LastStatus(), "DblClick to Include in Calculation, Right-Click for Site Menu");
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    EXPECT_FALSE(CurrentStructure.Atoms[1].Excluded);
}

TEST_F(StructureWindow, CtrlWithADoubleClickRoundsAColumnAndTheRightButtonTakesItBack)
{
    // The x values have four decimals, so that rounding to three shows: 0.5678 becomes 0.568 and
    // 0.1234 becomes 0.123.
    CurrentStructure = MakeStructure("P1 (1)", {5, 6, 7, 90, 90, 90},
                                     {{"O", {0.1234F, 0.2F, 0.3F}, 0.5F}, {"O", {0.5678F, 0.25F, 0.3F}, 0.5F}});
    CurrentStructure.Header.ShowFractions = false;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    auto& grid = Find<TableView>("AtomList");
    // Sends a double click, with either button and any modifier keys, to a cell whose row counts
    // from 1.
    const auto click = [&grid](int row, int column, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
        const QPoint at = grid.visualRect(grid.model()->index(row - 1, column)).center();
        QTest::mouseDClick(grid.viewport(), button, keys, at);
        Settle();
    };
    const auto x = [](int atom) { return CurrentStructure.Atoms[atom].Xyz[0]; };
    click(2, FirstCoordinateColumn, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(x(2), 0.568F);
    EXPECT_FLOAT_EQ(x(1), 0.1234F) << "the current row alone";
    const auto editors = [&grid] {
        int open = 0;
        // The view's editors are children of its viewport. Hidden ones are left out of the count,
        // as a closed editor may still exist for a while.
        for (const QWidget* editor : grid.viewport()->findChildren<QLineEdit*>())
            open += int(editor->isVisible());
        return open;
    };
    EXPECT_EQ(editors(), 0) << "no editor opened";
    click(2, FirstCoordinateColumn, Qt::RightButton, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(x(2), 0.5678F);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu with Ctrl";

    // From the first row the rounding takes the selection down to its end; Ctrl+Z takes it back too.
    grid.selectAll();
    // The same click in row 1 with all rows selected has to round both atoms, where the one in row
    // 2 rounded its own row alone.
    click(1, FirstCoordinateColumn, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(x(1), 0.123F);
    EXPECT_FLOAT_EQ(x(2), 0.568F);
    // One undo takes back the whole rounding, both atoms at once.
    Press("AtomList", "Ctrl+Z");
    EXPECT_FLOAT_EQ(x(1), 0.1234F);
    EXPECT_FLOAT_EQ(x(2), 0.5678F);

    click(2, FirstCoordinateColumn + 1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[1], 0.25F) << "a plain double click does not round";
}

TEST_F(StructureWindow, TheOptionsMenuEditsTheWholeAtomList)
{
    CurrentStructure = RockSalt();
    for (const auto& [atom, element, charge] : {std::tuple{1, 11, 1}, {2, 17, -1}}) {
        CurrentStructure.Atoms[atom].AtomicNumber = element;
        CurrentStructure.Atoms[atom].Charge = charge;
        // The curves are assigned after the atomic number and the charge are set, because they
        // belong to the ion and not to the element alone.
        AssignScatFactors(CurrentStructure.Atoms[atom]);
    }
    // The hydrogen is a copy of the sodium with another number and label. It goes to the end of
    // the list, so removing it leaves the places of atoms 1 and 2 alone.
    AtomRec hydrogen = CurrentStructure.Atoms[1];
    hydrogen.AtomicNumber = 1;
    hydrogen.Label = "H1";
    CurrentStructure.Atoms.Add(hydrogen);
    ShowStructureTab(1);
    // Opens the menu anew for each choice and checks that the item is enabled before triggering
    // it, since Qt ignores a trigger on a disabled action.
    const auto choose = [](int item) {
        Click("DoBeta");
        Settle();
        QAction& action = MenuAction(Indexed("optBeta", item));
        EXPECT_TRUE(action.isEnabled()) << item;
        action.trigger();
        Settle();
    };

    Click("DoBeta");
    Settle();
    EXPECT_TRUE(MenuAction("optBeta(0)").isChecked());
    EXPECT_FALSE(MenuAction("optBeta(4)").isEnabled()) << "the factor 2 of b(i,j) needs b(i,j)";
    choose(2);
    EXPECT_EQ(CurrentStructure.Header.ThermalMode, ThermalMode::DefaultB);

    choose(11);
    ASSERT_EQ(CurrentStructure.AtomCount(), 2) << "the hydrogen is gone";
    EXPECT_TRUE(StructureLocked);
    // The same item a second time finds no hydrogen left and has to say so instead of changing the
    // list.
    choose(11);
    EXPECT_EQ(User().LastStatus(), "There is no hydrogen on atom list.");

    // Item 9 clears the charges and item 8 works them out again as +1 and -1, so the second pair
    // of checks rests on the first having emptied them.
    choose(9);
    EXPECT_EQ(CurrentStructure.Atoms[2].Charge, 0);
    choose(8);
    EXPECT_EQ(CurrentStructure.Atoms[1].Charge, 1);
    EXPECT_EQ(CurrentStructure.Atoms[2].Charge, -1);
    choose(12);
    EXPECT_TRUE(CurrentStructure.Formula.contains("Na")) << qPrintable(CurrentStructure.Formula);

    // The net charge of the cell, and a double click on it that neutralizes every atom.
    CurrentStructure.Atoms[2].Charge = 0;
    // The charge was written straight into the structure, which tells no window; the notice makes
    // the page show the new sum.
    Notify(Changed::Structure);
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    // With the chlorine neutral, the four sodium ions of the cell at +1 each are left, which gives
    // +4.0.
    EXPECT_EQ(TextOf("txtNet"), "+4.0");
    QTest::mouseDClick(&Find("txtNet"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(CurrentStructure.Atoms[1].Charge, 0);
    EXPECT_EQ(TextOf("txtNet"), "0.0");
}

TEST_F(StructureWindow, TheDefaultBsChosenOrLeftRecalculateAnIsotropicStructure)
{
    CurrentStructure = Silicon();
    CurrentStructure.Atoms[1].Biso = 2;
    CurrentStructure.Header.DefaultB = 0.5F;
    ShowStructureTab(1);
    Click("CalcOK");
    // The checks below press no CalcOK, so they depend on the setting that recalculates after a
    // change.
    ASSERT_TRUE(StructSettings.InstantRecalc);
    const auto strongest = [] { return StructurePattern.Reflections[0].F; };
    const float own = strongest();
    const auto choose = [](int item) {
        Click("DoBeta");
        Settle();
        MenuAction(Indexed("optBeta", item)).trigger();
        Settle();
    };
    choose(2);
    // The temperature factor falls off with exp(-B s^2), where s is sin(theta) over the
    // wavelength, so the smaller B leaves the reflection stronger.
    EXPECT_GT(strongest(), own) << "the default B of 0.5 damps less than the atom's own of 2";
    choose(1);
    EXPECT_FLOAT_EQ(strongest(), own);
    // The zero is planted as a marker: a new calculation would overwrite it, so finding it still
    // there proves that none was made.
    StructurePattern.Reflections[0].F = 0; // as read or B's only: the same pattern, not calculated again
    choose(0);
    EXPECT_EQ(strongest(), 0);
}

TEST_F(StructureWindow, MergesAtomsOfOneSiteAndShiftsTheDecimalPoint)
{
    CurrentStructure = RockSalt();
    // Coordinates ten times too large: a shift of the decimal point by one place gives 0.125, 0.25
    // and 0.375.
    CurrentStructure.Atoms[2].Xyz = {1.25F, 2.5F, 3.75F};
    // A second atom at the place of atom 1, with half its occupancy, gives the merge an exact
    // duplicate to remove.
    CurrentStructure.Atoms.Add(CurrentStructure.Atoms[1]);
    CurrentStructure.Atoms[3].Occupancy = 0.5F;
    ShowStructureTab(1);
    EXPECT_FALSE(IsEnabled("SpinBij(1)")) << "no anisotropic values to shift";
    Click("SpinXYZ(0)");
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[1], 0.25F);
    Shoot("xTrace-atom-buttons");
    // The No turns down the near-split atoms alone; atoms at the same place are merged all the
    // same.
    User().Answers = {Answer::No};
    Click("SameOK");
    Settle();
    EXPECT_EQ(User().LastMessage(), "Do you also want to merge near-split atoms?");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2) << "the two atoms at the origin are one";

    // Near-split atoms on sites of two multiplicities: the midpoint takes its site's from the group's operators.
    CurrentStructure =
        MakeStructure("P-1 (2)", {5, 5, 5, 90, 90, 90}, {{"Na", {0, 0, 0}}, {"Na", {0.02F, 0.01F, 0.01F}}});
    // The atom at the origin counts 0.6 on a site of one, and the other counts 0.2 on a site of
    // two, which is 0.4; together that is one sodium in the cell. Their midpoint is a general
    // position of multiplicity 2, so the merged occupancy has to be 0.5.
    for (const auto& [atom, occupancy] : {std::pair(1, 0.6F), std::pair(2, 0.2F)}) {
        CurrentStructure.Atoms[atom].AtomicNumber = 11;
        CurrentStructure.Atoms[atom].Occupancy = occupancy;
    }
    // The structure was replaced behind the window's back, so the change has to be announced
    // before a button works on it.
    StructureChanged(CurrentStructure);
    Settle();
    User().Answers = {Answer::Yes};
    Click("SameOK");
    Settle();
    ASSERT_EQ(CurrentStructure.AtomCount(), 1);
    EXPECT_EQ(CurrentStructure.Atoms[1].Multiplicity, 2);
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Occupancy, 0.5F) << "one sodium in the cell, as before";
}

TEST_F(StructureWindow, TheArrowsOfTheBisoDecimalsStopAtOneAndThree)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.BisoDecimals = 2;
    CurrentStructure.Atoms[1].Biso = 0.4567F;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    // Beeps are counted from zero here, since the test goes by their exact number.
    User().Beeps = 0;
    // Finds the B column by its heading instead of a fixed number, and gives an empty string when
    // there is none, which fails the comparison.
    const auto listedB = [] {
        const Table& atoms = Find<TableView>("AtomList").Shown();
        for (size_t column = 0; column < atoms.Columns.size(); ++column)
            if (atoms.Columns[column].Caption.trimmed() == "Biso")
                return atoms.Row(1).Cells[column].trimmed();
        return QString();
    };
    EXPECT_EQ(listedB(), "0.46");
    Press("SpinBis", "Up");
    EXPECT_EQ(CurrentStructure.Header.BisoDecimals, 3);
    EXPECT_EQ(listedB(), "0.457") << "the atom list follows";
    // At three decimals a further step up changes nothing and beeps.
    Press("SpinBis", "Up");
    EXPECT_EQ(CurrentStructure.Header.BisoDecimals, 3);
    EXPECT_EQ(User().Beeps, 1);
    // Three steps down from 3 pass 2 and reach 1; the third one has nowhere to go and adds the
    // second beep.
    for (int i = 0; i < 3; ++i)
        Press("SpinBis", "Down");
    EXPECT_EQ(CurrentStructure.Header.BisoDecimals, 1);
    EXPECT_EQ(User().Beeps, 2);
    Shoot("xTrace-calc");
}

// Atoms of a structure that no space group of the table describes: shifting their decimal point needs no
// operators, and is no error.
TEST_F(StructureWindow, TheDecimalPointOfCoordinatesShiftsWithoutASpaceGroup)
{
    CurrentStructure = Structure{};
    ShowStructureTab(1);
    // A fourfold axis along a, which no entry of the table has.
    const QString cif = "data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                        "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x,-z,y'\n'x,-y,-z'\n'x,z,-y'\n"
                        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "Na1 0.1 0.2 0.3\n";
    ASSERT_TRUE(OpenStructureFile(WriteScratch("odd.cif", cif.toLatin1()), false));
    Settle();
    ASSERT_EQ(CurrentStructure.AtomCount(), 1);
    // Entry 0 means that no group of the table fits the operators of the file. The rest of the
    // test depends on that, so it stops here otherwise.
    ASSERT_EQ(CurrentStructure.Cell.SpaceGroup, 0);
    CurrentStructure.Atoms[1].Xyz = {2.5F, 0, 5};
    // The multiplicity is noted because it cannot be worked out again without a group; the shift
    // has to leave it alone.
    const int multiplicity = CurrentStructure.Atoms[1].Multiplicity;
    Click("SpinXYZ(0)");
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[0], 0.25F);
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[2], 0.5F);
    EXPECT_EQ(CurrentStructure.Atoms[1].Multiplicity, multiplicity);
    // The second button moves the point the other way: 0.25 becomes 2.5 again.
    Click("SpinXYZ(1)");
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[0], 2.5F);
    // The empty log shows that the missing group was not reported as an error during either shift.
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

} // namespace
} // namespace kelo

#include "engine/core/commands/fitting.h"
#include "engine/core/commands/later.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/notes.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/spacegrouppicker.h"
#include "engine/structures/atomcolumns.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atompaste.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/geometry/radii.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/cifcases.h"
#include "engine/structures/support/teststructures.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/structures/structureexport.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "structurewindowtest.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Whether the layout item is the widget or holds it, however deep.
bool Holds(QLayoutItem* item, const QWidget& widget)
{
    if (!item)
        return false;
    if (item->widget() == &widget || (item->widget() && item->widget()->isAncestorOf(&widget)))
        return true;
    QLayout* layout = item->layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        if (Holds(layout->itemAt(i), widget))
            return true;
    return false;
}

/// The caption that a form shows beside the control, or beside the row that holds it; empty without one.
QString CaptionOf(const QString& name)
{
    QWidget& field = Find(name);
    for (const QFormLayout* form : field.window()->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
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
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    ShowWindow(WindowId::xTrace);
}

TEST_F(StructureWindow, CalculatesTheCurrentStructureAndListsItsLines)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(TextOf("txtABC(0)"), "5.6402");
    EXPECT_FALSE(IsEnabled("txtABC(1)")) << "a cubic cell has one edge";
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
    EXPECT_EQ(Find<TableView>("qList").Shown().RowCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), StructurePattern.Reflections.Count());

    Type("txtABC(0)", "5.7");
    EXPECT_EQ(CurrentStructure.Cell.Lengths, (std::array<float, 3>{5.7F, 5.7F, 5.7F}));
    Type("txtABC(0)", "abc");
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.7F) << "a text that is no edge changes nothing";

    const int overlays = OverlayCount();
    Click("OverOK");
    ASSERT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(RefOverlay.Last().LineCount(), StructurePattern.Lines.Count());
    EXPECT_EQ(RefOverlay.Last().Lines.front().Hkl(), StructurePattern.Lines[1].Hkl());
}

TEST_F(StructureWindow, ACifOfAStructureChosenInTheOpenDialogOpensHereAndLeavesThePattern)
{
    LoadSilicon();
    const QString loaded = CurrentScan.FileName;
    const QString text = QString(RockSaltCif("5.64", "1", "0", "_symmetry_space_group_name_H-M 'F m -3 m'"))
                             .replace("data_x\n", "data_x\n_pd_phase_name gypsum\n_chemical_name_systematic ' ?'\n");
    // UTF-8, and UTF-16 with its byte-order mark, as some programs write CIFs.
    const QByteArray utf16 =
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& bytes : {text.toUtf8(), utf16}) {
        SCOPED_TRACE(bytes.startsWith("\xFF") ? "UTF-16" : "UTF-8");
        const QString cif = WriteScratch(bytes.startsWith("\xFF") ? "gypsum16.cif" : "gypsum.cif", bytes);
        CurrentStructure = {};
        User().Messages.clear();
        InNextDialog([&] {
            Settle();
            Type("OpenPathText", cif);
            Press("OpenPathText", "Return");
            Click("OpenNew");
        });
        ReadPatterns();
        Settle();
        EXPECT_TRUE(User().Messages.isEmpty()) << User().LastMessage().toStdString();
        EXPECT_TRUE(FormOpen(WindowId::xTrace));
        EXPECT_EQ(CurrentStructure.Name, "gypsum");
        EXPECT_EQ(CurrentStructure.AtomCount(), 2);
        EXPECT_EQ(ScanCount(), 1);
        EXPECT_EQ(CurrentScan.FileName, loaded);
    }
}

TEST_F(StructureWindow, ACifOfAStructureOpenedInThePatternListOpensHereAndLeavesThePattern)
{
    MainLayout.PatternListTyped = false;
    SaveBytes(FolderPart(WritePatternF()) + "gypsum.cif",
              QString(RockSaltCif("5.64", "1", "0", "_symmetry_space_group_name_H-M 'F m -3 m'"))
                  .replace("data_x\n", "data_x\n_pd_phase_name gypsum\n_chemical_name_systematic ' ?'\n")
                  .toUtf8());
    StartWithPatternF();
    const QString loaded = CurrentScan.Path();
    BackgroundPoints.Add({}); // work that a new pattern would erase
    int row = 0;
    const std::vector<TableRow>& rows = Find<TableView>("fList").Shown().Rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Cells.value(0) == "gypsum.cif")
            row = int(i) + 1;
    ASSERT_GT(row, 0);
    User().Messages.clear();
    ClickRow("fList", row);
    auto& list = Find<TableView>("fList");
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row - 1, 0)).center());
    Settle();
    EXPECT_TRUE(User().Messages.isEmpty()) << User().LastMessage().toStdString();
    EXPECT_TRUE(FormOpen(WindowId::xTrace));
    EXPECT_EQ(CurrentStructure.Name, "gypsum");
    EXPECT_EQ(CurrentScan.Path(), loaded);
    EXPECT_EQ(BackgroundPoints.Count(), 1);
}

TEST_F(StructureWindow, NewReplacesTheLoadedPatternByTheCalculatedOne)
{
    ShowRockSaltOverSilicon();
    Click("CalcOK");
    ASSERT_FALSE(StructurePattern.Lines.Empty());
    User().Answers = {Answer::Ok}; // the silicon pattern's work may go
    Click("NewScan");
    ASSERT_EQ(ScanCount(), 1);
    EXPECT_EQ(CurrentScan.Simulated, Simulation::FromStructure) << "not the silicon pattern with a curve beside it";
    EXPECT_EQ(UndoState, UndoStage::None);
    // Its strongest line is rock salt's 200, which silicon lacks.
    const float top = CurrentScan.AngleAt(int(std::ranges::max_element(WorkCounts) - WorkCounts.begin()));
    EXPECT_NEAR(top, 31.7, 0.2);
}

TEST_F(StructureWindow, AViewBeyondTheDataMovesToTheCalculatedLines)
{
    ShowRockSaltOverSilicon();
    Settle();
    PlotState.ViewFrom = OverallEnd;
    PlotState.ViewTo = OverallEnd + 10;
    Click("CalcOK");
    ASSERT_FALSE(StructurePattern.Lines.Empty());
    const float first = StructurePattern.Lines[1].TwoTheta;
    ASSERT_LT(first, OverallEnd);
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
    StructSettings.InstantRecalc = false;
    Click("CalcOK");
    const float first = StructurePattern.Lines[1].TwoTheta;
    ASSERT_TRUE(StructSettings.InstantRecalc) << "a fast calculation turns instant recalculation on";
    EXPECT_TRUE(Find<QAbstractButton>("DoCalc").isChecked());
    Type("txtABC(0)", "5.5");
    const float larger = StructurePattern.Lines[1].TwoTheta;
    EXPECT_LT(larger, first) << "a larger cell moves the lines to lower angles";
    Click("DoCalc");
    ASSERT_FALSE(StructSettings.InstantRecalc);
    Type("txtABC(0)", "5.6");
    EXPECT_EQ(StructurePattern.Lines[1].TwoTheta, larger) << "turned off, an edit leaves the pattern";
}

TEST_F(StructureWindow, SimulatesTheLinesAsANewPattern)
{
    StartWithPatternF();
    CurrentStructure = Silicon();
    CurrentStructure.Header.ProfileOnLines = false;
    CurrentStructure.Header.ScaleFactor = 1;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    EXPECT_FALSE(IsPending(DerivedKind::Simulation)) << "a loaded pattern gets no profile unless asked";
    const int scans = ScanCount();
    Click("Profile");
    EXPECT_EQ(ScanCount(), scans) << "over a loaded pattern the profile is its comparison curve";
    EXPECT_TRUE(IsPending(DerivedKind::Simulation));
    AcceptDerived();
    ASSERT_FALSE(IsPending(DerivedKind::Simulation));

    // "Generate Profile on d-I Lines": turned on, and after each calculation, the profile follows the lines; so does
    // a change of the intensity scale, which takes only values above 0.001 and below 5.
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Click("DTCheck");
    EXPECT_TRUE(CurrentStructure.Header.ProfileOnLines);
    EXPECT_TRUE(IsPending(DerivedKind::Simulation));
    AcceptDerived();
    Click("CalcOK");
    EXPECT_TRUE(IsPending(DerivedKind::Simulation));
    AcceptDerived();
    for (const auto& [typed, kept] : {std::pair{"5", 1.0F}, {"0.001", 1.0F}, {"1.0005", 1.0F}, {"4.999", 4.999F}}) {
        Type("txtISF", typed);
        EXPECT_FLOAT_EQ(CurrentStructure.Header.ScaleFactor, kept) << typed;
        EXPECT_EQ(IsPending(DerivedKind::Simulation), kept != 1.0F) << typed;
    }
    Click("DTCheck");
    EXPECT_FALSE(CurrentStructure.Header.ProfileOnLines);
    AcceptDerived();
    Click("CalcOK");
    EXPECT_FALSE(IsPending(DerivedKind::Simulation)) << "turned off, the profile stays as it was";
}

void TypeInCell(const QString& list, int row, int column, const QString& text)
{
    auto& view = Find<TableView>(list);
    const QModelIndex cell = view.model()->index(row - 1, column);
    view.setCurrentIndex(cell);
    view.edit(cell);
    QWidget* editor = view.focusWidget();
    ASSERT_TRUE(editor && editor != &view);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
}

TEST_F(StructureWindow, TheWordPdfInTheZFieldChecksTheIcsdPatterns)
{
    ShowWindow(WindowId::xTrace);
    const auto enter = [](const char* word) {
        auto& field = Find<NumberField>("txtZZZ");
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, word);
        QTest::keyClick(&field, Qt::Key_Return);
        Settle();
    };
    User().Beeps = 0;
    enter("pdf");
    EXPECT_EQ(User().Beeps, 1); // no calculated patterns to check

    const IcsdConversion c = SmallIcsdConversion();
    RefDbPaths.CsdFolder = c.Folder;
    RefDbPaths.IcsdPath = c.IcsdPath;
    BuildIcsdDatabases(c, true);
    CloseIcsd();
    QFile::remove(IcsdLogPath());
    User().Beeps = 0;
    const float z = CurrentStructure.Header.FormulaUnits;
    for (const char* word : {"PDF", "wqv"}) {
        enter(word);
        CloseIcsd();
        EXPECT_EQ(ReadText(IcsdLogPath()).count("<R%>"), 2) << word;
    }
    EXPECT_EQ(User().Beeps, 0);
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, z);
}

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

// A full structure takes no further atom.
TEST_F(StructureWindow, NoAtomIsAddedToAFullStructure)
{
    CurrentStructure = RockSalt();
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
    EXPECT_EQ(Find<TableView>("AtomList").Shown().Row(1).Cells.value(8).trimmed(), "2.5*");
}

TEST_F(StructureWindow, TheOverallTemperatureSwitchStandsBesideItsField)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    QWidget& check = Find("OTCheck");
    QWidget& field = Find("txtISB");
    const QRect c(check.mapTo(check.window(), QPoint()), check.size());
    const QRect f(field.mapTo(field.window(), QPoint()), field.size());
    EXPECT_LT(std::abs(f.left() - c.right()), 20) << "the caption ends where the field begins";
    EXPECT_LT(std::abs(f.center().y() - c.center().y()), c.height());
}

TEST_F(StructureWindow, AnOrientationIndexIsTheWholeNumberNearestToWhatWasTyped)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    const std::array<int, 3>& vector = CurrentStructure.Header.OrientVector1;
    for (const auto& [typed, stored] : {std::pair{"19.4", 19}, {"19.6", 19}, {"2.5", 2}, {"-19.6", 2}, {"-3", -3}}) {
        Type("txtOV1(0)", typed);
        EXPECT_EQ(vector[0], stored) << typed;
    }
}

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

TEST_F(StructureWindow, RockSaltByKeystrokes)
{
    CurrentStructure = {};
    ShowWindow(WindowId::xTrace);
    const int group = FindSGRecord(MakeSGKey("Fm-3m"), 0);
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
    Click("AddOne");
    Click("Append");
    ASSERT_EQ(CurrentStructure.AtomCount(), 2);
    TypeInCell("AtomList", 1, 1, "Na");
    TypeInCell("AtomList", 2, 1, "Cl");
    for (const int column : {5, 6, 7})
        TypeInCell("AtomList", 2, column, "1/2");
    const AtomRec& na = CurrentStructure.Atoms[1];
    const AtomRec& cl = CurrentStructure.Atoms[2];
    EXPECT_EQ(na.AtomicNumber, 11);
    EXPECT_EQ(cl.AtomicNumber, 17);
    EXPECT_EQ(cl.Xyz, (std::array<float, 3>{0.5F, 0.5F, 0.5F}));
    EXPECT_EQ(na.Multiplicity, 4);
    EXPECT_EQ(cl.Multiplicity, 4);
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, 4);
    EXPECT_EQ(TextOf("txtPSL"), "cF8");
    EXPECT_EQ(TextOf("txtVol"), "179.4") << "one decimal";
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
        QProcess python;
        python.start(program, {"-c",
                               "import sys, gemmi\n"
                               "c = gemmi.read_small_structure(sys.argv[1]).cell\n"
                               "print('%g %g %g %g %g %g' % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))",
                               path});
        if (python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
            return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    }
    return {};
}

TEST_F(StructureWindow, RockSaltTypedAfterCorundumIsSavedWithACubicCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    ShowWindow(WindowId::xTrace);
    ASSERT_TRUE(OpenStructureFile(WriteScratch("corundum.cif", BytesOf(SharedData("structures/corundum.cif"))), false));
    EXPECT_EQ(CurrentStructure.Header.FormulaUnits, 6);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    Click("BondOK");
    ASSERT_GT(StructureBonds.Distances.RowCount(), 0);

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
    EXPECT_EQ(CurrentStructure.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
    EXPECT_EQ(TextOf("txtDXC"), "2.1633");
    EXPECT_EQ(CurrentStructure.Formula, "Na Cl");

    const QString cif = Scratch("salt.cif");
    const QString xml = Scratch("salt.xml");
    ASSERT_TRUE(SaveStructureFile(cif));
    ASSERT_TRUE(SaveStructurePage(xml, StructurePage::Phase, 0, StructureBonds));
    const QString cifText = QString::fromLatin1(BytesOf(cif));
    EXPECT_TRUE(cifText.contains(QRegularExpression("_cell_angle_gamma +90(\\.0*)?\r?\n"))) << cifText.toStdString();
    // The page's CRC and its times may hold any digits: the cell's own element tells.
    const QString xmlText = QString::fromUtf8(BytesOf(xml));
    EXPECT_TRUE(xmlText.contains(QRegularExpression("<Gamma>90(\\.0*)?</Gamma>"))) << xmlText.toStdString();
    // Read back: by the program, from each file, and by a program of others from the CIF.
    for (const QString& path : {cif, xml}) {
        ASSERT_TRUE(OpenStructureFile(path, false)) << path.toStdString();
        EXPECT_EQ(CurrentStructure.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
        EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[2], 5.6402F);
        EXPECT_EQ(SpaceGroupName(false, CurrentStructure.Cell.SpaceGroup), "Fm-3m (225)");
    }
    const QString seen = CellSeenByGemmi(cif);
    if (seen.isEmpty())
        GTEST_SKIP() << "the CIF was not read back by python3-gemmi, which is not installed";
    EXPECT_EQ(seen, "5.6402 5.6402 5.6402 90 90 90");
}

TEST_F(StructureWindow, AFormulaTypedOverAComputedOneStaysWhenTheAtomsChange)
{
    CurrentStructure = Halite();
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
    TypeInCell("AtomList", 1, 4, "0.5");
    EXPECT_EQ(CurrentStructure.Formula, computed) << "an emptied formula is made from the atoms again";
}

TEST_F(StructureWindow, TheCellBoxesTakeTheValuesOfTheirRange)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    for (const auto& [text, stored] : {std::pair{"1.999", 5.6402F}, std::pair{"2", 2.0F}, std::pair{"999.99", 999.99F},
                                       std::pair{"1000", 999.99F}}) {
        StructureLocked = false;
        Type("txtABC(0)", text);
        EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], stored) << text;
        EXPECT_EQ(StructureLocked, stored == float(QString(text).toDouble()))
            << "only a value taken locks the structure";
    }
}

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

TEST_F(StructureWindow, ANewStructureIsShownInP1WithATriclinicCell)
{
    CurrentStructure = Structure{};
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 1);
    EXPECT_EQ(CurrentStructure.Cell.CrystalSystem, CrystalSystem::Triclinic);
    for (const char* field : {"txtABC(1)", "txtABC(2)", "txtABG(0)", "txtABG(1)", "txtABG(2)"})
        EXPECT_TRUE(IsEnabled(field)) << field << " of a triclinic cell can be typed";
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
    ASSERT_TRUE(OpenStructureFile(WriteScratch("odd.cif", cif.toLatin1()), false));
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 0);
    EXPECT_EQ(User().LastStatus(), "Unknown Space Group");
    EXPECT_FALSE(IsEnabled("CalcOK"));
    EXPECT_EQ(CalcStructurePattern(CalcPurpose::Interactive), CalcOutcome::NoSpaceGroup);
}

TEST_F(StructureWindow, TheCloneMarksWhatChanged)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[2].Xyz = {0.3F, 0.3F, 0.3F};
    ShowWindow(WindowId::xTrace);
    Click("NewCSD(0)");
    CurrentStructure.Atoms[2].Xyz[0] += 0.002F;
    Click("SpotOK");
    const Table& shown = Find<TableView>("AtomList").Shown();
    int marked = 0;
    for (const TableRow& row : shown.Rows)
        marked += int(row.CellColors.size());
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(shown.Row(2).CellColors.contains(5)) << "x of the second atom";
    Shoot("xAtoms");
    Click("CopyOK");
    EXPECT_EQ(CurrentStructure.Atoms[2].Xyz[0], 0.3F) << "the clone is the structure again";
}

constexpr char SiliconCif[] = R"(data_silicon
_chemical_name_mineral 'Silicon'
_chemical_formula_sum 'Si'
_cell_length_a 5.4309
_cell_length_b 5.4309
_cell_length_c 5.4309
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'F d -3 m'
_symmetry_Int_Tables_number 227
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_B_iso_or_equiv
Si1 Si 0.125 0.125 0.125 0.5
)";

TEST_F(StructureWindow, TheFirstMinute)
{
    StartWithPatternF();
    const QString cif = WriteScratch("silicon.cif", SiliconCif);
    ASSERT_TRUE(Command::ReadStructureFile(cif)) << "as the program's own open command reads it";
    ASSERT_NE(FindWindow(WindowId::xTrace), nullptr);
    EXPECT_EQ(FindWindow(WindowId::xTrace)->windowTitle(), "Calculate XRD Powder Pattern [silicon.cif] F d -3 m")
        << "with the space group as the file writes it";
    EXPECT_EQ(CurrentStructure.Atoms[1].Multiplicity, 8);
    ASSERT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    ASSERT_GE(Refl.Count(), 3) << "the sticks on the pattern";
    EXPECT_NEAR(Refl[1].TwoThetaCalc, 28.44, 0.01);

    Click("Profile");
    EXPECT_FALSE(UndoCounts.empty()) << "the simulated curve over the pattern";

    const int db = RefDB.Has(CurrentUserDB) ? CurrentUserDB : 0;
    const int cards = RefDB[db].Count;
    Click("AddUser");
    EXPECT_EQ(RefDB[db].Count, cards + 1);
    Shoot("xTrace-silicon");
}

TEST_F(StructureWindow, AStructureFileDroppedOnTheAtomGridOrTheNotesIsRead)
{
    ShowWindow(WindowId::xTrace);
    for (const auto& [name, tab] : {std::pair("AtomList", 1), std::pair("txtHome", 0), std::pair("txtNote", 0)}) {
        SCOPED_TRACE(name);
        CurrentStructure = Halite();
        StructureChanged(CurrentStructure);
        Find<QTabWidget>("Tabs").setCurrentIndex(tab);
        Settle();
        QWidget& target = *Find<QAbstractScrollArea>(name).viewport();
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(WriteScratch("silicon.cif", SiliconCif))});
        const QPoint at = target.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        Settle();
        EXPECT_EQ(CurrentStructure.Name, "Silicon");
        EXPECT_EQ(CurrentStructure.Atoms[1].Multiplicity, 8);

        QMimeData text;
        text.setText("Na 0 0 0");
        QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &other);
        EXPECT_FALSE(other.isAccepted()) << "only files";
    }
}

TEST_F(StructureWindow, TheNotepadAndTheEditorialNoteTakeTheDateAndThePatternsNotesByTheirKeys)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    PatternNotes.Private = "file note";
    PatternNotes.Printed = "report note";
    for (const auto& [name, tab] : {std::pair("txtNote", 0), std::pair("txtEdit", 5)}) {
        SCOPED_TRACE(name);
        Find<QTabWidget>("Tabs").setCurrentIndex(tab);
        Settle();
        auto& box = Find<QPlainTextEdit>(name);
        box.clear();
        box.setFocus();
        const QString date = SystemDateTimeText() + ": ";
        QTest::keyClick(&box, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_R, Qt::ControlModifier);
        Settle();
        const QString typed = box.toPlainText();
        EXPECT_TRUE(typed == date + "file notereport note" || typed == SystemDateTimeText() + ": file notereport note")
            << typed.toStdString();
    }
    EXPECT_TRUE(CurrentStructure.Notes.endsWith("file notereport note")) << CurrentStructure.Notes.toStdString();
    EXPECT_TRUE(CurrentStructure.Editorial.endsWith("file notereport note"));
}

TEST_F(StructureWindow, TheSecondReadButtonOpensTheStructureDatabaseFolder)
{
    const QString folder = RefDbPaths.CsdFolder;
    RefDbPaths.CsdFolder = Scratch();
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    EXPECT_EQ(Find("ReadOK(1)").toolTip(), "Read Crystal Structure Files [" + AddSlash(Scratch()) + "*.csf]");
    EXPECT_TRUE(Find("ReadOK(0)").toolTip().startsWith("Read Crystal Structure Files ["));
    User().Files = {WriteScratch("silicon.cif", SiliconCif)};
    Click("ReadOK(1)");
    ASSERT_FALSE(User().FileRequests.empty());
    EXPECT_EQ(User().FileRequests.back().Folder, Scratch());
    EXPECT_EQ(User().FileRequests.back().FilterIndex, int(StructureFileKind::Csf) - 1);
    EXPECT_EQ(CurrentStructure.Name, "Silicon");
    RefDbPaths.CsdFolder = folder;
}

TEST_F(StructureWindow, TheGcsRecallBoxWaitsForADatabaseWithStructures)
{
    const QString folder = RefDbPaths.CsdFolder;
    const QString file = RefDbPaths.GcsdFile;
    RefDbPaths.CsdFolder = Scratch();
    RefDbPaths.GcsdFile = "recall.csd";
    const QString path = CsdFile("recall.csd");
    CreateGcsd(path, 1);
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_FALSE(IsEnabled("txtCSD(0)")) << "a database without structures";
    AddCSDPhase(path, Halite(), {"Halite", "Na Cl"});
    RefreshControls();
    EXPECT_TRUE(IsEnabled("txtCSD(0)"));
    RefDbPaths.CsdFolder = folder;
    RefDbPaths.GcsdFile = file;
}

TEST_F(StructureWindow, TheRecallBoxesShowAndKeepTheNumbersOfTheSettings)
{
    StructSettings.RecallText = {"1234", "98765"};
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_EQ(TextOf("txtCSD(0)"), "1234");
    EXPECT_EQ(TextOf("txtCSD(1)"), "98765");
    ShowRecallNumber(true, "4321");
    const QStringList values =
        StructSettingsLine(CurrentStructure.Header, StructSettings).mid(5).split(u' ', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 78);
    EXPECT_EQ(values.at(74), "1234");
    EXPECT_EQ(values.at(75), "4321") << "the number the box shows is the one kept";
    StructSettings.RecallText = {};
}

TEST_F(StructureWindow, AStructureShownBeforeTheWindowOpensKeepsWhatIsItsOwn)
{
    // The settings of a window last closed over an isotropic structure with a texture.
    StructRec saved = CurrentStructure.Header;
    saved.ThermalKind = ThermalKind::Biso;
    saved.OrientationCorr = true;
    saved.OrientVector1 = {0, 0, 1};
    saved.OrientCoeff1 = 0.8F;
    saved.DefaultB = 0.8F;
    SaveLines(ProgFileName("xrd"), {StructSettingsLine(saved, StructSettings)});

    CurrentStructure = Halite(); // read with the built-in default B of 0.5 for Na, 1.5 given for Cl
    CurrentStructure.Atoms[1].Biso = 0.5F;
    CurrentStructure.Atoms[1].BisoGiven = false;
    CurrentStructure.Atoms[2].Biso = 1.5F;
    CurrentStructure.Header.ThermalKind = ThermalKind::UAniso;
    CurrentStructure.Atoms[1].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    CurrentStructure.Header.OrientationCorr = false;
    CurrentStructure.Header.OrientCoeff1 = 1;
    ShowWindow(WindowId::xTrace);
    EXPECT_EQ(CurrentStructure.Header.ThermalKind, ThermalKind::UAniso) << "the atoms' values stay U(i,j)";
    EXPECT_FALSE(CurrentStructure.Header.OrientationCorr);
    EXPECT_EQ(CurrentStructure.Header.OrientCoeff1, 1);
    EXPECT_EQ(CurrentStructure.Header.OrientVector1, (std::array<int, 3>{}));
    EXPECT_EQ(CurrentStructure.Header.DefaultB, 0.8F) << "the options are the window's";
    EXPECT_EQ(CurrentStructure.Atoms[1].Biso, 0.8F) << "an atom without a B of its own has the default B";
    EXPECT_EQ(CurrentStructure.Atoms[2].Biso, 1.5F);
    DiscardWindows();

    // Without a structure the window starts with the settings as they were saved.
    CurrentStructure = Structure{};
    ShowWindow(WindowId::xTrace);
    EXPECT_TRUE(CurrentStructure.Header.OrientationCorr);
    EXPECT_EQ(CurrentStructure.Header.OrientVector1, (std::array<int, 3>{0, 0, 1}));
    DiscardWindows();
    QFile::remove(ProgFileName("xrd"));
    ResetStructOptions(CurrentStructure.Header, true, true);
}

TEST_F(StructureWindow, AltArrowsStepTheCellAndRestoreIt)
{
    CurrentStructure = Silicon();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    const float first = StructurePattern.Lines[1].TwoTheta;
    Press("txtABC(0)", "Alt+Up");
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4329F);
    EXPECT_LT(StructurePattern.Lines[1].TwoTheta, first) << "recalculated at once";
    Press("txtABC(0)", "Alt+Left");
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4309F);
    EXPECT_FLOAT_EQ(StructurePattern.Lines[1].TwoTheta, first);

    // The wheel with a modifier steps the focused field; without one it steps nothing.
    QWidget& edge = Find("txtABC(0)");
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
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.4289F);
}

TEST_F(StructureWindow, PastesAnAtomList)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Header.OrientationCorr = true;
    CurrentStructure.Header.OrientVector1 = {0, 0, 1};
    CurrentStructure.Header.ScaleFactor = 2;
    StructSettings.CountColumns = true;
    StructSettings.PasteColumns = ResetPasteColumns(true);
    for (int field = 3; field <= 5; ++field)
        StructSettings.PasteColumns[field] = {field - 1, 0};
    // Text of 80 characters or less is no atom list; the blanks at the line ends count.
    const QString blanks(37, u' ');
    QApplication::clipboard()->setText("O1 0.2345(12) 0.5 0.25" + blanks + "\r\n\r\nSi1 0.1 0.2 0.3\r\n");
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    EXPECT_FALSE(IsEnabled("Paste"));
    QApplication::clipboard()->setText("O1 0.2345(12) 0.5 0.25" + blanks + " \r\n\r\nSi1 0.1 0.2 0.3\r\n");
    Settle();
    ASSERT_TRUE(IsEnabled("Paste"));
    InNextDialog([] {
        Shoot("xPaste");
        EXPECT_EQ(TextOf("txtNum(1)"), "---") << "no width for counted items";
        // The ruler marks where the field chosen lies in the first line.
        const auto marked = [] {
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
    ASSERT_EQ(CurrentStructure.AtomCount(), 2) << "the blank line is no atom";
    EXPECT_EQ(CurrentStructure.Atoms[1].Label, "O1");
    EXPECT_EQ(CurrentStructure.Atoms[1].AtomicNumber, 8);
    EXPECT_NEAR(CurrentStructure.Atoms[1].XyzEsd[0], 0.0012, 1e-6);
    EXPECT_EQ(CurrentStructure.Atoms[2].AtomicNumber, 14);
    EXPECT_GT(CurrentStructure.Atoms[2].Multiplicity, 0);
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.6402F) << "the cell stays";
    EXPECT_FALSE(CurrentStructure.Header.OrientationCorr) << "the texture of the atoms replaced goes";
    EXPECT_EQ(CurrentStructure.Header.OrientVector1, (std::array<int, 3>{}));
    EXPECT_EQ(CurrentStructure.Header.ScaleFactor, 1);
}

// Tabs force counted items: fixed columns kept from before are reset, and the ID is the first item.
TEST_F(StructureWindow, TabsInThePastedTextCountItems)
{
    CurrentStructure = RockSalt();
    QApplication::clipboard()->setText("O1\t0.1\t0.2\t0.3" + QString(70, u' ') + "\r\n");
    StructSettings.CountColumns = false;
    StructSettings.PasteColumns = ResetPasteColumns(false);
    StructSettings.PasteColumns[0] = {3, 2};
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    InNextDialog([] {
        EXPECT_TRUE(
            QApplication::activeModalWidget()->windowTitle().endsWith("[Tabs Detected in Text - Count Columns Only]"));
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

TEST_F(StructureWindow, ListsTheBondsOfTheStructure)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    CurrentStructure.Header.BondAngles = true;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    Click("BondOK");
    const Table& distances = Find<TableView>("dList").Shown();
    ASSERT_GT(distances.RowCount(), 0);
    EXPECT_TRUE(distances.Row(1).Cells.join(u' ').contains("2.82")) << distances.Row(1).Cells.join(u' ').toStdString();
    EXPECT_GT(Find<TableView>("rList").Shown().RowCount(), 0);
    Shoot("xTrace-bonds");
}

TEST_F(StructureWindow, TheBondSwitchesRedoTheListedBonds)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.BondAngles = false;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(4);
    Settle();
    Click("DACheck");
    EXPECT_EQ(CurrentStructure.Header.BondCount, 0) << "without listed bonds only the switch changes";
    Click("DACheck");
    Click("BondOK");
    ASSERT_GT(Find<TableView>("dList").Shown().RowCount(), 0);
    EXPECT_EQ(Find<TableView>("rList").Shown().RowCount(), 0);
    Click("BACheck");
    EXPECT_GT(Find<TableView>("rList").Shown().RowCount(), 0) << "the angles of the bonds listed";
    // The search runs again with a switch of its own: the distances follow the cell as it is now.
    SetCellConstant(CurrentStructure, 0, 6.0F);
    Click("DPCheck");
    EXPECT_TRUE(Find<TableView>("dList").Shown().Row(1).Cells.join(u' ').contains("3.0"))
        << Find<TableView>("dList").Shown().Row(1).Cells.join(u' ').toStdString();
}

TEST_F(StructureWindow, SimulatesANewPatternWhenNoneIsLoaded)
{
    StartMainWindow();
    ASSERT_EQ(ScanCount(), 0);
    CurrentStructure = Silicon();
    CurrentStructure.Header.IcsdCode = 29287;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    ASSERT_EQ(ScanCount(), 1) << "without a pattern the calculation gives its profile as one";
    EXPECT_EQ(CurrentScan.Simulated, Simulation::FromStructure);
    EXPECT_EQ(TextOf("txtCSD(1)"), "") << "the profile bears the structure's label, and recalls no ICSD entry";
    EXPECT_NEAR(CurrentScan.StartAngle, 26.4, 0.01) << "two degrees before the first line";
    EXPECT_GE(CurrentScan.EndAngle, 85);
}

// The components typed and the coordinates that atom 2 gets; OK with an empty component closes the dialog as Cancel
// does and changes no atom.
TEST_F(StructureWindow, TransformsTheCoordinates)
{
    const struct {
        QString x, y, z;
        std::array<float, 3> xyz;
    } cases[] = {
        {"y", "x+1/2", "z", {0.2F, 0.6F, 0.3F}},
        {"y", "x", " ", {0.1F, 0.2F, 0.3F}},
    };
    for (const auto& c : cases) {
        CurrentStructure = RockSalt();
        CurrentStructure.Atoms[2].Xyz = {0.1F, 0.2F, 0.3F};
        ShowWindow(WindowId::xTrace);
        Find<QTabWidget>("Tabs").setCurrentIndex(1);
        InNextDialog([&c] {
            Type("txtXYZ(0)", c.x);
            Type("txtXYZ(1)", c.y);
            Type("txtXYZ(2)", c.z);
            if (c.y == "x+1/2") {
                EXPECT_EQ(TextOf("Labels(3)"), "( 1  0  0 ) + 1/2");
                Shoot("xTran");
            }
            Click("TranOK");
        });
        Click("NewXYZ");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[i], c.xyz[i]) << c.z.toStdString() << " " << i;
        DiscardWindows();
    }
}

TEST_F(StructureWindow, AddsAScatteringCurve)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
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
    EXPECT_EQ(ScatFactorTable.back().Species, "Zz+2");
    EXPECT_TRUE(FileExists(ProgFileName("scf"))) << "saved when it closed";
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
    ScatFactorTable = {};
    InNextDialog([species] {
        EXPECT_EQ(Find<QComboBox>("cList").count(), species);
        const float f0 = TextOf("txtNum(0)").toFloat();
        Type("txtOXS", QString::number(TextOf("txtOXS").toInt() + 1));
        Click("cRatio");
        EXPECT_NEAR(TextOf("txtNum(0)").toFloat(), f0 - 1, 1e-3);
        Click("QuitOK");
    });
    Click("NewSF");

    // A table of the user's own that cannot be read stands in front of the shipped one, which other tests read at
    // the same time.
    const QString file = ProgFileName("scf");
    {
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no table");
    }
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
    QFile::remove(file);
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

// Save, Print and Copy serve the page shown: the structure on its pages, a list only once it has entries, and
// nothing on the calculation page.
TEST_F(StructureWindow, TheFileButtonsFollowThePageShown)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    const auto buttonsOn = [](int tab) {
        Find<QTabWidget>("Tabs").setCurrentIndex(tab);
        Settle();
        const bool on = IsEnabled("PrntOK");
        EXPECT_EQ(IsEnabled("SaveOK"), on) << tab;
        EXPECT_EQ(IsEnabled("CopyOK"), on) << tab;
        return on;
    };
    EXPECT_TRUE(buttonsOn(0));
    EXPECT_TRUE(buttonsOn(1));
    EXPECT_FALSE(buttonsOn(2)) << "no reflections yet";
    EXPECT_FALSE(buttonsOn(4)) << "no bonds yet";
    EXPECT_FALSE(buttonsOn(5));
    Click("CalcOK");
    EXPECT_TRUE(buttonsOn(2));
    EXPECT_TRUE(buttonsOn(3));
    EXPECT_FALSE(buttonsOn(5));
}

TEST_F(StructureWindow, WhatNeedsAtomsWaitsForThem)
{
    CurrentStructure = EmptiedStructure(RockSalt());
    ShowWindow(WindowId::xTrace);
    Settle();
    for (const char* name : {"CalcOK", "BondOK", "NewCSD(0)", "View3D"})
        EXPECT_FALSE(IsEnabled(name)) << name;
    ShowNewStructure(RockSalt(), {});
    RefreshControls();
    for (const char* name : {"CalcOK", "BondOK", "NewCSD(0)", "View3D", "ReadOK(0)"})
        EXPECT_TRUE(IsEnabled(name)) << name;
    // A macro holds the program: what the user would start waits.
    MacroRunning = 1;
    RefreshControls();
    for (const char* name : {"CalcOK", "BondOK", "View3D", "ReadOK(0)"})
        EXPECT_FALSE(IsEnabled(name)) << name;
    MacroRunning = 0;
}

TEST_F(StructureWindow, PrintsTheStructureOrTheListShown)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    {
        const ScopedPdfPrinter printer("structure");
        Click("PrntOK");
        EXPECT_EQ(printer.Pages(), 1);
    }
    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    const ScopedPdfPrinter printer("lines");
    Click("PrntOK");
    EXPECT_EQ(printer.Pages(), 1);
}

TEST_F(StructureWindow, CopiesTheStructureAndReadsItBackFromTheClipboard)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    CurrentStructure.Name = "Halite";
    ShowWindow(WindowId::xTrace);
    Click("CopyOK");
    ASSERT_TRUE(QApplication::clipboard()->text().startsWith("KELO:"));
    CurrentStructure = Silicon();
    Click("ClipOK");
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_EQ(StructureFilePath, "Clipboard");
    EXPECT_FALSE(StructurePattern.Lines.Empty()) << "calculated at once";

    QApplication::clipboard()->setText("some other text");
    Settle();
    EXPECT_FALSE(IsEnabled("ClipOK")) << "nothing to read";
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    Click("CopyOK");
    EXPECT_TRUE(IsEnabled("ClipOK"));
}

TEST_F(StructureWindow, AStructureThatCannotBeReadIsShownInTheViewer)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    QStringList viewed;
    QString content;
    const ScopedHandler viewer(Command::ShowViewer, [&](const ViewRequest& request) {
        viewed << request.Path;
        content = QString::fromUtf8(BytesOf(request.Path));
    });
    const QString bad = WriteScratch("bad.cif", "data_x\n_cell_length_a abc\nloop_\n_atom_site_label\n"
                                                "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                                "Na1 0 0 0\n");
    EXPECT_FALSE(OpenStructureFile(bad, false));
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    EXPECT_EQ(User().LastStatus(), "Unable to Read [" + bad + "]");
    EXPECT_TRUE(User().Statuses.contains("Invalid Value in the Structure [a]")) << "the reader's reason, logged";
    EXPECT_EQ(viewed, QStringList{bad});

    // A text on the clipboard that is tagged as a structure and is none: seen in the viewer, from a file that goes.
    QApplication::clipboard()->setText("KELO: " + QString(200, u'x'));
    Settle();
    Click("ClipOK");
    EXPECT_EQ(User().LastStatus(), "Invalid Clipboard Content!");
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    ASSERT_EQ(viewed.size(), 2);
    EXPECT_TRUE(content.startsWith("KELO: xxx"));
    EXPECT_FALSE(QFile::exists(viewed.back()));
}

/// Right-clicks a cell of the atom grid, which opens its menu.
void RightClickCell(int row, int column)
{
    auto& view = Find<TableView>("AtomList");
    const QRect cell = view.visualRect(view.model()->index(row - 1, column));
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cell.center());
    Settle();
}

QAction& MenuAction(const QString& name)
{
    return Find<QAction>(name);
}

/// Opens the structure window at a tab.
void ShowStructureTab(int tab)
{
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(tab);
    Settle();
}

TEST_F(StructureWindow, TheSiteMenuPutsAnAtomOnAWyckoffPositionAndListsItsRelatedAtoms)
{
    CurrentStructure = RockSalt();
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
    EXPECT_EQ(f.text(), "32&f  (x,x,x)");
    f.trigger();
    Settle();
    EXPECT_EQ(CurrentStructure.Atoms[2].Xyz, (FracXyz{0.31F, 0.31F, 0.31F}));
    EXPECT_EQ(CurrentStructure.Atoms[2].Multiplicity, 32);
    EXPECT_TRUE(StructureLocked) << "an edit locks the structure against other windows";

    RightClickCell(2, 3);
    MenuAction("optSite(15)").trigger(); // "&Related Atoms", after the twelve sites and the separators
    Settle();
    auto& related = Find<TableView>("nList");
    ASSERT_TRUE(related.isVisible());
    ASSERT_EQ(related.Shown().RowCount(), 32);
    EXPECT_EQ(related.Shown().Columns[1].Caption, "Cl");
    EXPECT_EQ(related.Shown().Row(1).Cells[1], "0.31");
    // A click on the x column sorts by x, a second one the other way round.
    related.horizontalHeader()->sectionClicked(1);
    Settle();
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

TEST_F(StructureWindow, ADoubleClickOnTheSiteExcludesTheAtom)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    auto& view = Find<TableView>("AtomList");
    const QRect cell = view.visualRect(view.model()->index(0, 3));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    EXPECT_TRUE(CurrentStructure.Atoms[1].Excluded);
    EXPECT_EQ(User().LastStatus(), "DblClick to Include in Calculation, Right-Click for Site Menu");
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
    EXPECT_FALSE(CurrentStructure.Atoms[1].Excluded);
}

TEST_F(StructureWindow, AnEditedStructureIsReplacedOnlyWhenTheUserAgrees)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CopyOK");
    Type("txtName", "My halite");
    EXPECT_TRUE(StructureLocked);
    EXPECT_TRUE(Find<QAbstractButton>("Locked").isChecked());
    User().Answers = {Answer::Cancel};
    Click("ClipOK");
    EXPECT_EQ(CurrentStructure.Name, "My halite") << "cancelled: the edited structure stays";
    EXPECT_EQ(User().LastMessage(), "Current Structure to be Erased - Proceed?");
    User().Answers = {Answer::Ok};
    Click("ClipOK");
    EXPECT_NE(CurrentStructure.Name, "My halite");
    EXPECT_FALSE(StructureLocked) << "the structure shown now is not edited";
    const int messages = int(User().Messages.size());
    Click("ClipOK");
    EXPECT_EQ(int(User().Messages.size()), messages) << "an unlocked structure is replaced unasked";
}

TEST_F(StructureWindow, AStructureShownAnewHasItsFirstAtomSelected)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Click("Append");
    ASSERT_EQ(CurrentStructure.AtomCount(), 3);
    ASSERT_TRUE(TextOf("TabBox(2)").startsWith("[3] "));
    // Read from a file, from a card or from a clone: the grid selects the first atom, and the buttons that act on the
    // selected atom act on that one.
    Structure corundum = Corundum();
    corundum.Atoms.Add(corundum.Atoms[2]);
    ShowNewStructure(corundum, {});
    Settle();
    EXPECT_TRUE(TextOf("TabBox(2)").startsWith("[1] ")) << TextOf("TabBox(2)").toStdString();
    EXPECT_EQ(Find<TableView>("AtomList").currentIndex().row(), 0);
    EXPECT_TRUE(IsEnabled("Remove"));
    EXPECT_TRUE(IsEnabled("SpinOrd(1)"));
    Click("Remove");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_EQ(CurrentStructure.Atoms[1].Label, "O") << "the first atom went";
}

TEST_F(StructureWindow, CtrlWithADoubleClickRoundsAColumnAndTheRightButtonTakesItBack)
{
    CurrentStructure = MakeStructure("P1 (1)", {5, 6, 7, 90, 90, 90},
                                     {{"O", {0.1234F, 0.2F, 0.3F}, 0.5F}, {"O", {0.5678F, 0.25F, 0.3F}, 0.5F}});
    CurrentStructure.Header.ShowFractions = false;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    auto& grid = Find<TableView>("AtomList");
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
    click(1, FirstCoordinateColumn, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(x(1), 0.123F);
    EXPECT_FLOAT_EQ(x(2), 0.568F);
    Press("AtomList", "Ctrl+Z");
    EXPECT_FLOAT_EQ(x(1), 0.1234F);
    EXPECT_FLOAT_EQ(x(2), 0.5678F);

    click(2, FirstCoordinateColumn + 1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[1], 0.25F) << "a plain double click does not round";
}

TEST_F(StructureWindow, AnotherPageStopsTheMarkOfAListedReflection)
{
    std::vector<float> marks;
    const ScopedHandler mark(Command::IdenPeak, [&marks](float angle) { marks.push_back(angle); });
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(2);
    Settle();
    ClickRow("pList", 2);
    ASSERT_FALSE(marks.empty());
    EXPECT_GT(marks.back(), 0) << "the reflection's angle is marked";
    tabs.setCurrentIndex(0);
    Settle();
    EXPECT_EQ(marks.back(), 0) << "and the mark stops with the page";

    // A structure shown anew has no reflection picked.
    tabs.setCurrentIndex(2);
    Settle();
    ClickRow("pList", 2);
    ASSERT_TRUE(IsEnabled("LaueOK"));
    ShowNewStructure(Halite(), {});
    Click("CalcOK");
    Settle();
    EXPECT_FALSE(IsEnabled("LaueOK"));
    EXPECT_FALSE(IsEnabled("DoImax(0)"));
}

TEST_F(StructureWindow, RescalesTheListedIntensitiesAndListsLaueEquivalents)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    auto& list = Find<TableView>("pList");
    ASSERT_GT(list.Shown().RowCount(), 3);
    EXPECT_FALSE(IsEnabled("LaueOK"));
    // The 220 reflection of rock salt.
    int row = 0;
    for (int i = 1; i <= StructurePattern.Reflections.Count(); ++i)
        if (StructurePattern.Reflections[i].Hkl() == Miller{2, 2, 0})
            row = i;
    ASSERT_GT(row, 0);
    ClickRow("pList", row);
    ASSERT_TRUE(IsEnabled("LaueOK"));
    Click("LaueOK");
    const Table& equivalents = Find<TableView>("mList").Shown();
    EXPECT_EQ(equivalents.RowCount(), 12) << "six reflections and their Friedel mates";
    User().Texts = {"80"};
    Click("DoImax(0)");
    const int strongest = StructurePattern.Reflections[0].Multiplicity;
    const float scale = StructurePattern.Reflections[0].Intensity;
    EXPECT_NEAR(StructurePattern.Reflections[row].Intensity * scale, 80, 0.01);
    EXPECT_GT(StructurePattern.Reflections[strongest].Intensity * scale, 100) << "200 is stronger than 220";
    Shoot("xTrace-laue");
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Shoot("xTrace-calc");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();

    // A weak reflection is refused and changes nothing.
    int weak = 0;
    for (int i = 1; i <= StructurePattern.Reflections.Count(); ++i)
        if (StructurePattern.Reflections[i].Intensity < 0.01F * StructurePattern.Reflections[strongest].Intensity)
            weak = i;
    if (weak > 0) {
        ClickRow("pList", weak);
        Click("DoImax(0)");
        EXPECT_EQ(StructurePattern.Reflections[0].Intensity, scale);
        EXPECT_EQ(User().LastStatus(), "Intensity of Specified Reflection Too Low!");
    }
}

TEST_F(StructureWindow, TheHeadingsOfTheListsSortBoth)
{
    CurrentStructure = Halite();
    StructSettings.ReflSortKey = 0;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    auto& list = Find<TableView>("pList");
    const int indexColumns = int(HKLCaptions().size());
    const auto hklOfRow = [indexColumns](TableView& view, int row) {
        return view.Shown().Rows.at(std::size_t(row - 1)).Cells.mid(1, indexColumns);
    };
    const ReflectionList& refl = StructurePattern.Reflections;
    ASSERT_GT(refl.Count(), 3);
    EXPECT_EQ(hklOfRow(list, 1), HKLCells(refl[1].Hkl()));

    // I: the strongest first, in both lists; a click on a row picks the reflection it shows.
    Q_EMIT list.horizontalHeader()->sectionClicked(indexColumns + 3);
    Settle();
    EXPECT_EQ(StructSettings.ReflSortKey, 1);
    const int strongest = refl[0].Multiplicity;
    EXPECT_EQ(hklOfRow(list, 1), HKLCells(refl[strongest].Hkl())) << "200 of rock salt";
    EXPECT_EQ(list.Shown().RowCount(), refl.Count());
    ClickRow("pList", 1);
    User().Texts = {"50"};
    Click("DoImax(0)");
    EXPECT_NEAR(refl[strongest].Intensity * refl[0].Intensity, 50, 0.01);

    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    Settle();
    auto& lines = Find<TableView>("qList");
    const MergedLineList& merged = StructurePattern.Lines;
    int strongestLine = 1;
    for (int i = 1; i <= merged.Count(); ++i)
        if (merged[i].Intensity > merged[strongestLine].Intensity)
            strongestLine = i;
    EXPECT_EQ(hklOfRow(lines, 1), HKLCells(merged[strongestLine].Hkl()));
    // 2-theta of the line list: by d again.
    Q_EMIT lines.horizontalHeader()->sectionClicked(indexColumns + 1);
    Settle();
    EXPECT_EQ(StructSettings.ReflSortKey, 0);
    EXPECT_EQ(hklOfRow(lines, 1), HKLCells(merged[1].Hkl()));
    // The line list has no |F| to sort by.
    Q_EMIT lines.horizontalHeader()->sectionClicked(indexColumns + 4);
    EXPECT_EQ(StructSettings.ReflSortKey, 0);
}

TEST_F(StructureWindow, ThePrintOptionsOfTheColumnsChangeTheReflectionListAtOnce)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.PrintPhase = true;
    CurrentStructure.Header.PrintLp = false;
    CurrentStructure.Header.PhaseDecimals = 1;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    auto& list = Find<TableView>("pList");
    const auto captions = [&list] {
        QStringList all;
        for (const TableColumn& column : list.Shown().Columns)
            all << column.Caption.trimmed();
        return all;
    };
    ASSERT_TRUE(captions().contains("A"));
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Click("PHCheck");
    EXPECT_FALSE(captions().contains("A")) << "no phase columns";
    Click("ShowLpC");
    EXPECT_TRUE(captions().contains("Lp"));
    Click("PHCheck");
    ASSERT_TRUE(captions().contains("A"));
    const QString a = list.Shown().Rows.at(0).Cells.at(captions().indexOf("A"));
    Type("txtPND", "3");
    EXPECT_EQ(CurrentStructure.Header.PhaseDecimals, 3);
    EXPECT_EQ(list.Shown().Rows.at(0).Cells.at(captions().indexOf("A")).section('.', 1).size(), 3) << qPrintable(a);
    Type("txtPND", "4");
    EXPECT_EQ(CurrentStructure.Header.PhaseDecimals, 3) << "at most 3 decimals";
}

TEST_F(StructureWindow, TheAnomalousDispersionFollowsTheAnode)
{
    CurrentStructure = Halite();
    const int anode = PlotState.AnodeIndex;
    PlotState.AnodeIndex = FindAnode("Cu");
    Notify(Changed::Wavelength);
    const float copper = CurrentStructure.Atoms[2].FPrime;
    EXPECT_GT(copper, 0.2F) << "Cl at Cu K-alpha";
    PlotState.AnodeIndex = FindAnode("Mo");
    Notify(Changed::Wavelength);
    EXPECT_LT(CurrentStructure.Atoms[2].FPrime, copper / 2) << "and far less at Mo K-alpha";
    PlotState.AnodeIndex = anode;
    Notify(Changed::Wavelength);
}

TEST_F(StructureWindow, APatternNamedAfterAnIcsdEntryShowsItsNumber)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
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
}

TEST_F(StructureWindow, TheOptionsMenuEditsTheWholeAtomList)
{
    CurrentStructure = RockSalt();
    for (const auto& [atom, element, charge] : {std::tuple{1, 11, 1}, {2, 17, -1}}) {
        CurrentStructure.Atoms[atom].AtomicNumber = element;
        CurrentStructure.Atoms[atom].Charge = charge;
        AssignScatFactors(CurrentStructure.Atoms[atom]);
    }
    AtomRec hydrogen = CurrentStructure.Atoms[1];
    hydrogen.AtomicNumber = 1;
    hydrogen.Label = "H1";
    CurrentStructure.Atoms.Add(hydrogen);
    ShowStructureTab(1);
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
    choose(11);
    EXPECT_EQ(User().LastStatus(), "There is no hydrogen on atom list.");

    choose(9);
    EXPECT_EQ(CurrentStructure.Atoms[2].Charge, 0);
    choose(8);
    EXPECT_EQ(CurrentStructure.Atoms[1].Charge, 1);
    EXPECT_EQ(CurrentStructure.Atoms[2].Charge, -1);
    choose(12);
    EXPECT_TRUE(CurrentStructure.Formula.contains("Na")) << qPrintable(CurrentStructure.Formula);

    // The net charge of the cell, and a double click on it that neutralizes every atom.
    CurrentStructure.Atoms[2].Charge = 0;
    Notify(Changed::Structure);
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
    Settle();
    EXPECT_EQ(TextOf("txtNet"), "+4.0");
    QTest::mouseDClick(&Find("txtNet"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(CurrentStructure.Atoms[1].Charge, 0);
    EXPECT_EQ(TextOf("txtNet"), "0.0");
}

TEST_F(StructureWindow, TheRadiusTableTakesTheUsersRadii)
{
    CurrentStructure = RockSalt();
    ShowStructureTab(4);
    auto& radii = Find<TableView>("oList");
    EXPECT_FALSE(radii.isVisible());
    EXPECT_FALSE(IsEnabled("txtRad"));
    Click("rTable");
    Settle();
    ASSERT_TRUE(radii.isVisible());
    ASSERT_GT(radii.Shown().RowCount(), 10);
    EXPECT_EQ(radii.Shown().Columns[1].Caption, "R(G)");
    ClickRow("oList", 3);
    const QString standard = radii.Shown().Row(3).Cells[1];
    EXPECT_EQ(TextOf("txtRad").toDouble(), standard.toDouble());
    Shoot("xTrace-radii");
    Type("txtRad", "1.23");
    Settle();
    EXPECT_EQ(radii.Shown().Row(3).Cells[2], "1.23");
    Type("txtRad", standard);
    Settle();
    EXPECT_EQ(radii.Shown().Row(3).Cells[2].trimmed(), "") << "the standard radius clears the user's";
    Type("txtRad", "1.5");
    Settle();
    Click("ExitOK");
    Settle();
    EXPECT_TRUE(FileExists(ProgFileName("rad"))) << "saved when the window closed";
    SetUserRadius(3, 0);
}

TEST_F(StructureWindow, ARadiusTableThatCannotBeWrittenIsReportedUnderItsOwnTag)
{
    CurrentStructure = RockSalt();
    ShowStructureTab(4);
    if (!Find<TableView>("oList").isVisible())
        Click("rTable");
    Settle();
    ClickRow("oList", 3);
    Type("txtRad", "1.25");
    Settle();
    ASSERT_TRUE(QDir().mkpath(ProgFileName("rad"))) << "a folder where the file should go";
    Click("ExitOK");
    Settle();
    ASSERT_TRUE(FileExists(ErrLogPath()));
    EXPECT_TRUE(ReadLines(ErrLogPath()).last().contains("srd= ")) << ReadText(ErrLogPath());
    QDir(ProgFileName("rad")).removeRecursively();
    SetUserRadius(3, 0);
}

TEST_F(StructureWindow, TheCellEsdsFollowTheCrystalSystemAndClearTogether)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Settle();
    EXPECT_TRUE(IsEnabled("Centric")) << "Fm-3m is centrosymmetric";
    EXPECT_EQ(TextOf("AllESD(0)"), "(esd)");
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

TEST_F(StructureWindow, MergesAtomsOfOneSiteAndShiftsTheDecimalPoint)
{
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[2].Xyz = {1.25F, 2.5F, 3.75F};
    CurrentStructure.Atoms.Add(CurrentStructure.Atoms[1]);
    CurrentStructure.Atoms[3].Occupancy = 0.5F;
    ShowStructureTab(1);
    EXPECT_FALSE(IsEnabled("SpinBij(1)")) << "no anisotropic values to shift";
    Click("SpinXYZ(0)");
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[2].Xyz[1], 0.25F);
    Shoot("xTrace-atom-buttons");
    User().Answers = {Answer::No};
    Click("SameOK");
    Settle();
    EXPECT_EQ(User().LastMessage(), "Do you also want to merge near-split atoms?");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2) << "the two atoms at the origin are one";
}

TEST_F(StructureWindow, TheAxisMenuPutsASupercellInPlaceOfTheStructure)
{
    CurrentStructure = RockSalt();
    ShowStructureTab(0);
    User().Texts = {"2x1x0"};
    Click("DoSwap");
    Choose("optSwap(0)");
    EXPECT_EQ(User().LastStatus(), "Invalid Units (Max 99 in One Dimension)");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2) << "nothing changes";

    User().Texts = {"2x1x1"};
    Click("DoSwap");
    Choose("optSwap(0)");
    EXPECT_EQ(CurrentStructure.AtomCount(), 16) << "the eight atoms of the cell, twice";
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 1);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 2 * RockSalt().Cell.Lengths[0]);
    EXPECT_TRUE(CurrentStructure.Notes.contains("<2x1x1> Supercell of <")) << CurrentStructure.Notes.toStdString();

    CurrentStructure.Atoms.Clear();
    StructureChanged(CurrentStructure);
    Click("DoSwap");
    EXPECT_FALSE(Find<QAction>("optSwap(0)").isEnabled()) << "no atoms, no supercell";

    CurrentStructure = Structure{};
    CurrentStructure.Atoms.Add();
    StructureChanged(CurrentStructure);
    Click("DoSwap");
    EXPECT_FALSE(Find<QAction>("optSwap(0)").isEnabled()) << "no space group to place the atoms of the larger cell";
}

TEST_F(StructureWindow, ARightClickOnTheSpaceGroupButtonTakesTheSymbolOnTheClipboard)
{
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    Settle();
    QGuiApplication::clipboard()->setText("P 42/m n m");
    RightClick("SGPick");
    Settle();
    EXPECT_EQ(SpaceGroupName(false, CurrentStructure.Cell.SpaceGroup), "P42/mnm (136)");
    QGuiApplication::clipboard()->setText("Q 9 9 9");
    RightClick("SGPick");
    Settle();
    EXPECT_EQ(User().LastStatus(), "Unknown Space Group [Q 9 9 9]");
    EXPECT_EQ(SpaceGroupName(false, CurrentStructure.Cell.SpaceGroup), "P42/mnm (136)");
}

TEST_F(StructureWindow, ADoubleClickOnATabCalculatesWhatItShows)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    auto& tabs = Find<QTabWidget>("Tabs");
    Settle();
    const auto doubleClick = [&tabs](int tab) {
        QTest::mouseDClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(tab).center());
        Settle();
    };
    ASSERT_TRUE(StructurePattern.Reflections.Empty());
    doubleClick(2);
    EXPECT_FALSE(StructurePattern.Reflections.Empty()) << "the reflections tab calculates the pattern";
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
        tabs.setCurrentIndex(tab);
        Settle();
        auto& list = Find<TableView>(name);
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
    EXPECT_EQ(Find("pList").toolTip(), "");
    ASSERT_EQ(Find<TableView>("dList").Shown().RowCount(), 0);
    doubleClickIn(4, "dList");
    EXPECT_GT(Find<TableView>("dList").Shown().RowCount(), 0) << "the empty distance list searches the bonds";
    EXPECT_EQ(Find("dList").toolTip(), "");
}

TEST_F(StructureWindow, TheEsdBoxHoldsTheUncertaintyOfTheSelectedValue)
{
    CurrentStructure = Halite();
    CurrentStructure.Atoms[2].XyzEsd = {0.0002F, 0, 0};
    ShowStructureTab(1);
    auto& view = Find<TableView>("AtomList");
    const auto select = [&view](int row, int column) {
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

TEST_F(StructureWindow, TheGeometrySwitchesSetTheCameraAndShowTheLpPlots)
{
    CurrentStructure = Silicon();
    CurrentStructure.Header.GeometryKind = 1;
    CurrentStructure.Header.SlitCorr = true;
    ShowWindow(WindowId::xTrace);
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
    EXPECT_EQ(StructSettings.BeamAngle, -12) << "the transmission setup turns the sign";
    EXPECT_EQ(TextOf("txtAng"), "12");
    Click("Guinier(1)");
    EXPECT_EQ(StructSettings.BeamAngle, -12) << "the same setup again changes nothing";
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
        const QPointF at(curve.width() * share, curve.height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, curve.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&curve, &move);
        Settle();
    };
    moveTo(0.5);
    EXPECT_EQ(TextOf("Labels(10)"), "2T = 90.0") << "the middle of the curve";
    EXPECT_TRUE(TextOf("Labels(11)").startsWith("LP = ")) << TextOf("Labels(11)").toStdString();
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
    AtomRec& copy = CurrentStructure.Atoms.Add(CurrentStructure.Atoms[1]);
    copy.Xyz = {1, 0, 0};
    copy.Label = "Na2 ";
    ShowWindow(WindowId::xTrace);
    User().Messages.clear();
    User().Statuses.clear();
    Click("CalcOK");
    const QString gauge =
        "Calculating " + QString::number(StructurePattern.Reflections.Count()) + " Reflection Intensities...";
    EXPECT_TRUE(User().Statuses.contains(gauge)) << User().Statuses.join('|').toStdString();
    EXPECT_EQ(User().Messages, QStringList{"Symmetry Atoms Detected: #1(Na) = #3(Na2)"});

    CurrentStructure.Atoms.Resize(2);
    User().Messages.clear();
    Click("CalcOK");
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('|').toStdString();
}

TEST_F(StructureWindow, ADoubleClickGivesACalculationFieldItsFixedValue)
{
    StartWithPatternF();
    CurrentStructure = Halite();
    StructRec& h = CurrentStructure.Header;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    const auto doubleClick = [](const QString& name) {
        QLineEdit& editor = Find<NumberField>(name).Editor();
        QTest::mouseDClick(&editor, Qt::LeftButton, {}, editor.rect().center());
        Settle();
    };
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
    doubleClick("txtOV1(1)");
    EXPECT_EQ(h.OverallB, 0);
    EXPECT_EQ(h.Thinness, 0);
    EXPECT_EQ(h.OrientCoeff2, 1);
    EXPECT_EQ(h.OrientVector1, (std::array<int, 3>{0, 0, 0})) << "the whole vector";
    EXPECT_EQ(TextOf("txtOV1(2)"), "0");

    h.Polarization = 0.8F;
    doubleClick("txtMCP");
    EXPECT_EQ(h.Polarization, 1);
    PlotState.AnodeIndex = UserAnode;
    doubleClick("txtMCP");
    EXPECT_EQ(h.Polarization, 0) << "no monochromator is known for a wavelength of the user's";
    PlotState.AnodeIndex = 0;

    StructSettings.Steps = {0.01F, 0.05F, 0.002F, 0.01F, 0.1F};
    for (int i = 0; i < 5; ++i)
        doubleClick(Indexed("txtStep", i));
    EXPECT_EQ(StructSettings.Steps, DefaultStepIncrements);
    Type("txtStep(4)", "0.2");
    EXPECT_EQ(StructSettings.Steps[4], DefaultStepIncrements[4]) << "an increment is at most 0.1";
    Type("txtStep(4)", "0.08");
    EXPECT_FLOAT_EQ(StructSettings.Steps[4], 0.08F);

    // The captions of the range and of the increments set all their fields at once.
    const auto doubleClickCaption = [](const QString& name) {
        QWidget& label = Find(name);
        QTest::mouseDClick(&label, Qt::LeftButton, {}, label.rect().center());
        Settle();
    };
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
    StructSettings.Steps = DefaultStepIncrements;
}

TEST_F(StructureWindow, TheArrowsOfTheBisoDecimalsStopAtOneAndThree)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.BisoDecimals = 2;
    CurrentStructure.Atoms[1].Biso = 0.4567F;
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    User().Beeps = 0;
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
    Press("SpinBis", "Up");
    EXPECT_EQ(CurrentStructure.Header.BisoDecimals, 3);
    EXPECT_EQ(User().Beeps, 1);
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
    ASSERT_EQ(CurrentStructure.Cell.SpaceGroup, 0);
    CurrentStructure.Atoms[1].Xyz = {2.5F, 0, 5};
    const int multiplicity = CurrentStructure.Atoms[1].Multiplicity;
    Click("SpinXYZ(0)");
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[0], 0.25F);
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[2], 0.5F);
    EXPECT_EQ(CurrentStructure.Atoms[1].Multiplicity, multiplicity);
    Click("SpinXYZ(1)");
    Settle();
    EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Xyz[0], 2.5F);
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

} // namespace
} // namespace kelo

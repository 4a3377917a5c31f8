#include "engine/core/commands/fitting.h"
#include "engine/core/commands/later.h"
#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/notes.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/cifcases.h"
#include "engine/structures/support/teststructures.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "platform/dates.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "structurewindowtest.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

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
    EXPECT_TRUE(FormOpen(WindowId::xSimu)) << "the profile's parameters, beside the structure";
    CloseWindow(WindowId::xSimu);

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

} // namespace
} // namespace kelo

// Phase identification from end to end, by the keys and buttons that an analyst would press.

#include "e2e/roadsteps.h"
#include "e2e/startwith.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/structure.h"
#include "engine/patternio/datafolder.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/printer.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/startup.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/lists/tableview.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "support/engine/freshstart.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::HasSubstr;

// In alphabetical order, as OverlaidPhases returns its names; the two are compared as whole lists,
// so another order here would fail.
const QStringList ThreePhases{"Corundum", "Fluorite", "Zincite"};

// Sorted, so that the order in which the search accepted the phases does not matter. A phase
// overlaid twice is listed twice and so fails the comparison with the expected names.
QStringList OverlaidPhases()
{
    QStringList names;
    for (const OverlayRec& overlay : RefOverlay)
        names << overlay.Name;
    names.sort();
    return names;
}

// Opens the card by its key and expects a number beginning with "99-" in the title, then closes it
// with Esc so that the steps after it start from the main window.
void LookAtCard()
{
    PressInMainWindow("Ctrl+\\");
    ASSERT_TRUE(FormOpen(WindowId::xCard));
    EXPECT_THAT(FindWindow(WindowId::xCard)->windowTitle().toStdString(), HasSubstr("99-"));
    Press("Tabs", "Esc");
}

// Writes the identification in three forms, two saved from the list window and one printed as a
// PDF, and looks for the three phases in each. BrowseTheReport reads the report.xml left here, so
// it must run afterwards.
void Report()
{
    ClickMenuItem("ViewItem(2)");
    for (const char* name : {"report.idc", "report.xml"}) {
        // The file name is laid ready before the click, because the click is what asks for it.
        ChooseNextFile(Scratch(name));
        Click("ListSave");
    }
    CloseWindow(WindowId::xPID2);

    UsePrinter(std::make_unique<PdfPrinter>(Scratch("report.pdf")));
    // The clicks in the print dialog are also prepared beforehand: the menu item below does not
    // return while a modal dialog is open.
    InNextDialog([] {
        Click("rPrint");
        Click("rExit");
    });
    ClickMenuItem("smItem(3)");

    for (const QByteArray& text :
         {BytesOf(Scratch("report.idc")), BytesOf(Scratch("report.xml")), TextOfPdf(Scratch("report.pdf"))}) {
        EXPECT_THAT(text.toStdString(), AllOf(HasSubstr("Corundum"), HasSubstr("Fluorite"), HasSubstr("Zincite")));
    }
}

// Saves the work, ends the program as a user would, starts it anew and loads the file. The counts,
// the number of peaks and the phases must then be as they were.
void SaveRestartAndReload()
{
    // A copy, taken before the program ends; the values compared after the reload would otherwise
    // be compared with themselves.
    const auto counts = WorkCounts;
    const int peaks = PeakList.Count();
    ChooseNextFile(Scratch("work.sav"));
    PressInMainWindow("Ctrl+F1");
    // The answer must be waiting before Ctrl+E closes the program. The ASSERT after it makes sure
    // that the main window has gone before the rest is taken down.
    AnswerNext(Answer::No);
    PressInMainWindow("Ctrl+E");
    ASSERT_FALSE(FormOpen(WindowId::xMain));
    EndProgram();

    // The old windows go before the state is reset and the program started again, so the reload
    // below works on windows of the new start.
    DiscardWindows();
    FreshStart();
    ASSERT_TRUE(StartUp());
    ChooseNextFile(Scratch("work.sav"));
    PressInMainWindow("Ctrl+R");
    EXPECT_TRUE(WorkCounts == counts);
    EXPECT_EQ(PeakList.Count(), peaks);
    EXPECT_EQ(OverlaidPhases(), ThreePhases);
}

// Runs the whole road on one pattern: open, find peaks, search, look at the card, report, save and
// reload. It expects the three phases of ThreePhases, so it suits patterns of that mixture alone.
void Identify(const QString& file, PatternFormat format)
{
    StartWith(Work::Nothing);
    // Opened from a copy, so that nothing the work writes beside its pattern reaches the original's folder.
    ASSERT_NO_FATAL_FAILURE(Open(WriteScratch(QFileInfo(file).fileName(), BytesOf(file)), format));
    RemoveBackgroundAndFindPeaks();
    SearchAndAccept();
    // Stops here if the phases are wrong, since the report and the reload are checked against the
    // same names.
    ASSERT_EQ(OverlaidPhases(), ThreePhases);
    LookAtCard();
    Report();
    SaveRestartAndReload();
    // Checked last, so that an error logged by any of the steps before, the restart included,
    // fails the test.
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

// Gives an empty text when nothing is selected, so that a search without a hit fails the
// comparison instead of reading through a null pointer.
QString SelectedNodeLabel()
{
    const QTreeWidgetItem* item = Find<QTreeWidget>("NodeBox").currentItem();
    return item ? item->text(0) : QString();
}

/// The report that the program wrote, in its XML browser: its checksum, the tree and the list of the peaks.
void BrowseTheReport()
{
    // Both answers are prepared before the menu item is clicked: one dialog gets the file name,
    // another is closed with Escape.
    InNextDialog([] { TypeFileName(Scratch("report.xml")); });
    InNextDialog([] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    ClickMenuItem("ViewItem(11)");
    ASSERT_TRUE(FormOpen(WindowId::xBrowse));
    EXPECT_EQ(Find<QWidget>("CrcState").toolTip(), "QLV-CRC (Checksum) Passed");
    Type("txtFind", "<Peak-ID-Compact");
    Click("FindOK");
    Click("DataView");
    const auto& list = Find<QTreeWidget>("ListBox");
    EXPECT_GT(list.topLevelItemCount(), 20);
    QStringList headings;
    // The headings are joined into one line, so that a missing, extra or misplaced column shows in
    // a single comparison.
    for (int c = 0; c < list.columnCount(); ++c)
        headings << list.headerItem()->text(c);
    // The lines of each phase in a column of their own.
    EXPECT_EQ(headings.join(' ').trimmed(), "# d Angle Height Delta-2T Corundum Delta-2T Fluorite Delta-2T Zincite");
    Shoot("road-browser-list");
    Click("TreeView");
    for (const QString& phase : ThreePhases) {
        // The quotation mark after the name is left out, so the search matches the beginning of
        // the id. The hit becomes the selected node, whose label must then name the phase.
        Type("txtFind", "<Delta-2T id=\"" + phase);
        Click("FindOK");
        EXPECT_THAT(SelectedNodeLabel().toStdString(), HasSubstr(phase.toStdString()));
    }
    Press("NodeBox", "F4");
    CloseWindow(WindowId::xBrowse);
}

class MainRoad : public OnScreenTest {};

// Double-clicks a structure file while there is work that could be lost. The first time the
// question runs out and nothing may change; the second time it is accepted and the structure is
// read.
TEST_F(MainRoad, TheExplorerReadsACifOfAStructureOnlyWhenTheWorkMayBeErased)
{
    StartWith(Work::Pattern);
    // Ends with a slash because the tree keeps its folders in that form and the loop below
    // compares the whole path.
    const QString folder = Scratch("cifs") + '/';
    WriteScratch("cifs/fe.cif", "data_fe\n_cell_length_a 2.87\n_cell_length_b 2.87\n_cell_length_c 2.87\n"
                                "_symmetry_Int_Tables_number 229\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                                "_atom_site_fract_y\n_atom_site_fract_z\nFe1 0 0 0\n");
    const QString current = CurrentScan.Path();
    // One peak is the work at stake; its count shows later whether the refusal left the work
    // alone.
    PeakList.Add({.TwoTheta = 44.7, .Height = 1000});
    PlotState.ShowLayers.Peaks = true;
    const int atoms = CurrentStructure.AtomCount();
    // The folder list, the registry value and the options are put in place before the explorer is
    // shown, so that it opens with them.
    SaveBytes(ProgFileName("fxp"), ("scan= 1 Data [" + folder + "]\r\n").toUtf8());
    RegWrite("User", "XPX", "\\" + QString(14, '0') + "1");
    OpenOptions.LastFileType = 14;
    OpenOptions.DateFilterOn = false;
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    auto& tree = Find<QTreeWidget>("fList");
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == folder)
            tree.setCurrentItem(*it);
    Settle();
    auto& list = Find<TableView>("dList");
    ASSERT_EQ(list.Shown().RowCount(), 1);

    WindowFeedback feedback;
    const FeedbackScope installed{feedback};
    const QPoint row = list.visualRect(list.model()->index(0, 0)).center();
    // The question comes up on the second press; the button is let go over it.
    InNextDialog([&] {
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, row);
        EXPECT_TRUE(Find<QToolButton>("ImgTimer").text().endsWith(" s: Cancel"));
        // An interval of 0 lets the countdown run out as soon as events are handled, so the test
        // need not wait for the seconds shown on the button.
        Find<QTimer>("Timer1").start(0);
        Settle();
    });
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
    Settle();
    // Moving over the list after the question has gone must not read the file either; the three
    // checks below cover the double click and this move.
    QTest::mouseMove(list.viewport(), row + QPoint(0, 200));
    Settle();
    EXPECT_EQ(CurrentStructure.AtomCount(), atoms) << "the structure is not read";
    EXPECT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(CurrentScan.Path(), current);

    // Let through, the file is read as the structure that it is, not tried as a pattern.
    InNextDialog([&] {
        // The buttons of the question are named after the number of their answer, so the name is
        // built from Answer::Ok.
        Find<QPushButton>(QString("cButton(%1)").arg(int(Answer::Ok))).click();
        Settle();
    });
    Click("OpenOK");
    // The file written above holds a single site, Fe1, hence one atom.
    EXPECT_EQ(CurrentStructure.AtomCount(), 1);
    CloseWindow(WindowId::xFolder);
}

TEST_F(MainRoad, OnADemonstrationPattern)
{
    Identify(ShippedFile("demo/04-three-phases.qlv"), PatternFormat::QlvAscii);
}

TEST_F(MainRoad, OnAMeasuredPattern)
{
    SKIP_WITHOUT_SHARED_DATA();
    Identify(SharedData("patterns/iucr/cpd-1e.xy"), PatternFormat::XYColumns);
}

TEST_F(MainRoad, TheXmlBrowserShowsTheReportOfAnIdentification)
{
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(ShippedFile("demo/04-three-phases.qlv"), PatternFormat::QlvAscii));
    RemoveBackgroundAndFindPeaks();
    SearchAndAccept();
    Report();
    BrowseTheReport();
}

TEST_F(MainRoad, TheSearchButtonNamesThePhasesOfTheDemonstrationPatterns)
{
    // Names within a row are in alphabetical order, to match the sorted list from OverlaidPhases.
    const std::pair<QString, QStringList> demos[]{
        {"01-quartz", {"Quartz"}},
        {"02-silicon", {"Silicon"}},
        {"03-nano-zincite", {"Zincite"}},
        {"05-limestone", {"Calcite", "Dolomite", "Quartz"}},
        {"06-iron-ore", {"Hematite", "Magnetite", "Quartz"}},
        {"07-glass-ceramic", {"Cristobalite"}},
        {"titania-0600C", {"Anatase", "Rutile"}},
        {"titania-1000C", {"Anatase", "Rutile"}},
    };
    for (const auto& [name, phases] : demos) {
        StartWith(Work::Nothing);
        Open(ShippedFile("demo/" + name + ".qlv"), PatternFormat::QlvAscii);
        // Waits for the question that the search asks when the background is still there; these
        // patterns skip the separate step for background and peaks that the other tests take.
        AnswerNext(Answer::Yes); // Remove the background first.
        SearchAndAccept();
        EXPECT_EQ(OverlaidPhases().join(' '), phases.join(' ')) << name;
    }
}

TEST_F(MainRoad, TheExplorerFindsThreeMeasuredPatternsAndOpensThem)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    // Raw files of three makers' instruments.
    const QString folder = Scratch("measured");
    // Sorted by name, as the list of opened files is before the two are compared.
    const QStringList files{"diffracat_raw.raw", "diffracplus_single.raw", "rint2000.raw"};
    for (const QString& name : files)
        WriteScratch("measured/" + name, BytesOf(SharedData("formats/" + name)));

    PressInMainWindow("Ctrl+X");
    ASSERT_TRUE(FormOpen(WindowId::xFolder));
    // The kind of file to look for, and the one folder to look in.
    const Table types = Find<TableView>("cList").Shown();
    for (int row = 1; row <= types.RowCount(); ++row) {
        if (types.Row(row).Cells.join(' ').startsWith("*.raw")) {
            // A row without a check box counts as not ticked, and a row that is ticked already is
            // left so.
            if (!types.Row(row).Checked.value_or(false))
                TickRow("cList", row);
            ClickRow("cList", row);
        }
    }
    Click("TreeOK");
    // Hands the folder to the AddNet button, which asks for one when clicked.
    ChooseNextFile(folder);
    Click("AddNet");
    Shoot("road-explorer-places");
    Click("TreeOK");
    Click("ScanOK");
    EXPECT_THAT(TextOf("HelloBar(1)").toStdString(), HasSubstr("with 3 (*.raw) Files"));

    // A click on the folder in the tree lists its files; all three are chosen and opened.
    auto& tree = Find<QTreeWidget>("fList");
    QTreeWidgetItem* place = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == folder + '/')
            place = *it;
    ASSERT_NE(place, nullptr);
    // The click goes to a point in the viewport, so the item has to be scrolled into view first.
    tree.scrollToItem(place);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(place).center());
    Settle();
    ASSERT_EQ(Find<TableView>("dList").Shown().RowCount(), 3);
    Shoot("road-explorer");
    // Puts the list to use with one row before Ctrl+A extends the choice to all three.
    ClickRow("dList", 1);
    Press("dList", "Ctrl+A");
    Click("OpenOK");
    ASSERT_EQ(ScanCount(), 3);
    QStringList opened;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        opened << QFileInfo(PatternRecs(scan).FileName).fileName();
        // More than a hundred points show that the data were read and not just the name taken
        // over.
        EXPECT_GT(PatternRecs(scan).NumPoints(), 100) << opened.back().toStdString();
    }
    opened.sort();
    EXPECT_EQ(opened, files);
}

} // namespace
} // namespace kelo

/*
 * Checks the list of the structure database window: its row colours, scatter plot and printed
 * forms, and how its structures pass to the structure window. The fixture writes looks.csd with a
 * salt and a corundum and opens the window over it; tests add to the file where they need more.
 * Clicks and keys go through the GUI driver, while plots, the printer dialog and printed pages are
 * caught by scoped handlers and recorders. The tests share globals such as CurrentStructure,
 * Listing, StructColors and Prefs, so several set or restore them by hand. ClickRow counts rows
 * from 1, the table's Rows from 0.
 */
#include "engine/core/commands/hitlists.h"
#include "engine/core/commands/later.h"
#include "engine/core/commands/printer.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/windows.h"
#include "engine/model/cards.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/model/structurecolors.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/support/saltdatabase.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/scattering.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structures/hitlist.h"
#include "support/engine/reportsheets.h"
#include "support/engine/samplescan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Gives a test the two-structure database, listed in an open window: row 0 is the salt, which has
// no category, and row 1 the corundum, which has two.
class StructureListLooks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
        CreateGcsd(CsdFile("looks.csd"), 1);
        Structure salt = RockSalt();
        // The atom count is set by hand because the Pearson value expected of the scatter plot,
        // 75008, ends in it.
        salt.Header.CellAtoms = 8;
        AddCSDPhase(CsdFile("looks.csd"), salt, {"a salt", "Na Cl"});
        AddCSDPhase(CsdFile("looks.csd"), Corundum(), {"b corundum", "Al2 O3"});
        // The list names the second structure, and category n is bit n - 1 of the mask: 4 is bit
        // 2, category 3, and 8 is bit 3, category 4.
        SetGcsdCategories(CsdFile("looks.csd"), {2}, 4 | 8); // categories 3 and 4
        RefDbPaths.GcsdFile = "looks.csd";
        ShowWindow(WindowId::xCData);
        Settle();
    }
    void TearDown() override { DiscardWindows(); }

    // A reference to the table the list shows now, so a test calls it again after each refill.
    static const Table& Shown() { return Find<TableView>("pList").Shown(); }
};

TEST_F(StructureListLooks, RowsTakeTheColourOfTheirCellTypeOrFirstCategory)
{
    ASSERT_EQ(Shown().RowCount(), 2);
    EXPECT_FALSE(Shown().Rows[0].Color.isValid()) << "not coloured until asked";

    // Changing the settings does not recolour the list by itself here; FillpList builds the rows
    // again with them.
    StructColors.Apply = true;
    CardClasses.SystemColors[0] = Colors::Red;
    CardClasses.SystemColors[1] = Colors::Green;
    Find<TableView>("pList").FillpList();
    EXPECT_EQ(Shown().Rows[0].Color, ToQColor(Colors::Red)) << "cubic";
    EXPECT_EQ(Shown().Rows[1].Color, ToQColor(Colors::Green)) << "trigonal on hexagonal axes";

    // The colours are indexed by the category's number itself, not by its bit. Corundum is in 3
    // and 4, so it must take magenta and not cyan.
    StructColors.ColorBy = StructColoring::Category;
    StructColors.CategoryColors[3] = Colors::Magenta;
    StructColors.CategoryColors[4] = Colors::Cyan;
    Find<TableView>("pList").FillpList();
    EXPECT_FALSE(Shown().Rows[0].Color.isValid()) << "no category";
    EXPECT_EQ(Shown().Rows[1].Color, ToQColor(Colors::Magenta)) << "the lowest of its categories";
}

TEST_F(StructureListLooks, TheLegendChangesTheColouringAndResetsIt)
{
    // The category file is written before the window is opened again, so that the reopened window
    // can find the categories.
    WriteDefaultCategories(CategoryFile());
    DiscardWindows();
    ShowWindow(WindowId::xCData);
    Settle();
    // The steps are queued before the menu item is chosen, and run once the dialog is open. Option
    // 1 selects colouring by category and ColorOK switches the colouring on, as the checks after
    // the dialog show.
    InNextDialog([] {
        EXPECT_EQ(Find<TableView>("sList").Shown().RowCount(), 6);
        EXPECT_EQ(Find<TableView>("cList").Shown().RowCount(), 5);
        EXPECT_EQ(Find<TableView>("cList").Shown().Rows[0].Cells[0], "Inorganics");
        Click("optType(1)");
        Click("ColorOK");
        Shoot("xSClass");
        Click("QuitOK");
    });
    Click("FindOK");
    Choose("optFind(16)");
    Settle();
    EXPECT_TRUE(StructColors.Apply);
    EXPECT_EQ(StructColors.ColorBy, StructColoring::Category);

    // Red gives the reset something to undo; without it the last check could pass on a colour that
    // had not changed.
    CardClasses.SystemColors[0] = Colors::Red;
    InNextDialog([] {
        Click("cReset");
        Click("QuitOK");
    });
    Click("FindOK");
    Choose("optFind(16)");
    Settle();
    EXPECT_FALSE(StructColors.Apply);
    EXPECT_EQ(CardClasses.SystemColors[0], SystemColor::WindowText) << "the window text, not the first default";
}

TEST_F(StructureListLooks, TheScatterPlotGetsColumnsEdgesAndPicks)
{
    std::optional<XYSource> plotted;
    // The handler keeps the source of the plot in place of a plot window, so its columns, points
    // and picks can be called directly. `plotted` stays empty if the command is not sent.
    const ScopedHandler plot(Command::ShowScatterPlot, [&plotted](const XYSource& source) { plotted = source; });
    Click("FindOK");
    EXPECT_FALSE(Find<QAction>("optFind(11)").isEnabled()) << "two structures make no plot";
    // The eight salts join the two structures already in the file. Listing the whole database then
    // gives ten, just enough for the plot to be offered.
    WriteSaltDatabase(CsdFile("looks.csd"), 8); // listed after the first two
    Click("FindOK");
    Choose("optFind(14)");
    Click("FindOK");
    Choose("optFind(11)");
    Settle();
    ASSERT_TRUE(plotted);
    const std::vector<XYSource::Column> columns = plotted->GetXYList();
    ASSERT_EQ(columns.size(), 14U);
    EXPECT_EQ(columns[0].Number, -4) << "the Pearson symbols label the points";
    EXPECT_EQ(columns[3].Caption, "a");
    EXPECT_EQ(columns[1].Caption, "Space Group");

    // Space-group numbers against all three edges: a, then b, then c, each of the ten structures.
    constexpr std::size_t Listed = 10;
    // The points come in three blocks of ten, one per edge, so structure i of edge e is at e * 10
    // + i.
    const XYSource::Points edges = plotted->GetXYData(5, 0);
    ASSERT_EQ(edges.X.size(), 3 * Listed);
    for (std::size_t edge = 0; edge < 3; ++edge) {
        EXPECT_EQ(edges.X[edge * Listed], 225);
        EXPECT_EQ(edges.X[edge * Listed + 1], 167);
    }
    // Index 0 is the salt's a, 11 the corundum's b and 21 the corundum's c.
    EXPECT_FLOAT_EQ(edges.Y[0], 5.6402F);
    EXPECT_FLOAT_EQ(edges.Y[Listed + 1], 4.7589F);
    EXPECT_FLOAT_EQ(edges.Y[2 * Listed + 1], 12.991F);
    // However long the list, the edges are its edges, not zeros.
    const std::vector<CSDListEntry> listed = Listing.Entries;
    // The loop stops at 10001 entries, padded with copies of the corundum. That makes 30003
    // points, and the last of them is the corundum's c.
    while (Listing.Entries.size() <= 10000)
        Listing.Entries.push_back(listed[1]);
    const XYSource::Points many = plotted->GetXYData(5, 0);
    ASSERT_EQ(many.Y.size(), 3 * Listing.Entries.size());
    EXPECT_FLOAT_EQ(many.Y.back(), 12.991F);
    // The source reads the shared listing as it stands at each call, so the ten entries are put
    // back before the remaining checks.
    Listing.Entries = listed;
    const XYSource::Points pearson = plotted->GetXYData(4, 7);
    EXPECT_EQ(pearson.X[0], 70000 + 5000 + 8) << "cubic, F, eight atoms";
    // The file holds 4.7589; the value here is rounded to three decimals.
    EXPECT_FLOAT_EQ(pearson.Y[1], 4.759F) << "a as the list shows it";

    // Points are picked by a number that counts from 1: 22 is index 21, the second structure in
    // the block of c edges. Selected counts from 1 as well.
    plotted->SelectItem(false, 2 * Listed + 2);
    EXPECT_EQ(Listing.Selected, 2) << "the c edge of the second structure";
    // With true, the pick takes the structure off the list: nine remain, and the corundum moves up
    // to the first row.
    plotted->SelectItem(true, 1);
    Settle();
    EXPECT_EQ(Shown().RowCount(), int(Listed) - 1);
    EXPECT_EQ(Shown().Rows[0].Cells[0], "b corundum");
}

// A structure of the list takes the window's options of the calculation, as a structure file does: the diffraction
// geometry, the range and the corrections stay; they were reset to the built-in values.
TEST_F(StructureListLooks, AListedStructureKeepsTheWindowsCalculationOptions)
{
    // An empty current structure leaves nothing to confirm when the listed one replaces it.
    CurrentStructure = {};
    DiscardWindows();
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    // The options are set after the windows are open and just before the structure is taken, so
    // the check covers the step of taking it from the list.
    CurrentStructure.Header.GeometryKind = 2;
    CurrentStructure.Header.TwoThetaFrom = 7;
    CurrentStructure.Header.TwoThetaTo = 70;
    CurrentStructure.Header.AnomalousCorr = false;
    ClickRow("pList", 1);
    Press("pList", "Return");
    EXPECT_EQ(CurrentStructure.Name, "a salt");
    EXPECT_EQ(CurrentStructure.Header.GeometryKind, 2);
    EXPECT_EQ(CurrentStructure.Header.TwoThetaFrom, 7);
    EXPECT_EQ(CurrentStructure.Header.TwoThetaTo, 70);
    EXPECT_FALSE(CurrentStructure.Header.AnomalousCorr);
}

// A structure of the list keeps nothing of the one shown before: the symbol that a CIF gave to the window's caption
// and the cell that Alt+Left returns to were those of the earlier structure.
TEST_F(StructureListLooks, AListedStructureIsShownAsANewOne)
{
    CurrentStructure = {};
    DiscardWindows();
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    Structure earlier = Corundum();
    // This cell differs from the salt's, so a reset cell left over from the earlier structure
    // would show.
    earlier.Cell.Lengths = {4.9F, 4.9F, 5.4F};
    ShowNewStructure(earlier, "earlier.cif");
    StructureFileSymbol = "P 32 2 1";
    const int shown = StructuresShown;

    ClickRow("pList", 1);
    // The answer must be waiting before Return is pressed, since the question comes up while the
    // key is handled.
    User().Answers = {Answer::Ok}; // the structure of a file may be replaced
    Press("pList", "Return");
    ASSERT_EQ(CurrentStructure.Name, "a salt");
    EXPECT_TRUE(StructureFileSymbol.isEmpty()) << "no symbol of the file read before";
    EXPECT_TRUE(StructureFilePath.isEmpty());
    EXPECT_GT(StructuresShown, shown) << "counted as a new structure, so that nothing kept for the last one shows";
    const CellRec salt = CurrentStructure.Cell;
    EXPECT_EQ(StepResetCell.Lengths, salt.Lengths) << "the steps return to the salt's own cell";
    // False means that nothing was changed: the cell already equals the one the steps return to.
    EXPECT_FALSE(RestoreCellConstants(CurrentStructure, StepResetCell));
    EXPECT_EQ(CurrentStructure.Cell.Lengths, salt.Lengths);
}

TEST_F(StructureListLooks, TheStructureWindowAsksBeforeAnEditedStructureIsReplaced)
{
    CurrentStructure = {};
    DiscardWindows();
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData); // the newer, whose list "pList" is

    Settle();
    ClickRow("pList", 1);
    Press("pList", "Return");
    EXPECT_EQ(CurrentStructure.Name, "a salt");
    EXPECT_TRUE(User().Asked.empty()) << "nothing of its own to lose";

    ClickRow("pList", 2);
    EXPECT_EQ(CurrentStructure.Name, "b corundum") << "a click shows it in the open structure window";
    EXPECT_TRUE(User().Asked.empty());

    // Moving one coordinate makes the structure an edited one. From here a click does nothing and
    // asks nothing, while Return asks first.
    CurrentStructure.Atoms[1].Xyz[2] = 0.36F;
    ClickRow("pList", 1);
    EXPECT_EQ(CurrentStructure.Name, "b corundum") << "a click leaves an edited structure";
    User().Answers = {Answer::Cancel};
    Press("pList", "Return");
    EXPECT_EQ(User().LastMessage(), "Current Structure to be Erased - Proceed?");
    EXPECT_EQ(CurrentStructure.Name, "b corundum");
    User().Answers = {Answer::Ok};
    Press("pList", "Return");
    EXPECT_EQ(CurrentStructure.Name, "a salt");
}

TEST_F(StructureListLooks, PrintPrintsTheListAndARightClickSetsUpThePrinterFirst)
{
    const ScopedPdfPrinter printer("list");
    bool confirmed = false;
    int asked = 0;
    // The result of the handler stands for the user's choice in the dialog. It reads `confirmed`
    // by reference, so the same handler first cancels and later accepts.
    const ScopedHandler dialog(Command::ShowPrinterDialog, [&](PageOrientation&) {
        ++asked;
        return confirmed;
    });
    RightClick("PrntOK");
    Settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printer.Pages(), 0) << "the dialog was cancelled";
    confirmed = true;
    RightClick("PrntOK");
    Settle();
    EXPECT_EQ(printer.Pages(), 1);
    // The plain click comes after the dialog was accepted once, and the count of 2 shows that it
    // was not opened a third time.
    Click("PrntOK");
    Settle();
    EXPECT_EQ(asked, 2) << "a click prints without the dialog";
}

TEST_F(StructureListLooks, ThePrintedListHasNoGraphOfThePatternShown)
{
    // A pattern is loaded so that there is something a graph could be drawn of.
    ShowSampleScan();
    const bool zoomView = Prefs.PrintZoomView;
    const auto texts = [](bool withGraphs) {
        Prefs.PrintZoomView = withGraphs;
        const Sheets sheets = RecordTable(StructureListReport("looks.csd"));
        QStringList all;
        for (const RecordingSurface& sheet : sheets)
            all << sheet.Texts();
        return all;
    };
    const QStringList plain = texts(false);
    EXPECT_TRUE(plain.contains("a salt"));
    EXPECT_EQ(texts(true), plain) << "the graph that other reports carry below their rows";
    // The preference and the scan are shared, so both are put back for the tests that follow.
    Prefs.PrintZoomView = zoomView;
    CurrentScan = {};
}

TEST_F(StructureListLooks, ThePrintedListCutsOnlyNamesAndFormulasAndKeepsEveryColumn)
{
    // On a portrait page the seventeen columns fit only with the phase IDs and formulas cut short: the space groups
    // stay whole, where every text had been cut to about ten characters or the columns after b left out.
    const QString name = "Brownmillerite, Calcium iron(III) aluminium oxide";
    // This third structure has a name and a formula too long for their columns. The window is
    // closed and opened again below to list it.
    AddCSDPhase(CsdFile("looks.csd"), Corundum(), {name, "Ca2 Fe1.04 Al0.96 O5 (synthetic, from the melt)"});
    Click("ExitOK");
    ShowWindow(WindowId::xCData);
    Settle();
    const auto texts = [](PageOrientation orientation) {
        // The orientation holds while the report is recorded and returns to its old value when the
        // lambda ends.
        const QScopedValueRollback turned(Prefs.ReportOrientation, orientation);
        QStringList all;
        for (const RecordingSurface& sheet : RecordTable(StructureListReport("looks.csd")))
            all << sheet.Texts();
        return all;
    };
    for (const PageOrientation orientation : {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const QStringList printed = texts(orientation);
        SCOPED_TRACE(printed.join(" | ").toStdString());
        for (const QString whole : {"a salt", "Na Cl", "Fm-3m (225)", "R-3c (167)", "Space Group", "-3m1", "hR?"})
            EXPECT_TRUE(printed.contains(whole)) << whole.toStdString();
        // The same name is cut on the narrower page and whole on the wider one, so the width of
        // the name column follows the page.
        EXPECT_EQ(printed.contains("b corundum"), orientation == PageOrientation::Landscape);
        EXPECT_FALSE(printed.filter(QRegularExpression("^Brownmill")).isEmpty());
        EXPECT_FALSE(printed.contains(name)) << "a name longer than its column is cut";
        for (const QString column : {"c", "Gamma", "Volume", "Density", "12.991", "254.8"})
            EXPECT_TRUE(printed.contains(column)) << column.toStdString();
    }
}

TEST_F(StructureListLooks, CtrlPrintPrintsEveryListedStructureInOneJob)
{
    User().Held = Qt::ControlModifier;
    User().Answers = {Answer::Cancel};
    // Ctrl is given twice, as the key held down and as the modifier of the click.
    Click("PrntOK", Qt::ControlModifier);
    EXPECT_EQ(User().LastMessage(), "Print full structure data of all listed phases...");

    // The printer is set up after the cancelled attempt, so its page count belongs to the accepted
    // job alone.
    const ScopedPdfPrinter printer("all");
    User().Answers = {Answer::Ok};
    Click("PrntOK", Qt::ControlModifier);
    Settle();
    EXPECT_EQ(printer.Pages(), 1) << "the second structure follows the first on its page";
    // Printing reads the structures one after another into CurrentStructure, so the last of them
    // remains there.
    EXPECT_EQ(CurrentStructure.Name, "b corundum") << "the last one read";
}

TEST_F(StructureListLooks, TheStructureWindowShowsTheListAtItsSide)
{
    CurrentStructure = {};
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    // The database window's roll button; the structure window has one too.
    QWidget* roll = FindWindow(WindowId::xCData)->findChild<QWidget*>("FlipWH");
    ASSERT_NE(roll, nullptr);
    // The button is clicked through QTest on the widget found above, as its name alone does not
    // tell the two windows' buttons apart.
    QTest::mouseClick(roll, Qt::RightButton, {}, roll->rect().center());
    Settle();
    ASSERT_TRUE(HitListShown());
    EXPECT_FALSE(FormOpen(WindowId::xCData)) << "the list moves to the structure window";
    auto& hits = Find<TableView>("uList");
    EXPECT_TRUE(hits.isVisible());
    EXPECT_EQ(hits.Shown().RowCount(), 2);
    EXPECT_EQ(hits.Shown().Rows[0].Cells.value(4), "Fm-3m (225)");
    EXPECT_EQ(hits.Shown().Rows[0].Cells.value(5), "") << "the Laue class is left out here";
    EXPECT_EQ(StructureTable(false).Rows[0].Cells.value(5), "m3m") << "as the database window lists it";
    EXPECT_EQ(CurrentStructure.Name, "a salt") << "an empty window shows the first structure listed";
    // The width with the list open is kept to compare with: hiding the list must make the window
    // narrower, and showing it again must give exactly this width.
    const int wide = hits.window()->width();
    Shoot("xTrace-hitlist");
    ClickRow("uList", 2);
    EXPECT_EQ(CurrentStructure.Name, "b corundum");
    FlipHitList(false);
    Settle();
    EXPECT_FALSE(hits.isVisible());
    EXPECT_LT(hits.window()->width(), wide) << "the window narrows again";
    FlipHitList(true);
    Settle();
    EXPECT_EQ(hits.window()->width(), wide) << "and takes the wide width it had";

    ShowWindow(WindowId::xCData);
    Settle();
    // The activation event is sent directly, so the check does not wait for the window system to
    // activate the window.
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(FindWindow(WindowId::xCData), &activated);
    EXPECT_FALSE(HitListShown()) << "the database window takes its list back";
}

TEST_F(StructureListLooks, TheStructuresOfListedCardsAreAdded)
{
    // The calculated patterns of set 95 come from the structures of their own structure database.
    const int db = RefDBCount();
    // `db` is the count before the addition and so the index of the new entry, by which it is
    // removed at the end.
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 1});
    {
        GcsdWriter writer(CsdFile("ownpatterns.csd"), GcsdSource::User);
        // The 7 stored with the structure is the last part of the first card's id below, which
        // ties the card to its structure.
        writer.Append(Halite(), {.PhaseId = "Halite", .Formula = "Na Cl"}, 7);
        writer.Close();
    }
    PhaseIdList.Clear();
    CardEntry card;
    card.Id = {95, 12, 7};
    PhaseIdList.Add(card);
    CardEntry without;
    // This card belongs to set 1, for which the test provides no structure.
    without.Id = {1, 1, 0};
    PhaseIdList.Add(without);
    const std::size_t before = ListGcsd(CurrentGcsd()).size();
    ASSERT_TRUE(Command::AddCardsToStructureFile.Handled());
    // Both cards are passed by their positions, counted from 1, yet the file must grow by one
    // structure.
    Command::AddCardsToStructureFile(RefDbPaths.GcsdFile, {1, 2});
    EXPECT_EQ(ListGcsd(CurrentGcsd()).size(), before + 1) << "the card without a structure adds nothing";
    PhaseIdList.Clear();
    RefDB.Remove(db);
}

} // namespace
} // namespace kelo

/*
 * Drives the card retrieval window through typed text, clicks, key presses and menu choices, then
 * checks both the tables on screen and the global state behind them, above all PhaseIdList. Tests
 * on the RetrievalWindow fixture start with the window open; the others open their windows
 * themselves, as they need data, an index or a calling window first. A script for a modal dialog
 * is handed to InNextDialog before the action that opens the dialog, since that action returns
 * only after the script has closed it. The steps of a test build on one another: hits, overlays
 * and ticked boxes carry over from step to step, so reordering them changes the expected counts.
 */
#include "engine/core/clipboard.h"
#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/model/cardfilters.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/builder/literatureindex.h"
#include "engine/refdb/samplecards.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/support/teststructures.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/cardtable.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

namespace kelo {
namespace {

// Looks the table up anew on each call, so a call after an action sees its result. Rows count from
// 1, like PhaseIdList, while Columns and Cells count from 0.
const Table& Rows(const QString& list = "pList")
{
    return Find<TableView>(list).Shown();
}

// Return is what starts a retrieval or a trim. Tests use Type alone for fields that take effect
// without it, such as txtZZZ.
void Enter(const QString& box, const QString& text)
{
    Type(box, text);
    Press(box, "Return");
}

void ChooseOption(const QString& item)
{
    Click("FlipMenu");
    Choose(item);
}

// Counts in PhaseIdList rather than in the visible rows. The match is a case-sensitive prefix, so
// names are given capitalised here although the searches are typed in lower case.
int Listed(const QString& name)
{
    return int(std::ranges::count_if(PhaseIdList, [&](const CardEntry& card) { return card.Name.startsWith(name); }));
}

class RetrievalWindow : public testing::Test {
protected:
    // The index is loaded before the window is shown, so a test body can retrieve at once.
    void SetUp() override
    {
        LoadPDFIndex();
        ShowWindow(WindowId::xICDD);
    }
};

TEST_F(RetrievalWindow, RetrievesSortsTrimsAndOverlays)
{
    // An OR inside EXPECT_FALSE demands that all three are disabled while the list is still empty.
    EXPECT_FALSE(IsEnabled("pdfPlot") || IsEnabled("SaveList") || IsEnabled("TrimOK"));
    Enter("minName", "quartz");
    EXPECT_EQ(Rows().Columns[0].Caption, "5 Hits Sorted on Phase ID");
    // A second retrieval adds to the list: the quartz cards stay, and the trim further down gets
    // back to exactly those five.
    Enter("HitName", "TiO2");
    ASSERT_GT(Listed("Rutile"), 0);
    Shoot("xICDD");

    // The header's signal is emitted directly in place of a mouse click. The check reads
    // PhaseIdList, so the sort has to reorder the list itself and not just its display.
    Q_EMIT Find<TableView>("pList").horizontalHeader()->sectionClicked(2);
    EXPECT_GT(PhaseIdList[1].Id.Number, PhaseIdList[2].Id.Number);

    // With the box ticked, an entry in HitName cuts the list down instead of adding to it. A
    // leading minus drops the cards that match; without it only the matching cards stay.
    Click("TrimOK");
    Enter("HitName", "-rutile");
    EXPECT_EQ(Listed("Rutile"), 0);
    Enter("HitName", "quartz");
    EXPECT_EQ(Rows().RowCount(), 5);
    EXPECT_FALSE(IsEnabled("TrimOK") || Find<QAbstractButton>("TrimOK").isChecked());

    ClickRow("pList", 2);
    Type("txtCHM", "SiO2 wet");
    // The scale is typed in hundredths: 40 becomes an IScale of 0.4 once Return has made the card
    // an overlay.
    Type("txtSCI", "40");
    EXPECT_EQ(Rows().Row(2).Cells[1], "SiO2 wet");
    Press("pList", "Return");
    ASSERT_EQ(OverlayCount(), 1);
    EXPECT_EQ(RefOverlay[1].Id, PhaseIdList[2].Id);
    EXPECT_FLOAT_EQ(RefOverlay[1].IScale, 0.4F);

    // Del takes out just the selected row, 5 to 4, while a right click on EraseHit empties the
    // list.
    Press("pList", "Del");
    EXPECT_EQ(Rows().RowCount(), 4);
    RightClick("EraseHit");
    EXPECT_EQ(Rows().RowCount(), 0);
}

TEST_F(RetrievalWindow, TheMenuKeyDropsTheOptionsDownAtTheirButton)
{
    // Parks the cursor in the corner, so that a menu dropped at the cursor would be told apart
    // from one dropped at its button.
    QCursor::setPos(0, 0);
    Press("pList", "Menu");
    const QWidget& button = Find<QWidget>("FlipMenu");
    // The cast gives null both when no popup is open and when the popup is not a menu, so the
    // assertion must come before the use of its position.
    const QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pos(), button.mapToGlobal(button.rect().bottomLeft()));
}

TEST_F(RetrievalWindow, ZTakesOnlyAChangeOfMoreThanAHundredth)
{
    Enter("minName", "quartz");
    ClickRow("pList", 2);
    ASSERT_NE(SelectedCard(), nullptr);
    // A reference into the selected card, so the checks below see what typing changes without
    // fetching the card again.
    float& z = SelectedCard()->Summary.Z;
    z = 3;
    // 3.005 is 0.005 away from 3 and is ignored; 3.02 is 0.02 away and is taken.
    Type("txtZZZ", "3.005");
    EXPECT_FLOAT_EQ(z, 3);
    Type("txtZZZ", "3.02");
    EXPECT_FLOAT_EQ(z, 3.02F);
}

TEST_F(RetrievalWindow, TheEntryBoxesShowWhatTheyTakeWhole)
{
    // Asking for one pixel makes the window shrink to its minimum size, the narrowest case for the
    // boxes.
    Find<QWidget>("minName").window()->resize(1, 1);
    for (const char* name : {"minName", "HitName"}) {
        const QLineEdit& entry = *Find<QComboBox>(name).lineEdit();
        // QLineEdit keeps two pixels free on each side of its text, inside the contents rectangle.
        constexpr int TextMargins = 2 * 2;
        EXPECT_GE(entry.contentsRect().width() - TextMargins,
                  entry.fontMetrics().horizontalAdvance(entry.placeholderText()))
            << name;
    }
}

TEST_F(RetrievalWindow, RetrievesByFiltersAndTrimsTheOtherWayRound)
{
    // The ratio 2 to 3 fits corundum, Al2O3, which is then looked for among the hits.
    InNextDialog([] {
        Type("sRatio(1)", "2");
        Type("sRatio(2)", "3");
        Shoot("xForm");
        Click("FormOK");
    });
    Click("pFormula");
    ASSERT_GT(Listed("Corundum"), 0);
    const int found = PhaseIdList.Count();

    // A click with Ctrl greys the box only where a plain click would tick it.
    const auto trimState = [](Qt::KeyboardModifiers held) {
        // The held modifier is reset after the click, or it would affect the later clicks of the
        // test too.
        User().Held = held;
        Click("TrimOK");
        User().Held = {};
        return Find<QCheckBox>("TrimOK").checkState();
    };
    // The three clicks run from unticked to ticked, to unticked, to greyed. The greyed state is
    // left on purpose, as the unit cell trim below depends on it.
    EXPECT_EQ(trimState({}), Qt::Checked);
    EXPECT_EQ(trimState(Qt::ControlModifier), Qt::Unchecked);
    EXPECT_EQ(trimState(Qt::ControlModifier), Qt::PartiallyChecked);
    InNextDialog([] {
        EXPECT_EQ(Find("CellSG").window()->windowTitle(), "Unit Cell Data [Filter]");
        // There are 230 space groups, so 231 is the first number out of range. The refusal leaves
        // the dialog open for a second try.
        Type("CellSG", "231");
        Click("CellOK");
        EXPECT_EQ(User().LastMessage(), "Invalid Space Group Number!");
        Type("CellSG", "r-3c");
        Shoot("xUnit");
        Click("CellOK");
    });
    Click("pMisc(1)");
    // Corundum has the space group R-3c. The greyed box turns the trim round, so the cards that
    // match go and the others stay.
    EXPECT_EQ(Listed("Corundum"), 0);
    EXPECT_GT(PhaseIdList.Count(), 0);

    // No dialog is scripted for the right click; it brings the list back to the size that the
    // first formula retrieval gave.
    RightClick("pFormula");
    EXPECT_EQ(PhaseIdList.Count(), found);
    Pick("HitName", "SO4 - Sulfate");
    EXPECT_GT(Listed("Gypsum"), 0);
}

TEST_F(RetrievalWindow, RetrievesByTheStrongestLinesAlone)
{
    // Two ranges of d-spacings, 3.32 to 3.36 and 4.2 to 4.3, enclose the two strongest lines of
    // quartz, near 3.34 and 4.26.
    InNextDialog([] {
        Type("Top3L(0)", "3.32");
        Type("Top3L(1)", "3.36");
        Type("Top3L(2)", "4.2");
        Type("Top3L(3)", "4.3");
        // Switches the boxes from d-spacings to diffraction angles. For copper K-alpha radiation
        // 3.32 becomes 2 asin(1.5406 / 6.64) = 26.83 degrees.
        Click("MiscDsp(1)");
        EXPECT_EQ(TextOf("Top3L(0)"), "26.83");
        Shoot("xMisc");
        Click("MiscOK");
    });
    Click("pMisc(0)");
    EXPECT_GT(Listed("Quartz"), 0);
    EXPECT_LT(PhaseIdList.Count(), 10);
}

TEST_F(RetrievalWindow, FindsTheLikesOfAnOverlay)
{
    Enter("minName", "halite");
    Click("pdfPlot");
    // Empties the list but not the overlay that the search starts from, so whatever is listed
    // afterwards comes from that search.
    RightClick("EraseHit");
    ChooseOption("FindISO(6)");
    // Periclase shares the rock salt structure of halite, and quartz does not.
    EXPECT_GT(Listed("Periclase"), 0);
    EXPECT_EQ(Listed("Quartz"), 0);

    RightClick("EraseHit");
    ChooseOption("FindISO(0)");
    // The third column follows the kind of search: a figure of merit after one, the card number
    // after the other.
    EXPECT_EQ(Rows().Columns[2].Caption, "FOM");
    ChooseOption("FindISO(5)");
    EXPECT_EQ(Rows().Columns[2].Caption, "PDF-#");
}

TEST_F(RetrievalWindow, SavesReadsCopiesAndPrintsTheList)
{
    Enter("minName", "quartz");
    for (const char* name : {"a.plf", "b.own", "c.who", "d.txt"}) {
        // Queues the file that the scripted user picks when the save asks for one.
        User().Files = {UserFolder + name};
        Click("SaveList");
        EXPECT_EQ(User().FileRequests.back().Folder, UserFolder);
    }
    EXPECT_EQ(ReadLines(UserFolder + "d.txt").value(0), "KELO: PDF-# Listing");
    for (const char* name : {"c.who", "b.own", "a.plf"}) {
        // Fills the list with other cards before each reading. Five quartz cards out of five then
        // prove that the file replaces the list instead of adding to it.
        Enter("minName", "calcite");
        Pick("fList", name);
        EXPECT_EQ(std::pair(Listed("Quartz"), PhaseIdList.Count()), std::pair(5, 5)) << name;
    }
    // The read button opens where the lists were saved, on the kind that the save offers first.
    Enter("minName", "calcite");
    User().Files = {UserFolder + "a.plf"};
    Click("LoadList");
    EXPECT_EQ(User().FileRequests.back().Folder, UserFolder);
    EXPECT_EQ(User().FileRequests.back().Filters.value(User().FileRequests.back().FilterIndex),
              User().FileRequests.at(0).Filters.value(0));
    EXPECT_EQ(std::pair(Listed("Quartz"), PhaseIdList.Count()), std::pair(5, 5));

    // The box still names a.plf, the file read last, so Del deletes that file from disk and the
    // box moves on to the next one.
    Press("fList", "Del");
    EXPECT_FALSE(FileExists(UserFolder + "a.plf"));
    EXPECT_EQ(TextOf("fList"), "b.own");

    Click("CopyList");
    EXPECT_EQ(ClipboardText().count("Quartz\tSi O2\t99-"), 5) << ClipboardText();
    // Has to exist before the click, so that the print goes to a PDF file whose pages can be
    // counted.
    const ScopedPdfPrinter printer("cardlist");
    Click("PrintList");
    EXPECT_EQ(printer.Pages(), 1);
}

TEST_F(RetrievalWindow, PicksMineralsAndColumnsFromTheListsBeside)
{
    ChooseOption("ListNames");
    ASSERT_GT(Rows("mList").RowCount(), 1000);
    ClickRow("mList", 3);
    Press("mList", "Return");
    EXPECT_EQ(Rows().Row(1).Cells[2], Rows("mList").Row(3).Cells[2]);

    // The second click on a column reverses its order, and the next column is sorted in that order too.
    const auto sortNames = [](int column) {
        Q_EMIT Find<TableView>("mList").horizontalHeader()->sectionClicked(column);
        const Table& names = Rows("mList");
        // Lower case keeps capital letters from deciding the order. Comparing the first row with
        // the last is enough to tell the direction.
        const auto text = [&](int row) { return names.Row(row).Cells[column].toLower(); };
        return text(1) < text(names.RowCount()) ? Qt::AscendingOrder : Qt::DescendingOrder;
    };
    EXPECT_EQ(sortNames(0), Qt::AscendingOrder);
    EXPECT_EQ(sortNames(0), Qt::DescendingOrder);
    EXPECT_EQ(sortNames(1), Qt::DescendingOrder);
    EXPECT_EQ(sortNames(1), Qt::AscendingOrder);

    ChooseOption("pCheck(5)");
    const int columns = Rows().ColumnCount();
    // Space switches off the column at the cursor of cList, and the card table loses it at once.
    Press("cList", "Space");
    EXPECT_EQ(Rows().ColumnCount(), columns - 1);
    EXPECT_EQ(Rows().Columns[3].Caption, "D");
    Shoot("xICDD-lists");
    ChooseOption("pCheck(3)");
    EXPECT_EQ(Rows().ColumnCount(), 3);
}

TEST_F(RetrievalWindow, KeepsALongListToItself)
{
    ChooseOption("ViewAll");
    // The list takes in the whole database, while the table stops at 500 rows until pCheck(4)
    // lifts the limit.
    EXPECT_EQ(PhaseIdList.Count(), RefDB[1].Count);
    EXPECT_EQ(Rows().RowCount(), 500);
    EXPECT_EQ(User().LastStatus(), "List Only Partial Hits = 500");
    ChooseOption("pCheck(4)");
    EXPECT_EQ(Rows().RowCount(), PhaseIdList.Count());
    EXPECT_NE(StatusLine().Mirrored, "List Only Partial Hits = 500");
    // Puts the limit back, so that the next ViewAll is cut at 500 again.
    ChooseOption("pCheck(4)");
    RightClick("EraseHit");
    EXPECT_NE(StatusLine().Mirrored, "List Only Partial Hits = 500");
    ChooseOption("ViewAll");
    // Ctrl with FlipWH hands the hits to the side list and closes the window. Above 500 hits it
    // refuses and the window stays open; the five quartz cards below go through.
    Click("FlipWH", Qt::ControlModifier);
    EXPECT_EQ(User().LastStatus(), "Too Many Hits - Max 500 Allowed!");
    Click("QuitOK");
    EXPECT_TRUE(PhaseIdList.Empty());

    ShowWindow(WindowId::xICDD);
    Enter("minName", "quartz");
    Click("FlipWH", Qt::ControlModifier);
    EXPECT_FALSE(FormOpen(WindowId::xICDD));
    EXPECT_EQ(SideListContent(ListMode).Fill().RowCount(), 5);
}

TEST_F(RetrievalWindow, OffersItsColumnsToTheScatterPlot)
{
    Enter("minName", "halite");
    const int cards = PhaseIdList.Count();
    const XYSource source = CardXYSource();
    const XYSource::Column pearson = source.GetXYList().at(4);
    EXPECT_EQ(pearson.Caption, "P.S.");
    // The column is asked for by its negated number. Y holds three values for each card, hence the
    // factor in the next check.
    const XYSource::Points points = source.GetXYData(-pearson.Number, 0);
    ASSERT_EQ(CountOf(points.Y), 3 * cards);
    EXPECT_EQ(points.X.back(), 75008);
    // Selecting with true acts on the list itself and takes one card out of it.
    source.SelectItem(true, cards + 1);
    EXPECT_EQ(PhaseIdList.Count(), cards - 1);
}

TEST_F(RetrievalWindow, AddsTheStructuresOfTheSelectedCardsToTheDatabaseChosen)
{
    // The two loaders report in opposite ways: the test goes on only if the first returns false
    // and the second true.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // The patterns of set 95 are calculated from the structures of the database of their own name.
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 1});
    // The three files differ in name alone, so it is the name that keeps icsd-copy.csd out of the
    // menu.
    for (const char* name : {"ownpatterns.csd", "second.csd", "icsd-copy.csd"}) {
        GcsdWriter writer(CsdFile(name), GcsdSource::User);
        writer.Append(Halite(), {.PhaseId = "Halite", .Formula = "Na Cl"}, 7);
        writer.Close();
    }
    SaveLines(CsdFile("broken.csd"), {"no header"});
    PhaseIdList.Add({.Id = {95, 12, 7}});
    // The card was added to the list directly, past the window, so the window has to be told to
    // show it.
    ShowHits();
    // Written in capitals to show that the menu ticks the current database without regard to case.
    RefDbPaths.GcsdFile = "OWNPATTERNS.csd";

    // Opens the menu without choosing yet, because its entries are inspected first.
    Click("FlipMenu");
    EXPECT_TRUE(IsEnabled("Add2GCSD"));
    EXPECT_TRUE(Find<QAction>("optGCSD(0)").isChecked());
    EXPECT_FALSE(Find<QAction>("optGCSD(1)").isChecked());
    EXPECT_TRUE(Find<QAction>("optGCSD(1)").text().contains("second.csd"))
        << "the built-in and unreadable are left out";
    EXPECT_THROW(Find<QAction>("optGCSD(2)"), std::exception);
    Choose("optGCSD(1)");
    EXPECT_EQ(RefDbPaths.GcsdFile, "second.csd");
    EXPECT_TRUE(FormOpen(WindowId::xCData));
    // The chosen file grows from one structure to two, and the one the card was calculated from
    // keeps its single entry.
    EXPECT_EQ(ListGcsd(CsdFile("second.csd")).size(), 2U);
    EXPECT_EQ(ListGcsd(CsdFile("ownpatterns.csd")).size(), 1U);
    // RefDB is global, so the added database is taken out again before other tests run.
    RefDB.Remove(RefDBCount());
}

TEST(MineralGroupList, RetrievesTheMembersOfAGroup)
{
    WriteScratch("Minerals.def", QByteArray("CAL   Calcite").leftJustified(32, ' '));
    LoadPDFIndex();
    // The first card goes by its default name, Calcite. Both cards must turn up as members of the
    // group that the definition line calls Calcite.
    const QString cards = WriteScratch("cards.dat", (MineralCard("050586") + MineralCard("470001", "Otavite")).join());
    ASSERT_TRUE(BuildIndex({IndexSource::PdfDataFile, cards, {Subfile::Minerals}}).Done);
    ShowWindow(WindowId::xICDD);
    ChooseOption("ListGroup");
    Press("gList", "Return");
    EXPECT_EQ(Listed("Calcite") + Listed("Otavite"), 2);
    EXPECT_TRUE(Find("gList").isVisible());
}

TEST(ListedCardSearch, ScoresOnlyTheListedCards)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xICDD);
    // Corundum and quartz are retrieved one after the other and both stay listed, which makes them
    // the cards to be scored.
    Enter("minName", "corundum");
    Enter("minName", "quartz");
    InNextDialog([] { Press("pList", "Esc"); });
    Click("pdf2SM");
    ASSERT_FALSE(SMHits.Empty());
    EXPECT_EQ(SMHits[1].Name, "Corundum");
    // Compares whole names, unlike Listed, which takes a prefix.
    EXPECT_EQ(std::ranges::count(SMHits, "Zincite", &CardEntry::Name), 0) << "it is in the sample, but not listed";
}

TEST(OwnedRetrieval, HandsCardsToTheUserfileManager)
{
    LoadPDFIndex();
    InNextDialog([] {
        // The inner script is registered while the outer one runs, since the retrieval window
        // opens on top of the userfile manager when DataICDD is clicked.
        InNextDialog([] {
            Enter("minName", "quartz");
            Press("pList", "Ctrl+A");
            Click("pdfPlot");
            Click("QuitOK");
        });
        Click("DataICDD");
        EXPECT_EQ(Rows().RowCount(), 5);
        // In a window opened by the manager, pdfPlot hands over the selected cards and makes no
        // overlays.
        EXPECT_EQ(OverlayCount(), 0);
        User().Answers = {Answer::No};
        Click("DataQuit");
    });
    Command::ManageUserfiles();
}

TEST(FilterDialogs, SwitchASearchFilterOffWithoutACriterion)
{
    LoadPDFIndex();
    SMParams.UseColorFilter = true;
    // Blue is the only colour set, so the click on smColor(6) leaves the filter without a
    // criterion. Accepting the dialog then returns false and switches the filter off.
    ColorMask = 1 << int(ColorClass::Blue);
    InNextDialog([] {
        EXPECT_FALSE(IsEnabled("cQuit") || IsEnabled("fList"));
        Shoot("xCPDF");
        EXPECT_EQ(TextOf("HelpOK"), "?");
        Click("HelpOK");
        EXPECT_TRUE(FormOpen(WindowId::xHelp));
        FindWindow(WindowId::xHelp)->reject();
        Click("smColor(6)");
        Click("ColrOK");
    });
    EXPECT_FALSE(Command::ShowCardFilter(WindowId::xCPDF, FilterMode::Search));
    EXPECT_FALSE(SMParams.UseColorFilter);

    RangeFilter.Z = 4;
    InNextDialog([] {
        EXPECT_TRUE(IsEnabled("fList"));
        // The 8 must not outlive CellQuit: the filter still holds 4 afterwards.
        Type("CellZZ", "8");
        Click("CellQuit");
    });
    EXPECT_FALSE(ShowWindow(WindowId::xUnit));
    EXPECT_EQ(RangeFilter.Z, 4);
}

TEST(FilterDialogs, NameTheStructureDatabaseAndLetTheUserChooseAThermalKind)
{
    RefDbPaths.GcsdFile = "/srv/structures/mine.csd";
    InNextDialog([] {
        EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), "Unit Cell Data [Retrieval]");
        EXPECT_EQ(TextOf("fList"), "mine.csd");
        EXPECT_FALSE(IsEnabled("fList"));
        EXPECT_EQ(TextOf("tList"), "(All)");
        Pick("tList", "U(i,j)");
        // The choice reaches the global filter while the dialog is still open, so cancelling has
        // to restore the old value.
        EXPECT_EQ(ThermalKindFilter, 4);
        Click("CellQuit");
    });
    EXPECT_FALSE(Command::ShowCardFilter(WindowId::xUnit, FilterMode::Structures));
    EXPECT_EQ(ThermalKindFilter, 0) << "Cancel takes back the choice";
}

TEST(LiteratureDialog, SearchesForAnAuthorOfItsList)
{
    // The journal table and the index are made before the dialog opens, because its lists of
    // authors and journals are filled from them.
    WriteScratch("codens.dat", QByteArray("JOURNB Annals").leftJustified(80, ' '));
    LoadPDFIndex();
    const QString cards = WriteScratch("cards.dat", MineralCard("050586").join());
    ASSERT_TRUE(BuildIndex({IndexSource::PdfDataFile, cards, {Subfile::Minerals}}).Done);
    InNextDialog([] {
        Shoot("xAuthor");
        Click("NameOK");
        Pick("dList", "Tarn, J., Vesk, K.");
        // An entry with several authors puts only the first of them into the name box.
        EXPECT_EQ(TextOf("txtName"), "Tarn, J.");
        Click("ListOK");
        Pick("cList", "Annals");
        Type("txtYear(0)", "1850");
        // Years before 1901 are raised to 1901. A search without a match leaves the dialog open,
        // so the script can set the second year and try again.
        EXPECT_EQ(TextOf("txtYear(0)"), "1901");
        Click("FindOK");
        EXPECT_EQ(User().LastStatus(), "No Match Found in the Search!");
        Type("txtYear(1)", "1960");
        Click("FindOK");
    });
    EXPECT_EQ(Command::SearchLiterature(), LiteratureResult::ShowCards);
    EXPECT_EQ(PhaseIdList[1].Name, "Calcite");
    EXPECT_EQ(SearchContext, CardListOwner::None);
}

TEST(LiteratureDialog, ClearListsTheAuthorsAgainOnlyForAnotherKindOfReference)
{
    LoadPDFIndex();
    const QString cards = WriteScratch("cards.dat", MineralCard("050586").join());
    ASSERT_TRUE(BuildIndex({IndexSource::PdfDataFile, cards, {Subfile::Minerals}}).Done);
    InNextDialog([] {
        Click("NameOK");
        Pick("dList", "Tarn, J., Vesk, K.");
        const int listed = Find<QComboBox>("dList").count();
        // With more than one entry listed, an unchanged count after ClearOK means that the names
        // were really kept.
        ASSERT_GT(listed, 1);
        // Read anew, the file would now give no names.
        const QString index = LiteratureIndexPath(RefDbPaths.PdfSource, false);
        ASSERT_TRUE(QFile::remove(index));
        User().Answers = {Answer::No};
        Click("ClearOK");
        EXPECT_EQ(TextOf("txtName"), "");
        EXPECT_EQ(Find<QComboBox>("dList").count(), listed);
        EXPECT_FALSE(User().LastMessage().startsWith("Missing Index File")) << User().LastMessage();

        User().Answers = {Answer::No};
        // The other kind of reference needs its own names, so this time the index is read and the
        // message appears.
        Click("optRef(1)");
        EXPECT_TRUE(User().LastMessage().startsWith("Missing Index File")) << User().LastMessage();
        Click("QuitOK");
    });
    Command::SearchLiterature();
}

} // namespace
} // namespace kelo

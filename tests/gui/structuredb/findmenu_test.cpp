/*
 * Drives the Find menu of the structure database window through the GUI driver, checking which
 * items are enabled and what the searches, the full listing and the ICSD conversion do. A test
 * points RefDbPaths at a small database, opens the window over it and clicks FindOK to bring up
 * the menu. Results are read from the shared Listing, whose entries Open can cut to a wanted
 * number once the window has filled it. Enabled states depend on that listing, the structure
 * window and the index builder, so the tests click FindOK again after changing one of them.
 */
#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/windows.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/support/saltdatabase.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/support/teststructures.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structuredb/structurelist.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/gui/driver.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// What the Find menu offers: the searches (items 0 to 3), a user file made of the database, the whole database
/// listed, and the scatter plot of the list.
struct Offered {
    bool Searches = false;
    bool CreatePdf = false;
    bool ListAll = false;
    bool Plot = false;

    bool operator==(const Offered&) const = default;
};

// gtest finds this by argument-dependent lookup and prints a failed comparison as named flags
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Offered& o)
{
    return out << "searches " << o.Searches << ", create " << o.CreatePdf << ", list all " << o.ListAll << ", plot "
               << o.Plot;
}

/// An item, or a submenu.
bool Enabled(const QString& item)
{
    // A submenu is a QMenu and not a QAction, so that type is tried first; for a plain item the
    // cast gives null and the action is looked up.
    QObject& control = FindControl(item);
    if (auto* submenu = qobject_cast<QMenu*>(&control))
        return submenu->isEnabled();
    return Find<QAction>(item).isEnabled();
}

Offered OfferedNow()
{
    Click("FindOK");
    const bool searches = Enabled("optFind(0)");
    // One flag stands for four items, so the other three must agree with the first. EXPECT is used
    // because a fatal ASSERT cannot stand in a function that returns a value.
    for (const char* item : {"optFind(1)", "optFind(2)", "optFind(3)"})
        EXPECT_EQ(Enabled(item), searches) << item;
    // The values follow the order of the fields, not of the menu: item 6 is CreatePdf, 14 is
    // ListAll and 11 is Plot.
    return {searches, Enabled("optFind(6)"), Enabled("optFind(14)"), Enabled("optFind(11)")};
}

class FindMenu : public testing::Test {
protected:
    void SetUp() override
    {
        // The two loaders report in opposite senses: false from the first and true from the second
        // let the test go on.
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
    void TearDown() override { DiscardWindows(); }

    /// The window over a database of `size` salts, of which `listed` stay on the list; -1 keeps what the window lists.
    static void Open(const QString& name, int size, int listed = -1)
    {
        DiscardWindows();
        // An existing file is kept, so `size` counts only when the name is first used: the cases
        // that reopen seventeen.csd share one file.
        if (!FileExists(CsdFile(name)))
            WriteSaltDatabase(CsdFile(name), size);
        RefDbPaths.GcsdFile = name;
        ShowWindow(WindowId::xCData);
        Settle();
        // Cuts the list in memory, after the window has filled it; the file keeps its structures.
        // With 17 in the file and 9 listed, the searches are still offered but the plot is not.
        if (listed >= 0)
            Listing.Entries.resize(std::size_t(listed));
    }
};

TEST_F(FindMenu, SearchesADatabaseOfMoreThanSixteenStructuresAndPlotsTenListed)
{
    struct Case {
        const char* Name;
        int Size;
        int Listed;
        Offered Expected;
    };
    // Both limits are tried from either side: 16 structures give no search and 17 do, 10 listed
    // give the plot and 9 do not. oldicsd.csd is as large as seventeen.csd, yet no user file may
    // be made of it.
    const Case cases[] = {
        {"empty.csd", 0, -1, {false, false, false, false}},  {"one.csd", 1, -1, {false, false, true, false}},
        {"sixteen.csd", 16, -1, {false, false, true, true}}, {"seventeen.csd", 17, -1, {true, true, true, true}},
        {"seventeen.csd", 17, 10, {true, true, true, true}}, {"seventeen.csd", 17, 9, {true, true, true, false}},
        {"seventeen.csd", 17, 0, {true, true, true, false}}, {"oldicsd.csd", 17, -1, {true, false, true, true}},
        {"full.csd", 9999, -1, {true, true, true, false}}, // too many to list when chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1, %2 listed").arg(c.Name).arg(c.Listed).toStdString());
        Open(c.Name, c.Size, c.Listed);
        EXPECT_EQ(OfferedNow(), c.Expected);
    }

    // The whole of the full database listed: no search can add to it.
    Open("full.csd", 9999);
    Click("FindOK");
    Choose("optFind(14)");
    Settle();
    ASSERT_EQ(Listing.Entries.size(), 9999U);
    EXPECT_EQ(OfferedNow(), (Offered{false, true, true, true}));
}

TEST_F(FindMenu, TheUnitCellSearchKeepsToTheKindOfDisplacementValuesChosen)
{
    // Twenty salts, every fourth with U(i,j).
    {
        // The inner block destroys the writer before the window opens the file.
        GcsdWriter writer(CsdFile("kinds.csd"), GcsdSource::User);
        Structure salt = RockSalt();
        for (int i = 1; i <= 20; ++i) {
            // Among the U(i,j) salts, number 4 has a = 5.04, number 8 has 5.08 and number 12 has
            // 5.12, so a range of 5.0 to 5.1 takes the first two and leaves the third.
            const float a = 5.0F + 0.01F * float(i);
            salt.Cell.Lengths = {a, a, a};
            const ThermalKind kind = i % 4 == 0 ? ThermalKind::UAniso : ThermalKind::Biso;
            writer.Append(salt, {.PhaseId = QString("salt %1").arg(i), .Formula = "Na Cl", .Source = {}, .Note = {}}, 0,
                          int(kind));
        }
    }
    const auto search = [](const QString& lowestA, const QString& highestA) {
        // The list starts empty, so what it holds afterwards comes from the search. The answers to
        // the dialog are set up before the menu item that opens it is chosen.
        Open("kinds.csd", 20, 0);
        InNextDialog([&] {
            Type("CellC1(0)", lowestA);
            Type("CellC2(0)", highestA);
            Pick("tList", "U(i,j)");
            Click("CellOK");
        });
        Click("FindOK");
        Choose("optFind(3)");
        Settle();
        std::vector<int> found;
        for (const CSDListEntry& item : Listing.Entries)
            found.push_back(item.Entry.Number);
        // The order of the list is not under test, so the numbers are sorted before they are
        // compared.
        std::ranges::sort(found);
        return found;
    };
    EXPECT_EQ(search("", ""), (std::vector{4, 8, 12, 16, 20})) << "the kind alone: every structure of it";
    EXPECT_EQ(search("5.0", "5.1"), (std::vector{4, 8})) << "and the cell";
}

TEST_F(FindMenu, ASearchKeptToACategoryThatFindsNothingPointsAtTheCategory)
{
    WriteDefaultCategories(CategoryFile());
    const auto searchFor = [](const QString& lowestA, const QString& highestA) {
        InNextDialog([&] {
            Type("CellC1(0)", lowestA);
            Type("CellC2(0)", highestA);
            Click("CellOK");
        });
        Click("FindOK");
        Choose("optFind(3)");
        Settle();
    };
    const auto selectedCategory = [] { return Find<TableView>("cList").SelectedRow(); };
    Open("twenty.csd", 20, 0);
    // Chosen with Ctrl, the third category keeps the searches to its members, of which there are none.
    User().Held = Qt::ControlModifier;
    Click("FindOK");
    Choose("optCats(3)");
    User().Held = {};
    Settle();
    // Choosing with Ctrl has not moved the selection: row 1 is still selected, so the later change
    // to row 3 is the work of the search.
    ASSERT_EQ(selectedCategory(), 1);
    searchFor("5.0", "6.0");
    EXPECT_TRUE(Listing.Entries.empty());
    EXPECT_EQ(selectedCategory(), 3);

    // Kept to no category, or with structures found, the list of categories stays as it was.
    Open("twenty.csd", 20, 0);
    searchFor("9.0", "9.5");
    EXPECT_TRUE(Listing.Entries.empty());
    EXPECT_EQ(selectedCategory(), 1);
}

TEST_F(FindMenu, LooksForSimilarStructuresOfTheStructureWindowsStructure)
{
    Open("seventeen.csd", 17);
    Click("FindOK");
    EXPECT_FALSE(Enabled("optFind(4)")) << "the structure window is closed";
    CurrentStructure = RockSalt();
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData); // the newer, whose button the driver clicks
    Settle();
    // The item needs both an open structure window and a count of atoms per cell; the count is set
    // and cleared here while the window stays open.
    CurrentStructure.Header.CellAtoms = 8;
    Click("FindOK");
    EXPECT_TRUE(Enabled("optFind(4)"));
    CurrentStructure.Header.CellAtoms = 0;
    Click("FindOK");
    EXPECT_FALSE(Enabled("optFind(4)")) << "no atoms per cell";

    // Open closes the structure window too, so it is shown again and the atom count set again.
    // That leaves the size of the database as the reason for the item being disabled.
    Open("sixteen.csd", 16);
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    CurrentStructure.Header.CellAtoms = 8;
    Click("FindOK");
    EXPECT_FALSE(Enabled("optFind(4)")) << "sixteen structures are listed, not searched";
}

TEST_F(FindMenu, WritesNoUserFileWhileTheIndexBuilderRuns)
{
    Open("seventeen.csd", 17);
    ClickRow("pList", 1);
    Click("FindOK");
    EXPECT_TRUE(Enabled("optFind(6)"));
    // Item 7 depends on there being user files to write to, so the expected state is taken from
    // UserFileTargets.
    const bool userfiles = !UserFileTargets().empty();
    EXPECT_EQ(Enabled("optFind(7)"), userfiles);
    IndexingBusy = true;
    // The flag is global; the guard clears it even if the test ends early.
    const auto idle = qScopeGuard([] { IndexingBusy = false; });
    Click("FindOK");
    EXPECT_FALSE(Enabled("optFind(6)"));
    EXPECT_FALSE(Enabled("optFind(7)"));
    EXPECT_TRUE(Enabled("optFind(14)")) << "listing reads no reference file";
}

TEST_F(FindMenu, ConvertsTheIcsdIntoStructureDatabasesOfItsOwn)
{
    const IcsdConversion small = SmallIcsdConversion(); // its database opens with any password
    RefDbPaths.IcsdPath = small.IcsdPath;
    const auto closed = qScopeGuard([] { CloseIcsd(); });
    Open("seventeen.csd", 17);
    // Cancelling the first question must leave no database behind, which also makes the later
    // check for the file meaningful.
    User().Answers = {Answer::Cancel};
    Click("FindOK");
    Choose("optFind(8)");
    Settle();
    EXPECT_FALSE(FileExists(CsdFile("ICSD-ALL.csd")));

    // Ok starts the conversion, and No answers the second question, the one about the d/I list
    // files.
    User().Answers = {Answer::Ok, Answer::No}; // without reference patterns
    Click("FindOK");
    Choose("optFind(8)");
    Settle();
    EXPECT_TRUE(User().Messages.filter("Do you also want to create their PDF d/I list files for S/M?").size() == 1);
    ASSERT_TRUE(FileExists(CsdFile("ICSD-ALL.csd")));
    EXPECT_EQ(ReadGcsdCounts(CsdFile("ICSD-ALL.csd"))->RecordCount, 2) << "the entry without atoms is left out";
    EXPECT_EQ(ReadGcsdCounts(CsdFile("ICSD-MIN.csd"))->RecordCount, 1) << "the mineral";
    EXPECT_FALSE(FindDB("ICSD-ALL")) << "no reference patterns";
    // The conversion adds files but leaves the chosen database as it was.
    EXPECT_EQ(RefDbPaths.GcsdFile, "seventeen.csd");
    const auto& files = Find<QComboBox>("fList");
    QStringList texts;
    for (int i = 0; i < files.count(); ++i)
        texts << files.itemText(i);
    EXPECT_TRUE(texts.filter("ICSD-ALL.csd <2 Structures").size() == 1) << texts.join('|').toStdString();
}

} // namespace
} // namespace kelo

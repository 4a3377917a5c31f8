/*
 * Drives the structure database window through its named controls and checks the outcome in the
 * window, in the database files on disk and in the program's current structure. Tests prepare
 * databases with the engine's own functions, name one in RefDbPaths.GcsdFile and then show the
 * window, which opens on that database. Answers to questions are queued in User() before the click
 * that asks for them, and Settle() runs pending work before results are read. Much of the state is
 * global, such as CurrentStructure, RefDB, PhaseIdList and Prefs, so a test sets what it depends
 * on. Helpers at the top build salts and databases; later ones simulate drags between windows.
 */
#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/structure.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/support/saltdatabase.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/structures/cardstructure.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/strings.h"
#include "platform/textfile.h"
#include "support/engine/icsdwebtext.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/structurelistline.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

#include <algorithm>

namespace kelo {
namespace {

// Looks the list up by its name at each call, so the result belongs to the window that the driver
// finds at that moment, also after the windows were discarded and shown again.
const Table& Shown()
{
    return Find<TableView>("pList").Shown();
}

// Reads the third column in the order of the rows, so a comparison checks the sorting as well as
// the content. The numbers stay text because a structure marked deleted shows "[DEL]" in that
// column.
QStringList NumbersShown()
{
    QStringList numbers;
    for (const TableRow& row : Shown().Rows)
        numbers << row.Cells.value(2);
    return numbers;
}

// Varies the cell edge and nothing else, with the same name and formula. Two salts of different
// edges are stored as two structures, while the same edge, name and formula once more is refused
// as a duplicate.
Structure Salt(float a)
{
    Structure s = RockSalt();
    s.Cell.Lengths = {a, a, a};
    // The volume is a field of its own and does not follow the edges, so it is set with them: an
    // edge of 5.5 gives 166.375.
    s.Cell.Volume = a * a * a;
    s.Name = "NaCl";
    s.Formula = "Na Cl";
    return s;
}

/// Makes the current database one of halite and a salt of a = 5.5 Å named `second`.
void MakeCurrentWithTwoSalts(const QString& name, const QString& second)
{
    // Numbering starts at 1, so Halite gets number 1 and the second salt number 2. The names that
    // callers pass sort after "Halite", which puts the second salt in row 2 of a list sorted by
    // phase ID.
    CreateGcsd(CsdFile(name), 1);
    AddCSDPhase(CsdFile(name), Salt(5.6402F), {"Halite", "Na Cl"});
    AddCSDPhase(CsdFile(name), Salt(5.5F), {second, "Na Cl"});
    // The current database is held by its bare file name, while the engine functions above take
    // the full path that CsdFile makes of it.
    RefDbPaths.GcsdFile = name;
}

/// Options of the structure window other than the built-in ones: Guinier geometry, a range, a default B and no
/// anomalous correction.
void GiveWindowOptions(StructRec& options)
{
    options.GeometryKind = 2;
    options.TwoThetaTo = 70;
    options.DefaultB = 1.7F;
    options.AnomalousCorr = false;
}

/// A structure handed on from the list keeps the options above, with which whole pattern fitting calculates it.
void ExpectWindowOptions(const StructRec& header)
{
    // These values mirror the ones set by GiveWindowOptions and have to be changed together with
    // them. Exact comparison of the float is right here, since the same constant is handed on and
    // not calculated.
    EXPECT_EQ(header.GeometryKind, 2);
    EXPECT_EQ(header.TwoThetaTo, 70);
    EXPECT_EQ(header.DefaultB, 1.7F);
    EXPECT_FALSE(header.AnomalousCorr);
}

// Loads the tables that structures need before each test and closes the windows after it. A failed
// load ends the test before its body runs.
class StructureDatabaseWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The two loaders report in opposite ways: false is the good result of the space-group
        // tables, true that of the atom data.
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
    // Runs even when an ASSERT has left the test body early, so that the next test does not find
    // controls of windows left open by this one.
    void TearDown() override { DiscardWindows(); }
};

// Follows one database from its creation to a user file made of it. The steps build on each other:
// the numbers 1000 to 1002, the records left after packing and the selected row are all carried
// from one step to the next.
TEST_F(StructureDatabaseWindow, BuildsADatabaseFromTheCurrentStructureAndKeepsItTidy)
{
    CurrentStructure = Salt(5.6402F);
    ShowWindow(WindowId::xCData);
    Settle();
    EXPECT_TRUE(FileExists(CsdFile("user.csd"))) << "the default database is made at the first start";
    EXPECT_FALSE(IsEnabled("AddOne")) << "the structure window is closed";
    // A structure can be added only while the structure window is open, so the windows are closed
    // and that one is shown first.
    DiscardWindows();
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData); // the newer, whose controls the driver finds
    Settle();
    EXPECT_FALSE(IsEnabled("KillOK") || IsEnabled("FlipOK") || IsEnabled("PackOK"));

    // The two answers are the name and the first number. The database stores the last number given
    // out, so a start at 1000 is kept as 999 and the first structure added becomes 1000.
    User().Texts = {"own", "1000"};
    Click("NewCSD");
    Settle();
    const QString path = CsdFile("own.csd");
    EXPECT_EQ(RefDbPaths.GcsdFile, "own.csd");
    EXPECT_EQ(ReadGcsdCounts(path)->LastNumber, 999);
    EXPECT_THAT(TextOf("fList").toStdString(), testing::StartsWith("own.csd <0 Structures @"));

    Click("AddOne");
    Settle();
    EXPECT_EQ(NumbersShown(), QStringList{"1000"});
    EXPECT_EQ(Shown().Columns[0].Caption, "Phase ID (1)");
    EXPECT_EQ(Shown().Rows[0].Cells.mid(0, 2), (QStringList{"NaCl", "Na Cl"}));
    // The exact lengths pin the size of the parts after one record. The first is measured again
    // further down, to show that a refused structure has appended nothing.
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 1)), 1148);
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 4)), 1032);
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 2)), 1248);
    EXPECT_TRUE(FileExists(CSDStructFolder(path) + "GCS1000_NaCl - Na Cl.csf"));

    // The same structure a second time is refused: the list keeps its one number, and the reason
    // goes to the log, which is part 0, and to the status line.
    Click("AddOne");
    Settle();
    EXPECT_EQ(NumbersShown(), QStringList{"1000"});
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(),
                testing::EndsWith("!!! Structure Already in Database [NaCl][Na Cl]"));
    EXPECT_EQ(StatusLine().Text, "Structure Already in Database [NaCl][Na Cl]") << "after the list was read again";

    // A structure whose record would read back as damage is said and stored nowhere.
    CurrentStructure = Salt(5.3F);
    CurrentStructure.Name = "Charged";
    // Atomic number 11 is sodium, which has just 11 electrons to lose, so a charge of 12 is
    // impossible. The message names the element that belongs to the number.
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[1].Charge = 12;
    // With the earlier messages gone, the last message can only come from the click that follows.
    User().Messages.clear();
    Click("AddOne");
    Settle();
    EXPECT_THAT(User().LastMessage().toStdString(),
                testing::HasSubstr("Structure Not Stored - Atom [Na] Has the Charge 12"));
    EXPECT_EQ(NumbersShown(), QStringList{"1000"});
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 1)), 1148);

    CurrentStructure = Salt(5.5F);
    CurrentStructure.Name = "Salt";
    // The note is stored in the structure file beside the database; it is expected back when the
    // entry is read further down.
    CurrentStructure.Editorial = "Checked by hand";
    Click("AddOne");
    CurrentStructure = Salt(5.4F);
    CurrentStructure.Name = "Halite";
    Click("AddOne");
    Settle();
    // The refused structures used up no number, so "Salt" became 1001 and "Halite" 1002. By phase
    // ID the order is Halite, NaCl, Salt.
    EXPECT_EQ(NumbersShown(), (QStringList{"1002", "1000", "1001"})) << "sorted by phase ID";

    // ClickRow counts rows from 1 whereas Shown().Rows counts from 0: row 1 is "Halite", number
    // 1002. The Del key only marks it, and the record stays until the database is packed.
    ClickRow("pList", 1);
    Press("pList", "Del");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"[DEL]", "1000", "1001"}));
    EXPECT_EQ(Shown().Rows[0].CellColors.value(2), QColor(0, 0, 255));

    // Packing asks first, so its confirmation has to be queued before the click.
    User().Answers = {Answer::Ok};
    Click("PackOK");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"1000", "1001"}));
    EXPECT_EQ(ReadGcsdCounts(path)->RecordCount, 2);
    // The structure file of a dropped record is not erased but keeps its name with the extension
    // .del.
    EXPECT_TRUE(FileExists(CSDStructFolder(path) + "GCS1002_Halite - Na Cl.del"));

    Shoot("xCData");

    // The second row, "Salt", becomes the current structure.
    CurrentStructure = {};
    ClickRow("pList", 2);
    Press("pList", "Return");
    EXPECT_EQ(CurrentStructure.Name, "Salt");
    EXPECT_EQ(CurrentStructure.Editorial, "Checked by hand") << "from its structure file";
    EXPECT_EQ(CurrentStructure.Header.GcsNumber, 1001);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.5F);

    // Update replaces the selected structure only with that structure, read from the list and not marked deleted.
    Settle();
    EXPECT_TRUE(IsEnabled("Update"));
    // Del works as a switch: the first press sets the mark and the second takes it off, which
    // brings Update back.
    Press("pList", "Del");
    Settle();
    EXPECT_FALSE(IsEnabled("Update")) << "marked deleted";
    Press("pList", "Del");
    Settle();
    EXPECT_TRUE(IsEnabled("Update"));
    CurrentStructure = Salt(5.3F);
    // The global structure was assigned directly, so the windows have to be told before their
    // buttons can follow.
    Notify(Changed::Structure);
    Settle();
    EXPECT_FALSE(IsEnabled("Update")) << "a structure from elsewhere";
    EXPECT_TRUE(IsEnabled("AddOne"));

    // A user file is made of a database of more than 16 structures.
    Click("FindOK");
    EXPECT_FALSE(Find<QAction>("optFind(6)").isEnabled()) << "two structures are too few";
    // The 15 salts are appended to the two structures that packing left, which makes 17, one more
    // than the limit of 16. The window is opened again because the files changed without its
    // doing.
    WriteSaltDatabase(path, 15);
    DiscardWindows();
    ShowWindow(WindowId::xCData);
    Settle();
    ASSERT_EQ(Shown().RowCount(), 17);
    ASSERT_TRUE(ShowWindow(WindowId::xICDD));
    User().Answers = {Answer::Ok};
    // The answers are the name, then a set number that is refused and one that is accepted: 42
    // lies outside 0 and 90 to 99, so the number is asked for again and 95 is taken.
    User().Texts = {"ownpatterns", "42", "95"};
    Click("FindOK");
    Choose("optFind(6)");
    Settle();
    EXPECT_EQ(User().LastMessage(), "PDF Userfile [ownpatterns.xid] Created!");
    EXPECT_FALSE(FormOpen(WindowId::xICDD)) << "the list of cards, which the new file renumbers, is closed";
    EXPECT_TRUE(User().Messages.contains("Valid SET #'s are 0, or 90 to 99!"));
    const auto db = FindDB("ownpatterns");
    ASSERT_TRUE(db);
    EXPECT_EQ(RefDB[*db].Count, 17);

    // The highlighted structure goes into a chosen user file as well.
    ClickRow("pList", 2);
    ASSERT_EQ(SelectedEntry()->PhaseId, "Salt");
    Click("FindOK");
    // The menu item of a user file is found from the index of that file in RefDB. Adding the
    // highlighted structure raises the count from 17 to 18.
    Choose(QString("optUser(%1)").arg(UserFileChoice(*db)));
    Settle();
    EXPECT_EQ(RefDB[*FindDB("ownpatterns")].Count, 18);
    EXPECT_EQ(CurrentStructure.Name, "Salt");
}

// The two databases share the numbers 1 and 2, so a number alone cannot tell an entry's origin.
// The cases tried are the same number in another database, the right entry, the right entry after
// a compaction has moved it, and a structure from a file that carries the same number.
TEST_F(StructureDatabaseWindow, UpdateReplacesOnlyTheStructureThatWasReadFromTheSelectedEntry)
{
    MakeCurrentWithTwoSalts("other.csd", "Other salt");
    MakeCurrentWithTwoSalts("own.csd", "Own salt");
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    // A number that is not listed gives index -1 and so row 0, which the assertion catches before
    // a click. The assertion leaves this lambda alone, not the test that calls it.
    const auto selectNumber = [](int number) {
        const int row = int(NumbersShown().indexOf(QString::number(number))) + 1;
        ASSERT_GT(row, 0);
        ClickRow("pList", row);
        Settle();
    };
    // Reads the cell edge back from the files and not from the window, so it shows what was really
    // stored. Records are counted from 1 here, hence the subtraction for the directory's index.
    const auto storedEdge = [](const QString& name, std::size_t record = 2) {
        return ReadGcsdStructure(CsdFile(name), ReadGcsdDirectory(CsdFile(name))[record - 1]).Phase.Cell.Lengths[0];
    };

    // Own salt, number 2 of own.csd, is read and edited.
    selectNumber(2);
    Press("pList", "Return");
    ASSERT_EQ(CurrentStructure.Name, "Own salt");
    // The edit moves the edge from 5.5 to 5.45. It keeps the structure's tie to its entry, which
    // is what Update depends on below.
    SetCellConstant(CurrentStructure, 0, 5.45F);
    Notify(Changed::Structure);

    // Number 2 of the other database is another structure: Update is offered by its number, and refuses it.
    const auto& files = Find<QComboBox>("fList");
    // The texts in the file list go on with the count and the date, so an entry is recognised by
    // how it begins.
    for (int i = 0; i < files.count(); ++i)
        if (files.itemText(i).startsWith("other.csd"))
            Pick("fList", files.itemText(i));
    ASSERT_EQ(RefDbPaths.GcsdFile, "other.csd");
    selectNumber(2);
    ASSERT_TRUE(IsEnabled("Update"));
    Click("Update");
    Settle();
    EXPECT_EQ(User().LastMessage(),
              "Structure Shown Was Not Read from [GCS2] of [" + CsdFile("other.csd") + "] - Nothing Replaced!");
    // Both the name and the edge of the other database's second entry have to be as they were
    // created, since a replacement would change them together.
    EXPECT_EQ(ReadGcsdStructure(CsdFile("other.csd"), ReadGcsdDirectory(CsdFile("other.csd"))[1]).Texts.PhaseId,
              "Other salt");
    EXPECT_FLOAT_EQ(storedEdge("other.csd"), 5.5F);

    // In its own database it replaces the entry it came from.
    for (int i = 0; i < files.count(); ++i)
        if (files.itemText(i).startsWith("own.csd"))
            Pick("fList", files.itemText(i));
    selectNumber(2);
    ASSERT_TRUE(IsEnabled("Update"));
    Click("Update");
    Settle();
    EXPECT_FLOAT_EQ(storedEdge("own.csd"), 5.45F);
    // The entry is replaced in its place: a new record appended instead would make three.
    EXPECT_EQ(ReadGcsdDirectory(CsdFile("own.csd")).size(), 2);

    // A compaction that drops the record before it moves it up, and it stays the structure's own.
    selectNumber(1);
    Press("pList", "Del");
    User().Answers = {Answer::Ok};
    Click("PackOK");
    Settle();
    ASSERT_EQ(ReadGcsdDirectory(CsdFile("own.csd")).size(), 1);
    SetCellConstant(CurrentStructure, 0, 5.42F);
    Notify(Changed::Structure);
    selectNumber(2);
    ASSERT_TRUE(IsEnabled("Update"));
    Click("Update");
    Settle();
    EXPECT_FLOAT_EQ(storedEdge("own.csd", 1), 5.42F);

    // A structure read from a file afterwards, with the same number, is not the entry's either.
    Structure fromFile = CurrentStructure;
    ShowNewStructure(fromFile, WorkFolder + "salt.csf");
    Settle();
    ASSERT_TRUE(IsEnabled("Update"));
    Click("Update");
    Settle();
    EXPECT_EQ(User().LastMessage(),
              "Structure Shown Was Not Read from [GCS2] of [" + CsdFile("own.csd") + "] - Nothing Replaced!");
}

// The stored value is the typed number, rounded, less one, and kept within 0 and 900000. So "1"
// gives 0, "41.6" is rounded to 42 and gives 41, and "2000000" gives 900000. Numbers such as 1e30,
// too large for an int, have to end at the same limits.
TEST_F(StructureDatabaseWindow, TheFirstNumberOfANewDatabaseIsKeptWithinItsRange)
{
    ShowWindow(WindowId::xCData);
    Settle();
    const struct {
        const char* Name;
        const char* Typed;
        int LastNumber;
    } cases[] = {
        {"one", "1", 0},          {"large", "2000000", 900000}, {"negative", "-5", 0},
        {"huge", "1e30", 900000}, {"hugeminus", "-1e30", 0},    {"rounded", "41.6", 41},
    };
    for (const auto& [name, typed, last] : cases) {
        SCOPED_TRACE(name);
        User().Texts = {name, typed};
        Click("NewCSD");
        Settle();
        const auto counts = ReadGcsdCounts(CsdFile(QString(name) + ".csd"));
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->LastNumber, last);
    }
    // Without an answer the number falls back to its default: the last number is 999, so the first
    // structure would be 1000.
    User().Texts = {"cancelled"}; // the start number is not answered
    Click("NewCSD");
    Settle();
    EXPECT_EQ(ReadGcsdCounts(CsdFile("cancelled.csd"))->LastNumber, 999);
}

// "../a" is cleaned to "..csd", whose structure folder would be the folder of the databases itself.
TEST_F(StructureDatabaseWindow, ANameOfDotsIsRefusedForANewOrARenamedDatabase)
{
    ShowWindow(WindowId::xCData);
    Settle();
    // One click uses all four answers: two names are refused and asked for again, "fresh" is
    // taken, and "1000" is its first number.
    User().Texts = {"../a", "..", "fresh", "1000"};
    Click("NewCSD");
    Settle();
    EXPECT_EQ(User().Messages.count("Filename Invalid or Already in Use!"), 2);
    EXPECT_EQ(RefDbPaths.GcsdFile, "fresh.csd");
    EXPECT_FALSE(FileExists(CsdFile("..csd")));

    // Renaming applies the same rule to names. One more refusal brings the count of messages from
    // 2 to 3 before "renamed" is accepted.
    User().Texts = {"../b", "renamed"};
    Click("Rename");
    Settle();
    EXPECT_EQ(User().Messages.count("Filename Invalid or Already in Use!"), 3);
    EXPECT_EQ(RefDbPaths.GcsdFile, "renamed.csd");
    EXPECT_TRUE(FileExists(CsdFile("renamed.csd")));
    // The folder of structure files follows the new name along with the database, as the two are
    // tied by name.
    EXPECT_TRUE(QFileInfo(CSDStructFolder(CsdFile("renamed.csd"))).isDir());
    // An empty error log shows that the refusals were handled as ordinary answers and no failure
    // was recorded on the way.
    EXPECT_EQ(BytesOf(ErrLogPath()).toStdString(), "");
}

// Renumbering goes by the order of the list and so depends on the sorting and on the whole
// database being listed. The merged database is built afterwards from the renumbered one.
TEST_F(StructureDatabaseWindow, RenumbersInListOrderAndMergesIntoANewDatabase)
{
    // Both databases start at 1 and so hold the same numbers 1 to 3, which the merge has to bring
    // together in one database of six.
    CreateGcsd(CsdFile("first.csd"), 1);
    CreateGcsd(CsdFile("second.csd"), 1);
    for (int i = 0; i < 3; ++i) {
        AddCSDPhase(CsdFile("first.csd"), Salt(5.0F + 0.1F * float(i)), {QString("f%1").arg(i), "Na Cl"});
        AddCSDPhase(CsdFile("second.csd"), Salt(6.0F + 0.1F * float(i)), {QString("s%1").arg(i), "Na Cl"});
    }
    RefDbPaths.GcsdFile = "first.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"1", "2", "3"}));

    // Sorted by number, descending, then renumbered from 10 in that order.
    QHeaderView& header = *Find<TableView>("pList").horizontalHeader();
    Q_EMIT header.sectionClicked(2);
    Settle();
    EXPECT_FALSE(IsEnabled("GCSNum")) << "in the order of the numbers";
    Q_EMIT header.sectionClicked(2);
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"3", "2", "1"}));
    // KillOK takes the row off the list but leaves the structure in the database. With the list
    // incomplete, renumbering is not offered.
    ClickRow("pList", 3);
    Click("KillOK");
    Settle();
    EXPECT_FALSE(IsEnabled("GCSNum")) << "not the whole database listed";
    // The menu has to be dropped down before one of its items can be chosen; item 14 lists the
    // whole database again and keeps the chosen sorting.
    Click("FindOK");
    Choose("optFind(14)");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"3", "2", "1"})) << "listed whole, in the same order";
    EXPECT_TRUE(IsEnabled("GCSNum"));
    User().Answers = {Answer::Ok};
    User().Texts = {"10"};
    Click("GCSNum");
    Settle();
    // f2 took 10, and the list is still sorted on descending numbers.
    EXPECT_EQ(NumbersShown(), (QStringList{"12", "11", "10"}));
    EXPECT_EQ(Shown().Rows[0].Cells[0], "f0");

    User().Texts = {"both"};
    Click("cMerge");
    EXPECT_EQ(Find<QAction>("MergeL0").text(), "[" + CsdFile("first.csd") + "] with one of followings:");
    // The first line of the menu is a heading that names the current database and cannot be
    // chosen.
    EXPECT_FALSE(Find<QAction>("MergeL0").isEnabled());
    // The position of the other database in the menu is not fixed, so it is looked up by its text.
    // If it were missing, Find would end the search by throwing on the first item that does not
    // exist.
    int second = 0;
    while (!Find<QAction>(QString("optGCSD(%1)").arg(second)).text().contains("second.csd"))
        ++second;
    // Items are indexed from 0 but labelled from 1, with the digit as the shortcut key.
    EXPECT_TRUE(Find<QAction>(QString("optGCSD(%1)").arg(second)).text().startsWith(QString("&%1  ").arg(second + 1)));
    Choose(QString("optGCSD(%1)").arg(second));
    Settle();
    EXPECT_EQ(RefDbPaths.GcsdFile, "both.csd");
    EXPECT_EQ(Shown().RowCount(), 6);
    EXPECT_EQ(ReadGcsdCounts(CsdFile("both.csd"))->LastNumber, 14);
}

// The button itself stays usable, because the current database has a structure. The other
// candidate is empty and so is no partner for a merge, and the click leads to nothing.
TEST_F(StructureDatabaseWindow, MergeDropsNoMenuWhereNoOtherDatabaseHasStructures)
{
    CreateGcsd(CsdFile("alone.csd"), 1);
    CreateGcsd(CsdFile("empty.csd"), 1);
    AddCSDPhase(CsdFile("alone.csd"), Salt(5.0F), {"a0", "Na Cl"});
    RefDbPaths.GcsdFile = "alone.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    ASSERT_TRUE(IsEnabled("cMerge"));
    Click("cMerge");
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu, not even an empty one, drops down";
    // Find throws when no control has the name, which here is the proof that the menu was not
    // built at all.
    EXPECT_THROW(Find<QAction>("MergeL0"), std::runtime_error);
}

TEST_F(StructureDatabaseWindow, DeletesADatabaseAfterAskingIntoTheTrashWithItsLogAndStructureFiles)
{
    // The doomed database gets one structure, since a question is asked only for a database that
    // holds something.
    CreateGcsd(CsdFile("doomed.csd"), 1);
    AddCSDPhase(CsdFile("doomed.csd"), Salt(5.0F), {"salt", "Na Cl"});
    CreateGcsd(CsdFile("empty.csd"), 1);
    RefDbPaths.GcsdFile = "doomed.csd";
    Prefs.UseRecycleBin = true;
    ShowWindow(WindowId::xCData);
    Settle();
    const QString structureFile = CSDStructFolder(CsdFile("doomed.csd")) + "GCS1_salt - Na Cl.csf";
    ASSERT_TRUE(FileExists(structureFile));

    // The first click is cancelled and must leave the files alone; the second is confirmed and
    // removes them.
    User().Answers = {Answer::Cancel};
    Click("fErase");
    Settle();
    EXPECT_EQ(User().LastMessage(), "Delete [doomed.csd] - Proceed?");
    EXPECT_TRUE(FileExists(CsdFile("doomed.csd")));

    User().Answers = {Answer::Ok};
    Click("fErase");
    Settle();
    // Kind 0 is the log and 1 to 4 are the parts of the database. The structure folder is a
    // separate matter and is checked after them.
    for (const int kind : {0, 1, 2, 3, 4})
        EXPECT_FALSE(QFileInfo::exists(CSDPartPath(CsdFile("doomed.csd"), kind))) << kind;
    EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(CsdFile("doomed.csd"))));
    // With its database gone, the window falls back to the default one, which it makes when it is
    // missing.
    EXPECT_EQ(RefDbPaths.GcsdFile, "user.csd");

    // An empty database goes without a question, and not to the trash.
    const qsizetype asked = User().Messages.size();
    RefDbPaths.GcsdFile = "empty.csd";
    // The database was switched behind the window's back, so the window is opened anew to take it
    // up.
    DiscardWindows();
    ShowWindow(WindowId::xCData);
    Settle();
    Click("fErase");
    Settle();
    EXPECT_EQ(User().Messages.size(), asked);
    for (const int kind : {0, 1, 2, 3, 4})
        EXPECT_FALSE(QFileInfo::exists(CSDPartPath(CsdFile("empty.csd"), kind))) << kind;
    EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(CsdFile("empty.csd"))));
}

/// The window on a new database of `count` salts, "s0", "s1", ..., of which record `deleted` is marked deleted.
QString ShownWithOneDeleted(const QString& name, int count, int deleted)
{
    // The record to mark is counted from 1 and equals the structure's number, because the
    // numbering starts at 1. The mark is set before the window opens, so the list shows it from
    // the start. The path is returned for checks on the files.
    const QString path = CsdFile(name);
    CreateGcsd(path, 1);
    for (int i = 0; i < count; ++i)
        AddCSDPhase(path, Salt(5.0F + 0.1F * float(i)), {QString("s%1").arg(i), "Na Cl"});
    MarkGcsdDeleted(path, deleted, true);
    RefDbPaths.GcsdFile = name;
    ShowWindow(WindowId::xCData);
    Settle();
    return path;
}

// The list remembers records by position, and another program can move them. A stale position must
// not lead to a mark on the wrong structure.
TEST_F(StructureDatabaseWindow, AMarkOnAListThatAnotherCopyCompactedMeanwhileIsRefusedAndTheListReadAgain)
{
    const QString path = ShownWithOneDeleted("shared.csd", 3, 1);
    Settle();
    ClickRow("pList", 2);
    ASSERT_EQ(SelectedEntry()->Entry.Number, 2);
    CompactGcsd(path); // by another copy: the second structure is now the first record

    // In the file, record 2 is by now structure 3. A mark set by position alone would hit that one
    // instead of the selected structure 2.
    Click("FlipOK");
    Settle();
    EXPECT_EQ(User().LastMessage(),
              OopsText("Structure Database Changed by Another Copy of the Program - Please Try Again! [shared.csd]"));
    for (const GcsdEntry& entry : ReadGcsdDirectory(path))
        EXPECT_FALSE(entry.Deleted) << entry.Number;
    EXPECT_EQ(NumbersShown(), (QStringList{"2", "3"}));

    // After the list was read again, structure 2 stands in row 1 and is record 1, and the same
    // click now marks the right one.
    ClickRow("pList", 1);
    Click("FlipOK");
    Settle();
    EXPECT_TRUE(ReadGcsdDirectory(path)[0].Deleted);
    EXPECT_FALSE(ReadGcsdDirectory(path)[1].Deleted);
}

// A compaction retires the structure files of the dropped records as well as rewriting the
// database. When that fails, the database has to stay byte for byte as it was and the mark has to
// remain.
TEST_F(StructureDatabaseWindow, ACompactionThatFailsSaysThatTheDatabaseCouldNotBeReadAndWhyAndChangesNothing)
{
    const QString path = ShownWithOneDeleted("blocked.csd", 2, 2);
    // A folder where the retired structure file is to go.
    const QString retired = CSDStructFolder(path) + "GCS2_s1 - Na Cl.del";
    ASSERT_TRUE(QDir().mkpath(retired));
    const QByteArray before = ReadBytes(path);
    User().Answers = {Answer::Ok};
    Click("PackOK");
    Settle();
    EXPECT_EQ(User().LastMessage(),
              ResTextSub(Str::UnableToRead, CurrentGcsd()) + u'\n' + ResTextSub(Str::ErrorNotAPlainFile, retired));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(NumbersShown(), (QStringList{"1", "[DEL]"}));
}

// Works on the engine alone, without windows or the fixture, and so loads the space-group tables
// itself.
TEST(StructureDatabaseTrash, TakesTheDeletedParts)
{
    ASSERT_FALSE(LoadSGTables(true));
    const QString path = CsdFile("trashed.csd");
    CreateGcsd(path, 1);
    AddCSDPhase(path, Salt(5.0F), {"salt", "Na Cl"});
    // The contents are read before the deletion, to be compared with the files at their new place.
    const QByteArray directory = ReadBytes(path);
    const QByteArray log = ReadBytes(CSDPartPath(path, 0));
    // Returns the paths at which the deleted items can be found in the trash; with true they are
    // moved there and not erased.
    const QStringList trashed = DeleteGcsd(path, true);
    // The four parts, the log and the structure folder, all of them.
    ASSERT_EQ(trashed.size(), 6);
    // Picks an item by how its path ends, since the folder of the trash is not known here. An
    // empty text means that none ends so.
    const auto named = [&](const QString& extension) {
        const auto at = std::ranges::find_if(trashed, [&](const QString& t) { return t.endsWith(extension); });
        return at == trashed.end() ? QString() : *at;
    };
    EXPECT_EQ(ReadBytes(named(".csd")), directory);
    EXPECT_EQ(ReadBytes(named(".log")), log);
    // The structure folder bears the name of the database without its extension, so its path ends
    // in "trashed" and it still holds the one structure file.
    EXPECT_EQ(ListFiles(named("trashed"), "*.csf").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(path)));
}

TEST_F(StructureDatabaseWindow, DatabasesOfMoreThan9999StructuresTogetherAreNotMerged)
{
    {
        // Writing in one go through the writer is used for this many structures; the block ends
        // with Close, before the files are copied.
        GcsdWriter writer(CsdFile("many.csd"), GcsdSource::User);
        for (int i = 0; i < 5000; ++i)
            writer.Append(Salt(5.0F + 0.0001F * float(i)), {QString("s%1").arg(i), "Na Cl", {}, {}});
        writer.Close();
    }
    // Copying the four parts gives a second database of 5000 with its own name. Together they make
    // 10000, one more than the 9999 that a merge accepts.
    for (int kind = 1; kind <= 4; ++kind)
        ASSERT_TRUE(QFile::copy(CSDPartPath(CsdFile("many.csd"), kind), CSDPartPath(CsdFile("more.csd"), kind)));
    RefDbPaths.GcsdFile = "many.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    User().Texts = {"all"};
    Click("cMerge");
    int other = 0;
    while (!Find<QAction>(QString("optGCSD(%1)").arg(other)).text().contains("more.csd"))
        ++other;
    Choose(QString("optGCSD(%1)").arg(other));
    Settle();
    // The refusal comes before anything is made: no file of the new name exists and the current
    // database is still the old one.
    EXPECT_EQ(User().LastMessage(), "Unable to Merge GCSD - Too Many Entries!");
    EXPECT_FALSE(FileExists(CsdFile("all.csd")));
    EXPECT_EQ(RefDbPaths.GcsdFile, "many.csd");
}

// The ticks beside the list describe the selected structure. If they survived the switch, the next
// structure added would inherit categories from an entry of another database.
TEST_F(StructureDatabaseWindow, TheCategoriesOfAStructureAreUntickedOnASwitchToAnEmptyDatabase)
{
    CreateGcsd(CsdFile("full.csd"), 1);
    AddCSDPhase(CsdFile("full.csd"), Salt(5.64F), {"n0", "Na Cl"});
    CreateGcsd(CsdFile("empty.csd"), 1);
    WriteDefaultCategories(CategoryFile());
    RefDbPaths.GcsdFile = "full.csd";
    CurrentStructure = Salt(5.64F);
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    Click("EditOK");
    Settle();
    ClickRow("pList", 1);
    ClickRow("cList", 3);
    Press("cList", "Space");
    Settle();
    // Categories are stored as bits: the one in row n counts 2 to the power n-1, so row 3 gives 4.
    ASSERT_EQ(ReadGcsdDirectory(CsdFile("full.csd"))[0].Categories, 4);

    const auto& files = Find<QComboBox>("fList");
    for (int i = 0; i < files.count(); ++i) {
        if (files.itemText(i).startsWith("empty.csd"))
            Pick("fList", files.itemText(i));
    }
    ASSERT_EQ(RefDbPaths.GcsdFile, "empty.csd");
    // A row without a tick box has no value for Checked and counts as unticked.
    for (const TableRow& row : Find<TableView>("cList").Shown().Rows)
        EXPECT_FALSE(row.Checked.value_or(false)) << row.Cells[0].toStdString();
    Click("AddOne");
    Settle();
    EXPECT_EQ(ReadGcsdDirectory(CsdFile("empty.csd"))[0].Categories, 0) << "the salt of the other database's";
}

// Goes through the ways to fill and empty the list, then through files written from it and dropped
// back, and ends with the list docked in the main window. The sections share the database few.csd,
// so it is chosen again after the excursion to a new one.
TEST_F(StructureDatabaseWindow, FindsAgainWhatWasErasedAndDocksTheListInTheMainWindow)
{
    CreateGcsd(CsdFile("few.csd"), 1);
    for (int i = 0; i < 3; ++i) {
        Structure salt = Salt(5.0F + 0.1F * float(i));
        // Just the second structure gets a note, so the files written later can be checked both
        // for a note and for none.
        salt.Editorial = i == 1 ? "Checked by hand" : "";
        AddCSDPhase(CsdFile("few.csd"), salt, {QString("n%1").arg(i), "Na Cl"});
    }
    RefDbPaths.GcsdFile = "few.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    ClickRow("pList", 2);
    // A click removes the selected row, a right click empties the list. Neither touches the
    // database, as listing it again shows.
    Click("KillOK");
    EXPECT_EQ(NumbersShown(), (QStringList{"1", "3"}));
    RightClick("KillOK");
    EXPECT_EQ(Shown().RowCount(), 0);
    EXPECT_FALSE(IsEnabled("KillOK"));

    Click("FindOK");
    Choose("optFind(14)");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"1", "2", "3"}));

    // Categories: the second structure is made a mineral, and the menu lists the minerals.
    WriteDefaultCategories(CategoryFile());
    // The window is opened anew so that it finds the category file that was just written.
    DiscardWindows();
    ShowWindow(WindowId::xCData);
    Settle();
    Click("EditOK");
    Settle();
    EXPECT_EQ(Find<TableView>("cList").Shown().RowCount(), 5);
    ClickRow("pList", 2);
    // The third category is the one of minerals. The tick goes to the structure selected in the
    // other list and is saved at once, as bit 4 of its record.
    ClickRow("cList", 3);
    Press("cList", "Space");
    Settle();
    EXPECT_EQ(ReadGcsdDirectory(CsdFile("few.csd"))[1].Categories, 4);
    EXPECT_TRUE(Find<TableView>("cList").Shown().Rows[2].Checked.value_or(false));
    Shoot("xCData-categories");
    Click("FindOK");
    Choose("optCats(3)");
    Settle();
    EXPECT_EQ(NumbersShown(), QStringList{"2"});
    Click("FindOK");
    Choose("optCats(4)");
    Settle();
    // A search in a category without structures leaves the list empty and does not keep the hits
    // of the search before.
    EXPECT_EQ(Shown().RowCount(), 0);
    EXPECT_EQ(User().LastStatus(), "No Structure in Category 'Metallics'");
    Click("FindOK");
    Choose("optFind(14)");
    Settle();

    // Ctrl and a double click write every listed structure as a structure file; Ctrl+C copies a phase ID.
    // The files are written with the structure window's options: coordinates as decimals.
    CurrentStructure.Header.ShowFractions = false;
    auto& list = Find<TableView>("pList");
    // The held key is given to the program's own check as well as to the mouse event. It is
    // released right after, or later clicks would count as Ctrl clicks too.
    User().Held = Qt::ControlModifier;
    const QModelIndex cell = list.model()->index(0, 1);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, list.visualRect(cell).center());
    User().Held = {};
    Settle();
    // With no structure file read or written yet, into the structure-database folder.
    for (const char* name : {"GCS1_n0 - Na Cl.csf", "GCS2_n1 - Na Cl.csf", "GCS3_n2 - Na Cl.csf"})
        EXPECT_TRUE(FileExists(CsdFile(name))) << name;
    // Each with the editorial note that the database keeps for it.
    EXPECT_THAT(ReadLines(CsdFile("GCS2_n1 - Na Cl.csf")), testing::Contains("EDIT: Checked by hand"));
    EXPECT_THAT(ReadLines(CsdFile("GCS1_n0 - Na Cl.csf")).join('\n').toStdString(),
                testing::Not(testing::HasSubstr("EDIT:")));
    EXPECT_EQ(User().LastStatus(), "Writing [GCS3_n2 - Na Cl.csf]");
    // The salt's second atom lies at one half, so the file shows the choice: 0.5 with decimals,
    // 1/2 with fractions.
    const QString written = ReadLines(CsdFile("GCS1_n0 - Na Cl.csf")).join('\n');
    EXPECT_TRUE(written.contains(" X= 0.5")) << written.toStdString();
    EXPECT_FALSE(written.contains("1/2")) << written.toStdString();
    // The option belongs to the global current structure, so it is set back for what follows.
    CurrentStructure.Header.ShowFractions = true;
    ClickRow("pList", 2);
    Press("pList", "Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text(), "n1");

    // Those files, dropped on a new database, become its structures; a file that is none is logged.
    User().Texts = {"dropped", "1"};
    Click("NewCSD");
    QMimeData files;
    QList<QUrl> urls;
    for (const char* name : {"GCS1_n0 - Na Cl.csf", "GCS2_n1 - Na Cl.csf", "none.csf"})
        urls << QUrl::fromLocalFile(AddSlash(LastStructureFolder()) + name);
    files.setUrls(urls);
    // The events are built by hand and sent to the window in the order in which a real drag
    // produces them: entering has to be accepted before the drop. The mime data must outlive both
    // events.
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QDropEvent drop({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(list.window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QApplication::sendEvent(list.window(), &drop);
    Settle();
    // Two files become structures 1 and 2 of the new database. The third does not exist and leaves
    // a line in the log in place of a structure.
    EXPECT_EQ(NumbersShown(), (QStringList{"1", "2"}));
    EXPECT_THAT(ReadLines(CSDPartPath(CsdFile("dropped.csd"), 0)).last().toStdString(),
                testing::HasSubstr("Unable to Read ["));
    // The text of the entry is built by the same function that the file list uses, so it can be
    // picked by its whole text.
    Pick("fList", CsdCountText("few.csd").Description); // back to the first
    Settle();
    ASSERT_EQ(RefDbPaths.GcsdFile, "few.csd");

    // The notice is stored in the database when it is hidden.
    Click("FindOK");
    Choose("optFind(15)");
    Type("txtWho", "Made by hand");
    Click("NoteOK");
    EXPECT_EQ(ReadGcsdNotice(CsdFile("few.csd")), "Made by hand");

    // With Ctrl held, the button moves the list into the main window and closes this one, so the
    // list is then read through the side list.
    User().Held = Qt::ControlModifier;
    Click("FlipWH");
    User().Held = {};
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xCData));
    const Table docked = SideListContent(SideList::Structures).Fill();
    EXPECT_EQ(docked.Columns[0].Caption, "       Phase ID (3)");
    EXPECT_EQ(docked.RowCount(), 3);
}

// Folding hides the list and shrinks the height but keeps the width. Unfolding has to return to
// the exact size of before, so the window is first given a known one.
TEST_F(StructureDatabaseWindow, TheListButtonFoldsTheWindowToItsButtonsAndBackEvenWithoutStructures)
{
    CreateGcsd(CsdFile("folded.csd"), 1);
    RefDbPaths.GcsdFile = "folded.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    auto& list = Find<TableView>("pList");
    QWidget* window = list.window();
    window->resize(1000, 600);
    Settle();
    Click("FlipWH");
    Settle();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(window->width(), 1000);
    EXPECT_LT(window->height(), 200);
    Click("FlipWH");
    Settle();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(window->size(), QSize(1000, 600));
    // Nothing to move to the main window.
    User().Held = Qt::ControlModifier;
    Click("FlipWH");
    User().Held = {};
    Settle();
    EXPECT_TRUE(FormOpen(WindowId::xCData));
}

// The ticks serve two purposes: they change the selected structure's categories and they are given
// to the next structure added, by the button or by a drop.
TEST_F(StructureDatabaseWindow, AStructureAddedBelongsToTheCategoriesTickedBesideTheList)
{
    WriteDefaultCategories(CategoryFile());
    CreateGcsd(CsdFile("ticked.csd"), 1);
    RefDbPaths.GcsdFile = "ticked.csd";
    CurrentStructure = Salt(5.6402F);
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    Click("EditOK");
    Settle();
    // Ticked while nothing is listed, the category waits for the structure added next.
    ClickRow("cList", 3);
    Press("cList", "Space");
    Settle();
    Click("AddOne");
    Settle();
    ASSERT_EQ(NumbersShown(), QStringList{"1"});
    EXPECT_EQ(ReadGcsdDirectory(CsdFile("ticked.csd"))[0].Categories, 4);
    // With a structure selected, its ticks are those of the next one.
    ClickRow("pList", 1);
    ClickRow("cList", 1);
    Press("cList", "Space");
    Settle();
    // Row 1 counts 1 and row 3 counts 4, so both ticks make 5. The added structures have to show
    // the same 5.
    ASSERT_EQ(ReadGcsdDirectory(CsdFile("ticked.csd"))[0].Categories, 5);
    CurrentStructure = Salt(5.5F);
    Click("AddOne");
    Settle();
    ASSERT_EQ(ReadGcsdDirectory(CsdFile("ticked.csd")).size(), 2U);
    // A dropped file too.
    WriteCsf(WorkFolder + "salt.csf", Salt(5.3F));
    // The row is selected again so that its ticks are the ones in force when the file is dropped.
    ClickRow("pList", 1);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(WorkFolder + "salt.csf")});
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QDropEvent drop({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(Find<TableView>("pList").window(), &enter);
    QApplication::sendEvent(Find<TableView>("pList").window(), &drop);
    Settle();
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(CsdFile("ticked.csd"));
    ASSERT_EQ(entries.size(), 3U);
    // Entry 1 came through the button and entry 2 through the drop; the structure itself, entry 0,
    // was checked before.
    EXPECT_EQ(entries[1].Categories, 5);
    EXPECT_EQ(entries[2].Categories, 5);
}

TEST_F(StructureDatabaseWindow, TheCategoriesButtonOpensTheFileOfTheCategoriesWhileThereAreNone)
{
    QFile::remove(CategoryFile());
    ShowWindow(WindowId::xCData);
    Settle();
    // The reaction is prepared before the click, because the dialog opens inside the click and
    // holds it until it is closed.
    InNextDialog([] { Click("QuitOK"); }); // the viewer of the file
    Click("EditOK");
    Settle();
    EXPECT_TRUE(FileExists(CategoryFile()));
    auto& categories = Find<TableView>("cList");
    EXPECT_TRUE(categories.isVisible());
    EXPECT_EQ(categories.Shown().RowCount(), 5);
    // Beside the structures it takes the room of its heading and names, and shows them whole.
    QWidget& window = *categories.window();
    window.resize(800, window.height());
    Settle();
    // The list has to be narrow enough to leave room for the structures, yet as wide as its
    // contents need.
    EXPECT_LT(categories.width(), window.width() / 4);
    EXPECT_GE(categories.viewport()->width(), categories.horizontalHeader()->sectionSizeHint(0));
    Click("EditOK");
    Settle();
    EXPECT_FALSE(categories.isVisible());
}

TEST_F(StructureDatabaseWindow, RecallsByNumberOrNameOnlyWhatIsNotListedYet)
{
    // The 16 salts have the numbers 1 to 16 and Halite follows as 17, so a search by name and one
    // by number can be told apart.
    const QString path = WriteSaltDatabase(CsdFile("recall.csd"), 16);
    AddCSDPhase(path, Salt(6.0F), {"Halite", "Na Cl"});
    RefDbPaths.GcsdFile = "recall.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    RightClick("KillOK");
    // Each round of the loop uses up one answer: a number, a name in other capitals, the same
    // number again, and a text that matches nothing.
    User().Texts = {"2", "halite", "2", "zz"};
    for (int i = 0; i < 4; ++i) {
        Click("FindOK");
        Choose("optFind(0)");
    }
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"17", "2"})) << "recalled by number and name, each once";
    EXPECT_EQ(User().LastStatus(), "'Zz' not found in [" + path + "]");
    EXPECT_TRUE(User().Statuses.filter("No New Hits").isEmpty()) << "a number listed already is recalled silently";

    User().Texts = {"salt 1"};
    Click("FindOK");
    Choose("optFind(0)");
    Settle();
    // The eight names that match are salt 1 and salt 10 to 16. With the two already listed that
    // makes ten.
    EXPECT_EQ(Shown().RowCount(), 10) << "salt 1 and 10 to 16, where a word begins; 2 and 17 stay";
    // The same search in other capitals finds the same eight, all listed by now, so it reports
    // that there are no new hits.
    User().Texts = {"Salt 1"};
    Click("FindOK");
    Choose("optFind(0)");
    EXPECT_EQ(User().LastStatus(), "No New Hits Found in Subfile [" + path + "]");
}

// What a search found stays listed through a change of the database: a structure marked deleted keeps its place, and
// one added comes after it. Each change listed the whole database in their place.
TEST_F(StructureDatabaseWindow, AListThatASearchFoundKeepsItsStructuresThroughAChange)
{
    const QString path = WriteSaltDatabase(CsdFile("kept.csd"), 17);
    RefDbPaths.GcsdFile = "kept.csd";
    CurrentStructure = Salt(6.2F);
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    // The list is emptied and filled by one recall, so the single row is a search result and not
    // the listing of the whole database.
    RightClick("KillOK");
    User().Texts = {"12"};
    Click("FindOK");
    Choose("optFind(0)");
    Settle();
    ASSERT_EQ(NumbersShown(), (QStringList{"12"}));

    ClickRow("pList", 1);
    Press("pList", "Delete");
    Settle();
    // Number 12 is at index 11 of the directory, as the numbers start at 1.
    EXPECT_TRUE(ReadGcsdDirectory(path)[11].Deleted);
    EXPECT_EQ(NumbersShown(), (QStringList{"[DEL]"}));
    Click("AddOne");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"[DEL]", "18"}));
    EXPECT_EQ(ReadGcsdDirectory(path).size(), 18U);
    ClickRow("pList", 1);
    // The mark is taken off again, so the compaction that follows has nothing to drop and all 18
    // structures come back.
    Click("FlipOK");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"12", "18"}));
    EXPECT_FALSE(ReadGcsdDirectory(path)[11].Deleted);

    // A compaction lists the whole database again, as choosing it does.
    User().Answers = {Answer::Ok};
    Click("PackOK");
    Settle();
    EXPECT_EQ(Shown().RowCount(), 18);
}

TEST_F(StructureDatabaseWindow, FollowsARecallFromOutsideIntoAnotherDatabase)
{
    WriteSaltDatabase(CsdFile("first.csd"), 2);
    // Numbers start at 50 here, while the other database has 1 and 2, so a recall of number 50 can
    // only be answered from this one.
    CreateGcsd(CsdFile("second.csd"), 50);
    AddCSDPhase(CsdFile("second.csd"), Salt(6.0F), {"Halite", "Na Cl"});
    RefDbPaths.GcsdFile = "first.csd";
    {
        // Written long before: the file list gives the date of the file.
        QFile file(CsdFile("first.csd"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    const QString before = CsdCountText("first.csd").Description;
    ShowWindow(WindowId::xCData);
    Settle();
    Click("FindOK");
    Choose("optFind(15)");
    // The notice is typed but not confirmed. The recall from outside switches databases while it
    // is pending, so it has to be saved into the old database before the new one is taken up.
    Type("txtWho", "Of the first");

    ASSERT_TRUE(RecallFromCsd(50, 0, {})) << "as the structure window recalls a number";
    Settle();
    EXPECT_EQ(RefDbPaths.GcsdFile, "second.csd");
    EXPECT_EQ(NumbersShown(), QStringList{"50"});
    EXPECT_THAT(TextOf("fList").toStdString(), testing::StartsWith("second.csd <1 Structures @"));
    EXPECT_EQ(ReadGcsdNotice(CsdFile("first.csd")), "Of the first") << "the changed notice stays with its database";
    EXPECT_EQ(ReadGcsdNotice(CsdFile("second.csd")), "");
    const QString after = CsdCountText("first.csd").Description;
    ASSERT_NE(after, before) << "the notice changed the file";
    const auto& files = Find<QComboBox>("fList");
    QStringList texts;
    for (int i = 0; i < files.count(); ++i)
        texts << files.itemText(i);
    // The entry of the database left behind has to carry its new date, although another one is now
    // selected.
    EXPECT_TRUE(texts.contains(after)) << texts.join(" | ").toStdString();
}

TEST_F(StructureDatabaseWindow, ADatabaseCutShortIsToldWithThePartThatIsDamaged)
{
    const QString path = WriteSaltDatabase(CsdFile("cut.csd"), 3);
    QFile directory(CSDPartPath(path, 1));
    ASSERT_TRUE(directory.open(QIODevice::ReadWrite));
    // Five bytes less leave the last record of the directory incomplete, so the file no longer
    // divides into whole records.
    ASSERT_TRUE(directory.resize(directory.size() - 5));
    directory.close();
    User().Messages.clear();
    RefDbPaths.GcsdFile = "cut.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    EXPECT_EQ(User().LastMessage(), "Unable to Read [" + path + "]\nDamaged Structure Database [cut.csd]");
    EXPECT_EQ(Shown().RowCount(), 0);
}

// Covers a missing part and a folder in its place, since both have to end in one readable message.
TEST_F(StructureDatabaseWindow, ADatabaseWithoutItsAtomsPartIsToldOnceAndTheWindowStaysUsable)
{
    // Its atoms part is gone, or is a folder: the list says so once, where every refresh of the buttons said
    // "Oops: File not found" again as the message before closed, without end.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder);
        const QString name = folder ? "atomsfolder.csd" : "noatoms.csd";
        const QString path = WriteSaltDatabase(CsdFile(name), 2);
        ASSERT_TRUE(QFile::remove(CSDPartPath(path, 2)));
        if (folder) {
            ASSERT_TRUE(QDir().mkdir(CSDPartPath(path, 2)));
        }
        User().Messages.clear();
        RefDbPaths.GcsdFile = name;
        ShowWindow(WindowId::xCData);
        // Several rounds give a message that repeats itself the chance to show up before they are
        // counted.
        for (int i = 0; i < 3; ++i)
            Settle();
        ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join('|').toStdString();
        EXPECT_FALSE(User().LastMessage().startsWith("Oops")) << User().LastMessage().toStdString();
        CloseWindow(WindowId::xCData);
    }
}

TEST_F(StructureDatabaseWindow, ABuiltInDatabaseCannotBeChanged)
{
    // It is the file name that makes a database a built-in one: this one holds the same kind of
    // salts as the other.
    WriteSaltDatabase(CsdFile("qlv-minerals.csd"), 3);
    WriteSaltDatabase(CsdFile("other.csd"), 2);
    WriteDefaultCategories(CategoryFile());
    CurrentStructure = Salt(5.6F);
    RefDbPaths.GcsdFile = "qlv-minerals.csd";
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    const QStringList changing{"Rename", "AddOne", "fErase", "PackOK", "cMerge", "EditOK", "FlipOK", "GCSNum", "cList"};
    ASSERT_EQ(Shown().RowCount(), 3);
    for (const QString& name : changing)
        EXPECT_FALSE(IsEnabled(name)) << name.toStdString();
    // The Delete key marks nothing: the status line says why, without a message to answer.
    ClickRow("pList", 1);
    Press("pList", "Delete");
    Settle();
    EXPECT_EQ(StatusLine().Text, "Special GCSD can not be modified!");
    EXPECT_TRUE(User().Messages.isEmpty()) << User().LastMessage().toStdString();
    EXPECT_FALSE(ReadGcsdDirectory(CsdFile("qlv-minerals.csd"))[0].Deleted);

    Pick("fList", CsdCountText("other.csd").Description);
    Settle();
    ASSERT_EQ(RefDbPaths.GcsdFile, "other.csd");
    // The same controls are enabled for an ordinary database, so being built in is what disabled
    // them above.
    for (const QString& name : changing)
        EXPECT_TRUE(IsEnabled(name)) << name.toStdString();
}

// The texts are in the order of the list, so a comparison also checks that a user's own databases
// come first.
QStringList FileListTexts()
{
    const auto& files = Find<QComboBox>("fList");
    QStringList texts;
    for (int i = 0; i < files.count(); ++i)
        texts << files.itemText(i);
    return texts;
}

/// The bytes of the four parts of a database and of its log.
QList<QByteArray> PartsOf(const QString& gcsdPath)
{
    // A part that does not exist is recorded as empty bytes, so a comparison of two snapshots also
    // notices a part with content that appears or vanishes.
    QList<QByteArray> parts;
    for (int kind = 1; kind <= 5; ++kind)
        parts << (FileExists(CSDPartPath(gcsdPath, kind)) ? BytesOf(CSDPartPath(gcsdPath, kind)) : QByteArray());
    return parts;
}

// The shared folder is offered only to a user who is not the owner and has settings of their own.
// The three cases are played by changing the stored owner and the UserSettings flag, then opening
// the window again.
TEST_F(StructureDatabaseWindow, AnotherUserReadsButCannotChangeTheDatabasesThatTheOwnerMadeForEveryUser)
{
    StartWithPatternF();
    RefDbPaths.SharedCsdFolder = AddSlash(Scratch("program/csd"));
    MakeFolder(RefDbPaths.SharedCsdFolder);
    const QString shared = WriteSaltDatabase(RefDbPaths.SharedCsdFolder + "minerals.csd", 501);
    // An empty shared database is laid beside the filled one; it has to be missing from the file
    // list in the checks below.
    CreateGcsd(RefDbPaths.SharedCsdFolder + "empty.csd", 1);
    WriteSaltDatabase(CsdFile("mine.csd"), 2);
    WriteDefaultCategories(CategoryFile());
    const QList<QByteArray> before = PartsOf(shared);
    const QString mine = CsdCountText("mine.csd").Description;
    const QString sharedText = CsdCountText(shared).Description + " (* Created by Power User)";
    RefDbPaths.GcsdFile = "mine.csd";
    // The owner's name is written to the system-wide settings while no window is open, because the
    // file list is filled when the window is shown. The settings object is a temporary and writes
    // its value as it is destroyed.
    const auto showWindowAs = [](const QString& owner) {
        DiscardWindows();
        QSettings(QSettings::IniFormat, QSettings::SystemScope, "QLV", "KELO6").setValue("Owner", owner);
        ShowWindow(WindowId::xTrace);
        ShowWindow(WindowId::xWhole);
        ShowWindow(WindowId::xCData); // the newest, whose controls the driver finds
        Settle();
    };

    // The owner, and a user whose settings are not their own, see only the databases of their own folder.
    showWindowAs(LoginName());
    EXPECT_EQ(FileListTexts(), QStringList{mine});
    UserSettings = false;
    showWindowAs("someone else");
    EXPECT_EQ(FileListTexts(), QStringList{mine});
    // The flag is global and is set back before the last case, in which the user has settings of
    // their own.
    UserSettings = true;

    // Another user sees those of the program's folder that hold structures after their own.
    CurrentStructure = Salt(5.6F);
    showWindowAs("someone else");
    ASSERT_EQ(FileListTexts(), (QStringList{mine, sharedText}));
    Pick("fList", sharedText);
    Settle();
    // A shared database becomes current with its full path, unlike one of the user's own folder,
    // which is held by its bare name.
    EXPECT_EQ(RefDbPaths.GcsdFile, QDir::cleanPath(shared));
    EXPECT_EQ(TextOf("fList"), sharedText);
    EXPECT_EQ(Shown().RowCount(), 0) << "too many to list when chosen";
    const QStringList changing{"Rename", "AddOne", "fErase", "PackOK", "cMerge",
                               "EditOK", "FlipOK", "GCSNum", "cList",  "txtWho"};
    for (const QString& name : changing)
        EXPECT_FALSE(IsEnabled(name)) << name.toStdString();

    // Its structures are searched and listed, and handed on as those of any database.
    InNextDialog([] {
        Type("CellC1(0)", "5.0095");
        Type("CellC2(0)", "5.0155");
        Click("CellOK");
    });
    Click("FindOK");
    Choose("optFind(3)");
    Settle();
    EXPECT_EQ(NumbersShown(), (QStringList{"10", "11", "12", "13", "14", "15"}));
    CurrentStructure = {};
    ClickRow("pList", 3);
    Press("pList", "Return");
    EXPECT_EQ(CurrentStructure.Name, "salt 12");
    EXPECT_EQ(CurrentStructure.Header.GcsNumber, 12);
    // Sending the structure on is allowed for a database that cannot be changed, since it adds a
    // phase to the fit and nothing to the files.
    const int phases = CurrentWPFModel.LastPhase();
    Click("WPFAdd");
    Settle();
    ASSERT_EQ(CurrentWPFModel.LastPhase(), phases + 1);
    EXPECT_EQ(CurrentWPFModel.Phases[CurrentWPFModel.LastPhase()].Model.Name, "salt 12");
    Click("FindOK");
    Choose("optFind(14)");
    Settle();
    EXPECT_EQ(Shown().RowCount(), 501);

    // Nothing changes it: the Delete key marks nothing.
    for (const QString& name : changing)
        EXPECT_FALSE(IsEnabled(name)) << name.toStdString();
    Press("pList", "Delete");
    Settle();
    EXPECT_EQ(StatusLine().Text, "Special GCSD can not be modified!");
    EXPECT_EQ(PartsOf(shared), before);

    // A number recalled from outside that only the program's folder holds makes its database the current one.
    Pick("fList", mine);
    Settle();
    ASSERT_EQ(RefDbPaths.GcsdFile, "mine.csd");
    // The user's own database has the numbers 1 and 2, so 170 is looked for further on and found
    // among the 501 shared ones.
    ASSERT_TRUE(RecallFromCsd(170, 0, {}));
    Settle();
    EXPECT_EQ(RefDbPaths.GcsdFile, QDir::cleanPath(shared));
    EXPECT_EQ(TextOf("fList"), sharedText);
    EXPECT_FALSE(IsEnabled("FlipOK"));
    EXPECT_EQ(PartsOf(shared), before);
}

TEST_F(StructureDatabaseWindow, ShowsAndSortsTheYearsOfADatabaseBuiltFromTheIcsd)
{
    {
        GcsdWriter writer(CsdFile("converted.csd"), GcsdSource::IcsdText);
        // The year is stored as ten times its value plus one digit: 19952 is shown as 1995 and
        // 19870 as 1987.
        writer.Append(Salt(5.6F), {"NaCl", "Na Cl"}, 40001, 10 * 1995 + 2);
        writer.Append(Salt(5.5F), {"Salt", "Na Cl"}, 40002, 10 * 1987);
        writer.Close();
    }
    RefDbPaths.GcsdFile = "converted.csd";
    ShowWindow(WindowId::xCData);
    Settle();
    EXPECT_TRUE(IsEnabled("YearOK"));
    EXPECT_EQ(Shown().Columns[3].Caption, "P.S.");
    Click("YearOK");
    Settle();
    EXPECT_EQ(Shown().Columns[3].Caption, "Year");
    // Sorting on the column while it shows years orders by year, which puts 1987 first although it
    // was added second.
    Q_EMIT Find<TableView>("pList").horizontalHeader()->sectionClicked(3);
    Settle();
    EXPECT_EQ(Shown().Columns[3].Caption, "Year");
    EXPECT_EQ(Shown().Rows[0].Cells.value(3), "1987");
    EXPECT_EQ(Shown().Rows[1].Cells.value(3), "1995");
    // The scatter plot of that column plots the years it is named after, not the Pearson symbols' codes.
    const auto plotted = [] {
        // Collects the caption and number of the plot's first quantity together with the values it
        // would draw for it, so that both can be compared before and after the column is switched.
        const XYSource source = StructureXYSource([](bool, int) {});
        return std::pair(source.GetXYList().front(), source.GetXYData(4, 7).X);
    };
    const auto [years, shownYears] = plotted();
    EXPECT_EQ(years.Number, 4);
    EXPECT_EQ(years.Caption, "Year");
    EXPECT_THAT(shownYears, testing::ElementsAre(1987, 1995));
    Click("YearOK");
    EXPECT_EQ(Shown().Columns[3].Caption, "P.S.");
    const auto [symbols, codes] = plotted();
    // The column has two contents, told apart by the sign of the number: 4 for the years, -4 for
    // the Pearson symbols.
    EXPECT_EQ(symbols.Number, -4);
    EXPECT_EQ(int(codes.front()) / 1000, 70 + 5) << "cubic, F";

    // The setting is compared with its earlier value because its start depends on the preferences,
    // and the table has to follow it.
    const bool grid = Prefs.ListGridLines;
    Press("pList", "Ctrl+G");
    EXPECT_NE(Prefs.ListGridLines, grid);
    EXPECT_EQ(Find<TableView>("pList").showGrid(), Prefs.ListGridLines);
}

TEST_F(StructureDatabaseWindow, SendsTheSelectedStructureToWholePatternFittingAsANewPhase)
{
    StartWithPatternF();
    MakeCurrentWithTwoSalts("fit.csd", "Pressed");
    CurrentStructure = {};
    // The options are put on a structure without atoms. They have to reach the sent phase, while
    // the atoms of the sent structure must not come back here.
    GiveWindowOptions(CurrentStructure.Header);
    ShowWindow(WindowId::xWhole);
    ShowWindow(WindowId::xCData); // the newest, whose controls the driver finds
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xWhole));
    auto& send = Find<QWidget>("WPFAdd");
    // isVisibleTo asks whether the button itself is shown within its window, whether or not that
    // window is on the screen.
    EXPECT_TRUE(send.isVisibleTo(send.window()));
    const int before = CurrentWPFModel.LastPhase();
    ClickRow("pList", 2);
    Click("WPFAdd");
    Settle();
    ASSERT_EQ(CurrentWPFModel.LastPhase(), before + 1);
    const WPFPhase& sent = CurrentWPFModel.Phases[CurrentWPFModel.LastPhase()];
    EXPECT_EQ(sent.Model.Name, "Pressed");
    ExpectWindowOptions(sent.Model.Header);
    EXPECT_FALSE(FormOpen(WindowId::xTrace)) << "the structure window stays closed";
    EXPECT_EQ(CurrentStructure.AtomCount(), 0) << "the structure window's structure is its own";

    // Closing whole pattern fitting asks about saving, so the answer has to be ready before the
    // window is closed.
    User().Answers = {Answer::No}; // the set-up is not saved
    FindWindow(WindowId::xWhole)->close();
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xWhole));
    EXPECT_FALSE(send.isVisibleTo(send.window())) << "shown only while whole pattern fitting is open";
}

TEST_F(StructureDatabaseWindow, ItsCaptionNamesTheDatabaseTheCountAndTheSortAndAPhaseIdIsAskedFor)
{
    CreateGcsd(CsdFile("named.csd"), 1);
    AddCSDPhase(CsdFile("named.csd"), Salt(5.0F), {"one", "Na Cl"});
    AddCSDPhase(CsdFile("named.csd"), Salt(5.1F), {"two", "Na Cl"});
    RefDbPaths.GcsdFile = "named.csd";
    CurrentStructure = Salt(6.0F); // without name and formula
    CurrentStructure.Name.clear();
    CurrentStructure.Formula.clear();
    ShowWindow(WindowId::xTrace);
    ShowWindow(WindowId::xCData);
    Settle();
    const Window& window = *FindWindow(WindowId::xCData);
    EXPECT_EQ(window.windowTitle(), "Crystal Structure Database Manager [named.csd] 2 Hits Sorted on Phase ID");
    auto& header = *Find<TableView>("pList").horizontalHeader();
    Q_EMIT header.sectionClicked(4);
    Settle();
    EXPECT_EQ(window.windowTitle(), "Crystal Structure Database Manager [named.csd] 2 Hits Sorted on Space Group");
    // A second click on the same heading reverses the order, which the caption marks with "^"
    // after the column's name.
    Q_EMIT header.sectionClicked(4);
    ClickRow("pList", 1);
    Click("KillOK");
    Settle();
    // The caption counts the rows listed, here one after KillOK, while the database still has two
    // records.
    EXPECT_EQ(window.windowTitle(), "Crystal Structure Database Manager [named.csd] 1 Hits Sorted on Space Group^");

    // A structure without name and formula is refused with a message.
    Click("AddOne");
    Settle();
    EXPECT_EQ(User().LastMessage(), "Phase ID required to add a structure!");
    EXPECT_EQ(ReadGcsdCounts(CsdFile("named.csd"))->RecordCount, 2);
}

TEST_F(StructureDatabaseWindow, AnIcsdTextFileDroppedOnTheListAddsEachOfItsEntries)
{
    CreateGcsd(CsdFile("textdrop.csd"), 1);
    RefDbPaths.GcsdFile = "textdrop.csd";
    const QString file = WorkFolder + "three.txt";
    SaveBytes(file, (WebEntry("Halite", "Na Cl") + '\n' + WebEntry("Sylvite", "K Cl") + '\n' +
                     WebEntry("Villiaumite", "Na F"))
                        .toLatin1());
    ShowWindow(WindowId::xCData);
    Settle();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    QWidget* window = Find<TableView>("pList").window();
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QDropEvent drop({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QApplication::sendEvent(window, &drop);
    Settle();
    EXPECT_TRUE(User().ChoiceRequests.empty()) << "no entry is asked for";
    // The phase IDs are in alphabetical order in the file, so the sorted list shows the numbers in
    // the order in which they were given out.
    ASSERT_EQ(NumbersShown(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Shown().Rows[2].Cells.value(0), "Villiaumite");
}

TEST_F(StructureDatabaseWindow, DroppedFilesAreLoggedWithTheirFolderAndWhatCouldNotBeRead)
{
    CreateGcsd(CsdFile("filedrop.csd"), 1);
    RefDbPaths.GcsdFile = "filedrop.csd";
    const QString folder = WorkFolder + "drop/";
    MakeFolder(folder);
    WriteCsf(folder + "salt.csf", Salt(5.6402F));
    SaveBytes(folder + "broken.cif", "data_x\n");
    ShowWindow(WindowId::xCData);
    Settle();
    // The structure window shows a structure of its own, from its file and calculated.
    ShowNewStructure(Silicon(), "/x/silicon.cif");
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
    // The counts of the window's own pattern and sticks and the counter of shown structures are
    // remembered, to prove after the drop that reading files for the database left them alone.
    const int lines = StructurePattern.Lines.Count();
    ASSERT_EQ(Refl.Count(), lines);
    const int shown = StructuresShown;
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(folder + "salt.csf"), QUrl::fromLocalFile(folder + "broken.cif")});
    QWidget* window = Find<TableView>("pList").window();
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QDropEvent drop({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    QApplication::sendEvent(window, &drop);
    Settle();
    const QStringList log = ReadLines(CSDPartPath(CsdFile("filedrop.csd"), 0));
    ASSERT_EQ(NumbersShown(), QStringList{"1"});
    // The log has three lines: the folder once, then the added file by its short name, then the
    // one that failed with its full path.
    ASSERT_EQ(log.size(), 3);
    EXPECT_THAT(log[0].toStdString(), testing::EndsWith(" - !!@ <" + folder.toStdString() + ">"));
    EXPECT_THAT(log[1].toStdString(), testing::EndsWith("Add [GCS1] NaCl [Na Cl][salt.csf]"));
    EXPECT_THAT(log[2].toStdString(),
                testing::EndsWith(" - !!! Unable to Read [" + (folder + "broken.cif").toStdString() + "]"));
    EXPECT_EQ(LastStructureFolder(), folder);
    EXPECT_EQ(StatusLine().Text, "") << "a structure was added: the files read are no longer named";
    // The files' structures were added while the window kept its own, with its file, pattern and sticks.
    EXPECT_EQ(CurrentStructure.Name, Silicon().Name);
    EXPECT_EQ(StructureFilePath, "/x/silicon.cif");
    EXPECT_EQ(StructurePattern.Lines.Count(), lines);
    EXPECT_EQ(Refl.Count(), lines);
    EXPECT_EQ(StructuresShown, shown) << "the same structure, not a new one";

    // On a list that holds none of the database, what a drop added comes with the whole database.
    RightClick("KillOK");
    WriteCsf(folder + "smaller.csf", Salt(5.5F));
    QMimeData more;
    more.setUrls({QUrl::fromLocalFile(folder + "smaller.csf")});
    QDragEnterEvent enterAgain({50, 50}, Qt::CopyAction, &more, Qt::LeftButton, {});
    QDropEvent again({50, 50}, Qt::CopyAction, &more, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enterAgain);
    QApplication::sendEvent(window, &again);
    Settle();
    // The list was emptied, yet it now has two rows: the salt of the first drop and the smaller
    // one. Their different edges keep them from being duplicates.
    EXPECT_EQ(Shown().RowCount(), 2);
}

TEST_F(StructureDatabaseWindow, AStructureTypeListDroppedAloneAddsAStructureForEachOfItsLines)
{
    CreateGcsd(CsdFile("types.csd"), 1);
    RefDbPaths.GcsdFile = "types.csd";
    const QString folder = WorkFolder + "types/";
    MakeFolder(folder);
    const QString list = folder + "TYPIX.SRT";
    const QStringList salt{ListAtomField("Na1", "0", "0", "0"), ListAtomField("Cl1", "1/2", "1/2", "1/2")};
    const QStringList cesium{ListAtomField("Cs1", "0", "0", "0"), ListAtomField("Cl1", "1/2", "1/2", "1/2")};
    // The first line is a title and gives no structure; each of the two that follow becomes one.
    SaveLines(list, {"Structure types", StructureListLine("Na Cl", 225, "F m -3 m", "5.6402", "4", salt, "Halite"),
                     StructureListLine("Cs Cl", 221, "P m -3 m", "4.123", "1", cesium, "Cesium chloride")});
    WriteCsf(folder + "salt.csf", Salt(5.6402F));
    ShowWindow(WindowId::xCData);
    Settle();
    QWidget* window = Find<TableView>("pList").window();
    // Enters and drops in one step and settles, so that the list and log can be read as soon as it
    // returns.
    const auto dropFiles = [&](const QStringList& paths) {
        QMimeData files;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        files.setUrls(urls);
        QDragEnterEvent enter({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
        QDropEvent drop({50, 50}, Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(window, &enter);
        QApplication::sendEvent(window, &drop);
        Settle();
    };

    dropFiles({list});
    // Listed by their phase IDs, the lines' entry names.
    ASSERT_EQ(NumbersShown(), (QStringList{"2", "1"}));
    EXPECT_EQ(Shown().Rows[0].Cells.value(0), "Cesium chloride");
    EXPECT_EQ(Shown().Rows[1].Cells.value(0), "Halite");
    const QStringList log = ReadLines(CSDPartPath(CsdFile("types.csd"), 0));
    // Three lines for two structures: the first says that the file could not be read, and the two
    // after it record what was added from its lines.
    ASSERT_EQ(log.size(), 3);
    EXPECT_THAT(log[0].toStdString(), testing::EndsWith(" - !!! Unable to Read [" + list.toStdString() + "]"));
    EXPECT_THAT(log[2].toStdString(), testing::HasSubstr("Add [GCS2] Cesium chloride [Cs Cl]"));

    // Dropped together with another file, the list is taken for a structure file, which it is not.
    dropFiles({list, folder + "salt.csf"});
    // The salt file is the third structure. It has the same edge as the listed Halite but another
    // phase ID.
    EXPECT_EQ(NumbersShown().size(), 3);
    EXPECT_THAT(ReadLines(CSDPartPath(CsdFile("types.csd"), 0)).join('\n').toStdString(),
                testing::HasSubstr("Unable to Read [" + list.toStdString() + "]\n"));
}

/// Presses row `row` of the list and moves away with the button held, which starts a drag; while it runs, its data is
/// dropped on `target` at `at`, which must take it.
void DragRowOnto(TableView& list, int row, WindowId target, QPoint at = {50, 50})
{
    // The timer is set before the mouse events because a running drag holds the move event until
    // it ends. The timer then fires inside the drag and does the drop in its place.
    QTimer::singleShot(0, [target, at, source = list.window()] {
        // The drag object is looked for under the application first and then under the window it
        // started from.
        auto* drag = qApp->findChild<QDrag*>();
        if (!drag)
            drag = source->findChild<QDrag*>();
        ASSERT_NE(drag, nullptr);
        QWidget* window = FindWindow(target);
        QDragEnterEvent enter(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(window, &drop);
        // Ends the running drag, so that the mouse move which started it can return.
        QDrag::cancel();
    });
    const QPoint pressed = list.visualRect(list.model()->index(row - 1, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, pressed, list.viewport()->mapToGlobal(pressed), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &press);
    // A drag starts once the mouse has moved by the start distance with the button down; five
    // pixels more make sure of it.
    const QPoint away = pressed + QPoint(QApplication::startDragDistance() + 5, 0);
    // For a move no button is the cause, but the left one is still held, which is why the two
    // button arguments differ.
    QMouseEvent move(QEvent::MouseMove, away, list.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &move);
    Settle();
}

/// Drags the listed cards of those rows out of the retrieval list, the last one pressed, and drops them on the
/// structure database window.
void DragCardsToDatabase(const QList<int>& rows)
{
    // The structure window has a list of the same name, so the retrieval window has to be the
    // newest one when this is called; the assertion checks it.
    auto& cards = Find<TableView>("pList");
    ASSERT_EQ(cards.window(), FindWindow(WindowId::xICDD));
    const auto rowAt = [&cards](int row) { return cards.visualRect(cards.model()->index(row - 1, 0)).center(); };
    // A plain click selects the first row alone and clicks with Ctrl add the others. The drag then
    // starts from a row that is already selected, and pressing it must keep the whole selection.
    QTest::mouseClick(cards.viewport(), Qt::LeftButton, {}, rowAt(rows[0]));
    for (const int row : rows.mid(1))
        QTest::mouseClick(cards.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(row));
    ASSERT_EQ(cards.SelectedRows(), rows);
    DragRowOnto(cards, rows.back(), WindowId::xCData);
}

TEST_F(StructureDatabaseWindow, CardsDroppedFromAHitListAddTheStructuresOfTheSelectedRows)
{
    // The calculated patterns of set 95 come from the structures of their own structure database.
    const int db = RefDBCount();
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 4});
    {
        GcsdWriter writer(CsdFile("ownpatterns.csd"), GcsdSource::User);
        // The numbers 7 and 8 are the links by which the cards below find their structures.
        writer.Append(Halite(), {.PhaseId = "Halite", .Formula = "Na Cl"}, 7);
        writer.Append(Corundum(), {.PhaseId = "Corundum", .Formula = "Al2 O3"}, 8);
        writer.Close();
    }
    CreateGcsd(CsdFile("cards.csd"), 1);
    RefDbPaths.GcsdFile = "cards.csd";
    ShowWindow(WindowId::xCData);
    Settle();

    // Halite, a card of no structure, Corundum, and a structure that its database has lost, listed in this order.
    PhaseIdList.Clear();
    // The second value is the number of the card's structure: 7 and 8 exist, 0 stands for none,
    // and 9 is not in the database.
    for (const auto& [name, flags] : {std::pair{"a halite", 7}, {"b quartz", 0}, {"c corundum", 8}, {"d lost", 9}}) {
        CardEntry card;
        card.Id = {95, PhaseIdList.Count() + 1, flags};
        card.Name = name;
        card.LineCount = 3;
        PhaseIdList.Add(card);
    }
    ShowWindow(WindowId::xICDD);
    Notify(Changed::Hits);
    Settle();
    // Asks the structure window by its identity. Find would give the list of the retrieval window
    // here, which was opened later and has a list of the same name.
    const auto listed = [] {
        QStringList names;
        for (const TableRow& row : FindWindow(WindowId::xCData)->findChild<TableView*>("pList")->Shown().Rows)
            names << row.Cells.value(0);
        return names;
    };

    // The structure window shows a structure of its own, from its file and calculated.
    ShowNewStructure(Silicon(), "/x/silicon.cif");
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
    const int lines = StructurePattern.Lines.Count();
    ASSERT_EQ(Refl.Count(), lines);
    const int shown = StructuresShown;

    DragCardsToDatabase({1, 2});
    EXPECT_EQ(listed(), QStringList{"Halite"}) << "the card without a structure adds none";

    // Of these three cards Halite is a duplicate, Corundum is added and number 9 cannot be read,
    // which is the last thing in the log.
    DragCardsToDatabase({1, 3, 4});
    EXPECT_EQ(listed(), (QStringList{"Corundum", "Halite"})) << "Halite is there already";
    // The cards' structures were added while the window kept its own, with its file, pattern and sticks.
    EXPECT_EQ(CurrentStructure.Name, Silicon().Name);
    EXPECT_EQ(CurrentStructure.AtomCount(), Silicon().AtomCount());
    EXPECT_EQ(StructureFilePath, "/x/silicon.cif");
    EXPECT_EQ(StructurePattern.Lines.Count(), lines);
    EXPECT_EQ(Refl.Count(), lines);
    EXPECT_EQ(StructuresShown, shown) << "the same structure, not a new one";
    const QStringList log = ReadLines(CSDPartPath(CsdFile("cards.csd"), 0));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_THAT(log.last().toStdString(), testing::EndsWith(" - !!! Unable to Read [CSD#=9]"));

    // Both lists are global and are not reset by the fixture, so the cards and the made-up
    // database are taken out again.
    PhaseIdList.Clear();
    RefDB.Remove(db);
}

TEST_F(StructureDatabaseWindow, OffersNoIcsdFileUntilOneIsChosenOrFound)
{
    DatabasePaths();
    EXPECT_EQ(RefDbPaths.IcsdPath, "") << "no ICSD is installed here";
    ShowWindow(WindowId::xCData);
    Settle();
    const auto& files = Find<QComboBox>("dList");
    for (int i = 0; i < files.count(); ++i)
        EXPECT_FALSE(files.itemText(i).endsWith("<Missing>")) << files.itemText(i).toStdString();
    Click("FindOK");
    EXPECT_FALSE(Find<QAction>("optFind(8)").isEnabled()) << "no ICSD to convert";
}

TEST_F(StructureDatabaseWindow, AnEntryDraggedOntoTheMainWindowBecomesTheStructureWithItsLinesCalculated)
{
    StartWithPatternF();
    MakeCurrentWithTwoSalts("drag.csd", "Squeezed");
    ShowWindow(WindowId::xCData);
    Settle();
    DragRowOnto(Find<TableView>("pList"), 2, WindowId::xMain);
    EXPECT_EQ(CurrentStructure.Name, "Squeezed");
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], 5.5F);
    EXPECT_FALSE(StructurePattern.Lines.Empty()) << "its lines are calculated";
    EXPECT_GT(Refl.Count(), 0) << "and drawn as sticks";
    // An entry dragged from another running copy is of that copy's list, whose records may be of another database.
    QMimeData foreign;
    // The drag data starts with the process number and goes on with the record. One more than the
    // program's own number makes it look like the drag of another copy, which has to be turned
    // away on entering.
    foreign.setData(DragType::StructureEntry, QByteArray::number(QCoreApplication::applicationPid() + 1) + " 1");
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(FindWindow(WindowId::xMain), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // The same from the list where it stands beside the plot, in the main window's side list; the structure window
    // is closed, where a click on a row would show its structure.
    CloseWindow(WindowId::xTrace);
    User().Held = Qt::ControlModifier;
    Click("FlipWH");
    User().Held = {};
    Settle();
    // The main window can hold more than one list of this name, so the visible one is taken.
    const QList<TableView*> lists = FindWindow(WindowId::xMain)->findChildren<TableView*>("pList");
    const auto shown = std::ranges::find_if(lists, [](const TableView* list) { return list->isVisible(); });
    ASSERT_NE(shown, lists.end());
    TableView* docked = *shown;
    ASSERT_EQ(docked->model()->rowCount(), 2);
    // Emptied, so that the lines found afterwards must have been calculated by the second drag and
    // not left over from the first.
    StructurePattern = {};
    DragRowOnto(*docked, 1, WindowId::xMain);
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    EXPECT_FALSE(StructurePattern.Lines.Empty());
}

/// Dragged onto whole pattern fitting, an entry joins it as stored, as the window's button sends it (the exchange
/// file's text that the drag also carries cuts an occupancy of 0.2325 to 0.232), with the structure window's options.
TEST_F(StructureDatabaseWindow, AnEntryDraggedOntoWholePatternFittingIsCalculatedWithTheStructureWindowsOptions)
{
    StartWithPatternF();
    MakeCurrentWithTwoSalts("dragfit.csd", "Pressed");
    Structure partial = Salt(5.5F);
    partial.Atoms[1].Occupancy = 0.2325F;
    AddCSDPhase(CsdFile("dragfit.csd"), partial, {"Pressed", "Na Cl"}, 2);
    GiveWindowOptions(CurrentStructure.Header);
    ShowWindow(WindowId::xWhole);
    ShowWindow(WindowId::xCData);
    Settle();
    const int before = CurrentWPFModel.LastPhase();
    DragRowOnto(Find<TableView>("pList"), 2, WindowId::xWhole, FindWindow(WindowId::xWhole)->rect().center());
    ASSERT_EQ(CurrentWPFModel.LastPhase(), before + 1);
    const WPFPhase& dropped = CurrentWPFModel.Phases[CurrentWPFModel.LastPhase()];
    EXPECT_EQ(dropped.Model.Name, "Pressed");
    // The atoms of the phases are kept in one common array, in which FirstAtom is where this phase
    // begins. One further is its second atom, the one with the partial occupancy.
    EXPECT_FLOAT_EQ(CurrentWPFModel.Atoms[dropped.Rec.FirstAtom + 1].Occupancy, 0.2325F);
    ExpectWindowOptions(dropped.Model.Header);
}

TEST_F(StructureDatabaseWindow, OpensFromTheMainWindowsMenu)
{
    StartMainWindow();
    Choose("Options(12)");
    Settle();
    EXPECT_TRUE(FormOpen(WindowId::xCData));
    Choose("Options(12)");
    Settle();
    EXPECT_TRUE(FormOpen(WindowId::xCData)) << "a second time brings it to the front";
}

} // namespace
} // namespace kelo

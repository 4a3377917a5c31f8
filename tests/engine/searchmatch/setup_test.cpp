/*
 * Checks the steps that prepare a search and tidy up its hits: choosing databases, excluding
 * phases, editing the hit listing, merging duplicate cards and setting the element filter. The
 * tested code works on shared globals such as RefDB, RefDbOptions, RefDbPaths and ChemFilter, and
 * on files in the user folder, so a test fills these first and constructs its object afterwards.
 * Results are read back from the object, the globals or the saved file. Rows, databases and list
 * entries count from 1 here.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/refdb/databasetexts.h"
#include "engine/searchmatch/cardsources.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/setup/chemediting.h"
#include "engine/searchmatch/setup/databasechoice.h"
#include "engine/searchmatch/setup/duplicategroups.h"
#include "engine/searchmatch/setup/exclusionlist.h"
#include "engine/searchmatch/setup/hitlisting.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "specimens.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QLocale>

namespace kelo {
namespace {

// Appends to RefDB without clearing it, so calls within one test add up, and makes database 1 the
// main one again.
void Install(std::initializer_list<int> kinds)
{
    for (const int kind : kinds)
        RefDB.push_back({.Name = QString("db%1").arg(kind), .Kind = kind, .Count = 10, .Order = RefDB.Count()});
    RefDbOptions.SMMainDb = 1;
}

std::vector<int> Listed(const DatabaseChoice& choice)
{
    std::vector<int> databases;
    for (const SMDbChoice& entry : choice.Entries())
        databases.push_back(entry.Db);
    return databases;
}

TEST(DatabaseChoice, OffersTheGroupsThatTheInstalledKindsAllow)
{
    // The three calls build up databases 1 to 4. Database 2, of kind CrystalMinerals, is missing
    // from each expected list, and negative numbers stand for groups, which take the first rows.
    Install({DbKind::UserFile, DbKind::CrystalMinerals});
    EXPECT_EQ(Listed({}), (std::vector{1}));
    Install({DbKind::OwnPatterns});
    EXPECT_EQ(Listed({}), (std::vector{-1, -2, 1, 3}));
    Install({DbKind::IcsdMinerals});

    DatabaseChoice choice;
    EXPECT_EQ(Listed(choice), (std::vector{-1, -2, -3, 1, 3, 4}));
    EXPECT_EQ(choice.Note(), " (Userfile)");
    // Row 5 of {-1, -2, -3, 1, 3, 4} is database 3. Highlighting the group in row 1 afterwards
    // takes its tick away.
    choice.Tick(5, true);
    choice.Highlight(1);
    EXPECT_FALSE(choice.Entries()[5].Ticked);
}

TEST(DatabaseChoice, MarksTheUsersOwnFilesAsUserFilesButNotTheShippedDatabaseOfTheirLayout)
{
    // Both databases have the kind UserFile, so the kind alone can't decide the note; the second
    // one carries the name of a shipped file.
    Install({DbKind::UserFile});
    RefDB.push_back({.Name = ShippedFile("references/Starter"), .Kind = DbKind::UserFile, .Count = 10, .Order = 2});
    for (const auto& [db, note] : {std::pair{1, " (Userfile)"}, std::pair{2, ""}}) {
        RefDbOptions.SMMainDb = db;
        const DatabaseChoice choice;
        EXPECT_EQ(choice.Note(), note) << db;
        EXPECT_EQ(DBDescription(DbDetail::Plain, db).endsWith(" (Userfile)"), db == 1) << db;
    }
}

TEST(DatabaseChoice, ADatabaseTakesOverFromThoseThatItCovers)
{
    Install({5, 1, 2, DbKind::IcsdMinerals});
    DatabaseChoice choice;
    ASSERT_EQ(choice.Highlighted(), 4);
    // Three group rows come first, so rows 5, 6 and 7 are databases 2, 3 and 4, while database 1
    // is the highlighted one in row 4.
    for (const int entry : {5, 6, 7})
        choice.Tick(entry, true);
    // Database 2 covers database 1 and becomes the main one in its place. The flag of the main
    // database itself stays false; only the further ones, 3 and 4, are flagged.
    choice.StoreDbFlags();
    EXPECT_EQ(RefDbOptions.SMMainDb, 2);
    EXPECT_EQ((std::vector{RefDB[1].Search, RefDB[2].Search, RefDB[3].Search, RefDB[4].Search}),
              (std::vector{false, false, true, true}));
}

TEST(DatabaseChoice, APresetThatTicksADatabaseAndItsSubfileSearchesTheSubfileOnce)
{
    Install({5, 1});
    RefDbOptions.SMMainDb = 1;
    ASSERT_TRUE(SaveSMPreset("both", std::array{SMDbChoice{1, true}, SMDbChoice{2, true}}));
    // Cleared so that what is searched below comes from the preset and not from flags left over.
    RefDB[1].Search = RefDB[2].Search = false;

    ASSERT_TRUE(ReadSMPreset("both"));
    EXPECT_EQ(RefDbOptions.SMMainDb, 2) << "the database that holds the subfile";
    EXPECT_EQ(SearchedDatabases(RefDbOptions.SMMainDb), std::vector{2});
    EXPECT_EQ(Listed(DatabaseChoice()), (std::vector{-1, 1, 2}));
    EXPECT_FALSE(DatabaseChoice().Entries()[2].Ticked);
}

TEST(DatabaseChoice, TicksMoveWithTheirDatabaseAndTheOrderIsKept)
{
    Install({1, 2, 3});
    DatabaseChoice choice;
    // Row 2 is database 1. The move to row 1 changes nothing, as a group stands there; the move to
    // row 2 turns {-1, 1, 2, 3} into {-1, 3, 1, 2}, and the tick follows database 1 to row 3.
    choice.Tick(2, true);
    choice.Move(4, 1);
    choice.Move(4, 2);
    EXPECT_EQ(Listed(choice), (std::vector{-1, 3, 1, 2}));
    EXPECT_FALSE(choice.Entries()[2].Ticked);
    EXPECT_TRUE(choice.Entries()[3].Ticked);
    // A newly built choice shows the new order before anything is saved, so Move must have changed
    // the shared order and not just this object.
    EXPECT_EQ(Listed({}), Listed(choice));
    choice.SaveSubfileOrder();
    EXPECT_EQ(BytesOf(ProgFileName("sso")), "db3\t 1 \r\ndb1\t 2 \r\ndb2\t 3 \r\n");
}

TEST(DatabaseChoice, ADraggedDatabaseTakesTheKeyOfTheRowItLandsOn)
{
    Install({1, 2, 3, DbKind::CrystalMinerals});
    // Database 4 is not listed, yet its key 15 lies between those of databases 1 and 2, so a plain
    // renumbering of the rows would disturb it.
    for (const auto& [db, key] : {std::pair{1, 10}, {2, 20}, {3, 30}, {4, 15}})
        RefDB[db].Order = key;
    DatabaseChoice choice;
    ASSERT_EQ(Listed(choice), (std::vector{-1, 1, 2, 3}));
    // Database 3 lands on row 2 and takes key 10, which pushes 20 to database 1 and 30 to database
    // 2. Moving row 3 onto itself changes nothing, and the hidden database 4 keeps 15 and is left
    // out of the file.
    choice.Move(4, 2);
    choice.Move(3, 3);
    EXPECT_EQ(Listed(choice), (std::vector{-1, 3, 1, 2}));
    EXPECT_EQ((std::vector{RefDB[1].Order, RefDB[2].Order, RefDB[3].Order, RefDB[4].Order}),
              (std::vector{20, 30, 10, 15}));
    choice.SaveSubfileOrder();
    EXPECT_EQ(BytesOf(ProgFileName("sso")), "db3\t 10 \r\ndb1\t 20 \r\ndb2\t 30 \r\n");
}

TEST(ExclusionList, WritingBackKeepsTheLinesThatItDoesNotShow)
{
    QStringList lines;
    for (int number = 1; number <= 1500; ++number)
        lines << FormatPDFNum({5, number}) + "\tPhase";
    // Only 1000 of the 1500 lines become entries. After one removal the file must still hold 1499,
    // including the 500 that were not shown.
    SaveLines(ExclusionFile(), lines);
    ExclusionList list;
    EXPECT_EQ(list.Entries().size(), 1000);
    list.Remove(1);
    list.SaveExclusionList();
    EXPECT_EQ(ReadLines(ExclusionFile()), lines.mid(1));

    // The line without a tab and a name does not survive: one removal leaves nothing to write, and
    // the file is then deleted instead of being left empty.
    SaveLines(ExclusionFile(), {"05-0001", "05-0002\tPhase"});
    list = {};
    list.Remove(1);
    list.SaveExclusionList();
    EXPECT_FALSE(FileExists(ExclusionFile()));
}

HitListing ListingOf(const QStringList& lines)
{
    // The name and the file must be in place before the return, because the listing built there
    // reads the file that HitListName names.
    RefDbPaths.HitListName = "abc.hit";
    SaveLines(UserFolder + "abc.hit", lines);
    return {};
}

TEST(HitListing, ErasesRareHitsOnlyWhenSortedByCountAndBacksUpOnce)
{
    const QStringList lines{"2\t05-0001\tAlbite", "12\t05-0002\tQuartz", "1\t05-0003\tRutile", "3\t05-0004\tTalc"};
    HitListing listing = ListingOf(lines);
    EXPECT_FALSE(listing.EraseFromSelected());
    // By count the rows run 12, 3, 2, 1, and the selected row 3 is Albite with 2. Erasing from
    // there takes Albite and Rutile; the second call finds nothing to erase, and EraseSelected
    // then takes Talc, so Quartz alone is saved.
    listing.Sort(HitListing::Order::Count);
    EXPECT_EQ(listing.Selected(), 3);
    EXPECT_TRUE(listing.EraseFromSelected());
    EXPECT_FALSE(listing.EraseFromSelected());
    listing.EraseSelected();
    listing.SaveHitListing();
    EXPECT_EQ(ReadLines(listing.Path()), QStringList{lines[1]});
    EXPECT_EQ(listing.FileNames(), (QStringList{"abc.hit", "abc(0).hit"}));
    EXPECT_EQ(ReadLines(UserFolder + "abc(0).hit"), lines);

    // Erasing the last entry removes the file on saving.
    listing.EraseSelected();
    listing.SaveHitListing();
    EXPECT_FALSE(FileExists(listing.Path()));
}

TEST(HitListing, SortsNamesInTheAlphabetOfTheUsersLanguage)
{
    const QLocale before;
    // The default locale belongs to the whole process, so it is put back right after the sorting
    // and before any check can fail.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    HitListing listing = ListingOf(
        {"2\t05-0001\tZircon", "12\t05-0002\t\u00C9kanite", "1\t05-0003\talbite", "3\t05-0004\t\u00C5kermanite"});
    // Sorting by count first puts the names out of order, so the second sort has work to do. Plain
    // character codes would give Zircon, albite, Åkermanite, Ékanite; the locale places accented
    // letters beside their base letters and ignores case.
    listing.Sort(HitListing::Order::Count);
    listing.Sort(HitListing::Order::Name);
    QLocale::setDefault(before);
    QStringList names;
    const Table table = listing.Tabulate();
    for (int row = 1; row <= table.RowCount(); ++row)
        names << table.Row(row).Cells[0];
    EXPECT_EQ(names, (QStringList{"\u00C5kermanite", "albite", "\u00C9kanite", "Zircon"}));
}

TEST(HitListing, KeepsTheEntriesBeyondItsLimit)
{
    QStringList lines;
    for (int number = 1; number <= 1200; ++number)
        lines << "1\t" + FormatPDFNum({5, number}) + "\tPhase";
    HitListing listing = ListingOf(lines);
    EXPECT_EQ(listing.Tabulate().Columns[0].Caption, "Phase ID (1000)");
    // The first row is selected on opening. Its line goes, and the 200 lines beyond the 1000 shown
    // must come back out unchanged.
    listing.EraseSelected();
    listing.SaveHitListing();
    EXPECT_EQ(ReadLines(listing.Path()), lines.mid(1));
}

TEST(DuplicateGroups, NeedMostLinesToAgreeAndFewStrangers)
{
    struct Case {
        int Lines, Agreeing, Strangers;
        bool Same;
    };
    for (const Case c : {Case{2, 2, 0, false},
                         {3, 3, 0, true},
                         {3, 2, 0, false},
                         {10, 8, 3, true},
                         {10, 8, 4, false},
                         {10, 7, 0, false}}) {
        // Pattern b repeats the lines of a shifted by 9 in Code, then adds strangers at codes far
        // below them. An intensity of 69 against 50 still agrees and 70 does not. Of 10 lines, 8
        // agreeing suffice with 3 strangers but not with 4, and 7 are too few; 2 of 3 fail, and so
        // does a pattern of just 2 lines, even if both agree.
        LineIndexRec a, b;
        a.Count = std::int16_t(c.Lines);
        b.Count = std::int16_t(c.Lines + c.Strangers);
        for (int i = 0; i < b.Count; ++i) {
            a.Code[i] = std::int16_t(1000 + 100 * i);
            a.Intensity[i] = 50;
            b.Code[i] = std::int16_t(i < c.Lines ? a.Code[i] + 9 : 500 + i);
            b.Intensity[i] = i < c.Agreeing ? 69 : 70;
        }
        EXPECT_EQ(SameLinePattern(a, b), c.Same) << c.Lines << ' ' << c.Agreeing << ' ' << c.Strangers;
    }
}

using Compacting = StarterSearch;

TEST_F(Compacting, TheMostFrequentAbsorbsItsDuplicatesAndCanHandOver)
{
    ReferencePattern twin = ReadPattern(CardNamed("Quartz")).value();
    twin.Id = {95, 1};
    const QString quartz = CardPDFNum(CardNamed("Quartz")), rutile = CardPDFNum(CardNamed("Rutile"));
    MakeFolder(IndexFolder());
    WritePatternDatabase({&twin, 1}, IndexFolder() + "Twins");
    // SetUp loaded the index before the Twins database existed, so it is loaded again to make card
    // 95-0001 known.
    LoadPDFIndex();

    // Quartz has the higher count of the two equal patterns and absorbs the twin, 5 + 3 = 8. No
    // database holds 44-0001, so that line is dropped despite its count of 9.
    HitListing listing =
        ListingOf({"3\t95-0001\tA twin", "5\t" + quartz + "\tQuartz", "6\t" + rutile + "\tRutile", "9\t44-0001\tLost"});
    listing.CompactAll();
    listing.SaveHitListing();
    EXPECT_EQ(ReadLines(listing.Path()), (QStringList{"8\t" + quartz + "\tQuartz", "6\t" + rutile + "\tRutile"}));
    EXPECT_EQ(ReadLines(UserFolder + quartz + ".who"), (QStringList{"Exclude Duplicate Phases", "95-0001 A twin"}));

    // Opened again, the twin represents the group: a new group file says so, but the listing keeps its lines as long as
    // none of them is erased.
    const QStringList compacted = ReadLines(listing.Path());
    HitListing reopened;
    ASSERT_EQ(reopened.Entries()[1].Name, "Quartz");
    reopened.Select(1);
    // The argument counts the members of the group from 0, and the twin is the only one.
    reopened.ChangeRepresentative(0);
    EXPECT_EQ(reopened.Tabulate().Row(1).Cells[1], "95-0001");
    EXPECT_EQ(LoadDuplicateGroup(twin.Id), QStringList{quartz + " Quartz"});
    reopened.SaveHitListing();
    EXPECT_EQ(ReadLines(listing.Path()), compacted);

    // The file still names Quartz, so the swap is made again on a fresh listing. Erasing Rutile in
    // row 2 makes the save rewrite the lines, and now the twin's number and name go out with the
    // group's count of 8.
    HitListing swappedAndErased;
    swappedAndErased.Select(1);
    swappedAndErased.ChangeRepresentative(0);
    swappedAndErased.Select(2);
    swappedAndErased.EraseSelected();
    swappedAndErased.SaveHitListing();
    EXPECT_EQ(ReadLines(listing.Path()), QStringList{"8\t95-0001\tA twin"});

    // One entry compacted looks only at the cards of its own kind of set: a calculated pattern that no database has now
    // stays in the listing, one of the entry's kind goes.
    HitListing one =
        ListingOf({"5\t" + quartz + "\tQuartz", "3\t95-0001\tA twin", "4\t75-0001\tCalculated", "2\t44-0001\tLost"});
    ASSERT_EQ(one.Entries()[4].Name, "Quartz");
    // Quartz is the first line of the file but row 4 of the listing, so a selection must go by the
    // listing's own order.
    one.Select(4);
    one.CompactSelected();
    one.SaveHitListing();
    EXPECT_EQ(ReadLines(one.Path()), (QStringList{"4\t75-0001\tCalculated", "8\t" + quartz + "\tQuartz"}));
}

TEST(ChemEditing, KeepsSeriesExclusiveAndRefusesASeventhRequiredElement)
{
    constexpr int Lanthanum = 57;
    // Forward leads from Excluded to Possible and Back from Excluded to Required. Making the
    // series possible excludes its member Lanthanum, and making Lanthanum possible excludes the
    // series.
    StepElement(Lanthanum, StateStep::Forward);
    StepElement(Lanthanides, StateStep::Forward);
    EXPECT_EQ(ChemFilter.State[Lanthanum], ElemState::Excluded);
    StepElement(Lanthanum, StateStep::Forward);
    EXPECT_EQ(ChemFilter.State[Lanthanides], ElemState::Excluded);

    // The seventh step is refused with a message, so element 7 does not become required.
    for (int element = 1; element <= 7; ++element)
        StepElement(element, StateStep::Back);
    EXPECT_EQ(RequiredElements(), (std::vector{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(User().LastMessage(), "Maximum 6 elements can be required!");

    // A refused series leaves its members as they were.
    EXPECT_EQ(ChemFilter.State[Lanthanum], ElemState::Possible);
    StepElement(Lanthanides, StateStep::Back);
    EXPECT_EQ(User().Messages.count("Maximum 6 elements can be required!"), 2);
    EXPECT_EQ(ChemFilter.State[Lanthanum], ElemState::Possible);
    EXPECT_EQ(ChemFilter.State[Lanthanides], ElemState::Excluded);
}

TEST(ChemEditing, NothingAndEverythingAreNoFilter)
{
    EXPECT_FALSE(FilterKind());
    // Sixteen elements turn possible, not twenty, so the limit is not the count.
    PossibleUpTo(20);
    EXPECT_EQ(ChemFilter.PossibleCount(), 16);
    EXPECT_TRUE(FilterKind());
    PresetChemFilter(ElementSet::PossibleAll);
    EXPECT_FALSE(FilterKind());
    EXPECT_EQ(User().Messages, QStringList{"<Possible All> is equivalent to no filter!"});
    ChooseChemGroup(1);
    EXPECT_TRUE(FilterKind());
}

TEST(ChemEditing, AGroupTurnsOnlyTheElementsThatItBringsToExcluded)
{
    enum { H = 1, O = 8, S = 16, As = 33 };
    // The filter is global, so it is emptied before and after. The group choices below build on
    // one another: arsenic is still required when group 24 is chosen.
    ChemFilter = {};
    for (const int element : {H, O, S, As})
        ChemFilter.State[element] = ElemState::Required;
    // A sulfate brings its oxygen and sulfur; an arsenite, and the groups after it, bring none.
    ChooseChemGroup(13);
    EXPECT_EQ(ChemFilter.State[S], ElemState::Excluded);
    EXPECT_EQ(ChemFilter.State[O], ElemState::Excluded);
    EXPECT_EQ(ChemFilter.State[H], ElemState::Required);
    ChooseChemGroup(24);
    EXPECT_EQ(ChemFilter.State[As], ElemState::Required);
    ChooseChemGroup(29);
    EXPECT_EQ(ChemFilter.State[H], ElemState::Required);
    ChemFilter = {};
}

} // namespace
} // namespace kelo

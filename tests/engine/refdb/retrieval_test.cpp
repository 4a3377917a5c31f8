/*
 * Runs the ways of filling and thinning the phase list against small databases built in scratch
 * folders. Typed entries, chemistry searches and literature searches add cards to the global
 * PhaseIdList, the trimming functions take cards out, and ListedNumbers turns the result into text
 * to compare. Filters, options and the current database are globals as well, so a test sets them
 * before the call that reads them. A database written to the index folder has to be there before
 * LoadPDFIndex runs, and FindDB can find it only after that.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/builder/literatureindex.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/index/referencepattern.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/retrieval/cardtrimming.h"
#include "engine/refdb/retrieval/filterentry.h"
#include "engine/refdb/retrieval/literature.h"
#include "engine/refdb/retrieval/minerallists.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/refdb/samplecards.h"
#include "engine/services/files/resultfiles.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

// Joins the numbers in list order, so a comparison also checks the order of the cards; an empty
// list gives an empty string.
QString ListedNumbers()
{
    QStringList numbers;
    for (const CardEntry& card : PhaseIdList)
        numbers << CardPDFNum(card);
    return numbers.join(' ');
}

TEST(TypedEntry, TellsSetsFromOtherTexts)
{
    for (const char* text : {"set 5", "SET=5", "set#5", "*5", "5*"})
        EXPECT_EQ(ParseSetRequest(text), 5) << text;
    // Sets 0 and 100 are refused, and a bare number is no set request without the word or the
    // star.
    for (const char* text : {"set 0", "*100", "set", "5", "Setite", "05-0490"})
        EXPECT_EQ(ParseSetRequest(text), std::nullopt) << text;
}

TEST(TypedEntry, AddsACardOnceAndMineralsByName)
{
    LoadPDFIndex();
    EXPECT_TRUE(RetrieveEntry("99-300 (a remark)"));
    // The same card in its padded spelling: 99-300 and 99-0300 count as one number, and the remark
    // in brackets was ignored.
    EXPECT_FALSE(RetrieveEntry("99-0300"));
    EXPECT_EQ(User().LastStatus(), "PDF 99-0300 Already on List!");
    EXPECT_FALSE(RetrieveEntry("-"));
    EXPECT_EQ(User().LastStatus(), "Invalid PDF Number!");

    EXPECT_TRUE(RetrieveEntry("quartz"));
    // The count takes in 99-0300 as well as the cards that the name brought; the refused entries
    // have left nothing behind.
    EXPECT_EQ(PhaseIdList.Count(), 6);
    EXPECT_TRUE(AddCardByNumber("99-301", "Mine"));
    EXPECT_EQ(PhaseIdList.Last().Name, "Mine");
}

TEST(TypedEntry, FindsNamesWhoseLettersUpperCaseIntoTwo)
{
    // In upper case ß becomes SS, so both names turn into WEISSIT. A search that compared
    // upper-cased texts would find both cards, where only the first is wanted.
    std::vector<ReferencePattern> patterns{SamplePattern("Weißit"), SamplePattern("Weissit")};
    patterns[0].Id = {95, 1};
    patterns[1].Id = {95, 2};
    patterns[0].MineralGroup = patterns[1].MineralGroup = 1;
    MakeFolder(IndexFolder());
    WritePatternDatabase(patterns, IndexFolder() + "Names");
    LoadPDFIndex();
    RefDbOptions.CurrentRefDB = FindDB("Names").value();
    EXPECT_TRUE(FindByName("weiß"));
    EXPECT_EQ(ListedNumbers(), "95-0001");
    // The result holds record positions counted from 0, not card numbers: 95-0001 is record 0.
    EXPECT_THAT(MineralRecords(RefDbOptions.CurrentRefDB, "WEIßIT"), testing::ElementsAre(0));
    EXPECT_THAT(MineralRecords(RefDbOptions.CurrentRefDB, "weiß*"), testing::ElementsAre(0));

    PhaseIdList = {{.Id = {0, 1}, .Name = "Weißit"}, {.Id = {0, 2}, .Name = "Weissit"}};
    EXPECT_TRUE(TrimByName(TrimMode::KeepPassing, NamedCards::Pass, "weißit"));
    EXPECT_EQ(ListedNumbers(), "00-0001");
}

TEST(TypedEntry, TakesNumbersTypedOrListedFromTheCurrentDatabase)
{
    MakeFolder(IndexFolder());
    // Both databases get a card 95-0001, so only the name or the database of a listed card tells
    // which one was taken.
    for (const auto& [name, d] : {std::pair{"First", 3.035F}, {"Second", 2.5F}}) {
        ReferencePattern pattern = SamplePattern(name, "CaCO3", d);
        pattern.Id = {95, 1};
        WritePatternDatabase({&pattern, 1}, IndexFolder() + name);
    }
    LoadPDFIndex();
    RefDbOptions.CurrentRefDB = FindDB("Second").value();
    EXPECT_TRUE(RetrieveEntry("95-0001"));
    EXPECT_EQ(PhaseIdList.Last().Name, "Second");

    PhaseIdList.Clear();
    EXPECT_TRUE(RetrieveEntry(WriteScratch("cards.who", "KELO: Names\n95-0001 Listed | CaCO3\n")));
    EXPECT_EQ(PhaseIdList.Last().Db, RefDB[RefDbOptions.CurrentRefDB].Name);

    // Without a card of the number in the current database, the others are looked in as before.
    PhaseIdList.Clear();
    RefDbOptions.CurrentRefDB = 0;
    EXPECT_TRUE(RetrieveEntry("95-0001"));
    EXPECT_EQ(PhaseIdList.Last().Name, "First");

    // Both cards of the number are listed, and a list file of them reads back as both.
    RefDbOptions.CurrentRefDB = FindDB("Second").value();
    // First's card is still listed from the step before. The same number from another database is
    // not a duplicate, so this entry adds a second card.
    EXPECT_TRUE(RetrieveEntry("95-0001"));
    ASSERT_EQ(PhaseIdList.Count(), 2);
    ASSERT_TRUE(SaveHitFile(Scratch("both.plf"), HitBlock::CardList));
    PhaseIdList.Clear();
    EXPECT_EQ(ReadPhaseList(Scratch("both.plf")), 2);
    // PhaseIdList counts from 1.
    EXPECT_EQ(PhaseIdList[1].Name + ' ' + PhaseIdList[2].Name, "First Second");
}

TEST(ChemistryRetrieval, FindsACardOfMoreThanSixElementsByTheElementsThatItsRecordLeavesOut)
{
    // The record of this amphibole keeps Fe, Ca, Si, Al, Mg and Na, and not its oxygen and hydrogen.
    ReferencePattern amphibole = SamplePattern("Pargasite", "NaCa2(Mg,Fe)4Al(Si6Al2)O22(OH,F)2", 3.12F);
    amphibole.Id = {95, 1};
    // This fills in the pattern itself, so it has to come before the database is written and
    // before amphibole.Chemistry is copied into the listed card below.
    StoreChemistry(amphibole);
    MakeFolder(IndexFolder());
    WritePatternDatabase({&amphibole, 1}, IndexFolder() + "Amphiboles");
    LoadPDFIndex();
    RefDbOptions.CurrentRefDB = FindDB("Amphiboles").value();

    ChemFilter = {};
    // States are indexed by atomic number: 8 is oxygen and 1 is hydrogen in the steps below.
    for (int z = 1; z <= LastElement; ++z)
        ChemFilter.State[z] = ElemState::Possible;
    ChemFilter.State[8] = ElemState::Required;
    ASSERT_TRUE(SearchByCell(ChemistryTest::Elements));
    EXPECT_EQ(ListedNumbers(), "95-0001");

    PhaseIdList.Clear();
    // Hydrogen is missing from the stored elements, but that must not pass for a card without it:
    // excluding it has to reject this one, both in the search and in the trimming of a card
    // already listed.
    ChemFilter.State[1] = ElemState::Excluded;
    EXPECT_FALSE(SearchByCell(ChemistryTest::Elements)) << "a hydrous card";
    EXPECT_EQ(ListedNumbers(), "");
    PhaseIdList = {
        {.Id = {95, 1}, .Name = "Pargasite", .Formula = amphibole.Formula, .Chemistry = amphibole.Chemistry}};
    EXPECT_TRUE(FilterListedCards(TrimMode::KeepPassing, ChemistryTest::Elements));
    EXPECT_TRUE(PhaseIdList.Empty());
}

TEST(Trimming, KeepsOrRemovesByName)
{
    using enum TrimMode;
    using enum NamedCards;
    // A plain name matches "Quartz low" but not "Beta-quartz"; a star or three dots after it match
    // both. The card without a name counts as failing, so it stays when the failing cards are
    // kept. A name that no card has, such as gold, leaves the list whole instead of emptying it.
    const struct {
        TrimMode Mode;
        NamedCards Named;
        const char* Name;
        const char* Left;
    } cases[]{{KeepPassing, Pass, "quartz", "00-0001"},
              {KeepPassing, Pass, "quartz*", "00-0001 00-0002"},
              {KeepPassing, Fail, "quartz", "00-0002 00-0003"},
              {RemovePassing, Pass, "quartz...", "00-0003"},
              {KeepPassing, Pass, "gold", "00-0001 00-0002 00-0003"}};
    for (const auto& c : cases) {
        // Trimming changes the global list, so each case starts from a new one.
        PhaseIdList = {{.Id = {0, 1}, .Name = "Quartz low"}, {.Id = {0, 2}, .Name = "Beta-quartz"}, {.Id = {0, 3}}};
        TrimByName(c.Mode, c.Named, c.Name);
        EXPECT_EQ(ListedNumbers(), c.Left) << c.Name;
    }
}

TEST(Trimming, ByStrongestLinesLooksInEachCardsOwnDatabase)
{
    LoadPDFIndex();
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Mine", "SiO2", 3.34F)));
    ASSERT_TRUE(RetrieveEntry("0-1") && RetrieveEntry("calcite"));
    // Windows are pairs of bounds in hundredths: 3.32 to 3.36 takes in the line at 3.34 of the
    // card just added.
    RangeFilter.TopLines = {332, 336};
    TopLinesOn = true;

    // The scripted user escapes at once, and the list must not be left with only the cards that
    // pass. The second call runs through without a reset, so the escape works only once.
    User().EscapeAtFraction = 0;
    EXPECT_FALSE(TrimByCardFilters(TrimMode::KeepPassing, SummaryTest::Miscellaneous));
    EXPECT_GT(PhaseIdList.Count(), 1);
    EXPECT_TRUE(TrimByCardFilters(TrimMode::KeepPassing, SummaryTest::Miscellaneous));
    EXPECT_EQ(ListedNumbers(), "00-0001");

    // A card that is in no database any more has no lines to test: it is not taken for one that lacks them.
    PhaseIdList.Add({.Id = {95, 9}, .Name = "Gone"});
    EXPECT_FALSE(TrimByCardFilters(TrimMode::KeepPassing, SummaryTest::Miscellaneous));
    EXPECT_EQ(ListedNumbers(), "00-0001 95-0009");
    EXPECT_EQ(User().LastMessage(), "PDF 95-0009 not in Index Files");
}

TEST(FilterEntry, ReadsSpaceGroups)
{
    // Digits at the start are enough, letter case does not matter, and 0 stands for no group.
    // Symbols that are not taken for one of the numbered groups get a negative number, as Pbnm
    // does.
    const std::pair<const char*, int> cases[]{{"14 ", 14},    {"14x", 14},   {"", 0},      {"0", 0},
                                              {"fm-3m", 225}, {"P21/c", 14}, {"Pbnm", -4}, {"Xyz", -3}};
    RangeFilterRec filter;
    for (const auto& [typed, number] : cases) {
        EXPECT_TRUE(SetSpaceGroupFilter(filter, typed));
        EXPECT_EQ(filter.SGNumber, number) << typed;
    }
    // There are 230 space groups, so 231 is out of range. A refused entry leaves the filter as it
    // was, which is why the text is still the one accepted last.
    EXPECT_FALSE(SetSpaceGroupFilter(filter, "231") || SetSpaceGroupFilter(filter, "-5"));
    EXPECT_EQ(SpaceGroupFilterText(filter), "Xyz");
}

TEST(FilterEntry, SettlesTheCellFilter)
{
    RangeFilterRec filter{.Z = -0.3F, .Atoms = 1};
    EXPECT_FALSE(SettleCellFilter(filter));

    // Each crystal system has the bit one below its enum value. No hexagonal lattice is
    // face-centred, so settling the filter drops that centring.
    filter = {
        .CellTypes = 1 << (int(CardSystem::Hexagonal) - 1), .Centrings = CentringBit::Face, .VolumeRange = {50, 0}};
    EXPECT_TRUE(SettleCellFilter(filter));
    EXPECT_EQ(filter.Centrings, 0);
    EXPECT_EQ(filter.VolumeRange.High, 50);
}

TEST(FilterEntry, HoldsAndConvertsLineWindows)
{
    SetTopLine(0, 0.5);
    SetTopLine(1, 400);
    SetTopLine(2, 3.34);
    // Spacings are held as hundredths and kept within limits: 0.5 is raised to 1.00, 400 is
    // lowered to 320.00, and 3.34 is stored as 334.
    EXPECT_THAT(RangeFilter.TopLines, testing::ElementsAre(100, 32000, 334, 0, 0, 0));
    SetTopLineUnit(TopLineUnit::TwoTheta);
    // By Bragg's law, d = 3.34 at a wavelength of about 1.5406 gives 2 asin(1.5406 / 6.68) = 26.67
    // degrees, stored as 2667.
    EXPECT_EQ(RangeFilter.TopLines[2], 2667);
    SetTopLine(3, 170);
    EXPECT_EQ(RangeFilter.TopLines[3], 10076) << "the angle of d = 1";
    SetTopLineUnit(TopLineUnit::DSpacing);
    // Going to angles and back need not restore a value: the window set to 1.00 returns as 1.14,
    // the spacing of about 85 degrees. The unset window after it stays 0 and is not converted.
    EXPECT_EQ(RangeFilter.TopLines[0], 114);
    EXPECT_EQ(RangeFilter.TopLines[4], 0);
}

TEST(MineralLists, ThinTheNamesOfALinkedDatabase)
{
    const QString path = WriteScratch("names.who", "KELO: Names\n05-0628 Quartz | SiO2\n61-0001 Calculated\n"
                                                   "07-0001 Deleted*\n07-0002 X\n");
    RefDB.push_back({.Name = "RDB-All", .Kind = DbKind::RdbAll, .Count = 1});
    // Without a database one of the four names is already dropped; with the linked database just
    // appended, only Quartz remains.
    EXPECT_EQ(ReadNameList(path, {}).size(), 3U);
    const std::vector<MineralName> names = ReadNameList(path, RefDBCount());
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names[0].Name + '/' + names[0].Formula + '/' + names[0].Number, "Quartz/SiO2/05-0628");
}

// Builds a literature index from four cards and two journals for each test. The cards differ in
// what the searches look at: the letter case and place of the author's name, the journal, and the
// year, which 02-0004 lacks.
class Literature : public testing::Test {
protected:
    static QByteArray Card(const char* number, const char* coden, const char* year, const char* authors)
    {
        // The second argument group places its texts by column: the journal code at 1, the year at
        // 17 and the authors from 22.
        return (OrganicCard(number) << DataRecord(number, '9', {{1, coden}, {17, year}, {22, authors}})).join();
    }

    void SetUp() override
    {
        // The first entry is padded to 80 characters so that the second begins a record of its
        // own.
        WriteScratch("codens.dat", QByteArray("JOURNA Zeitung").leftJustified(80, ' ') + QByteArray("JOURNB Annals"));
        const QByteArray cards = Card("010001", "JOURNA", "1960", "TARN, J.A., Umby, L.") +
                                 Card("010002", "JOURNB", "1995", "Tarn, J.A., Vesk, K.") +
                                 Card("010003", "JOURNB", "2001", "Boltarn, A.") +
                                 Card("020004", "JOURNA", "", "(PelTarn, A., Tarn, B.");
        LoadPDFIndex();
        ASSERT_TRUE(BuildIndex({IndexSource::PdfDataFile, WriteScratch("cards.dat", cards), {Subfile::Organics}}).Done);
    }

    // Starts from an empty list and sets the search globals, which stay set afterwards. The result
    // of FindByLiterature is dropped, so tests that need it call that function themselves.
    static QString Found(const QString& author, LitRefOptsRec options = {})
    {
        PhaseIdList.Clear();
        LitRefAuthor = author;
        LitRefOpts = options;
        FindByLiterature(DataFileKind::Powder);
        return ListedNumbers();
    }
};

TEST_F(Literature, FindsCardsByAuthorYearAndJournal)
{
    // Boltarn contains the letters too, but its card is not found: they have to begin a name, in
    // either case.
    EXPECT_EQ(Found("tarn"), "01-0001 01-0002 02-0004");
    EXPECT_EQ(Found("Vesk"), "01-0002");
    // A first year alone means that one year, so the card of 2001 is not found. Bounds given in
    // reverse order still work as a range, and the card without a year stays out of it.
    EXPECT_EQ(Found("", {.FirstYear = 1995}), "01-0002");
    EXPECT_EQ(Found("", {.FirstYear = 2001, .LastYear = 1960}), "01-0001 01-0002 01-0003");
    EXPECT_EQ(Found("tarn", {.Journal = 1}), "01-0001 02-0004");
    EXPECT_EQ(Found("t", {.Kind = LitRefKind::Primary}), "");
    EXPECT_EQ(Found("tarn", {.Kind = LitRefKind::Structure}), "");

    Found("Vesk");
    EXPECT_FALSE(FindByLiterature(DataFileKind::Powder)) << "it is listed already";
    EXPECT_EQ(User().LastStatus(), "No Match Found in the Search!");
}

TEST_F(Literature, SaysSoWhenTheListHasNoRoomForAllThatItFinds)
{
    PhaseIdList.Clear();
    // The filler cards get numbers of their own in set 50, so none of them is a card that the
    // search finds. Three cards match and two places are free; below, with three places, the same
    // search must fit without a message.
    while (PhaseIdList.Count() < MaxListedCards - 2)
        PhaseIdList.Add({.Id = {50, PhaseIdList.Count() + 1}});
    LitRefAuthor = "tarn";
    LitRefOpts = {};
    EXPECT_TRUE(FindByLiterature(DataFileKind::Powder));
    EXPECT_EQ(PhaseIdList.Count(), MaxListedCards);
    EXPECT_EQ(User().LastMessage(), "Too Many Hits - Max 32000 Allowed!");

    PhaseIdList.Clear();
    while (PhaseIdList.Count() < MaxListedCards - 3)
        PhaseIdList.Add({.Id = {50, PhaseIdList.Count() + 1}});
    User().Messages.clear();
    EXPECT_TRUE(FindByLiterature(DataFileKind::Powder));
    EXPECT_EQ(PhaseIdList.Count(), MaxListedCards);
    EXPECT_EQ(User().Messages, QStringList()) << "every card found has its place";
}

TEST_F(Literature, CountsTheCardsFoundOnTheStatusLineAsItSearches)
{
    QStringList shown;
    // The subscription collects each text as it is shown, since the later counts replace the
    // earlier ones on the status line.
    const Subscription watch(Changed::Status, [&] { shown << StatusLine().Text; });
    EXPECT_EQ(Found("tarn"), "01-0001 01-0002 02-0004");
    const QString searching = "Searching [" + FilePart(LiteratureIndexPath(RefDbPaths.PdfSource, false)) + "]... ";
    for (const char* count : {"1 Hits", "2 Hits", "3 Hits"})
        EXPECT_TRUE(shown.contains(searching + count)) << shown.join(" | ").toStdString();
    EXPECT_FALSE(StatusLine().History.join(' ').contains("Hits")) << "the counts are not kept";
}

TEST_F(Literature, CountsTheCitedCardsThatTheIndexLacks)
{
    // Boltarn's reference now cites card 01-0099, which the installed index does not hold.
    const QString path = LiteratureIndexPath(RefDbPaths.PdfSource, false);
    QByteArray bytes = BytesOf(path);
    const qsizetype end = bytes.indexOf(QByteArray("Boltarn, A.") + '\0');
    ASSERT_GT(end, 0);
    // The name is 11 characters long, so end + 11 is its closing zero byte. The card number lies 8
    // and 9 bytes after that, low byte first: 99 and 0 make 99.
    bytes[end + 11 + 8] = 99;
    bytes[end + 11 + 9] = 0;
    SaveBytes(path, bytes);

    EXPECT_EQ(Found("", {.FirstYear = 2001, .LastYear = 1960}), "01-0001 01-0002");
    EXPECT_EQ(User().LastStatus(), "1 Cited Card(s) Left Out: not in Index Files");
    EXPECT_EQ(Found("Boltarn"), "");
    EXPECT_EQ(User().LastStatus(), "No Match Found in the Search! 1 Cited Card(s) Left Out: not in Index Files");
    // A search that does not meet the missing card must not repeat the count of the one before.
    EXPECT_EQ(Found("Vesk"), "01-0002");
    EXPECT_FALSE(StatusLine().Text.contains("Left Out")) << StatusLine().Text.toStdString();
}

TEST_F(Literature, ListsAuthorsAndJournals)
{
    // Four cards give three entries: the two that begin with Tarn, J.A. share one, whatever their
    // letter case, and the opening bracket of PelTarn's is gone.
    EXPECT_THAT(ListAuthors(DataFileKind::Powder, LitRefKind::All, {}).value(),
                testing::ElementsAre("Boltarn, A.", "PelTarn, A., Tarn, B.", "TARN, J.A., Umby, L."));
    EXPECT_THAT(ListAuthors(DataFileKind::Powder, LitRefKind::All, 'B').value(), testing::ElementsAre("Boltarn, A."));
    // Journals are sorted by name, but Number keeps the place in codens.dat, which is what the
    // Journal option of a search takes.
    const Journal first = ListJournals().at(0);
    EXPECT_EQ(first.Name, "Annals");
    EXPECT_EQ(first.Number, 2);
}

TEST_F(Literature, SurvivesADamagedIndex)
{
    const QString path = LiteratureIndexPath(RefDbPaths.PdfSource, false);
    // Losing the last three bytes costs only the last card, 02-0004; those before it are still
    // found.
    SaveBytes(path, BytesOf(path).chopped(3));
    EXPECT_EQ(Found("tarn"), "01-0001 01-0002");
    // Only the first two bytes change, and that is enough for the whole index to be refused as
    // obsolete.
    SaveBytes(path, "G5" + BytesOf(path).mid(2));
    EXPECT_EQ(Found("tarn"), "");
    EXPECT_TRUE(User().LastMessage().startsWith("Obsolete Index File [kelo6")) << User().LastMessage();
}

TEST_F(Literature, ListsOneSetOfTheDataFile)
{
    SelectSubfile(FindDB("PDF-Organics").value());
    // The cards built above belong to sets 1 and 2 only, so set 3 has nothing to list.
    EXPECT_FALSE(RetrieveEntry("set 3"));
    EXPECT_EQ(User().LastStatus(), "Set Number Invalid or not in Current PDF Subfile.");
    EXPECT_TRUE(RetrieveEntry("2*"));
    EXPECT_EQ(ListedNumbers(), "02-0004");
}

} // namespace
} // namespace kelo

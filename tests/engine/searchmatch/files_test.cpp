/*
 * Exercises the files a search-match reads and writes (binary presets, chemistry filters, text
 * card listings and fluorescence samples) and the step that turns filter and sample files into the
 * chemistry of a search. Most tests set the global parameters, options, paths or filter table,
 * save a file, change or reset those globals, then read the file back, so that what is found
 * afterwards must come from it. Damaged or hand-made variants are built by cutting or splicing the
 * saved bytes. What the user would be told is checked through the messages and statuses that
 * User() records. As the state is global, the order of steps within a test matters.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/model/cardfilters.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/databases.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/structures/atomdata.h"
#include "platform/codec.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/printing.h"
#include "support/sandbox.h"

#include <QStringConverter>
#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace kelo {
namespace {

// Reads a signed word, so a flag stored as FF FF comes back as -1.
int WordAt(const QByteArray& bytes, int offset)
{
    return Codec(bytes).Seek(offset).Read<std::int16_t>();
}

// Low byte first, in two's complement: 1 gives 01 00 and -1 gives FF FF. The length is passed
// explicitly because a bare char pointer would end at the first zero byte.
QByteArray Word(int value)
{
    const char bytes[2]{char(value & 0xFF), char((value >> 8) & 0xFF)};
    return {bytes, 2};
}

TEST(SMPreset, HoldsTheParametersTheDatabasesAndTwoNames)
{
    LoadPDFIndex();
    SMParams.SolidSolutionRange = 7;
    SMParams.Reserved[6] = 99;
    // Entered has to be set with the flag: reading a preset switches the stoichiometry filter off
    // when no criteria are held, and the comparison with the saved parameters would then fail.
    SMParams.UseStoichFilter = StoichFilter.Entered = true;
    RefDbOptions.SMMainDb = MainDb::Minerals;
    // The folders in this path do not survive the round trip; the name comes back as plain
    // iron.cff.
    RefDbPaths.ChemFilterFile = "../../iron.cff";
    RefDbPaths.HitListName.clear();
    // Copied after the last change and before the reset below. The whole record is compared later,
    // so a field that is not carried through the file, Reserved included, fails the test.
    const SMParamsRec saved = SMParams;
    ASSERT_TRUE(SaveSMPreset("../mine", std::array{SMDbChoice{MainDb::Minerals}, SMDbChoice{1, true}}));

    const QByteArray bytes = BytesOf(DataFileName("../mine", "smp"));
    EXPECT_EQ(bytes.left(2) + bytes.mid(90, 2), "N6N6");
    // Field n is the word at byte 2n, after the two-byte mark. Field 44 thus fills bytes 88 and
    // 89, and the second N6 follows at byte 90.
    for (const auto& [field, value] : {std::pair(14, 50), {21, 7}, {32, 99}, {34, 2}, {38, 3}, {44, -1}})
        EXPECT_EQ(WordAt(bytes, 2 * field), value) << field;
    // The database list starts at byte 92. Its first word is 1 for two entries, and the ticked
    // database 1 is stored by name: 0, then -1 for the tick, then the length 7 and the letters.
    // The size 19 is given because the literal holds zero bytes.
    EXPECT_EQ(bytes.mid(92, 19), QByteArray("\1\0\xFD\xFF\xFD\xFF\0\0\xFF\xFF\7\0Starter", 19));

    SMParams = {};
    RefDbOptions.SMMainDb = 1;
    // The preset was saved with no listing name, and reading it must leave this one in place.
    RefDbPaths.HitListName = "kept.hit";
    ASSERT_TRUE(ReadSMPreset("../mine"));
    EXPECT_TRUE(SMParams == saved);
    EXPECT_TRUE(RefDB[1].Search);
    EXPECT_EQ(RefDbOptions.SMMainDb, MainDb::Minerals);
    EXPECT_EQ(RefDbPaths.ChemFilterFile, "iron.cff");
    EXPECT_EQ(RefDbPaths.HitListName, "kept.hit");
}

TEST(SMPreset, SwitchesOnOnlyTheCardFiltersWhoseCriteriaThisRunHolds)
{
    SMParams.UseStoichFilter = SMParams.UseCellFilter = SMParams.UseDataFilter = SMParams.UseColorFilter = true;
    SMParams.UseChemFilter = true;
    ASSERT_TRUE(SaveSMPreset("all", {}));
    EXPECT_EQ(WordAt(BytesOf(DataFileName("all", "smp")), 2 * 43), -1) << "the file keeps what it was given";

    // Cleared before the read, so that a flag found set has come from the file. The same file is
    // read three times below while the criteria held by the run grow.
    SMParams = {};
    ASSERT_TRUE(ReadSMPreset("all"));
    EXPECT_FALSE(SMParams.UseStoichFilter || SMParams.UseCellFilter || SMParams.UseDataFilter ||
                 SMParams.UseColorFilter);
    EXPECT_TRUE(SMParams.UseChemFilter) << "kept with its filter file";

    // Each filter has its own criterion: this one lets the stoichiometry filter on, the volume
    // range the cell filter, the subfile the data filter and the colour mask the colour filter.
    StoichFilter.Entered = true;
    RangeFilter.VolumeRange = {100, 200};
    ASSERT_TRUE(ReadSMPreset("all"));
    EXPECT_TRUE(SMParams.UseStoichFilter && SMParams.UseCellFilter);
    EXPECT_FALSE(SMParams.UseDataFilter || SMParams.UseColorFilter);

    MaskFilter.SubfileFilter = Subfile::Minerals;
    ColorMask = 1;
    ASSERT_TRUE(ReadSMPreset("all"));
    EXPECT_TRUE(SMParams.UseDataFilter && SMParams.UseColorFilter);
}

TEST(SMPreset, ADamagedOneIsReportedAndChangesNothing)
{
    // A missing preset fails without a message, unlike the damaged one below.
    EXPECT_FALSE(ReadSMPreset("absent"));
    EXPECT_TRUE(User().Messages.isEmpty());

    SMParams.MaxHits = 11;
    ASSERT_TRUE(SaveSMPreset("cut", {}));
    // Three bytes off the end leave the 92-byte parameter block whole, MaxHits of 11 included. A
    // reader that stored the parameters before checking the rest would fail the last comparison.
    SaveBytes(DataFileName("cut", "smp"), BytesOf(DataFileName("cut", "smp")).chopped(3));
    SMParams = {};
    EXPECT_FALSE(ReadSMPreset("cut"));
    EXPECT_EQ(User().LastMessage(), "[cut.smp] is invalid or obsolete!");
    EXPECT_TRUE(SMParams == SMParamsRec{});
}

TEST(SMPreset, ValuesTheSetUpWindowWouldNotTakeAreSaidToGiveWayToTheirDefaults)
{
    // A 2-theta window of 20 steps and a cut-off of 0 had searched as the defaults without a word.
    SMParams.TwoThetaWindow = 20;
    SMParams.FOMCutoff = 0;
    SMParams.IntensityMatching = 7;
    ASSERT_TRUE(SaveSMPreset("odd", {}));
    SMParams = {};
    ASSERT_TRUE(ReadSMPreset("odd"));
    // A value in range stays as it was saved, although two others in the same preset are replaced.
    EXPECT_EQ(SMParams.IntensityMatching, 7);
    EXPECT_EQ(SMParams.TwoThetaWindow, SMParamsRec{}.TwoThetaWindow);
    EXPECT_EQ(SMParams.FOMCutoff, SMParamsRec{}.FOMCutoff);
    EXPECT_EQ(User().LastStatus(), "Preset [odd.smp]: Value(s) 14, 34 Out of Range, Set to Their Defaults");

    // The read above has already put the defaults in SMParams, so what is saved next is in range.
    // The old status has to go first or the check for silence would find it.
    User().Statuses.clear();
    ASSERT_TRUE(SaveSMPreset("sound", {}));
    ASSERT_TRUE(ReadSMPreset("sound"));
    EXPECT_TRUE(User().Statuses.isEmpty()) << User().LastStatus();
}

// A preset whose databases are gone searches others, which it says: those ticked in it are left out, and the main
// database gives way to one that is installed. A preset of installed databases says nothing.
TEST(SMPreset, DatabasesThatItNamesAndAreNotInstalledAreSaid)
{
    LoadPDFIndex();
    ASSERT_TRUE(SaveSMPreset("here", std::array{SMDbChoice{1, true}}));
    // The result has three forms: nothing when the preset cannot be read, an empty list when there
    // is nothing to report, and otherwise the lines to show.
    const std::optional<QStringList> sound = ReadSMPreset("here");
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->isEmpty()) << sound->join(" / ").toStdString();

    // Two ticked entries, a user file by a name that is not installed and a kind that is not, and a main database past
    // the table.
    const QByteArray entries = Word(1) + Word(0) + Word(-1) + Word(6) + "Absent" + Word(5) + Word(-1);
    // Keeps the 92-byte head of a real preset and replaces the tail. The first word of the entries
    // is 1 for two of them; the first is kind 0 with a tick, the length 6 and its name, the second
    // is kind 5 with a tick and no name. The main database, the closing mark and two zero words
    // follow.
    SaveBytes(DataFileName("away", "smp"), BytesOf(DataFileName("here", "smp")).left(92) + entries +
                                               Word(RefDBCount() + 1) + "N6" + Word(0) + Word(0));
    // Reading the first preset ticked this database, so it is cleared here; otherwise the check
    // that the second leaves it unticked would fail.
    RefDB[1].Search = false;
    const std::optional<QStringList> away = ReadSMPreset("away");
    ASSERT_TRUE(away);
    const QStringList expected{
        "Preset [away.smp]: Its Main Database " + QString::number(RefDBCount() + 1) +
            " is Not Installed or Holds No Card - Searched [" + DBName(1) + "] in Its Place",
        "Preset [away.smp]: Databases Ticked in It Not Installed - Searched without Absent, Kind 5"};
    EXPECT_EQ(*away, expected);
    EXPECT_EQ(RefDbOptions.SMMainDb, 1);
    EXPECT_FALSE(RefDB[1].Search);
    // The status line shows the returned lines joined by two spaces.
    EXPECT_EQ(User().LastStatus(), expected.join("  "));
}

// A preset that promotes the frequent hits of a listing that is not there promotes none, which it says; the program's
// own listing is not there before a hit has been counted, and one that is there is read.
TEST(SMPreset, AListingOfFrequentHitsThatIsNotThereIsSaid)
{
    SaveLines(HitListingFile("there"), {"3\t05-0586 Quartz"});
    // The first two cases name the same missing listing and differ only in the promotion flag, so
    // the notice depends on promotion being asked for and not on the missing file alone.
    for (const auto& [listing, promote, said] :
         {std::tuple{"gone.hit", true,
                     "Preset [promote.smp]: Its Listing of Frequent Hits [gone.hit] Is Not There - "
                     "No Hit Promoted"},
          std::tuple{"gone.hit", false, ""}, std::tuple{"", true, ""}, std::tuple{"there.hit", true, ""}}) {
        SCOPED_TRACE(listing);
        SMParams = {};
        SMParams.PromoteFrequent = promote;
        RefDbPaths.HitListName = listing;
        ASSERT_TRUE(SaveSMPreset("promote", {}));
        // Cleared so that the name looked up is the one the preset holds.
        RefDbPaths.HitListName.clear();
        const std::optional<QStringList> read = ReadSMPreset("promote");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->join(" / "), said);
    }
}

TEST(SMPreset, TheShippedOneIsTheDefaultsWithAWideWindowAndAnalysis)
{
    EXPECT_EQ(SMPresetNames(), QStringList{UnknownSpecimenPreset});
    ASSERT_TRUE(ReadSMPreset(UnknownSpecimenPreset));
    // Compares the whole record, so a shipped value that differs from its default in any other
    // field fails too.
    EXPECT_TRUE(SMParams == (SMParamsRec{.TwoThetaWindow = 6, .AnalysisAfterSM = SMAnalysis::FactorAnalyze}));
}

TEST(ChemFilterFile, ReadsBothVersionsAndRefusesABlankFilter)
{
    ASSERT_TRUE(SaveChemFilter("blank.cff"));
    // A blank filter can be saved; it is the reading that refuses it.
    EXPECT_FALSE(ReadChemFilter("blank.cff"));

    ChemFilter.State[28] = ElemState::Required;
    ChemFilter.Amount[28] = 2;
    ASSERT_TRUE(SaveChemFilter("nickel.cff"));
    QByteArray bytes = BytesOf(UserFolder + "nickel.cff");
    ASSERT_EQ(bytes.size(), 640);
    // The amount of element z is expected at byte 4 + 6(z - 1), which for element 28 is 166.
    EXPECT_EQ(WordAt(bytes, 4 + 6 * 27), 2);

    // Under the older mark the same record belongs to an element two lower, so what was written
    // for 28 is read as 26. Note that replace changes the array itself, so the cut file below
    // carries the older mark as well.
    SaveBytes(UserFolder + "old.cff", bytes.replace(0, 2, "G5"));
    ASSERT_TRUE(ReadChemFilter("old.cff"));
    EXPECT_EQ(ChemFilter.Amount[26], 2);
    // Reading replaces the table: the requirement set for element 28 above does not linger.
    EXPECT_EQ(ChemFilter.State[28], ElemState::Excluded);

    // The 300 bytes still include the record at byte 166, yet the file is refused as a whole and
    // the table keeps the filter read before.
    SaveBytes(UserFolder + "cut.cff", bytes.left(300));
    EXPECT_FALSE(ReadChemFilter("cut.cff"));
    EXPECT_EQ(ChemFilter.State[26], ElemState::Required);
}

TEST(CardListings, AnExclusionIsAddedInTheEncodingOfAListAnEditorSaved)
{
    const QByteArray saved =
        "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(u"05-0586\tQuartz\r\n"));
    // The list starts with a UTF-16 little-endian byte order mark. The new entry has to follow in
    // the same encoding, since plain bytes after it would be unreadable as text, and the bytes
    // already there must stay unchanged.
    SaveBytes(ExclusionFile(), saved);
    CardEntry card;
    card.Id = {46, 1045};
    card.Name = "Åkermanite";
    ExcludeHit(card);
    EXPECT_TRUE(BytesOf(ExclusionFile()).startsWith(saved));
    EXPECT_TRUE(ReadExclusions() == (std::vector<CardId>{{5, 586}, {46, 1045}}));
}

TEST(CardListings, PassOverLinesThatNameNoCard)
{
    // Of these only the last is an entry: the others are empty, numbered zero or without a name.
    // Blanks around the last do no harm, and it reads as {0, 12}.
    SaveLines(ExclusionFile(), {"", "00-0000\tNone", "05-0586", " 00-0012\tMine "});
    CardEntry card;
    card.Id = {46, 1045};
    card.Name = "Quartz";
    ExcludeHit(card);
    // Excluding the same card twice lists it once.
    ExcludeHit(card);
    EXPECT_TRUE(ReadExclusions() == (std::vector<CardId>{{0, 12}, {46, 1045}}));
    EXPECT_TRUE(SMParams.ApplyExclusions);

    // A list that an editor saved without a line end after its last entry keeps that entry and takes the new one.
    SaveBytes(ExclusionFile(), "05-0586\tCalcite");
    // Without a line end put in first, the new number would run on from Calcite and be lost as
    // part of its name.
    ExcludeHit(card);
    EXPECT_TRUE(ReadExclusions() == (std::vector<CardId>{{5, 586}, {46, 1045}}));

    // A full list takes no more, and says so.
    QStringList full;
    for (int number = 1; number <= MaxListingEntries; ++number)
        full << FormatPDFNum({1, number}) + "\tFiller";
    SaveLines(ExclusionFile(), full);
    // The card is not yet on the full list, so this asks for one entry past the limit; the list
    // must keep its size and not drop an older entry to make room.
    ExcludeHit(card);
    EXPECT_EQ(ReadExclusions().size(), std::size_t(MaxListingEntries));
    EXPECT_FALSE(ReadText(ExclusionFile()).contains("Quartz"));
    EXPECT_EQ(User().LastMessage(), "Exclusion List Full - Max 1000 Phases Allowed!");

    // Lines typed by hand: the digits on either side of the hyphen, and no card for a number of another form.
    const std::pair<const char*, std::optional<CardId>> typed[]{{"5-586\tCalcite", CardId{5, 586}},
                                                                {"05-586 Calcite", CardId{5, 586}},
                                                                {"00-005-0586 Calcite", std::nullopt},
                                                                {"12345678 Calcite", std::nullopt},
                                                                {"05-05861 Calcite", std::nullopt}};
    // Short numbers need no leading zeros, but a third group, a missing hyphen or five digits
    // after the hyphen give no card.
    for (const auto& [line, id] : typed)
        EXPECT_EQ(ParseExclusion(line), id) << line;

    EXPECT_EQ(ParseExclusion("05+0586\tCalcite"), (CardId{5, 586})) << "as a crystal-data card was once written";

    EXPECT_EQ(ParseFrequentHit("12\t05-0586 Calcite").value().Name, "Calcite");
    // A listing typed by hand is read as an exclusion list is.
    for (const char* line : {"3\t5-586\tCalcite", "3\t05+0586\tCalcite", "3\t05-586\tCalcite"}) {
        const std::optional<FrequentHit> hit = ParseFrequentHit(line);
        ASSERT_TRUE(hit) << line;
        EXPECT_EQ(hit->Id, (CardId{5, 586})) << line;
        EXPECT_EQ(hit->Name, "Calcite") << line;
    }
    EXPECT_FALSE(ParseFrequentHit("3\t00-005-0586\tCalcite"));
    // The count must lie between 0 and 32767 with both ends refused, a tab must part it from the
    // card, and the card needs a name.
    for (const char* line : {"0\t05-0586 Calcite", "32767\t05-0586 Calcite", "12 05-0586 Calcite", "1\t05-0586"})
        EXPECT_FALSE(ParseFrequentHit(line)) << line;
}

TEST(Fluorescence, TheSampleNamedLikeThePatternSetsTheChemistry)
{
    LoadAtomData();
    // Pads the name to 37 characters so that the figures after it stand in fixed columns.
    const auto header = [](const QByteArray& name, const char* kind) {
        return name.leftJustified(37) + " 2" + kind + '\n';
    };
    RefDbPaths.FluorFile =
        WriteScratch("samples.xrf", "title\n@1\n" + header("", "1") + "K          60\nS          1\n@2\n" +
                                        header("Quartz", "3") + "K          60\nS          1\n@3\n" +
                                        header("Quartz 12", "1") + "Si         50.1\nO          50\n");
    // The caption takes its number from the @3 line.
    EXPECT_EQ(ReadFluorSamples().back().Caption(), "3: Quartz 12 (%)");

    SMParams.UseFluorescence = true;
    CurrentScan.Title = "Calcite";
    EXPECT_FALSE(ApplySearchChemistry());
    EXPECT_EQ(User().LastStatus(), "No Fluorescent Sample Named like the Pattern - Searched without Chemistry!");

    // The sample decides the search, and leaves the user's own choice of a chemistry filter as it was.
    CurrentScan.Title = "Ground QUARTZ";
    for (const bool ticked : {false, true}) {
        SMParams.UseChemFilter = ticked;
        EXPECT_TRUE(ApplySearchChemistry());
        EXPECT_EQ(SMParams.UseChemFilter, ticked);
        // Letter case in the title does not matter, and the chemistry is that of sample 3: silicon
        // at 50.1 is required, oxygen at 50 only possible, and potassium, found in the other
        // samples, excluded.
        EXPECT_EQ(ChemFilter.State[14], ElemState::Required);
        EXPECT_EQ(ChemFilter.State[8], ElemState::Possible);
        EXPECT_EQ(ChemFilter.State[19], ElemState::Excluded);
    }
    SMParams.UseChemFilter = false;
    ApplySearchChemistry();
    SMParams.UseFluorescence = false;
    EXPECT_FALSE(ApplySearchChemistry()) << "unticked, the data leave no filter behind";

    SMParams.UseFluorescence = true;
    RefDbPaths.FluorFile = UserFolder + "gone.xrf";
    SMParams.UseChemFilter = true;
    EXPECT_FALSE(ApplySearchChemistry());
    EXPECT_EQ(User().LastStatus(), "Unable to Read [" + RefDbPaths.FluorFile + "]");
}

TEST(ChemFilterFile, ASearchThatCannotReadItsFilterSaysSo)
{
    LoadAtomData();
    SMParams.UseChemFilter = true;
    RefDbPaths.ChemFilterFile = "absent.cff";
    EXPECT_FALSE(ApplySearchChemistry());
    // The failed read also switches the filter off, which is why it is set again before the next
    // try.
    EXPECT_FALSE(SMParams.UseChemFilter);
    const QString warning = "Chemistry Filter [absent.cff] Unreadable or Blank - Searched without It!";
    EXPECT_EQ(User().LastStatus(), warning);

    ChemFilter.State[14] = ElemState::Required;
    ASSERT_TRUE(SaveChemFilter("absent.cff"));
    SMParams.UseChemFilter = true;
    EXPECT_TRUE(ApplySearchChemistry());
    // The count is still one, so the successful read added no second warning.
    EXPECT_EQ(User().Statuses.count(warning), 1);

    // Data of a kind that is not read leave the search to the filter file, and not to what the table last held.
    RefDbPaths.FluorFile = WriteScratch("samples.txt", "title\n");
    RefDbOptions.FluorFileType = 1;
    SMParams.UseFluorescence = true;
    // Set to the opposite of what the filter file holds, so that finding silicon required
    // afterwards proves the file was read again.
    ChemFilter.State[14] = ElemState::Excluded;
    EXPECT_TRUE(ApplySearchChemistry());
    EXPECT_EQ(ChemFilter.State[14], ElemState::Required);
    EXPECT_EQ(User().LastStatus(), "Unable to Read [" + RefDbPaths.FluorFile + "]");
}

} // namespace
} // namespace kelo

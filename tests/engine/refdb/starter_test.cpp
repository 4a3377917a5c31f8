/*
 * Runs the card database that a new profile starts with through the name, chemistry, cell and line
 * searches, and checks the cards themselves against crystallography. Searches add their hits to
 * the shared PhaseIdList and read shared filters such as ChemFilter and RangeFilter, so a test
 * clears the list and sets the filter anew between searches. Found cards are then sorted, laid
 * over a pattern as overlays and written to list files and read back. The remaining tests cover
 * the limits of the overlay store, the scale of a card on a measured pattern and the ways to type
 * a card number.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/model/cardfilters.h"
#include "engine/patternio/patternfile.h"
#include "engine/refdb/card/cardspacings.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

namespace kelo {
namespace {

// The index is loaded anew for each test of this fixture, since every test gets its own object.
struct Starter : testing::Test {
    Starter() { LoadPDFIndex(); }

    static int Listed(const QString& name) { return int(std::ranges::count(PhaseIdList, name, &CardEntry::Name)); }

    // Empties the list first, so earlier hits are lost to the caller. The list counts from 1, and
    // the name must be one that is found. The card is returned as a copy and outlives the next
    // search.
    static CardEntry First(const QString& name)
    {
        PhaseIdList.Clear();
        FindMineralName(name);
        return PhaseIdList[1];
    }
};

TEST_F(Starter, IsChosenOnANewProfile)
{
    ASSERT_EQ(RefDBCount(), 1);
    EXPECT_EQ(RefDB[1].Count, 6884);
    EXPECT_EQ(RefDbOptions.SMMainDb, 1);
    EXPECT_EQ(RefDbOptions.CurrentRefDB, 1);
    EXPECT_FALSE(IsLocalPDF(1));
    EXPECT_TRUE(PDFReady());
}

TEST_F(Starter, FindsQuartzByNameWithItsData)
{
    ASSERT_TRUE(FindMineralName("quartz"));
    EXPECT_EQ(PhaseIdList.Count(), 5);
    const CardEntry& quartz = PhaseIdList[3];
    EXPECT_EQ(PhaseCaption(quartz), "Quartz - Si O2");
    EXPECT_EQ(SumSGroup(quartz.Summary), "P3121 (152)");
    EXPECT_EQ(SumPearson(quartz.Summary), "hP9");
    EXPECT_EQ(SumZ(quartz.Summary), "3");
    EXPECT_TRUE(quartz.Summary.InSubfile(Subfile::Minerals));

    // The strongest line is picked by intensity. Its spacing and its angle say the same thing by
    // Bragg's law: 3.34 angstrom lies near 26.64 degrees for copper radiation.
    const LineRec strongest = std::ranges::max(ReadCardLines(quartz), {}, &LineRec::Intensity);
    EXPECT_NEAR(strongest.D, 3.34, 0.01);
    EXPECT_NEAR(strongest.TwoTheta, 26.64, 0.05);

    EXPECT_FALSE(FindMineralName("Quarts")) << "sounds the same, and is listed already";
    PhaseIdList.Clear();
    EXPECT_TRUE(FindMineralName("Calsite"));
    EXPECT_GT(Listed("Calcite"), 0);
}

TEST_F(Starter, TakesAMissingSymbolFromTheGroupNumber)
{
    const CardSummary quartz = First("Quartz").Summary;
    EXPECT_EQ(SumSGroup(quartz) + ' ' + SumPearson(quartz), "P3221 (154) hP9");

    // Records of an index count from 0, unlike the list of hits. Every card must have a lattice
    // letter, whether it states its symbol or only its group number.
    const auto index = OpenIndex(1);
    for (int record = 0; record < index->Count(); ++record)
        EXPECT_NE(LatticeLetter(index->Entry(record).Summary), 0) << record;
}

TEST_F(Starter, ClassesAnElementAsAMineralOnlyWhereItOccursNative)
{
    // Named alike by the mineral source, native copper, iron and sulfur are minerals; sodium, lithium, the rare-earth
    // metals and xenon are known only as made, so their cards stand as intermediate, below the minerals.
    const std::map<QString, bool> elements{{"Copper", true},     {"Iron", true},    {"Sulfur", true},
                                           {"Silver", true},     {"Sodium", false}, {"Lithium", false},
                                           {"Neodymium", false}, {"Xenon", false},  {"Cobalt pentlandite", true}};
    // Collects the names met, because the checks in the loop would pass just as well if a card
    // were missing. The sizes agree at the end only if each name occurred.
    std::set<QString> seen;
    const auto index = OpenIndex(1);
    for (int record = 0; record < index->Count(); ++record) {
        const CardEntry card = index->Entry(record);
        if (const auto element = elements.find(card.Name); element != elements.end()) {
            seen.insert(card.Name);
            EXPECT_EQ(card.MineralGroup > 0, element->second) << card.Name;
            EXPECT_EQ((card.Summary.ClassBits & CardSummary::Intermediate) == 0, element->second) << card.Name;
        }
    }
    EXPECT_EQ(seen.size(), elements.size());
}

TEST_F(Starter, FindsByChemistry)
{
    // The states are indexed by atomic number, 14 for silicon and 8 for oxygen. The hits must hold
    // these two elements and no third, with the unused places 0.
    ChemFilter.State[14] = ChemFilter.State[8] = ElemState::Required;
    ASSERT_TRUE(SearchByCell(ChemistryTest::Elements));
    EXPECT_EQ(Listed("Quartz"), 5);
    for (const CardEntry& card : PhaseIdList)
        EXPECT_THAT(card.Chemistry.Elements, testing::ElementsAre(14, 8, 0, 0, 0, 0)) << card.Formula;

    PhaseIdList.Clear();
    // Assigning a whole new filter also drops the two required elements, which would otherwise
    // still narrow this search.
    ChemFilter = {.ChemGroup = 13}; // sulfates
    ASSERT_TRUE(SearchByCell(ChemistryTest::Elements));
    EXPECT_GT(Listed("Gypsum"), 0);
    EXPECT_EQ(Listed("Pyrite"), 0);

    PhaseIdList.Clear();
    StoichFilter = {.Class = 1, .Amount = {0, 300, 200}};
    // Corundum, Al2 O3, has to pass the amounts set above and quartz, Si O2, must not.
    ASSERT_TRUE(SearchByCell(ChemistryTest::Stoichiometry));
    EXPECT_GT(Listed("Corundum"), 0);
    EXPECT_EQ(Listed("Quartz"), 0);
}

TEST_F(Starter, FindsByFormulaCellAndStrongestLines)
{
    ASSERT_TRUE(FindByName("tio2"));
    EXPECT_GT(Listed("Rutile"), 0);

    PhaseIdList.Clear();
    // Aragonite's edges are about 4.96, 7.97 and 5.74 angstrom. They fit the three ranges only if
    // any edge may take any range.
    RangeFilter = {.CellRange = {{{7.9F, 8.0F}, {4.9F, 5.0F}, {5.7F, 5.8F}}}};
    ASSERT_TRUE(SearchByTop3(SummaryTest::UnitCell));
    EXPECT_GT(Listed("Aragonite"), 0) << "its edges fit in another order";

    PhaseIdList.Clear();
    // Two windows in hundredths of an angstrom, whose ends may come in either order: 3.32 to 3.36
    // holds quartz's 3.34 line and 4.20 to 4.30 its 4.26 line.
    RangeFilter = {.TopLines = {336, 332, 420, 430}};
    TopLinesOn = true;
    ASSERT_TRUE(SearchByTop3(SummaryTest::Miscellaneous));
    EXPECT_EQ(Listed("Quartz"), 4);
    EXPECT_LT(PhaseIdList.Count(), 10);
}

/// The card window compares every indexed line with where the card's cell puts it: in every system and setting of
/// the database, monoclinic, triclinic and rhombohedral in either axes among them, the two agree.
TEST_F(Starter, EveryCardsCellPutsItsIndexedLinesWhereTheCardHasThem)
{
    ListAllCards();
    ASSERT_EQ(PhaseIdList.Count(), RefDB[1].Count);
    int compared = 0;
    for (const CardEntry& card : PhaseIdList) {
        // Built once per card and then used for all of its lines.
        const CellRec cell = BuildCardCell(card.Summary);
        for (const LineRec& line : ReadCardLines(card)) {
            // Indices of 0 0 0 mark a line that was not indexed. It has no calculated place to
            // compare with.
            if (line.Hkl() == Miller{})
                continue;
            // CalcDsp gives the reciprocal of the spacing, hence the division. The tolerance is
            // relative, 0.2 percent: 0.006 angstrom for a line at 3.
            const double calculated = 1 / CalcDsp(cell, line.H, line.K, line.L);
            ASSERT_NEAR(calculated, line.D, 2e-3 * line.D)
                << qPrintable(PDFNumText(card.Id)) << ' ' << qPrintable(card.Name) << " (" << line.H << ' ' << line.K
                << ' ' << line.L << ')';
            ++compared;
        }
    }
    // Makes sure that the loop really compared lines and did not skip nearly all of them as not
    // indexed.
    EXPECT_GT(compared, 400000);
}

TEST_F(Starter, CellsGiveTheCardsOwnLines)
{
    for (const char* name : {"Calcite", "Gypsum", "Rutile", "Fluorite", "Zincite", "Forsterite"}) {
        const CardEntry card = First(name);
        CellRec cell;
        ASSERT_TRUE(CardToCell(card, cell));
        // The limits are reciprocal spacings: 0.01 to 1.25 covers lines from 100 down to 0.8
        // angstrom.
        const auto calculated = CalcHKL(cell, {.LowDStar = 0.01, .HighDStar = 1.25});
        // Checked in one direction only: every line of the card must be among the calculated ones.
        // The cell may well allow reflections that the card does not list.
        for (const LineRec& line : ReadCardLines(card))
            EXPECT_TRUE(
                std::ranges::any_of(calculated, [&](const LineRec& c) { return std::abs(c.D - line.D) < 0.002; }))
                << name << ' ' << line.D;
    }
}

TEST_F(Starter, SortsByColumnAndReverses)
{
    FindByName("TiO2");
    SortHitList(PhaseIdList, FieldCodeIndex("dx", SortBy::Name), TieMode::Number);
    const auto density = [](const CardEntry& card) { return card.Summary.Density; };
    EXPECT_TRUE(std::ranges::is_sorted(PhaseIdList, {}, density));
    // Asked for the column by which the list is already sorted, FieldCodeIndex gives the reversed
    // order. With another column in use, as above, it gives the rising one.
    SortHitList(PhaseIdList, FieldCodeIndex("dx", SortBy::Density), TieMode::Number);
    EXPECT_TRUE(std::ranges::is_sorted(PhaseIdList, std::greater(), density));
    EXPECT_EQ(SortKeyCaption(12, -SortBy::Fom), "12 Hits Sorted on Figure-Of-Merit");
}

TEST_F(Starter, OverlaysWhatATextNames)
{
    const QString number = CardPDFNum(First("Corundum"));
    PhaseIdList.Clear();
    EXPECT_EQ(OverlayByText(number), 1);
    EXPECT_TRUE(RefOverlay[1].IsCard && RefOverlay[1].HasHKL);
    EXPECT_EQ(RefOverlay[1].ScaleBase, 1000);
    // The same card a second time adds nothing and is reported in the status line.
    EXPECT_EQ(OverlayByText(number), 0);
    EXPECT_EQ(User().LastStatus(), "PDF " + number + " Already on List!");

    EXPECT_EQ(OverlayByText("Quartz"), 5);
    // One corundum and five quartz cards. The six places taken here are those missing from the 99
    // further down.
    EXPECT_EQ(OverlayIndex, 6);
    // A pattern with a star overlays nothing itself: its hits go to the card list, which
    // OverlayCardList then takes up until the overlays are full.
    EXPECT_EQ(OverlayByText("Ca*"), PutIntoCardList);
    EXPECT_EQ(OverlayByText("5-490"), 0);
    EXPECT_EQ(User().LastStatus(), "PDF 05-0490 not in Index Files");

    EXPECT_EQ(OverlayCardList(ListedCards::All), MaxOverlays - 6);
    EXPECT_EQ(User().Messages, QStringList{"List Full - Max 99 Overlays Allowed!"});
}

TEST(OverlayStore, HoldsAtMostItsLinesInAll)
{
    const auto withLines = [](int count) {
        return OverlayRec{.Name = "Lines", .Lines = std::vector(count, LineRec{.D = 2.5F, .Intensity = 100})};
    };
    // One line below the limit. Two more would pass it by one and are refused as a whole, not cut
    // short, while a single one fills the store exactly.
    ASSERT_TRUE(AddOverlay(withLines(MaxOverlayLines - 1)));
    EXPECT_FALSE(AddOverlay(withLines(2)));
    EXPECT_EQ(User().LastMessage(), "Unable to Overlay - Line Storage Full!");
    EXPECT_TRUE(AddOverlay(withLines(1)));
    EXPECT_EQ(OverlayCount(), 2);
    // An overlay without lines is refused too, though it would need no room for them.
    EXPECT_FALSE(AddOverlay(withLines(0)));
}

/// The scale of a card of one line at that angle.
float ScaleWith(double twoTheta)
{
    // The scale is estimated against the pattern last installed, so a test must install one first.
    return EstimateCardScale(std::vector{LineRec{.TwoTheta = float(twoTheta), .Intensity = 100}}, 100);
}

TEST(CardScale, FollowsThePeakUnderTheStrongestLineButStaysAboveOnePercent)
{
    // The weak peak has 300 counts against 200000, a share of 0.0015. That lies below the least
    // scale and is raised to 0.01.
    InstallPattern(DoubletScan(20, 60, {{26.64, 200000}, {40.0, 300}}));
    EXPECT_NEAR(ScaleWith(26.64), 1, 0.05);
    EXPECT_FLOAT_EQ(ScaleWith(40.0), 0.01F) << "a weak peak gives the least scale, which is not drawn as no scale";
    EXPECT_FLOAT_EQ(ScaleWith(50.0), 1) << "no peak there";
}

TEST(CardScale, SeesNoPeakWhereTheBackgroundOfAMeasuredPatternFallsUnderALine)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Lead sulphate's pattern, whose background falls by some 60 counts under a line of a phase that is not there
    // (2.91 angstrom): no peak, where its highest counts beside the lowest of both sides looked like one.
    const PatternFile lead = ReadPatternFile(SharedData("patterns/standards/pbso4.xy"));
    ASSERT_TRUE(lead);
    InstallPattern(lead.Scans.at(0).Scan);
    EXPECT_FLOAT_EQ(ScaleWith(30.698), 1);
    // The angle of the highest count, found from its index in the scan. At a real peak, the
    // strongest, the estimate must still work and come out near 1.
    EXPECT_NEAR(ScaleWith(lead.Scans[0].Scan.AngleAt(
                    int(std::ranges::max_element(lead.Scans[0].Scan.Counts) - lead.Scans[0].Scan.Counts.begin()))),
                1, 0.05);
}

TEST_F(Starter, ListFilesKeepNumbersAndTheUsersValues)
{
    std::vector cards{First("Corundum"), First("Fluorite")};
    // Only the copies are changed, so the name and RIR in the database stay different from those
    // written to the files.
    cards[0].Name = "Alumina";
    cards[0].Summary.RIR = 3.8F;
    ASSERT_TRUE(WritePhaseList(Scratch("a.who"), cards) && WritePhaseList(Scratch("a.own"), cards));
    // The RIR follows the number directly, in seven places.
    EXPECT_TRUE(ReadLines(Scratch("a.own"))[1].startsWith(CardPDFNum(cards[0]) + "3.80    Alumina - "));

    // The .who file is read twice: first the database's name wins, and with OwnNames set the one
    // in the file does.
    EXPECT_EQ(CardsOfListFile(Scratch("a.who")).at(0).Name, "Corundum");
    RefDbOptions.OwnNames = true;
    EXPECT_EQ(CardsOfListFile(Scratch("a.who")).at(0).Name, "Alumina");
    EXPECT_EQ(OverlayByText(Scratch("a.own")), 2);
    EXPECT_FLOAT_EQ(RefOverlay[1].RIR, 3.8F);

    // A hit file holds whole entries: what the list gave them comes back with them.
    cards[1].Formula = "CaF2 wet";
    cards[1].Summary.Z = 7;
    PhaseIdList.Clear();
    for (const CardEntry& card : cards)
        PhaseIdList.Add(card);
    ASSERT_TRUE(SaveHitFile(Scratch("a.plf"), HitBlock::CardList));
    const auto read = CardsOfListFile(Scratch("a.plf"));
    ASSERT_EQ(read.size(), 2U);
    // Names and formulas are trimmed before the comparison, as blanks around them do not matter
    // here.
    EXPECT_EQ(read[0].Name.trimmed() + read[1].Formula.trimmed(), "AluminaCaF2 wet");
    EXPECT_FLOAT_EQ(read[1].Summary.Z, 7);
    EXPECT_FLOAT_EQ(read[1].Summary.RIR, First("Fluorite").Summary.RIR);

    // Corundum is still overlaid from the .own file and would be refused as already on the list.
    RefOverlay.Clear();
    SaveLines(Scratch("a.pdf"), {"KELO: PDF Overlay List", "[ ] Corundum  Al2 O3  " + CardPDFNum(cards[0]) +
                                                               "   50.0  0.020  1.0010  1.10  25.0  Minor"});
    ASSERT_EQ(OverlayByText(Scratch("a.pdf")), 1);
    // 50.0 in the file is a percentage and becomes 0.5. The empty brackets at the start of the
    // line mean that the overlay is hidden.
    EXPECT_FLOAT_EQ(RefOverlay[1].IScale, 0.5F);
    EXPECT_FLOAT_EQ(RefOverlay[1].DRatio, 1.001F);
    EXPECT_EQ(RefOverlay[1].Tag, AmountTag::Minor);
    EXPECT_FALSE(RefOverlay[1].IsShown());
}

TEST(CardNumbers, AreReadInAllTheirForms)
{
    // An empty result means that the text is no card number. 490 alone belongs to set 00, and six
    // digits are split after the second. The set has at most two digits and the number at most
    // four, so 100-1 and 5-10000 fail, as does a number of 0.
    const std::pair<const char*, const char*> cases[]{
        {"5-490", "05-0490"}, {"05 0490", "05-0490"}, {"050490", "05-0490"}, {"490", "00-0490"}, {"5+490", "05+0490"},
        {"5-0", ""},          {"100-1", ""},          {"5-10000", ""},       {"x5-1", ""}};
    for (const auto& [typed, number] : cases) {
        const auto id = TryPDFNum(typed);
        EXPECT_EQ(id ? FormatPDFNum(*id) : "", number) << typed;
    }
}

} // namespace
} // namespace kelo

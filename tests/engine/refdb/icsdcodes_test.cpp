/*
 * Follows typed structure codes from text to number, and from number to the card that carries the
 * code. The two Find functions set the global current card, while RetrieveEntry and OverlayByText
 * add to global lists, which the tests clear before they count. The index has to hold a card with
 * a code before any lookup can succeed, so each lookup test first checks the message for an index
 * without codes and then adds the cards.
 */
#include "engine/model/cards.h"
#include "engine/model/overlays.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "samplecards.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdCodes, AreReadInTheirTypedForms)
{
    // Each code with the numbers that it reads: of the ICSD first, then of the user's structure database.
    const std::tuple<const char*, std::optional<int>, std::optional<int>> cases[] = {
        {"ICSD#99", 99, std::nullopt},
        {"fiz 60000", 60000, std::nullopt},
        {"Icsd=7", 7, std::nullopt},
        {"FIZ99", 99, std::nullopt},
        {" ICSD # 12 ", 12, std::nullopt},
        {"GCSD#5", std::nullopt, 5},
        {"gcs 12", std::nullopt, 12},
        {"G=7", std::nullopt, 7},
        {"g42", std::nullopt, 42},
        {"ICSD", std::nullopt, std::nullopt},
        {"GCSD#0", std::nullopt, std::nullopt},
        {"ICSDX99", std::nullopt, std::nullopt},
        {"99", std::nullopt, std::nullopt},
        {"FIZ#12a", std::nullopt, std::nullopt},
        {"Fizelyite", std::nullopt, std::nullopt},
        {"Gypsum", std::nullopt, std::nullopt},
    };
    // Both parsers read every text, so a code of one database must also be refused by the other.
    // Names such as Gypsum and Fizelyite start like a code but have no number after the prefix,
    // and 0 is not a code.
    for (const auto& [text, icsd, gcsd] : cases) {
        EXPECT_EQ(ParseICSDNum(text), icsd) << text;
        EXPECT_EQ(ParseGCSDNum(text), gcsd) << text;
    }
}

TEST(IcsdCodes, TheStructuresOfTheUsersDatabaseNameTheirCardsInTheUserFiles)
{
    LoadPDFIndex();
    // This card has no structure code. The index therefore exists, yet the message is still that
    // of missing code files.
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Alpha")));
    EXPECT_FALSE(FindGCSDEntry(1234));
    EXPECT_EQ(User().LastStatus(), "GCSD Index Files not Present!") << "no card of a structure yet";

    ReferencePattern calcite = SamplePattern("Calcite");
    // The last value, 1234, is the structure code; the card itself is 90-0005.
    calcite.Id = {90, 5, 1234};
    ASSERT_TRUE(WriteUserIndex(0, std::span(&calcite, 1)));
    // Now that one card has a code, an unknown code gets a message of its own, which names the
    // number.
    EXPECT_FALSE(FindGCSDEntry(99));
    EXPECT_EQ(User().LastStatus(), "GCSD #99 Invalid or not in Index Files.");
    ASSERT_TRUE(FindGCSDEntry(1234));
    EXPECT_EQ(CurrentCard.Id, (CardId{90, 5}));
    EXPECT_EQ(CurrentCard.Name, "Calcite");

    PhaseIdList.Clear();
    EXPECT_TRUE(RetrieveEntry("GCS#1234"));
    ASSERT_EQ(PhaseIdList.Count(), 1);
    EXPECT_EQ(PhaseIdList[1].Id, (CardId{90, 5}));
    RefOverlay.Clear();
    // The result is the number of cards added to the overlay.
    EXPECT_EQ(OverlayByText("gcsd 1234"), 1);
    EXPECT_EQ(RefOverlay.Count(), 1);
}

TEST(IcsdCodes, NameTheCardsCalculatedFromTheirEntries)
{
    // Must run before the build below, as afterwards the code files exist and 99 is found.
    EXPECT_FALSE(FindICSDEntry(99));
    EXPECT_EQ(User().LastStatus(), "ICSD Index Files not Present!");

    ASSERT_FALSE(LoadSGTables(true));
    const IcsdConversionResult built = BuildIcsdDatabases(SmallIcsdConversion(), true);
    CloseIcsd();
    ASSERT_EQ(built.Read, 2);

    // Sodium chloride (99) is 60-0001, periclase (60000) 60-0002; the entry without atoms (500) gave no card.
    ASSERT_TRUE(FindICSDEntry(99));
    EXPECT_EQ(CurrentCard.Id, (CardId{60, 1}));
    // A failed search may not touch CurrentCard, which still holds sodium chloride from the search
    // before.
    EXPECT_FALSE(FindICSDEntry(500));
    EXPECT_EQ(User().LastStatus(), "ICSD #500 Invalid or not in Index Files.");
    EXPECT_EQ(CurrentCard.Id, (CardId{60, 1})) << "the current card stays";

    // The retrieval list takes a code as it takes a number, once.
    PhaseIdList.Clear();
    // The blank ends the number, so the name in brackets does no harm. In "FIZ#12a" above, the
    // letter joins the digits and spoils the code.
    EXPECT_TRUE(RetrieveEntry("ICSD#60000 (periclase)"));
    ASSERT_EQ(PhaseIdList.Count(), 1);
    EXPECT_EQ(PhaseIdList[1].Id, (CardId{60, 2}));
    // Another prefix, but the same card: duplicates are recognised by the card and not by the text
    // typed.
    EXPECT_FALSE(RetrieveEntry("FIZ 60000"));
    EXPECT_EQ(User().LastStatus(), "PDF 60-0002 Already on List!");
    EXPECT_EQ(PhaseIdList.Count(), 1);

    // So does the overlay of a typed text.
    RefOverlay.Clear();
    EXPECT_EQ(OverlayByText("fiz#99"), 1);
    ASSERT_EQ(RefOverlay.Count(), 1);
    EXPECT_EQ(RefOverlay[1].Id, (CardId{60, 1}));
    // An unknown code adds nothing and gives 0; the card already in the overlay stays.
    EXPECT_EQ(OverlayByText("ICSD#500"), 0);
    EXPECT_EQ(RefOverlay.Count(), 1);
}

} // namespace
} // namespace kelo

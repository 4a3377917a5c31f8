#include "engine/model/cards.h"
#include "engine/model/overlays.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdCodes, AreReadInTheirTypedForms)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"ICSD#99", 99},
        {"fiz 60000", 60000},
        {"Icsd=7", 7},
        {"FIZ99", 99},
        {" ICSD # 12 ", 12},
        {"ICSD", std::nullopt},
        {"ICSD#0", std::nullopt},
        {"ICSDX99", std::nullopt},
        {"99", std::nullopt},
        {"FIZ#12a", std::nullopt},
        {"Fizelyite", std::nullopt},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(ParseICSDNum(text), code) << text;
}

TEST(IcsdCodes, NameTheCardsCalculatedFromTheirEntries)
{
    EXPECT_FALSE(FindICSDEntry(99));
    EXPECT_EQ(User().LastStatus(), "ICSD Index Files not Present!");

    ASSERT_FALSE(LoadSGTables(true));
    const IcsdConversionResult built = BuildIcsdDatabases(SmallIcsdConversion(), true);
    CloseIcsd();
    ASSERT_EQ(built.Read, 2);

    // Sodium chloride (99) is 60-0001, periclase (60000) 60-0002; the entry without atoms (500) gave no card.
    ASSERT_TRUE(FindICSDEntry(99));
    EXPECT_EQ(CurrentCard.Id, (CardId{60, 1}));
    EXPECT_FALSE(FindICSDEntry(500));
    EXPECT_EQ(User().LastStatus(), "ICSD #500 Invalid or not in Index Files.");
    EXPECT_EQ(CurrentCard.Id, (CardId{60, 1})) << "the current card stays";

    // The retrieval list takes a code as it takes a number, once.
    PhaseIdList.Clear();
    EXPECT_TRUE(RetrieveEntry("ICSD#60000 (periclase)"));
    ASSERT_EQ(PhaseIdList.Count(), 1);
    EXPECT_EQ(PhaseIdList[1].Id, (CardId{60, 2}));
    EXPECT_FALSE(RetrieveEntry("FIZ 60000"));
    EXPECT_EQ(User().LastStatus(), "PDF 60-0002 Already on List!");
    EXPECT_EQ(PhaseIdList.Count(), 1);

    // So does the overlay of a typed text.
    RefOverlay.Clear();
    EXPECT_EQ(OverlayByText("fiz#99"), 1);
    ASSERT_EQ(RefOverlay.Count(), 1);
    EXPECT_EQ(RefOverlay[1].Id, (CardId{60, 1}));
    EXPECT_EQ(OverlayByText("ICSD#500"), 0);
    EXPECT_EQ(RefOverlay.Count(), 1);
}

} // namespace
} // namespace kelo

#include "engine/model/elements.h"
#include "engine/refdb/cardtests.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Atomic numbers and amounts in hundredths.
CardChemistry Formula(std::initializer_list<std::pair<int, int>> elements)
{
    CardChemistry card;
    int place = 0;
    for (const auto& [z, amount] : elements) {
        card.Elements[place] = std::int16_t(z);
        card.Amounts[place++] = amount;
    }
    return card;
}

enum { O = 8, Fe = 26, La = 57, Ce = 58, U = 92 };

TEST(ChemistryFilter, RequiredElementsCountWithTheirAmountsAndASeriesStandsForOneElement)
{
    ChemFilterRec filter;
    filter.State[Fe] = filter.State[O] = ElemState::Required;
    filter.Amount[Fe] = 2;
    EXPECT_TRUE(ChemFilterOK(Formula({{Fe, 200}, {O, 300}}), filter));
    EXPECT_FALSE(ChemFilterOK(Formula({{Fe, 100}, {O, 100}}), filter));
    filter.Amount[Fe] = 0;
    EXPECT_TRUE(ChemFilterOK(Formula({{Fe, 100}, {O, 100}}), filter));
    EXPECT_FALSE(ChemFilterOK(Formula({}), filter)) << "a card without elements";

    ChemFilterRec series;
    series.State[Lanthanides] = ElemState::Required;
    series.State[O] = ElemState::Possible;
    EXPECT_TRUE(ChemFilterOK(Formula({{La, 200}, {O, 300}}), series));
    EXPECT_FALSE(ChemFilterOK(Formula({{La, 100}, {Ce, 100}, {O, 300}}), series)) << "two lanthanides count twice";
    EXPECT_FALSE(ChemFilterOK(Formula({{U, 100}, {O, 200}}), series)) << "an element that is not allowed";

    series.State[Actinides] = ElemState::Required;
    EXPECT_TRUE(ChemFilterOK(Formula({{La, 100}, {U, 100}, {O, 300}}), series));
    EXPECT_FALSE(ChemFilterOK(Formula({{La, 100}, {Ce, 100}, {O, 300}}), series)) << "both series must be seen";
}

TEST(ChemistryFilter, AChemicalGroupAloneAsksOnlyForItsBit)
{
    const ChemFilterRec sulfates{.ChemGroup = 13};
    CardChemistry card = Formula({{Fe, 100}, {16, 100}, {O, 400}});
    EXPECT_FALSE(ChemFilterOK(card, sulfates));
    card.GroupBits = 1U << 12;
    EXPECT_TRUE(ChemFilterOK(card, sulfates));
}

} // namespace
} // namespace kelo

/*
 * Builds the chemistry of cards by hand or from a formula, and checks which filters let them
 * through. ChemFilterOK judges the elements by a state and an amount for each atomic number, by
 * series and by chemical group; CodeFilterOK judges only how many elements there are and in what
 * amounts. A card's record has room for six elements, so for a full record ChemFilterOK also takes
 * a function that supplies the formula.
 */
#include "engine/model/elements.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/index/referencepattern.h"
#include "engine/structures/atomdata.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Atomic numbers and amounts in hundredths.
CardChemistry Formula(std::initializer_list<std::pair<int, int>> elements)
{
    // Elements and Amounts are filled side by side from place 0, and the places left over keep
    // their defaults. The list may not be longer than these arrays.
    CardChemistry card;
    int place = 0;
    for (const auto& [z, amount] : elements) {
        card.Elements[place] = std::int16_t(z);
        card.Amounts[place++] = amount;
    }
    return card;
}

// An unscoped enum, so that the symbols serve directly as indices into State and Amount and as
// integers in Formula.
enum { H = 1, O = 8, F = 9, K = 19, Fe = 26, Ni = 28, La = 57, Ce = 58, U = 92 };

TEST(ChemistryFilter, RequiredElementsCountWithTheirAmountsAndASeriesStandsForOneElement)
{
    ChemFilterRec filter;
    filter.State[Fe] = filter.State[O] = ElemState::Required;
    // The filter counts in whole atoms and the card in hundredths: 2 here matches Fe 200 and not
    // Fe 100. An amount of 0 accepts any amount.
    filter.Amount[Fe] = 2;
    EXPECT_TRUE(ChemFilterOK(Formula({{Fe, 200}, {O, 300}}), filter));
    EXPECT_FALSE(ChemFilterOK(Formula({{Fe, 100}, {O, 100}}), filter));
    filter.Amount[Fe] = 0;
    EXPECT_TRUE(ChemFilterOK(Formula({{Fe, 100}, {O, 100}}), filter));
    EXPECT_FALSE(ChemFilterOK(Formula({}), filter)) << "a card without elements";

    ChemFilterRec series;
    // A series has its own index in State, beside those of the elements. Required means exactly
    // one member: La alone passes, La with Ce does not.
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
    // Group n is bit n - 1 of GroupBits, so group 13 is 1U << 12. No element has a state in this
    // filter, and Fe, S and O do not count against the card.
    const ChemFilterRec sulfates{.ChemGroup = 13};
    CardChemistry card = Formula({{Fe, 100}, {16, 100}, {O, 400}});
    EXPECT_FALSE(ChemFilterOK(card, sulfates));
    card.GroupBits = 1U << 12;
    EXPECT_TRUE(ChemFilterOK(card, sulfates));
}

TEST(ChemistryFilter, ACardOfMoreThanSixElementsIsJudgedOnItsFormula)
{
    ASSERT_TRUE(LoadAtomData());
    // Of this amphibole the record keeps Fe, Ca, Si, Al, Mg and Na: oxygen, fluorine and hydrogen are cut.
    ReferencePattern amphibole{.Formula = "NaCa2(Mg,Fe)4Al(Si6Al2)O22(OH,F)2"};
    StoreChemistry(amphibole);
    // Sodium, 11, in the last place shows that the record is full. Only then can lighter elements
    // have been cut, which the cases below depend on.
    ASSERT_EQ(amphibole.Chemistry.Elements.back(), 11);

    ChemFilterRec filter;
    // With every element possible, the one state that withState changes decides each case.
    for (int z = 1; z <= LastElement; ++z)
        filter.State[z] = ElemState::Possible;
    const auto withState = [&](int z, ElemState state, float amount = 0) {
        ChemFilterRec changed = filter;
        changed.State[z] = state;
        changed.Amount[z] = amount;
        return changed;
    };
    const ChemFilterRec oxygen = withState(O, ElemState::Required);
    const ChemFilterRec dry = withState(H, ElemState::Excluded);
    const ChemFilterRec potassium = withState(K, ElemState::Required);
    struct Case {
        const char* formula;
        // Held by reference, so the filters must be named variables that outlive the cases.
        const ChemFilterRec& filter;
        bool passes;
    };
    // Potassium, 19, is heavier than sodium, the lightest element kept, so it would be in the
    // record if the card had it. Its absence is certain even without a usable formula, while that
    // of oxygen, 8, or hydrogen, 1, is not. CaMgSi2O6 lacks Fe, Al and Na of the record and so
    // cannot stand for this card.
    const Case cases[] = {
        {"NaCa2(Mg,Fe)4Al(Si6Al2)O22(OH,F)2", oxygen, true},
        {"NaCa2(Mg,Fe)4Al(Si6Al2)O22(OH,F)2", dry, false},
        {"NaCa2(Mg,Fe)4Al(Si6Al2)O22(OH,F)2", potassium, false},
        // Without a formula that holds the six, what is lighter than they are may have been cut, and is not known.
        {"[Amphibole]", oxygen, true},
        {"", dry, true},
        {"CaMgSi2O6", oxygen, true},
        {"[Amphibole]", potassium, false},
    };
    for (const Case& c : cases) {
        const auto formula = [&] { return QString(c.formula); };
        EXPECT_EQ(ChemFilterOK(amphibole.Chemistry, formula, c.filter), c.passes) << c.formula;
    }

    const auto formula = [&] { return amphibole.Formula; };
    const auto fluorine = [&](float amount) {
        return ChemFilterOK(amphibole.Chemistry, formula, withState(F, ElemState::Required, amount));
    };
    // The two places of (OH,F)2 are shared evenly, which makes one fluorine: 1 fits and 2 does
    // not.
    EXPECT_TRUE(fluorine(1));
    EXPECT_FALSE(fluorine(2)) << "the amount of an element that the record does not hold";
}

TEST(StoichiometryFilter, PairsTheAmountsAskedForWithTheCardsInAnyOrder)
{
    // Class 1 asks for two elements and reads its amounts from places 1 and 2; place 0 plays no
    // part. A zero in a place that is read accepts any amount.
    const StoichFilterRec binary{.Class = 1, .Amount = {0, 100, 200}};
    EXPECT_TRUE(CodeFilterOK(Formula({{Fe, 100}, {O, 200}}), binary));
    EXPECT_TRUE(CodeFilterOK(Formula({{Fe, 200}, {O, 100}}), binary));
    EXPECT_FALSE(CodeFilterOK(Formula({{Fe, 100}, {O, 300}}), binary));
    EXPECT_FALSE(CodeFilterOK(Formula({{Fe, 100}, {O, 200}, {H, 100}}), binary)) << "a ternary";
    EXPECT_TRUE(CodeFilterOK(Formula({{Fe, 100}, {O, 100}}), {.Class = 1})) << "wildcards";

    // 1 and 1.1 asked of Fe1.05Ni0.98: 1 may take either amount, 1.1 only 1.05.
    const CardChemistry nearlyEqual = Formula({{Fe, 105}, {Ni, 98}});
    // 100 accepts both 105 and 98, but 110 accepts only 105. Giving 105 to the 100 first would
    // leave 98 for the 110 and fail, so the pairing may not stop at the first fit. Both orders of
    // asking must pass.
    EXPECT_TRUE(CodeFilterOK(nearlyEqual, {.Class = 1, .Amount = {0, 100, 110}}));
    EXPECT_TRUE(CodeFilterOK(nearlyEqual, {.Class = 1, .Amount = {0, 110, 100}}));
    EXPECT_FALSE(CodeFilterOK(nearlyEqual, {.Class = 1, .Amount = {0, 100, 120}})) << "1.2 is beyond both";
    // The amounts of Class 2 stand in places 3 to 5, behind those of Class 1. 110 takes Fe 105,
    // 100 takes Ni 98, and the zero between them takes O 300.
    EXPECT_TRUE(CodeFilterOK(Formula({{Fe, 105}, {Ni, 98}, {O, 300}}), {.Class = 2, .Amount = {0, 0, 0, 110, 0, 100}}));
}

} // namespace
} // namespace kelo

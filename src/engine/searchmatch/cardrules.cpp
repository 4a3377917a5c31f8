/*
 * Turns the user's search parameters into a verdict on each card and a starting estimate of its
 * odds. Constructing the rules loads the exclusion and frequent-hit lists into sets of card keys,
 * which the const methods then only read. Both forms of Admits join the class and exclusion tests
 * with the filters, cheapest tests first, and StandingOf later weighs a card by class, filters and
 * frequency. When PromoteFiltered is set, the filters stop barring cards and raise the standing of
 * those that pass instead.
 */
#include "engine/searchmatch/cardrules.h"

#include "engine/model/refdatabases.h"
#include "engine/refdb/cardtests.h"
#include "engine/searchmatch/files/cardlistings.h"

namespace kelo {
namespace {

// In ln odds. A few per cent of a database's phases make most of what laboratories ever find.
constexpr double IntermediatePrior = -4.5;
constexpr double UncommonPrior = -7;
constexpr double FullPromotion = 12; // of a promotion by 100 %

// Promotions add up in the prior and multiply in the factor: 50 % adds 6 to Prior and halves
// FomFactor, and 100 % brings the factor to 0. The divisor 100.0 must stay a floating-point
// number, or any percentage from 1 to 99 would leave the factor unchanged.
void Promote(Sm::CardStanding& standing, int percent)
{
    standing.Prior += FullPromotion * percent / 100;
    standing.FomFactor *= 1 - percent / 100.0;
}

// Cards without usable chemistry are still grouped, by name regardless of case; a card with
// neither gets 0.
std::uint64_t CompoundOrName(const CardEntry& card)
{
    const std::uint64_t compound = CompoundOf(card.Chemistry);
    return compound != 0 || card.Name.isEmpty() ? compound : qHash(card.Name.toLower());
}

/// The same for cards of the same elements, hydrogen aside; they come heaviest first.
std::uint64_t ElementsOf(const CardChemistry& chemistry)
{
    std::uint64_t elements = 0;
    for (int i = 0; i < chemistry.ElementCount(); ++i) {
        // The hash depends on the order of the elements, so two cards match only when both list
        // them in the same order.
        if (chemistry.Elements[i] > 1 && chemistry.Amounts[i] > 0)
            elements = elements * 131 + static_cast<std::uint64_t>(chemistry.Elements[i]);
    }
    return elements;
}

} // namespace

std::uint64_t CompoundOf(const CardChemistry& chemistry)
{
    // Shares are rounded to twentieths so that small differences vanish. For Si 1 and O 2 the
    // shares 6.67 and 13.33 become 7 and 13, giving the codes 14 * 21 + 7 = 301 and 8 * 21 + 13 =
    // 181. An element below 2.5 % rounds to 0 and drops out.
    constexpr int Parts = 20;
    double atoms = 0;
    for (int i = 0; i < chemistry.ElementCount(); ++i)
        atoms += chemistry.Elements[i] > 1 ? chemistry.Amounts[i] : 0;
    // Prevents a division by zero below; CompoundOrName takes the 0 as a sign to use the name.
    if (atoms <= 0)
        return 0;

    std::uint64_t compound = 0;
    for (int i = 0; i < chemistry.ElementCount(); ++i) {
        const int parts = qRound(Parts * (chemistry.Amounts[i] / atoms));
        if (chemistry.Elements[i] > 1 && parts > 0)
            compound = compound * 4099 + static_cast<std::uint64_t>(chemistry.Elements[i] * (Parts + 1) + parts);
    }
    return compound;
}

CardTraits CardTraits::Of(const CardId& id, const CardSummary& summary)
{
    // A card in both subfiles does not count as organic, so ExcludeOrganics leaves it in.
    return {id, summary.ClassBits, summary.InSubfile(Subfile::Organics) && !summary.InSubfile(Subfile::Inorganics)};
}

CardRules::CardRules(const SMParamsRec& params) : m_params(params)
{
    if (params.ApplyExclusions) {
        for (const CardId& id : ReadExclusions())
            m_excluded.insert(id.Key());
    }
    if (params.PromoteFrequent) {
        for (const FrequentHit& hit : ReadHitFrequencies())
            m_frequent.insert(hit.Id.Key());
    }
}

bool CardRules::AdmitsKind(const CardTraits& traits) const
{
    // Every mode but ExcludeNone bars uncommon cards; CommonOnly bars the intermediate ones as
    // well.
    const int barredClasses = (m_params.ClassFilterMode != ClassFilter::ExcludeNone ? CardSummary::Uncommon : 0) |
                              (m_params.ClassFilterMode == ClassFilter::CommonOnly ? CardSummary::Intermediate : 0) |
                              (m_params.ExcludeMetallic ? CardSummary::Metallic : 0);
    return (traits.ClassBits & barredClasses) == 0 && !(m_params.ExcludeDeleted && traits.Id.IsDeleted()) &&
           (m_excluded.isEmpty() || !m_excluded.contains(traits.Id.Key()));
}

bool CardRules::HasFilters() const
{
    return m_params.UseChemFilter || m_params.UseStoichFilter || m_params.UseColorFilter || m_params.UseCellFilter ||
           m_params.UseDataFilter;
}

bool CardRules::PassesFilters(const CardChemistry& chemistry, const std::function<QString()>& formula,
                              const CardSummary& summary) const
{
    return (!m_params.UseChemFilter || ChemFilterOK(chemistry, formula)) &&
           (!m_params.UseStoichFilter || CodeFilterOK(chemistry)) &&
           (!m_params.UseColorFilter || ColorFilterOK(chemistry)) &&
           (!m_params.UseCellFilter || RangeFilterOK(summary)) && (!m_params.UseDataFilter || MaskFilterOK(summary));
}

bool CardRules::Admits(const CardTraits& traits, const CardIndex& index, int record) const
{
    // A relational database mixes what other editions keep in subfiles of their own; choosing such a subfile wins.
    const int kind = index.Header().Kind;
    if (IsLinkedKind(kind)) {
        if (m_params.ExcludeOrganics && traits.IsOrganic && kind != DbKind::RdbOrganics)
            return false;
        if (m_params.ExcludeICSD && InCalcSets(traits.Id.Set) && kind < DbKind::RdbIcsdPatterns)
            return false;
    }
    // Passed as a function so that the formula is fetched only if the chemistry filter calls for
    // it.
    const auto formula = [&] { return index.Formula(record); };
    return AdmitsKind(traits) && (!HasFilters() || m_params.PromoteFiltered ||
                                  PassesFilters(index.Chemistry(record), formula, index.Summary(record)));
}

bool CardRules::Admits(const CardEntry& card) const
{
    return AdmitsKind(CardTraits::Of(card.Id, card.Summary)) &&
           (m_params.PromoteFiltered || PassesFilters(card.Chemistry, FormulaOf(card), card.Summary));
}

Sm::CardStanding CardRules::StandingOf(const CardEntry& card) const
{
    Sm::CardStanding standing{CompoundOrName(card), card.Name.isEmpty() ? 0 : qHash(card.Name.toLower()),
                              ElementsOf(card.Chemistry)};
    // Uncommon is tested first, so a card with both class bits gets -7, and a deleted card is
    // weighted like an uncommon one.
    if (m_params.ClassWeighting && ((card.Summary.ClassBits & CardSummary::Uncommon) || card.Id.IsDeleted()))
        standing.Prior = UncommonPrior;
    else if (m_params.ClassWeighting && (card.Summary.ClassBits & CardSummary::Intermediate))
        standing.Prior = IntermediatePrior;

    // PassesFilters is true when no filter is on, so without HasFilters every card would be
    // promoted.
    if (m_params.PromoteFiltered && HasFilters() && PassesFilters(card.Chemistry, FormulaOf(card), card.Summary))
        Promote(standing, m_params.FilteredPromotion);
    // This can come on top of the filter promotion.
    if (m_frequent.contains(card.Id.Key()))
        Promote(standing, m_params.FrequentPromotion);
    return standing;
}

} // namespace kelo

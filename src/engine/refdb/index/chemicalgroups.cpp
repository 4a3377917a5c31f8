/*
 * Works out which chemical groups a compound holds, as one bit for each group. The formula and
 * name are searched for written groups first. Only when that finds nothing are the element amounts
 * used, by giving oxygen to the anion centres and judging the hydrogen by what remains.
 */
#include "engine/refdb/index/chemicalgroups.h"

namespace kelo {
namespace {

// The values number the bits from 1 and index Spellings and NamedGroups, so the order of all three
// must agree.
enum Group {
    OH = 1,
    H2O,
    H3O,
    NH4,
    NH3,
    NH2,
    NH,
    NO3,
    NO2,
    ClO4,
    ClO3,
    ClO2,
    SO4,
    SO3,
    PO4,
    PO3,
    CO3,
    SiO4,
    SiO3,
    CN,
    SCN,
    UO2,
    AsO4,
    AsO3,
    SeO4,
    SeO3,
    Acetate,
    Oxalate,
    Urea
};

constexpr std::array<QStringView, SeO3> Spellings{
    u"OH",  u"H2O", u"H3O", u"NH4", u"NH3",  u"NH2",  u"NH", u"NO3", u"NO2", u"ClO4", u"ClO3", u"ClO2", u"SO4",
    u"SO3", u"PO4", u"PO3", u"CO3", u"SiO4", u"SiO3", u"CN", u"SCN", u"UO2", u"AsO4", u"AsO3", u"SeO4", u"SeO3"};

constexpr std::array<QStringView, 3> NamedGroups{u"acetate", u"oxalate", u"urea"};

constexpr int Hydrogen = 1;
constexpr int Oxygen = 8;
constexpr int Silicon = 14;

struct OxyAnion {
    Group Kind;
    int Centre;
    int Oxygens;
};

/// For each centre, the anion with the most oxygen comes first.
constexpr OxyAnion OxyAnions[]{{CO3, 6, 3},   {NO3, 7, 3},   {SO4, 16, 4},  {SO3, 16, 3},
                               {PO4, 15, 4},  {PO3, 15, 3},  {AsO4, 33, 4}, {AsO3, 33, 3},
                               {SeO4, 34, 4}, {SeO3, 34, 3}, {SiO4, 14, 4}, {SiO3, 14, 3}};

// SO4 is 13, which gives 1 << 12 = 4096.
constexpr std::uint32_t Bit(int group)
{
    return 1U << (group - 1);
}

/// Whether `group` stands in `formula` and does not run on into a longer count or symbol.
bool Spells(QStringView formula, QStringView group)
{
    // NH is not found in "NH4", as a digit follows, but SO4 is in "Ca(SO4)2". What stands before
    // is not looked at, so "SCN" yields CN too.
    for (qsizetype at = formula.indexOf(group); at >= 0; at = formula.indexOf(group, at + 1)) {
        const QStringView rest = formula.sliced(at + group.size());
        if (rest.isEmpty() || !(rest.front().isDigit() || rest.front().isLower() || rest.front() == u'.'))
            return true;
    }
    return false;
}

std::uint32_t SpelledGroups(QString formula, const QString& name)
{
    // Without the blanks, "Ca S O4" spells SO4.
    formula.remove(u' ');
    std::uint32_t bits = 0;
    for (int group = OH; group <= SeO3; ++group)
        if (Spells(formula, Spellings[group - OH]))
            bits |= Bit(group);
    for (int group = Acetate; group <= Urea; ++group)
        if (name.contains(NamedGroups[group - Acetate], Qt::CaseInsensitive))
            bits |= Bit(group);
    return bits;
}

/// Shares the oxygen out among the centres of anions. What is left holds the hydrogen, as hydroxide or as water.
std::uint32_t ImpliedGroups(PerElement<float> amounts)
{
    constexpr float Slack = 0.01F;
    const bool silicate = amounts[Silicon] > 0; // shared corners leave the oxygen of water uncertain
    std::uint32_t bits = 0;
    float& oxygen = amounts[Oxygen];
    for (const OxyAnion& anion : OxyAnions) {
        // For "Ca S O6 H4" sulfate needs 4 of the 6 oxygens and leaves 2.
        const float needed = amounts[anion.Centre] * float(anion.Oxygens);
        if (needed > 0 && needed <= oxygen + Slack) {
            bits |= Bit(anion.Kind);
            oxygen -= needed;
            // A centre is used once: with S O8, the 4 oxygens left would otherwise yield SO3 as
            // well.
            amounts[anion.Centre] = 0;
        }
    }
    const float hydrogen = amounts[Hydrogen];
    // With 2 oxygens left, 4 hydrogens give water alone, 2 give hydroxide alone and 3 give both.
    // More than 4 give neither.
    if (hydrogen > 0 && oxygen > Slack && !silicate && hydrogen <= 2 * oxygen + Slack) {
        bits |= hydrogen < 2 * oxygen - Slack ? Bit(OH) : 0;
        bits |= hydrogen > oxygen + Slack ? Bit(H2O) : 0;
    }
    return bits;
}

} // namespace

std::uint32_t ChemicalGroupBits(const QString& formula, const QString& name, const PerElement<float>& amounts)
{
    const std::uint32_t spelled = SpelledGroups(formula, name);
    // A single spelled group, even one from the name, rules out the implied ones.
    return spelled != 0 ? spelled : ImpliedGroups(amounts);
}

} // namespace kelo

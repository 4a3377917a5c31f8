/*
 * Works out what a pattern's formula and cell imply: element amounts, chemical groups, cell
 * volume, formula units, atoms per cell and subfile bits. DeriveCardData runs the steps in a fixed
 * order, because the units need the volume and the atom count needs the units. Volume, units and
 * atoms are filled only where they are still 0, while the chemistry is built anew at each call,
 * except for its colour bits.
 */
#include "engine/refdb/index/referencepattern.h"

#include "engine/refdb/index/chemicalgroups.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/formula.h"
#include "platform/convert.h"

#include <numbers>
#include <numeric>

namespace kelo {
namespace {

using Amounts = PerElement<float>;

constexpr int Hydrogen = 1;
constexpr int Carbon = 6;
constexpr int Oxygen = 8;

// A label in square brackets is not parsed and yields all-zero amounts.
Amounts AmountsOf(const ReferencePattern& pattern)
{
    ReadAtomData();
    return pattern.Formula.startsWith(u'[') && pattern.Formula.endsWith(u']') ? Amounts()
                                                                              : ParseFormula(pattern.Formula);
}

void StoreAmounts(ReferencePattern& pattern, const Amounts& amounts)
{
    CardChemistry chemistry{.ColorBits = pattern.Chemistry.ColorBits,
                            .GroupBits = ChemicalGroupBits(pattern.Formula, pattern.Name, amounts)};
    int slot = 0;
    // Runs from the highest index down, so a formula with more than MaxElements loses those of
    // lowest index. One Ca, one C and three O are stored as 20, 8, 6 with 100, 300, 100.
    for (int z = ElementEntries; z >= 1 && slot < CardChemistry::MaxElements; --z) {
        if (amounts[z] != 0) {
            chemistry.Elements[slot] = Narrow<std::int16_t>(z);
            chemistry.Amounts[slot++] = ClampToInt(amounts[z] * 100.0);
        }
    }
    pattern.Chemistry = chemistry;
}

/// Metals and the semi-metals that alloy with them, but no element that forms an anion.
bool IsMetallic(const Amounts& amounts)
{
    constexpr std::array nonMetals{1, 2, 6, 7, 8, 9, 10, 15, 16, 17, 18, 34, 35, 36, 53, 54, 85, 86, Deuterium};
    return std::ranges::none_of(nonMetals, [&](int z) { return amounts[z] != 0; });
}

/// Carbon with hydrogen, and too little oxygen for it to be a carbonate.
bool IsOrganic(const Amounts& amounts)
{
    // The bound is strict: C1 H1 O3 fails with 3 < 3, and C2 H2 O4 passes with 4 < 6.
    return amounts[Carbon] > 0 && amounts[Hydrogen] > 0 && amounts[Oxygen] < 3 * amounts[Carbon];
}

float UnitsPerCell(const CardSummary& summary, float formulaWeight)
{
    if (formulaWeight <= 0 || summary.Volume <= 0)
        return 0;
    const float units = summary.Density / CalcDensity(formulaWeight, 1, summary.Volume);
    const float whole = std::round(units);
    // Snaps to a whole number within 2 percent: 3.95 becomes 4, as 0.05 is below 0.08, but 3.9
    // stays. Below one half, the whole is 0 and so is the tolerance, which keeps 0.4 from becoming
    // 0.
    return std::abs(units - whole) <= 0.02F * whole ? whole : std::round(units * 100) / 100;
}

/// The atoms that a Pearson symbol counts: a rhombohedral lattice given on hexagonal axes holds three of its
/// primitive cells.
float PearsonAtoms(const CardSummary& summary, float atomsInCell)
{
    const bool hexagonalAxes = summary.SGSymbol[0] == 'R' && !IsOblique(summary.Angle[0]);
    return hexagonalAxes ? atomsInCell / 3 : atomsInCell;
}

} // namespace

int LargestIntensity(std::span<const LineRec> lines)
{
    return lines.empty() ? 0 : std::ranges::max(lines, {}, &LineRec::Intensity).Intensity;
}

bool IsOblique(float angle)
{
    return angle != 0 && std::abs(angle - 90) > 0.001F;
}

CardSummary WithAllConstants(CardSummary summary)
{
    auto& [a, b, c] = summary.Edge;
    auto& [alpha, beta, gamma] = summary.Angle;
    const bool rhombicAxes = summary.System == CardSystem::Rhombohedral && IsOblique(alpha);
    const bool hexagonalAxes =
        !rhombicAxes && (summary.System == CardSystem::Hexagonal || summary.System == CardSystem::Rhombohedral);
    const auto fill = [](float& value, float fixed) { value = value == 0 ? fixed : value; };
    // Relies on CardSystem listing the systems with equal a and b from Tetragonal on.
    if (summary.System >= CardSystem::Tetragonal)
        fill(b, a);
    if (summary.System == CardSystem::Cubic || rhombicAxes)
        fill(c, a);
    fill(alpha, 90);
    fill(beta, rhombicAxes ? alpha : 90);
    fill(gamma, rhombicAxes ? alpha : hexagonalAxes ? 120 : 90);
    return summary;
}

float VolumeOf(const CardSummary& summary)
{
    if (!(summary.Edge[0] > 1 && summary.Angle[0] > 10))
        return 0;
    const auto cosine = [&](int axis) { return std::cos(summary.Angle[axis] * std::numbers::pi / 180); };
    const double a = cosine(0), b = cosine(1), c = cosine(2);
    // Angles of 90, 90, 120 give sqrt(1 - 0.25) = 0.866. The clamp keeps the root real for angles
    // that cannot close a cell, such as 60, 60, 130.
    const double skew = std::sqrt(std::max(0.0, 1 - a * a - b * b - c * c + 2 * a * b * c));
    return float(skew * summary.Edge[0] * summary.Edge[1] * summary.Edge[2]);
}

void StoreChemistry(ReferencePattern& pattern)
{
    StoreAmounts(pattern, AmountsOf(pattern));
}

void DeriveCardData(ReferencePattern& pattern)
{
    const Amounts amounts = AmountsOf(pattern);
    StoreAmounts(pattern, amounts);

    CardSummary& summary = pattern.Summary;
    const float atoms = std::reduce(amounts.begin(), amounts.end());
    if (summary.Volume == 0)
        summary.Volume = VolumeOf(summary);
    if (summary.Z == 0)
        summary.Z = UnitsPerCell(summary, FormulaElems(amounts));
    // Hydrogen is not counted: Ca(OH)2 with Z = 1 gives 3 atoms, not 5.
    if (summary.Atoms == 0)
        summary.Atoms = PearsonAtoms(summary, summary.Z * (atoms - amounts[Hydrogen]));

    summary.SubfileBits |= SubfileBit(IsOrganic(amounts) ? Subfile::Organics : Subfile::Inorganics);
    if (pattern.MineralGroup > 0)
        summary.SubfileBits |= SubfileBit(Subfile::Minerals);
    // Without atoms IsMetallic would hold, as it finds no non-metal, so the first test keeps
    // bracketed labels out.
    if (atoms > 0 && IsMetallic(amounts)) {
        summary.SubfileBits |= SubfileBit(Subfile::Metallics);
        summary.ClassBits |= CardSummary::Metallic;
    }
}

} // namespace kelo

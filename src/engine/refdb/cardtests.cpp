#include "engine/refdb/cardtests.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/refdb/strings.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/formula.h"
#include "numlib/lines/strongestlines.h"
#include "platform/convert.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <map>

namespace kelo {
namespace {

constexpr int AmountTolerance = 10; // hundredths of an atom

/// The entry of the filter that decides on element `z`: its own or, when that is excluded, that of its series.
int DecidingEntry(const ChemFilterRec& filter, int z)
{
    if (filter.State[z] != ElemState::Excluded)
        return z;
    return z >= 57 && z <= 71 ? Lanthanides : z >= 89 && z <= LastElement ? Actinides : z;
}

bool HasBit(std::uint32_t mask, int bit)
{
    return bit >= 0 && bit < 32 && (mask >> bit & 1);
}

/// A range that is set also refuses a value that is not known.
bool Admits(const FilterRange& range, float value)
{
    return !range.IsSet() || (value != 0 && range.Contains(value));
}

int ClassBitOf(const CardSummary& card)
{
    if (card.ClassBits & CardSummary::Uncommon)
        return ClassBit::Uncommon;
    return card.ClassBits & CardSummary::Intermediate ? ClassBit::Intermediate : ClassBit::Common;
}

bool SpaceGroupOK(const CardSummary& card)
{
    const int wanted = RangeFilter.SGNumber;
    if (wanted >= 0)
        return wanted == 0 || wanted == card.SGNumber;
    const int length = std::min(-wanted, CountOf(card.SGSymbol));
    return std::equal(card.SGSymbol.begin(), card.SGSymbol.begin() + length, RangeFilter.SGSymbol.begin());
}

bool CellRangesOK(const std::array<float, 3>& edges)
{
    return std::ranges::equal(RangeFilter.CellRange, edges, Admits);
}

/// Below the tetragonal system, which edge is called a, b or c is a matter of choice.
bool CellRangesPermutedOK(std::array<float, 3> edges)
{
    std::ranges::sort(edges);
    do {
        if (CellRangesOK(edges))
            return true;
    } while (std::ranges::next_permutation(edges).found);
    return false;
}

/// One end of a window. 0 leaves the window open at low angles for 2-theta, and at high angles for d.
int EndCode(int hundredths)
{
    constexpr int RightAngle = 9000;
    const bool isSpacing = RangeFilter.LineUnit == TopLineUnit::DSpacing;
    if (hundredths <= 0)
        return isSpacing ? RightAngle : 0;
    const double value = hundredths / 100.0;
    return AngleCodeOf(std::max<double>(isSpacing ? value : TwoThetaToD(value), SmallestCodedD));
}

/// A record without elements fails; a chemical group decides alone, when it fails or the filter names no element.
std::optional<bool> DecidedBeforeElements(const CardChemistry& card, const ChemFilterRec& filter)
{
    if (card.Elements[0] == 0)
        return false;
    if (filter.ChemGroup != 0) {
        if (!HasBit(card.GroupBits, filter.ChemGroup - 1))
            return false;
        if (filter.RequiredCount() + filter.PossibleCount() == 0)
            return true;
    }
    return {};
}

/// The elements and amounts of the formula, when it is one of every element that the record holds.
bool WholeChemistry(const CardChemistry& card, const QString& formula, std::vector<int>& elements,
                    std::vector<int>& amounts)
{
    if (formula.startsWith(u'[') && formula.endsWith(u']')) // a label
        return false;
    QStringList unknown; // all of them, before CheckChemFilter has loaded the table of the elements
    const PerElement<float> perFormula = ParseFormula(formula, &unknown);
    if (!unknown.isEmpty() ||
        !std::ranges::all_of(card.Elements, [&](std::int16_t z) { return z == 0 || perFormula[z] != 0; }))
        return false;
    for (int z = ElementEntries; z >= 1; --z) {
        if (perFormula[z] != 0) {
            elements.push_back(z);
            amounts.push_back(ClampToInt(perFormula[z] * 100.0));
        }
    }
    return true;
}

/// The record's elements, and those that the filter requires and that lie below its lightest, in the amounts asked.
void AddWhatTheCutMayHide(const CardChemistry& card, const ChemFilterRec& filter, std::vector<int>& elements,
                          std::vector<int>& amounts)
{
    elements.assign(card.Elements.begin(), card.Elements.end());
    amounts.assign(card.Amounts.begin(), card.Amounts.end());
    const int lightest = card.Elements.back();
    const auto held = [&](int low, int high) {
        return std::ranges::any_of(card.Elements, [&](int z) { return z >= low && z <= high; });
    };
    const auto add = [&](int z, int entry) {
        elements.push_back(z);
        amounts.push_back(ToInt(filter.Amount[entry] * 100.0));
    };
    for (int z = 1; z < lightest; ++z) {
        if (filter.State[z] == ElemState::Required && !held(z, z))
            add(z, z);
    }
    if (filter.State[Lanthanides] == ElemState::Required && lightest > 57 && !held(57, 71))
        add(57, Lanthanides);
    if (filter.State[Actinides] == ElemState::Required && lightest > 89 && !held(89, LastElement))
        add(89, Actinides);
}

} // namespace

int CentringBitOf(const CardSummary& card)
{
    switch (LatticeLetter(card)) {
    case 0:
        return 0;
    case 'P':
    case 'R':
        return CentringBit::Primitive;
    case 'I':
        return CentringBit::Body;
    case 'F':
        return CentringBit::Face;
    default:
        return CentringBit::Base;
    }
}

bool ChemFilterOK(const CardChemistry& card, const ChemFilterRec& filter)
{
    if (const std::optional<bool> decided = DecidedBeforeElements(card, filter))
        return *decided;
    const int count = card.ElementCount();
    std::array<int, CardChemistry::MaxElements> elements{};
    std::array<int, CardChemistry::MaxElements> amounts{};
    std::copy_n(card.Elements.begin(), count, elements.begin());
    std::copy_n(card.Amounts.begin(), count, amounts.begin());
    return ChemElementsOK(std::span(elements).first(std::size_t(count)), std::span(amounts).first(std::size_t(count)),
                          filter);
}

bool ChemFilterOK(const CardChemistry& card, const std::function<QString()>& formula, const ChemFilterRec& filter)
{
    if (card.ElementCount() < CardChemistry::MaxElements)
        return ChemFilterOK(card, filter);
    if (const std::optional<bool> decided = DecidedBeforeElements(card, filter))
        return *decided;
    std::vector<int> elements;
    std::vector<int> amounts;
    if (!WholeChemistry(card, formula(), elements, amounts))
        AddWhatTheCutMayHide(card, filter, elements, amounts);
    return ChemElementsOK(elements, amounts, filter);
}

bool ChemElementsOK(std::span<const int> elements, std::span<const int> amounts, const ChemFilterRec& filter)
{
    if (elements.empty())
        return false;
    // A required series stands for one element of it: each of the compound's elements counts once.
    int matched = 0;
    std::bitset<ElementEntries + 1> seen;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int entry = DecidingEntry(filter, elements[i]);
        if (filter.State[entry] == ElemState::Excluded)
            return false;
        if (filter.State[entry] != ElemState::Required)
            continue;
        seen.set(entry);
        const int amount = ToInt(filter.Amount[entry] * 100.0);
        if (amount == 0 || std::abs(amount - amounts[i]) <= AmountTolerance)
            ++matched;
    }
    const bool bothSeries =
        filter.State[Lanthanides] == ElemState::Required && filter.State[Actinides] == ElemState::Required;
    return matched == filter.RequiredCount() && (!bothSeries || (seen[Lanthanides] && seen[Actinides]));
}

bool CodeFilterOK(const CardChemistry& card, const StoichFilterRec& filter)
{
    if (card.ElementCount() != filter.Class + 1)
        return false;
    // In rising order, each amount asked for takes the smallest of the card's amounts within reach, which leaves the
    // larger ones to the larger amounts and misses no pairing: 1 and 1.1 both find theirs in Fe1.05Ni0.98, where 1
    // taking the 1.05 would leave none for 1.1.
    std::array<int, CardChemistry::MaxElements> wanted{};
    std::array<int, CardChemistry::MaxElements> amounts{};
    const auto asked = std::ranges::copy_if(filter.ClassAmounts(), wanted.begin(), [](int a) { return a != 0; });
    const auto held = std::ranges::copy_n(card.Amounts.begin(), card.ElementCount(), amounts.begin());
    std::sort(wanted.begin(), asked.out);
    std::sort(amounts.begin(), held.out);
    auto next = amounts.begin();
    for (auto amount = wanted.begin(); amount != asked.out; ++amount, ++next) {
        next = std::find_if(next, held.out, [&](int a) { return a >= *amount - AmountTolerance; });
        if (next == held.out || *next > *amount + AmountTolerance)
            return false;
    }
    return true;
}

bool ColorFilterOK(const CardChemistry& card)
{
    return ColorMask == 0 || (card.ColorBits & ColorMask) != 0;
}

bool MaskFilterOK(const CardSummary& card)
{
    return (MaskFilter.SourceMask == 0 || HasBit(MaskFilter.SourceMask, int(card.Source))) &&
           (MaskFilter.ClassMask == 0 || (MaskFilter.ClassMask & ClassBitOf(card)) != 0) &&
           (MaskFilter.SubfileFilter == Subfile::None || card.InSubfile(MaskFilter.SubfileFilter)) &&
           Admits(RangeFilter.IIcRange, card.RIR) && Admits(RangeFilter.DensityRange, card.Density);
}

bool RangeFilterOK(const CardSummary& card)
{
    const RangeFilterRec& filter = RangeFilter;
    const bool anyOrder =
        card.System < CardSystem::Tetragonal && std::ranges::all_of(filter.CellRange, &FilterRange::IsSet);
    return SpaceGroupOK(card) && (filter.Z == 0 || std::abs(card.Z - filter.Z) <= 0.1F) &&
           (filter.CellTypes == 0 || HasBit(filter.CellTypes, int(card.System) - 1)) &&
           (filter.Centrings == 0 || (filter.Centrings & CentringBitOf(card)) != 0) &&
           (filter.Atoms <= 1 || std::abs(card.Atoms - filter.Atoms) <= 0.5F) &&
           Admits(filter.VolumeRange, card.Volume) &&
           (anyOrder ? CellRangesPermutedOK(card.Edge) : CellRangesOK(card.Edge));
}

std::array<CodeWindow, 3> PrepareTopLines()
{
    std::array<CodeWindow, 3> windows;
    for (int line = 0; line < 3; ++line) {
        const int first = EndCode(RangeFilter.TopLines[2 * line]);
        const int second = EndCode(RangeFilter.TopLines[2 * line + 1]);
        windows[line] = {std::min(first, second), std::max(first, second)};
    }
    return windows;
}

bool CheckChemFilter(IfBlank ifBlank)
{
    const bool namesElements = ChemFilter.RequiredCount() + ChemFilter.PossibleCount() > 0;
    if (!namesElements && ChemFilter.ChemGroup == 0) {
        if (ifBlank == IfBlank::Report)
            ShowMsg(Str::BlankChemFilter);
        return false;
    }
    if (namesElements)
        for (const int z : GroupElements(ChemFilter.ChemGroup))
            ChemFilter.State[z] = std::max(ChemFilter.State[z], ElemState::Possible);
    // The cards of more than six elements are judged on their formulas, whose symbols it names; the scans that follow
    // may run in threads, which must find it loaded.
    ReadAtomData();
    return true;
}

std::vector<int> GroupElements(int group)
{
    enum { H = 1, C = 6, N = 7, O = 8, Si = 14, P = 15, S = 16, Cl = 17, U = 92 };
    // By the last group of each run.
    static const std::map<int, std::vector<int>> elements{{0, {}},       {3, {H, O}},  {7, {H, N}},     {9, {N, O}},
                                                          {12, {O, Cl}}, {14, {O, S}}, {16, {O, P}},    {17, {C, O}},
                                                          {19, {O, Si}}, {20, {C, N}}, {21, {C, N, S}}, {22, {O, U}}};
    const auto run = elements.lower_bound(group);
    return run == elements.end() ? std::vector<int>() : run->second;
}

} // namespace kelo

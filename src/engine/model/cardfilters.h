// The criteria by which retrievals, hit lists and search/match choose cards.
#pragma once

#include "engine/model/cards.h"
#include "engine/model/elements.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace kelo {

enum class ElemState { Excluded, Possible, Required };

constexpr int ChemGroupCount = 29;

struct ChemFilterRec {
    PerElement<ElemState> State{};
    PerElement<float> Amount{}; // of a required element in the formula; 0 any
    int ChemGroup = 0;          // 1 hydroxide to 29 urea; 0 none

    int RequiredCount() const { return static_cast<int>(std::ranges::count(State, ElemState::Required)); }
    int PossibleCount() const { return static_cast<int>(std::ranges::count(State, ElemState::Possible)); }
};
inline ChemFilterRec ChemFilter;

/// Which elements occur together in a card of the list being trimmed.
inline PerElement<std::bitset<ElementEntries + 1>> ElemAffinity;

struct StoichFilterRec {
    int Class = 0;                // elements of the compound less one, 0 to 4
    std::array<int, 15> Amount{}; // hundredths, class after class; 0 any
    bool Entered = false;         // this run; left alone, class 0 with no amounts would find elements alone

    std::span<const int> ClassAmounts() const { return std::span(Amount).subspan(Class * (Class + 1) / 2, Class + 1); }
};
inline StoichFilterRec StoichFilter;

/// A criterion while High is above Low; both ends belong to it.
struct FilterRange {
    float Low = 0;
    float High = 0;

    bool IsSet() const { return High > Low; }
    bool Contains(float value) const { return value >= Low && value <= High; }
};

enum class TopLineUnit { DSpacing, TwoTheta };

/// Bits of RangeFilterRec::Centrings.
namespace CentringBit {
enum : int { Primitive = 1, Base = 2, Body = 4, Face = 8 };
}

/// Throughout, 0 is no criterion.
struct RangeFilterRec {
    int SGNumber = 0; // negative: compare that many characters of SGSymbol
    std::array<char, 8> SGSymbol{};
    int CellTypes = 0; // bit s - 1 for CardSystem s
    int Centrings = 0;
    std::array<FilterRange, 3> CellRange{}; // angstrom
    FilterRange VolumeRange;
    float Z = 0;
    float Atoms = 0;

    FilterRange IIcRange;
    FilterRange DensityRange;
    TopLineUnit LineUnit = TopLineUnit::DSpacing;
    std::array<int, 6> TopLines{}; // both ends of a window for each of the three strongest lines, in hundredths
};
inline RangeFilterRec RangeFilter;
inline bool TopLinesOn = false;

/// Whether the filter asks anything of a cell.
bool HasCellCriterion(const RangeFilterRec& filter);

/// Bits of MaskFilterRec::ClassMask.
namespace ClassBit {
enum : int { Common = 1, Intermediate = 2, Uncommon = 4 };
}

struct MaskFilterRec {
    int SourceMask = 0; // by DataSource
    int ClassMask = 0;
    Subfile SubfileFilter = Subfile::None;
};
inline MaskFilterRec MaskFilter;

/// Whether these data of a card filter ask anything.
bool HasMiscCriterion(const MaskFilterRec& masks, const FilterRange& iic, const FilterRange& density);

inline std::uint32_t ColorMask = 0; // by ColorClass
inline int ThermalKindFilter = 0;   // structures only: 0 all, 1 Biso, 2 b(i,j), 3 B(i,j), 4 U(i,j)

enum class LitRefKind { All, Primary, Structure };

struct LitRefOptsRec {
    int FirstYear = 0;
    int LastYear = 0;
    LitRefKind Kind = LitRefKind::All;
    int Journal = 0; // its place in the journal list, from 1; 0 any
};
inline LitRefOptsRec LitRefOpts;
inline QString LitRefAuthor;

struct SMParamsRec;

/// Switches off the stoichiometry, unit-cell, card data and colour filters of `params` whose criteria this run does
/// not hold. The criteria last only while the program runs; a switch read from a file, kept on without them, would
/// apply a filter that nobody has set.
void KeepFiltersWithCriteria(SMParamsRec& params);

} // namespace kelo

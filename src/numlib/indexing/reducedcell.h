#pragma once

// Reduced cells: one choice of axes for a lattice, so that two cells of it can be compared.

#include "numlib/cell/cellrec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelo {

/// Edges in angstrom, then angles in degrees.
using CellConstants = std::array<double, 6>;

/// The Buerger cell of the lattice: the three shortest independent translations, a <= b <= c, with the angles all
/// acute or all obtuse. None when the constants make no cell.
std::optional<CellConstants> ReducedCell(const CellConstants& cell);

/// Whether two reduced cells are cells of one lattice: their edges and volumes within a relative tolerance, and a cell
/// of translations of x as long as the edges of y, within the tolerance, with the cosines of the angles of y within
/// `cosines`. Where translations tie in length, or nearly, one lattice reduces to cells of other angles.
bool SameReducedCell(const CellConstants& x, const CellConstants& y, double tolerance, double cosines = 0.03);

/// A reduced cell made ready for many comparisons by SameReducedCell, at tolerances up to the one it was made for: its
/// volume and axes and, as `x` of a comparison, the translations of its lattice about as long as an axis, one of each
/// pair of opposites. Those are all that the comparison may take for the edges of a cell like it, so that it need not
/// search the lattice for them each time.
struct PreparedCell {
    static constexpr std::size_t MostTranslations = 16;

    CellConstants Reduced{};
    double Volume = 0;
    bool Valid = false;   // the constants make a cell
    double Tolerance = 0; // the largest of a comparison that takes the translations listed
    bool Listed = false;  // every translation about as long as an axis is among them
    std::array<std::array<double, 3>, 3> Axes{};
    std::array<double, 3> Lengths{};  // of the axes
    std::array<double, 3> Expected{}; // the cosines between axes 0 and 1, 0 and 2, 1 and 2, as a target of the search
    std::array<std::array<std::int8_t, 3>, MostTranslations> Translations{};
    std::size_t TranslationCount = 0;
};

/// Makes a reduced cell ready for SameReducedCell; with `translations`, lists those about as long as its axes within
/// `tolerance`.
PreparedCell PrepareCell(const CellConstants& reduced, double tolerance, bool translations);

/// As SameReducedCell of the constants, with the same result.
bool SameReducedCell(const PreparedCell& x, const PreparedCell& y, double tolerance, double cosines);

/// Of a prepared cell whose lattice has no translation about as long as an axis but its axes: the lengths of the axes
/// and the absolute cosines between axes 0 and 1, 0 and 2, 1 and 2, as its comparison with another cell finds them.
/// Of one with a few more such translations, their lengths and the absolute cosines between each two. Both as near as
/// single precision keeps them.
struct CellShape {
    static constexpr std::size_t MostPaired = 6;

    double Tolerance = 0;
    std::uint8_t Paired = 0; // translations of the lattice listed below, none where it has more than MostPaired
    bool AxesOnly = false;
    std::array<float, MostPaired> TranslationLengths{};
    std::array<float, MostPaired*(MostPaired - 1) / 2> PairCosines{}; // of translations i < j, row after row
};

CellShape ShapeOf(const PreparedCell& cell);

/// False only where SameReducedCell(x, y, tolerance, cosines) is false for the prepared cell x of this shape: in that
/// comparison, the edges of y can only be taken by the axes of x, each by another, and so at the angles between them;
/// or, of a lattice with a few more translations as long, each two edges of y only by two of those translations at
/// the angle between them, whichever ways they point.
bool MaySameReducedCell(const CellShape& x, const PreparedCell& y, double tolerance, double cosines);

/// How many values PackShape gives of a shape: the lengths of its translations, then the cosines between each two.
std::size_t ShapeValueCount(const CellShape& shape);

/// Writes the ShapeValueCount values of a shape.
void PackShape(const CellShape& shape, float* values);

/// As MaySameReducedCell of the shape whose `Paired` and `AxesOnly` these are and whose values PackShape gave, at a
/// tolerance up to that of the shape.
bool MaySameReducedCell(std::uint8_t paired, bool axesOnly, const float* values, const PreparedCell& y,
                        double tolerance, double cosines);

/// Of a prepared cell, for each two of its axes (0 and 1, 0 and 2, 1 and 2) that are the only translations of its
/// lattice about as long as either: the absolute cosine between them, in single precision. `Alone` flags those pairs.
struct LoneAxisPairs {
    std::array<float, 3> Cosines{};
    std::uint8_t Alone = 0; // bit p for pair p
};

LoneAxisPairs LoneAxisPairsOf(const PreparedCell& cell);

/// False only where SameReducedCell(x, y, tolerance, cosines) is false for the prepared cell x of these pairs, at a
/// tolerance up to that x was prepared for: two edges of y that only a pair of axes of x may take, at another angle.
bool MaySameByLoneAxes(const LoneAxisPairs& x, const PreparedCell& y, double cosines);

/// Whether two cells have the same reduced cell, within a relative tolerance of the edges and the volume.
bool SameLattice(const CellConstants& a, const CellConstants& b, double tolerance);

/// A primitive cell of the lattice of a cell with a centring, by the code of its lattice condition: 1 A, 2 B, 3 C,
/// 4 F, 5 I, 6 and 7 R obverse and reverse on hexagonal axes, 8 h + k + l = 3n. The cell itself for every other code.
std::optional<CellConstants> PrimitiveCell(const CellConstants& cell, int centring);

/// The reduced primitive cell of the lattice of a cell in any setting of its space group, by which cells of different
/// systems or centrings are compared.
std::optional<CellConstants> LatticeOf(const CellRec& cell);

/// How many times larger a cell of the lattice `super` is than one of the lattice `cell` where every translation of
/// `super` is one of `cell` (its reflections all lie where reflections of `super` do), the edges and their products
/// within a relative `tolerance`: 2 to `most`, and 0 where `super` is no such multiple of `cell`.
int SupercellMultiple(const CellConstants& super, const CellConstants& cell, double tolerance, int most);

/// In cubic angstrom; 0 for no cell.
double CellVolume(const CellConstants& cell);

} // namespace kelo

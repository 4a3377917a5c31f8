/*
 * Names the Laue class of a cell for display and works out the March factor of a reflection for
 * preferred orientation. MarchDirections takes two directions from the header, and MarchCorrection
 * weighs each equivalent reflection by its angle to them, which OrientationCos2 gets from the
 * reciprocal metric. That metric and the Laue code must be in the cell beforehand. The two
 * parallel tests let a caller turn down a pair of directions before a calculation.
 */
#include "engine/structures/symmetry/laueclasses.h"

#include "engine/core/messages.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "numlib/cell/laue.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {

namespace {

constexpr double MarchExponent = -1.5;

/// (r^2 cos^2 + sin^2 / r)^-1.5
double MarchFunction(float ratio, double cos2)
{
    const double r = ratio;
    // With a ratio of 0.5, a reflection along the direction gets 0.25^-1.5 = 8 and one at right
    // angles to it 2^-1.5 = 0.354. The ratio divides here, so it must not be 0.
    return std::pow(r * r * cos2 + (1 - cos2) / r, MarchExponent);
}

} // namespace

QString LaueSymbol(LaueClass code)
{
    switch (code) {
    case LaueClass::MonoclinicA:
    case LaueClass::MonoclinicB:
    case LaueClass::MonoclinicC:
        return "2/m";
    case LaueClass::Orthorhombic:
        return "mmm";
    case LaueClass::TetragonalLow:
        return "4/m";
    case LaueClass::TetragonalHigh:
        return "4/mmm";
    case LaueClass::CubicLow:
        return "m3";
    case LaueClass::CubicHigh:
        return "m3m";
    case LaueClass::RhombohedralLow:
    case LaueClass::TrigonalLow:
        return "-3";
    case LaueClass::RhombohedralHigh:
    case LaueClass::Trigonal3m1:
        return "-3m1";
    case LaueClass::HexagonalLow:
        return "6/m";
    case LaueClass::HexagonalHigh:
        return "6/mmm";
    case LaueClass::Trigonal31m:
        return "-31m";
    default:
        return "-1";
    }
}

QString LaueGroupText(const CellRec& cell)
{
    // The order must follow the values of CrystalSystem, which index this list.
    static const ResText systems[] = {Str::Cubic,        Str::Rhombohedral, Str::Hexagonal, Str::Tetragonal,
                                      Str::Orthorhombic, Str::Monoclinic,   Str::Triclinic};
    // A value outside the list takes its nearest end instead of reading past it.
    const int system = std::clamp(int(cell.CrystalSystem), 0, 6);
    // The cell takes its group's Laue class only when a pattern is calculated.
    const LaueClass laue =
        SpaceGroupTable.Has(cell.SpaceGroup) ? SpaceGroupTable[cell.SpaceGroup].LaueCode : cell.LaueCode;
    return InBracketsSp(systems[system]) + Str::LaueGroup + ": " + LaueSymbol(laue);
}

double ReciprocalLengthSq(const CellRec& cell, Miller m)
{
    // RecipCross holds the cross terms already doubled, so they enter here without a factor of 2.
    const auto& s = cell.RecipSq;
    const auto& x = cell.RecipCross;
    return s[0] * m.H * m.H + s[1] * m.K * m.K + s[2] * m.L * m.L + x[0] * m.H * m.K + x[1] * m.H * m.L +
           x[2] * m.K * m.L;
}

double OrientationCos2(const CellRec& cell, Miller a, Miller b)
{
    const double p = ReciprocalLengthSq(cell, a) * ReciprocalLengthSq(cell, b);
    // The product is 0 for the reflection 0 0 0 or an empty metric, and the division below would
    // fail.
    if (p == 0)
        return 0;
    const auto& s = cell.RecipSq;
    const auto& x = cell.RecipCross;
    // The doubled cross terms are halved again, so that a = b gives ReciprocalLengthSq. In a cubic
    // cell with 0.01 in RecipSq, 1 0 0 and 1 1 0 give 0.01^2 / (0.01 * 0.02) = 0.5.
    const double dot = s[0] * a.H * b.H + s[1] * a.K * b.K + s[2] * a.L * b.L + x[0] * (a.H * b.K + a.K * b.H) / 2.0 +
                       x[1] * (a.H * b.L + a.L * b.H) / 2.0 + x[2] * (a.K * b.L + a.L * b.K) / 2.0;
    // Rounding can lift the quotient of parallel vectors just above 1, which would make the sine
    // term negative.
    return std::min(dot * dot / p, 1.0);
}

float MarchCorrection(const CellRec& cell, const MarchDirection& first, const MarchDirection& second, Miller hkl)
{
    const bool one = first.Used();
    const bool two = second.Used();
    if (!one && !two)
        return 1;
    const std::vector<Miller> related = LaueRelated(cell.LaueCode, hkl);
    // With 1 0 0, 0 1 0 and 0 0 1 related and the direction 1 0 0 at ratio 0.5, the mean is (8 +
    // 0.354 + 0.354) / 3 = 2.90.
    double sum = 0;
    for (const Miller& m : related) {
        double w = 1;
        if (one)
            w = MarchFunction(first.Ratio, OrientationCos2(cell, m, first.Hkl));
        // Both factors are multiplied for each reflection before the mean is taken; a product of
        // two means would differ.
        if (two)
            w *= MarchFunction(second.Ratio, OrientationCos2(cell, m, second.Hkl));
        sum += w;
    }
    // The Friedel mates left out have the factors of their partners.
    return float(sum / double(related.size()));
}

std::array<MarchDirection, 2> MarchDirections(const StructRec& header)
{
    const auto direction = [](float ratio, const std::array<int, 3>& v) {
        return MarchDirection{ratio, {v[0], v[1], v[2]}};
    };
    return {direction(header.OrientCoeff1, header.OrientVector1), direction(header.OrientCoeff2, header.OrientVector2)};
}

bool OrientationVectorsParallel(const StructRec& header)
{
    const auto& a = header.OrientVector1;
    const auto& b = header.OrientVector2;
    // A zero vector has a zero cross product with any other and would pass for parallel, so it is
    // sorted out first.
    const auto zero = [](const std::array<int, 3>& v) { return v == std::array<int, 3>{}; };
    if (zero(a) || zero(b))
        return false;
    // The cross product is in whole numbers, so the test is exact; 1 0 0 and -2 0 0 count as
    // parallel too.
    return a[0] * b[1] - a[1] * b[0] == 0 && a[0] * b[2] - a[2] * b[0] == 0 && a[1] * b[2] - a[2] * b[1] == 0;
}

bool OrientationsParallel(const StructRec& header)
{
    if (!OrientationVectorsParallel(header))
        return false;
    ShowMsg(Str::InvalidOrientation, Msg::Information);
    return true;
}

} // namespace kelo

/*
 * Converts between the lengths and angles of a cell and the six coefficients of 1/d^2 as a
 * quadratic form in h, k, l. CalcVolume stores the coefficients in the cell and CalcDsp evaluates
 * them, so CalcVolume has to run again after a length, an angle or the system changes. TriCell
 * goes the other way, from coefficients to a cell. Both conversions pass through Lattice.
 */
#include "numlib/cell/metric.h"

#include "numlib/maths/scalar.h"

namespace kelo {

using namespace Scalar;

namespace {

// What TriCell takes for plausible: spacings of 1.4 to 100 angstrom, and angles that are not far from reduced.
constexpr float SmallestTerm = 0.0001F;
// The terms are squared reciprocal lengths, so the largest term sets the smallest spacing: 1 /
// sqrt(0.5) is about 1.41.
constexpr float LargestTerm = 0.5F;
constexpr double SmallestAngle = 45;
constexpr double LargestAngle = 150;

// Cosines[i] belongs to the angle between the two axes other than i.
struct Lattice {
    std::array<double, 3> Lengths{};
    std::array<double, 3> Cosines{};

    // NaN or 0 when the angles close no cell.
    double Volume() const
    {
        const auto [a, b, c] = Cosines;
        return Lengths[0] * Lengths[1] * Lengths[2] * std::sqrt(1 - a * a - b * b - c * c + 2 * a * b * c);
    }

    bool Valid() const
    {
        // Cosines of -0.5 three times give 1 - 0.75 - 0.25 = 0, a flat cell, which isnormal
        // refuses along with NaN.
        return std::ranges::all_of(Lengths, [](double length) { return length > 0; }) &&
               std::ranges::all_of(Cosines, [](double cosine) { return std::abs(cosine) < 1; }) &&
               std::isnormal(Volume());
    }

    // The same formulae lead from the direct lattice to the reciprocal one and back.
    Lattice Reciprocal() const
    {
        // Angles lie between 0 and 180 degrees, so the positive root is the right one. Valid has
        // to hold first, since the sines and the volume are divisors below.
        const auto sine = [this](int axis) { return std::sqrt(1 - Square(Cosines[axis])); };
        Lattice other;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const int k = (i + 2) % 3;
            other.Lengths[i] = Lengths[j] * Lengths[k] * sine(i) / Volume();
            other.Cosines[i] = (Cosines[j] * Cosines[k] - Cosines[i]) / (sine(j) * sine(k));
        }
        return other;
    }
};

bool HasRightAngles(CrystalSystem system)
{
    return system == CrystalSystem::Cubic || system == CrystalSystem::Tetragonal ||
           system == CrystalSystem::Orthorhombic;
}

} // namespace

void CalcVolume(CellRec& cell)
{
    Lattice direct;
    for (int i = 0; i < 3; ++i) {
        const float angle = cell.Angles[i];
        // An angle of 0 counts as not given. Right angles get a cosine of exactly 0, which
        // std::cos would miss by rounding.
        const bool right = HasRightAngles(cell.CrystalSystem) || angle == 0 || angle == 90;
        direct.Lengths[i] = cell.Lengths[i];
        direct.Cosines[i] = right ? 0 : std::cos(angle * Radian);
    }
    // The empty Lattice turns all the reciprocal terms into 0.
    const auto [lengths, cosines] = direct.Valid() ? direct.Reciprocal() : Lattice{};
    cell.Volume = direct.Valid() ? float(direct.Volume()) : 0;
    cell.RecipSq = {float(Square(lengths[0])), float(Square(lengths[1])), float(Square(lengths[2]))};
    // The order is hk, hl, kl, hence the cosines of gamma, beta, alpha. With a = b = 4 and only
    // gamma oblique at 120, the hk term is 2 * 0.0833 * 0.5 = 0.0833.
    cell.RecipCross = {float(2 * lengths[0] * lengths[1] * cosines[2]), float(2 * lengths[0] * lengths[2] * cosines[1]),
                       float(2 * lengths[1] * lengths[2] * cosines[0])};
}

double CalcDsp(const CellRec& cell, int h, int k, int l)
{
    const auto& square = cell.RecipSq;
    const auto& cross = cell.RecipCross;
    if (cell.CrystalSystem == CrystalSystem::Cubic)
        return std::sqrt((Square(h) + Square(k) + Square(l)) * square[0]);
    double q = Square(h) * square[0] + Square(k) * square[1] + Square(l) * square[2];
    if (!HasRightAngles(cell.CrystalSystem))
        q += double(h) * k * cross[0] + double(h) * l * cross[1] + double(k) * l * cross[2];
    // Rounding in the cross terms may take q just below 0, where the root would be NaN.
    return std::sqrt(std::max(q, 0.0));
}

std::optional<std::array<float, 6>> TriCell(const std::array<float, 6>& terms)
{
    Lattice reciprocal;
    auto& lengths = reciprocal.Lengths;
    for (int i = 0; i < 3; ++i) {
        // Written as a negation so that NaN is refused too.
        if (!(terms[i] >= SmallestTerm && terms[i] <= LargestTerm))
            return std::nullopt;
        lengths[i] = std::sqrt(double(terms[i]));
    }
    // Undoes the factors that CalcVolume puts into RecipCross; F, the kl term, gives alpha.
    reciprocal.Cosines = {terms[5] / (2 * lengths[1] * lengths[2]), terms[4] / (2 * lengths[0] * lengths[2]),
                          terms[3] / (2 * lengths[0] * lengths[1])};
    if (!reciprocal.Valid())
        return std::nullopt;

    const Lattice direct = reciprocal.Reciprocal();
    std::array<float, 6> cell{};
    for (int i = 0; i < 3; ++i) {
        const double angle = std::acos(direct.Cosines[i]) / Radian;
        // Also refuses the NaN that acos returns for a cosine beyond 1 in size.
        if (!(angle >= SmallestAngle && angle <= LargestAngle))
            return std::nullopt;
        cell[i] = float(direct.Lengths[i]);
        cell[i + 3] = float(angle);
    }
    return cell;
}

} // namespace kelo

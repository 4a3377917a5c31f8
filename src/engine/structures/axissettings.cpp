/*
 * Rewrites a structure for another description of the same crystal: permuted axes, or a
 * rhombohedral lattice on rhombohedral, obverse or reverse hexagonal axes. A permutation only
 * moves values between places, while a change of lattice description multiplies coordinates and
 * tensors by a matrix and recalculates cell constants, uncertainties and formula units. The
 * present description is read from the sign and size of the space group entry's code, so the entry
 * is changed only after the old one has been used. The same table serves the search for a group's
 * other origin.
 */
#include "engine/structures/axissettings.h"

#include "engine/structures/spacegroups.h"
#include "numlib/cell/axisswap.h"
#include "numlib/cell/metric.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

constexpr float Third = 1.0F / 3;
constexpr float TwoThirds = 2.0F / 3;
constexpr float DegreeRad = 0.01745329424738884F;
constexpr int LastNonReverseGroup = 167; // reverse hexagonal entries carry codes above every group number

/// Rows give the new x, y, z from the old ones.
Matrix CoordinateMatrix(RhombohedralCell from, RhombohedralCell to)
{
    using enum RhombohedralCell;
    // `from` and `to` must differ: equal ones would still get one of the matrices, not the
    // identity. ConvertRhombohedralCell returns before that can happen.
    if (to == Rhombohedral)
        return from == Obverse ? Matrix{{{1, 0, 1}, {-1, 1, 1}, {0, -1, 1}}}
                               : Matrix{{{-1, 0, 1}, {1, -1, 1}, {0, 1, 1}}};
    // Rhombohedral (1, 0, 0) becomes (2/3, 1/3, 1/3) on obverse axes, and the matrix above for
    // obverse to rhombohedral brings it back: 2/3 + 1/3 = 1, -2/3 + 1/3 + 1/3 = 0, -1/3 + 1/3 = 0.
    if (to == Obverse)
        return from == Rhombohedral
                   ? Matrix{{{TwoThirds, -Third, -Third}, {Third, Third, -TwoThirds}, {Third, Third, Third}}}
                   : Matrix{{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
    return from == Rhombohedral
               ? Matrix{{{-TwoThirds, Third, Third}, {-Third, -Third, TwoThirds}, {Third, Third, Third}}}
               : Matrix{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
}

std::array<float, 3> Times(const Matrix& m, const std::array<float, 3>& v)
{
    std::array<float, 3> result{};
    for (int row = 0; row < 3; ++row)
        result[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return result;
}

/// M A M^T of a symmetric tensor stored as 11, 22, 33, 12, 13, 23.
std::array<float, 6> Turned(const Matrix& m, const std::array<float, 6>& t)
{
    // The six stored values are spread over a full symmetric matrix, so the cross terms must be
    // the plain elements, without a factor 2. From obverse to reverse the new 11 is then t11 - 2
    // t12 + t22.
    const Matrix a{{{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}}};
    Matrix product{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    product[i][j] += m[i][k] * a[k][l] * m[j][l];
    return {product[0][0], product[1][1], product[2][2], product[0][1], product[0][2], product[1][2]};
}

/// The ESDs of M v from those of v, each value's error taken apart from the others'.
std::array<float, 3> TimesEsd(const Matrix& m, const std::array<float, 3>& esd)
{
    std::array<float, 3> result{};
    // Errors add as squares, so signs in the matrix do not matter: for x' = x + z, errors of 0.003
    // and 0.004 give 0.005.
    for (int row = 0; row < 3; ++row)
        result[row] = std::sqrt(m[row][0] * m[row][0] * esd[0] * esd[0] + m[row][1] * m[row][1] * esd[1] * esd[1] +
                                m[row][2] * m[row][2] * esd[2] * esd[2]);
    return result;
}

/// The ESDs of M A M^T from those of A, each element's error taken apart from the others'.
std::array<float, 6> TurnedEsd(const Matrix& m, const std::array<float, 6>& esd)
{
    // Element (i, j) of the product is the sum over k, l of m(i, k) m(j, l) a(k, l).
    constexpr std::array<std::array<int, 3>, 3> Index{{{0, 3, 4}, {3, 1, 5}, {4, 5, 2}}};
    constexpr std::array<std::array<int, 2>, 6> Pair{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
    std::array<float, 6> result{};
    for (int e = 0; e < 6; ++e) {
        const auto [i, j] = Pair[std::size_t(e)];
        // A cross term enters the sum twice, as (k, l) and (l, k), but is one value with one
        // error, so its weights are added before squaring. For the new 11 from obverse to reverse
        // they are 1, 1 and -2 for 11, 22 and 12, and the error of 12 counts with 4, not 2.
        std::array<double, 6> weight{};
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l)
                weight[std::size_t(Index[std::size_t(k)][std::size_t(l)])] += double(m[i][k]) * m[j][l];
        double sum = 0;
        for (int k = 0; k < 6; ++k)
            sum += weight[std::size_t(k)] * weight[std::size_t(k)] * esd[std::size_t(k)] * esd[std::size_t(k)];
        result[std::size_t(e)] = float(std::sqrt(sum));
    }
    return result;
}

void ToHexagonalCell(CellRec& cell)
{
    // Only the first edge and angle are read; the others are taken as equal. Alpha must be below
    // 120 degrees, where c shrinks to 0. An edge of 5 with 60 degrees gives a = 5 and c = 12.247.
    const float a = cell.Lengths[0];
    const float cosAlpha = std::cos(cell.Angles[0] * DegreeRad);
    const float ah = std::sqrt(2 * a * a * (1 - cosAlpha));
    const float ch = std::sqrt(3 * a * a * (1 + 2 * cosAlpha));
    cell.Lengths = {ah, ah, ch};
    cell.Angles = {90, 90, 120};
}

void ToRhombohedralCell(CellRec& cell)
{
    // The reverse of ToHexagonalCell: a = 5 and c = 12.247 give a ratio of 6, a cosine of (4 - 1)
    // / (4 + 2) = 0.5, and so an edge of 5 and 60 degrees again.
    const float ratio = std::pow(cell.Lengths[2] / cell.Lengths[0], 2.0F);
    const float cosAlpha = (2 * ratio / 3 - 1) / (2 * ratio / 3 + 2);
    const float ar = cell.Lengths[0] / std::sqrt(2 - 2 * cosAlpha);
    const float alpha = std::acos(cosAlpha) / DegreeRad;
    cell.Lengths = {ar, ar, ar};
    cell.Angles = {alpha, alpha, alpha};
}

/// The ESDs of the edges and angles of the new cell from those of the old, by the change of each new constant with
/// the old edge and angle that it comes from: a, alpha on rhombohedral axes, a, c on hexagonal ones.
void ConvertCellEsd(const CellRec& before, CellRec& after, bool toHexagonal)
{
    const std::array<float, 8> old = before.Esd;
    const int second = toHexagonal ? 3 : 2; // the ESD index of alpha, or of c
    const float da = old[0];
    const float dSecond = old[std::size_t(second)];
    const float a = before.Lengths[0];
    const float other = toHexagonal ? before.Angles[0] : before.Lengths[2];
    after.Esd = old;
    // The first six are edges and angles. Clearing them keeps the fixed 90, 90 and 120 degrees of
    // a hexagonal cell without an error; the entries behind them stay as they were.
    std::fill(after.Esd.begin(), after.Esd.begin() + 6, 0.0F);
    // One known uncertainty is enough to go on. Edge and second constant must be positive, since
    // the steps below are fractions of them and would otherwise divide by 0 or run the wrong way.
    if ((da <= 0 && dSecond <= 0) || a <= 0 || other <= 0)
        return;
    // Runs the real conversion on a trial cell, so the slopes always agree with the formulas that
    // converted the structure's own cell.
    const auto constants = [toHexagonal](float edge, float value) {
        CellRec cell;
        cell.Lengths = {edge, edge, toHexagonal ? edge : value};
        cell.Angles = toHexagonal ? std::array<float, 3>{value, value, value} : std::array<float, 3>{90, 90, 120};
        if (toHexagonal)
            ToHexagonalCell(cell);
        else
            ToRhombohedralCell(cell);
        return std::array<double, 2>{cell.Lengths[0], toHexagonal ? cell.Lengths[2] : cell.Angles[0]};
    };
    // Central differences of a small fraction of each constant.
    const float ha = a * 1e-3F;
    const float hOther = other * 1e-3F;
    const std::array<double, 2> upA = constants(a + ha, other), downA = constants(a - ha, other);
    const std::array<double, 2> upO = constants(a, other + hOther), downO = constants(a, other - hOther);
    std::array<float, 2> esd{};
    for (std::size_t k = 0; k < 2; ++k) {
        // Slope of the new constant with the old edge, per unit of length; the next one is per
        // degree when alpha is the old constant, which matches the unit of its uncertainty.
        const double byA = (upA[k] - downA[k]) / (2 * double(ha));
        const double byOther = (upO[k] - downO[k]) / (2 * double(hOther));
        esd[k] = float(std::sqrt(byA * byA * da * da + byOther * byOther * dSecond * dSecond));
    }
    if (toHexagonal) {
        after.Esd[0] = after.Esd[1] = esd[0];
        after.Esd[2] = esd[1];
    } else {
        after.Esd[0] = after.Esd[1] = after.Esd[2] = esd[0];
        after.Esd[3] = after.Esd[4] = after.Esd[5] = esd[1];
    }
}

} // namespace

void SwapSetting(Structure& structure, int code, bool withAniso)
{
    // SwapABC is given the cell but no code, so the setting is stored in the cell first.
    structure.Cell.AxisSetting = code;
    SwapABC(structure.Cell);
    // The uncertainties of the edges and angles go with them.
    auto& esd = structure.Cell.Esd;
    std::array<float, 3> edges{esd[0], esd[1], esd[2]};
    std::array<float, 3> angles{esd[3], esd[4], esd[5]};
    SwapXYZ(code, edges);
    // Each angle lies opposite the edge of the same index, so one permutation serves both triples.
    SwapXYZ(code, angles);
    std::copy(edges.begin(), edges.end(), esd.begin());
    std::copy(angles.begin(), angles.end(), esd.begin() + 3);
    for (AtomRec& atom : structure.Atoms) {
        SwapXYZ(code, atom.Xyz);
        SwapXYZ(code, atom.XyzEsd);
        // Without `withAniso` the tensors keep their old order, and the caller has to see to them.
        if (withAniso) {
            SwapBIJ(code, atom.Aniso);
            SwapBIJ(code, atom.AnisoEsd);
        }
    }
}

int RemapAxis(int code, int axis)
{
    if (axis < 0 || axis > 2)
        return axis;
    std::array<float, 3> probe{};
    // A 1 is sent through the swap and looked for afterwards: if {1, 0, 0} comes back as {0, 0,
    // 1}, axis 0 has become axis 2. The exact comparison relies on SwapXYZ moving values without
    // changing them.
    probe.at(std::size_t(axis)) = 1;
    SwapXYZ(code, probe);
    return int(std::ranges::find(probe, 1.0F) - probe.begin());
}

QString AxisOrderText(int code)
{
    static const char* const orders[] = {"abc -> bca", "abc -> cab", "abc -> acb", "abc -> bac", "abc -> cba"};
    return code >= 1 && code <= 5 ? QString(orders[code - 1]) : QString();
}

RhombohedralCell CellDescriptionOf(int entry)
{
    // An entry outside the table counts as rhombohedral, and so does any code from 0 to 167,
    // whatever its lattice. The answer means something only for a group that has these three
    // descriptions.
    if (entry < 1 || entry > SpaceGroupCount())
        return RhombohedralCell::Rhombohedral;
    const int code = SpaceGroupTable[entry].EntryCode;
    if (code < 0)
        return RhombohedralCell::Obverse;
    return code > LastNonReverseGroup ? RhombohedralCell::Reverse : RhombohedralCell::Rhombohedral;
}

bool ConversionDropsAniso(RhombohedralCell from, RhombohedralCell to)
{
    // Obverse and reverse axes share one cell, so between them the tensors can be turned and kept.
    return from != to && (from == RhombohedralCell::Rhombohedral || to == RhombohedralCell::Rhombohedral);
}

void ConvertRhombohedralCell(Structure& structure, RhombohedralCell to)
{
    const RhombohedralCell from = CellDescriptionOf(structure.Cell.SpaceGroup);
    if (from == to)
        return;
    StructRec& header = structure.Header;
    const bool dropAniso = ConversionDropsAniso(from, to);
    if (dropAniso)
        header.ThermalKind = ThermalKind::Biso;
    const Matrix m = CoordinateMatrix(from, to);
    // The cell is overwritten in place, and ConvertCellEsd still needs the old constants and their
    // uncertainties.
    const CellRec before = structure.Cell;
    if (from == RhombohedralCell::Rhombohedral) {
        ToHexagonalCell(structure.Cell);
        ConvertCellEsd(before, structure.Cell, true);
        // The hexagonal cell has three times the volume of the rhombohedral one: 2 formula units
        // become 6.
        header.FormulaUnits *= 3;
    } else if (to == RhombohedralCell::Rhombohedral) {
        ToRhombohedralCell(structure.Cell);
        ConvertCellEsd(before, structure.Cell, false);
        header.FormulaUnits /= 3;
    }
    // Stored cross terms of b(i,j) may carry the factor 2, which the tensor does not.
    const float cross = header.ThermalKind == ThermalKind::Beta && header.BetaFactor2 ? 2.0F : 1.0F;
    for (AtomRec& atom : structure.Atoms) {
        atom.Xyz = Times(m, atom.Xyz);
        atom.XyzEsd = TimesEsd(m, atom.XyzEsd);
        atom.Highlighted = false;
        if (dropAniso) {
            atom.Aniso = {};
            atom.AnisoEsd = {};
        } else if (!atom.IsIsotropic()) {
            // The turn acts on the tensor: the stored cross terms lose the factor before it and regain it after.
            const auto turn = [cross](std::array<float, 6>& values, auto turned) {
                // With 11, 22 and a stored doubled 12 all 0.004, the true 12 is 0.002 and the new
                // 11 is 0.004 - 2 * 0.002 + 0.004 = 0.004; the undivided term would make it 0.
                for (int i = 3; i < 6; ++i)
                    values[i] /= cross;
                values = turned(values);
                for (int i = 3; i < 6; ++i)
                    values[i] *= cross;
            };
            turn(atom.Aniso, [&m](const std::array<float, 6>& t) { return Turned(m, t); });
            turn(atom.AnisoEsd, [&m](const std::array<float, 6>& t) { return TurnedEsd(m, t); });
        }
    }
    // Relies on the table listing a group's descriptions one after another in the order of the
    // enum's values. `from` was read from the old entry, so this comes after its last use.
    structure.Cell.SpaceGroup += static_cast<int>(to) - static_cast<int>(from);
    SetSpaceGroup(structure.Cell, structure.Cell.SpaceGroup);
    CalcVolume(structure.Cell);
}

bool HasSecondOrigin(int entry)
{
    if (entry < 1 || entry > SpaceGroupCount())
        return false;
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    // Groups from 229 on are left out even when their setting text begins with "o".
    return group.SettingText.startsWith(u'o') && group.GroupNumber < 229;
}

std::optional<int> OtherOriginEntry(int entry)
{
    if (!HasSecondOrigin(entry))
        return std::nullopt;
    const SpaceGroupRec& current = SpaceGroupTable[entry];
    // The two origins of a group carry the same code with opposite signs.
    const int wanted = -current.EntryCode;
    std::optional<int> found;
    const auto consider = [&](int other) {
        const SpaceGroupRec& group = SpaceGroupTable[other];
        if (group.EntryCode != wanted || group.AxisSetting != current.AxisSetting)
            return false;
        // The first entry with the right code and axis setting is kept as a fallback; the search
        // goes on until one also has the same symbol, which replaces it.
        if (!found)
            found = other;
        if (group.Symbol != current.Symbol)
            return false;
        found = other;
        return true;
    };
    // The positive code stands before its negative partner in the table, so the sign tells the
    // direction: from code 48 the search for -48 runs forward, from -48 it runs back.
    if (wanted < 0) {
        for (int other = entry + 1; other <= SpaceGroupCount(); ++other)
            if (consider(other))
                break;
    } else {
        for (int other = entry - 1; other >= 1; --other)
            if (consider(other))
                break;
    }
    return found;
}

} // namespace kelo

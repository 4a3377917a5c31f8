/*
 * Reorders cell, index, coordinate and displacement values through one permutation, so that a code
 * moves them all alike.
 */
#include "numlib/cell/axisswap.h"

namespace kelo {

namespace {

template <class T>
std::array<T, 3> Permuted(int code, const std::array<T, 3>& values)
{
    const auto [a, b, c] = values;
    switch (code) {
    // Two turns one way equal one turn back, so -2 acts as 1.
    case 1:
    case -2:
        return {b, c, a};
    case 2:
    case -1:
        return {c, a, b};
    // An exchange of two axes undoes itself, so the sign does not matter.
    case 3:
    case -3:
        return {a, c, b};
    case 4:
    case -4:
        return {b, a, c};
    case 5:
    case -5:
        return {c, b, a};
    default:
        return values;
    }
}

} // namespace

void SwapABC(CellRec& cell)
{
    cell.Lengths = Permuted(cell.AxisSetting, cell.Lengths);
    cell.Angles = Permuted(cell.AxisSetting, cell.Angles);
    // Negated last, as both permutations above need the old code.
    cell.AxisSetting = -cell.AxisSetting;
}

Miller SwapHKL(int code, Miller hkl)
{
    const auto [h, k, l] = Permuted(code, std::array{hkl.H, hkl.K, hkl.L});
    return {h, k, l};
}

void SwapXYZ(int code, std::array<float, 3>& xyz)
{
    xyz = Permuted(code, xyz);
}

void SwapBIJ(int code, std::array<float, 6>& bij)
{
    if (bij[0] <= 0 || bij[1] <= 0 || bij[2] <= 0)
        return;
    // A cross term goes with the axis that it does not name.
    const auto [b11, b22, b33] = Permuted(code, std::array{bij[0], bij[1], bij[2]});
    // Listed as 23, 13, 12 to match axes a, b, c: with code 1 the new 12 is the old 23.
    const auto [b23, b13, b12] = Permuted(code, std::array{bij[5], bij[4], bij[3]});
    bij = {b11, b22, b33, b12, b13, b23};
}

} // namespace kelo

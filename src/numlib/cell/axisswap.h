#pragma once

// Changes of axis setting. Code 1 turns (a, b, c) into (b, c, a), 2 into (c, a, b), 3 into (a, c, b),
// 4 into (b, a, c) and 5 into (c, b, a). A negative code undoes the positive one; any other changes nothing.

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <array>

namespace kelo {

/// Permutes the lengths and angles by the cell's AxisSetting, and negates that, so that a second call restores all.
void SwapABC(CellRec& cell);

Miller SwapHKL(int code, Miller hkl);

/// Permutes fractional coordinates.
void SwapXYZ(int code, std::array<float, 3>& xyz);

/// Permutes the displacement parameters 11, 22, 33, 12, 13, 23, unless one of the first three is not positive.
void SwapBIJ(int code, std::array<float, 6>& bij);

} // namespace kelo

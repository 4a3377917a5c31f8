#pragma once

// The weights of least-squares smoothing and derivative filters (Savitzky and Golay, Anal. Chem. 36 (1964) 1627).

#include <vector>

namespace kelo {

/// The left + 1 + right weights, from the leftmost point to the rightmost, that give a derivative (0 for the value,
/// per step) of the polynomial of the given order through the points. All are 0 when the points cannot fix it.
std::vector<float> CalcSGC(int left, int right, int derivative, int order);

} // namespace kelo

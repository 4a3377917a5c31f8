#pragma once

// The least squares that turn a solution of a few lines into a lattice that indexes the lines of the search.

#include "numlib/indexing/indexsearch.h"

#include <optional>
#include <span>

namespace kelo::Ix {

/// Refines a solution of the base lines, and keeps it when it indexes enough lines.
std::optional<LatticeFit> Develop(const Search& s, const QuadraticForm& start, std::span<const int> base);

} // namespace kelo::Ix

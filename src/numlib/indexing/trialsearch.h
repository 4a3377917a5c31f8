#pragma once

// The search that gives low lines trial indices and solves the quadratic form from them.

#include "numlib/indexing/indexsearch.h"

#include <vector>

namespace kelo::Ix {

/// The trial indices that a base line may take: its own where the user fixed them.
std::vector<int> Choices(const Search& s, int line);

/// The changes of axes of the system that take the trials into one another.
AxisChanges ChangesOf(CrystalSystem system, const std::vector<Miller>& trials);

/// The sets of `p` lines among the first p + width, each in rising order.
std::vector<std::vector<int>> BaseSets(int p, int width, int lines);

/// Where the lines of `bases` hold a higher order of an earlier one, the sets of as many lines that take the next line
/// with the others among them; none else.
std::vector<std::vector<int>> BaseSetsPastAnOrder(const Search& s, const std::vector<std::vector<int>>& bases);

/// All assignments of distinct trial indices to the base lines whose first one takes `first`. Of the assignments that
/// a change of axes takes into one another, which give one lattice, only the first in the order of the trials is
/// solved.
void Enumerate(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found);

/// Monoclinic cells whose first lines are all of the zones without the oblique term: a, b and c from three base
/// lines, then the term E of hl from each further line that may be an hkl with both h and l.
void EnumerateOblique(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found);

} // namespace kelo::Ix

#pragma once

// The lattices of a search as cells of the control record's space group: their setting, their figures and their
// order.

#include "numlib/indexing/indexsearch.h"

#include <optional>
#include <vector>

namespace kelo::Ix {

struct Candidate {
    CellRec Cell;
    double Score = 0;        // the higher the better
    CellConstants Reduced{}; // of Cell
};

/// The lattice as a cell of the control record's space group, when its reflections explain the lines.
std::optional<Candidate> Evaluate(const Search& s, const LatticeFit& lattice);

/// The order of the candidates: by score, and then by volume and constants.
bool Better(const Candidate& x, const Candidate& y);

} // namespace kelo::Ix

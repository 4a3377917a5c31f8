#pragma once

// A card's lines with their directions in the crystal, which tell how strain and texture act on each.

#include "numlib/searchmatch/card.h"

#include <array>
#include <vector>

namespace kelo::Sm {

constexpr int MostAnisotropyTerms = 5;

struct Reflection {
    double D = 0;                      // Å
    double Intensity = 0;              // the strongest is 1
    double Falloff = 0;                // ln of its sin(theta) over the strongest line's
    std::array<double, 3> Direction{}; // of unit length; zero for a line without indices

    // The second-order harmonics of the direction that the lattice's symmetry allows.
    std::array<double, MostAnisotropyTerms> Anisotropy{};
};

struct Reflections {
    std::vector<Reflection> Lines; // by falling d
    int AnisotropyTerms = 0;
};

Reflections ReflectionsOf(const Card& card);

} // namespace kelo::Sm

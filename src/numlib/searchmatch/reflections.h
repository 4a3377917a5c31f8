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

    double Spread = 0;  // in ln d, of a line that the crystal itself broadens
    bool Basal = false; // an order of the spacing of swelling layers
};

// The spacings of swelling layers, from collapsed to swollen by an organic liquid.
constexpr double LeastLayerSpacing = 9.5; // Å
constexpr double MostLayerSpacing = 18;

inline bool IsLayerSpacing(double d)
{
    return d >= LeastLayerSpacing && d <= MostLayerSpacing;
}

struct Reflections {
    std::vector<Reflection> Lines; // by falling d
    int AnisotropyTerms = 0;
    double LayerSpacing = 0; // Å, of the card's swelling layers; 0 for a crystal of any other kind
};

Reflections ReflectionsOf(const Card& card);

// A clay whose layers take up water stacks them at random: it shows the orders of a spacing that varies from one
// specimen to the next, and bands in place of the lines of its layers. Its key lines are then those of the bands.
CardKeys ScreeningKeys(const Card& card);

} // namespace kelo::Sm

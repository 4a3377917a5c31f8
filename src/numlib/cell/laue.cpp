/*
 * Expands a reflection into its equivalents by closing a short list of generators. Generators
 * picks up to three index maps for the class, and LaueRelatedSet applies them to a list that grows
 * as it is read, until nothing new appears. The inversion is not among the maps: a Friedel mate
 * counts as already present. LaueGeneratorImages stops after one application of each map.
 */
#include "numlib/cell/laue.h"

#include <algorithm>

namespace kelo {

namespace {

using Operation = Miller (*)(Miller);

constexpr Operation MirrorA = [](Miller m) { return Miller{-m.H, m.K, m.L}; };
constexpr Operation MirrorB = [](Miller m) { return Miller{m.H, -m.K, m.L}; };
constexpr Operation MirrorC = [](Miller m) { return Miller{m.H, m.K, -m.L}; };
constexpr Operation MirrorDiagonal = [](Miller m) { return Miller{m.K, m.H, m.L}; };
constexpr Operation TwofoldDiagonal = [](Miller m) { return Miller{m.K, m.H, -m.L}; };
constexpr Operation ThreefoldDiagonal = [](Miller m) { return Miller{m.K, m.L, m.H}; };
// In the basal plane 1 0 goes to 0 -1, then to -1 1, then back to 1 0.
constexpr Operation ThreefoldC = [](Miller m) { return Miller{m.K, -m.H - m.K, m.L}; };
constexpr Operation FourfoldC = [](Miller m) { return Miller{-m.K, m.H, m.L}; };

// With the inversion, these generate the class. Unused places are null.
std::array<Operation, 3> Generators(LaueClass laue)
{
    // Fill the places from the front, because LaueGeneratorImages and LaueRelatedSet both stop at
    // the first null.
    switch (laue) {
    case LaueClass::MonoclinicA:
        return {MirrorA};
    case LaueClass::MonoclinicB:
        return {MirrorB};
    case LaueClass::MonoclinicC:
        return {MirrorC};
    case LaueClass::Orthorhombic:
        return {MirrorA, MirrorB};
    case LaueClass::TetragonalLow:
        return {FourfoldC};
    case LaueClass::TetragonalHigh:
        return {FourfoldC, MirrorDiagonal};
    case LaueClass::CubicLow:
        return {ThreefoldDiagonal, MirrorA};
    case LaueClass::CubicHigh:
        return {ThreefoldDiagonal, MirrorA, MirrorDiagonal};
    case LaueClass::RhombohedralLow:
        return {ThreefoldDiagonal};
    case LaueClass::RhombohedralHigh:
        return {ThreefoldDiagonal, MirrorDiagonal};
    case LaueClass::TrigonalLow:
        return {ThreefoldC};
    case LaueClass::Trigonal3m1:
        return {ThreefoldC, TwofoldDiagonal};
    case LaueClass::Trigonal31m:
        return {ThreefoldC, MirrorDiagonal};
    case LaueClass::HexagonalLow:
        return {ThreefoldC, MirrorC};
    case LaueClass::HexagonalHigh:
        return {ThreefoldC, MirrorC, MirrorDiagonal};
    // A class without generators leaves the reflection as its own only equivalent.
    default:
        return {};
    }
}

} // namespace

std::array<Miller, 3> LaueGeneratorImages(LaueClass laue, Miller hkl)
{
    const auto generators = Generators(laue);
    std::array<Miller, 3> images{hkl, hkl, hkl};
    for (std::size_t i = 0; i < generators.size() && generators[i]; ++i)
        images[i] = generators[i](hkl);
    return images;
}

LaueEquivalents LaueRelatedSet(LaueClass laue, Miller hkl)
{
    const auto generators = Generators(laue);
    LaueEquivalents related;
    related.Items[related.Count++] = hkl;
    // Count rises inside the loop, so new images pass through every generator too. Orthorhombic 1
    // 2 3 adds -1 2 3 and 1 -2 3, then -1 -2 3 from the second item, and ends at four; 0 0 4 stays
    // alone.
    for (std::size_t i = 0; i < related.Count; ++i) {
        for (const Operation operation : generators) {
            if (!operation)
                break;
            const Miller image = operation(related.Items[i]);
            const Miller mate = FriedelMate(image);
            // The test against the mate also keeps the list within its 24 places: in m-3m, 1 2 3
            // would otherwise reach 48.
            if (std::ranges::none_of(related.View(), [=](Miller m) { return m == image || m == mate; }))
                related.Items[related.Count++] = image;
        }
    }
    return related;
}

std::vector<Miller> LaueRelated(LaueClass laue, Miller hkl)
{
    const LaueEquivalents related = LaueRelatedSet(laue, hkl);
    return {related.View().begin(), related.View().end()};
}

} // namespace kelo

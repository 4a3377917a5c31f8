#pragma once

// The reflections that a Laue class makes equivalent (International Tables for Crystallography A, chapter 10).

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace kelo {

/// The distinct equivalents of a reflection, itself first, with one of each Friedel pair.
std::vector<Miller> LaueRelated(LaueClass laue, Miller hkl);

/// The same equivalents in place, for loops that ask for those of many reflections.
struct LaueEquivalents {
    std::array<Miller, 24> Items{}; // the most of any class, m-3m
    std::size_t Count = 0;

    std::span<const Miller> View() const { return std::span(Items).first(Count); }
};
LaueEquivalents LaueRelatedSet(LaueClass laue, Miller hkl);

/// The images of a reflection under each generator of the class, from which LaueRelated works out all equivalents;
/// the reflection itself in the places of a class with fewer generators.
std::array<Miller, 3> LaueGeneratorImages(LaueClass laue, Miller hkl);

constexpr Miller FriedelMate(Miller hkl)
{
    return {-hkl.H, -hkl.K, -hkl.L};
}

} // namespace kelo

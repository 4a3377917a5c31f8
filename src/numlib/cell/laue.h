#pragma once

// The reflections that a Laue class makes equivalent (International Tables for Crystallography A, chapter 10).

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

#include <vector>

namespace kelo {

/// The distinct equivalents of a reflection, itself first, with one of each Friedel pair.
std::vector<Miller> LaueRelated(LaueClass laue, Miller hkl);

constexpr Miller FriedelMate(Miller hkl)
{
    return {-hkl.H, -hkl.K, -hkl.L};
}

} // namespace kelo

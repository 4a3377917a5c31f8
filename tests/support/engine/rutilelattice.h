#pragma once

// A rutile pattern of three lines, with its fitted profiles or a lattice preset "rutile" that names them: a tetragonal
// cell of a = 4.59 Å.

#include "engine/core/folders.h"
#include "engine/model/fits.h"
#include "engine/model/latticeset.h"
#include "engine/services/work/loadedscans.h"
#include "engine/stress/latticefiles.h"
#include "support/engine/gaussianscan.h"

namespace kelo {

/// Installs the pattern with its three lines fitted and indexed, for a tetragonal cell.
inline void InstallRutileProfiles()
{
    InstallPattern(GaussianScan({{27.435, 1000}, {36.079, 500}, {62.757, 300}}, 20, 70));
    FitProfile = {{.TwoTheta = 27.435F, .TopCounts = 1100, .BackCounts = 100, .H = 1, .K = 1},
                  {.TwoTheta = 36.079F, .TopCounts = 600, .BackCounts = 100, .H = 1, .L = 1},
                  {.TwoTheta = 62.757F, .TopCounts = 400, .BackCounts = 100, .L = 2}};
    LatticeSet.CellType = 2;
}

/// Installs the pattern and writes the preset; the lattice settings are left empty, so that only the preset holds them.
inline bool InstallRutileLattice()
{
    InstallPattern(GaussianScan({{27.435, 3000}, {36.079, 1500}, {62.757, 900}}, 20, 70));
    LatticeSet.CellType = 2;
    LatticeSet.Rows[0] = {.TwoTheta = 27.4F, .H = 1, .K = 1};
    LatticeSet.Rows[1] = {.TwoTheta = 36.1F, .H = 1, .L = 1};
    LatticeSet.Rows[2] = {.TwoTheta = 62.8F, .L = 2};
    const bool written = WriteLatticePreset(DataFileName("rutile.p6c", "p6c"));
    LatticeSet = LatticeRec{};
    return written;
}

} // namespace kelo

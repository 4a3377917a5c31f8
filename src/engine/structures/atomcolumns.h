// The columns of the atom grid, by which the editing rules name an atom's parameters.
#pragma once

namespace kelo {

constexpr int LabelColumn = 1;
constexpr int SpeciesColumn = 2;
constexpr int SiteColumn = 3;
constexpr int OccupancyColumn = 4;
constexpr int FirstCoordinateColumn = 5; // x, y, z
constexpr int BisoColumn = 8;
constexpr int FirstAnisoColumn = 9; // 11, 22, 33, 12, 13, 23
constexpr int AtomColumnCount = 15;

} // namespace kelo

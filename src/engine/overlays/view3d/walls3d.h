#pragma once

namespace kelo {

class Geometry3D;
class Surface;
struct Look3D;

/// The walls that are switched on, with their grids. A side wall that would stand before the scans is left out.
void DrawWalls3D(Surface& surface, const Geometry3D& box, const Look3D& look);

} // namespace kelo

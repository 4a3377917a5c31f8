#pragma once

namespace kelo {

/// The dialog of the scattering curves, showing entry `entry` first.
void OpenNewCurves(int entry);

} // namespace kelo

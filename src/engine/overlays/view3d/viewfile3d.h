#pragma once

// View files (*.v3d), which hold all of View3D. The one named after the program keeps the view between its openings.

#include <QString>

namespace kelo {

/// A missing file, or one of another kind, is passed over in silence; a damaged one is reported. Neither changes
/// View3D.
bool ReadView3D(const QString& path);
bool WriteView3D(const QString& path);

/// The view as it was last kept, or else the built-in one.
void InitView3D();
void KeepView3D();

} // namespace kelo

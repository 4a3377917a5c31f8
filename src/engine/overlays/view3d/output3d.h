#pragma once

// The 3D view on paper, on the clipboard and in files. Each reports its outcome, and answers whether it succeeded.

#include "engine/model/prefs.h"

#include <QSizeF>

namespace kelo {

bool PrintView();
// A bitmap is a picture of the window, which is `window` twips large; vector pictures have the size of all exports.
bool CopyGraph3D(ImageFormat kind, QSizeF window);
bool SaveGraph3D(const QString& path, ImageFormat kind, QSizeF window);

} // namespace kelo

#pragma once
// The zoom plot as a picture for other programs. The functions report how it went, and return whether it did.

#include "engine/model/prefs.h"

#include <QString>

namespace kelo {

enum class ZoomImage {
    Vector, ///< The plot with its axes, as it is printed.
    Bitmap, ///< The zoom pane as the screen has it.
};

bool CopyZoomImage(ZoomImage kind);

/// A vector `kind` is drawn into a metafile, or a graph in an XML document; the others are the pane's pixels, as a JPEG
/// image when the name ends in ".jpg" or ".jpeg", else as a Windows bitmap.
bool ExportZoomImage(const QString& path, ImageFormat kind);

/// Asks for the file, and writes the kind picked.
void SaveZoomImage();

} // namespace kelo

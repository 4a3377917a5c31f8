#pragma once
// The zoom plot as a picture for other programs. The functions report how it went, and return whether it did.

#include <QString>

namespace kelo {

enum class ZoomImage {
    Vector, ///< The plot with its axes, as it is printed.
    Bitmap, ///< The zoom pane as the screen has it.
};

bool CopyZoomImage(ZoomImage kind);

/// The extension chooses among a metafile, a graph in an XML document, a bitmap and a JPEG image.
bool ExportZoomImage(const QString& path);

/// Asks for the file.
void SaveZoomImage();

} // namespace kelo

// Saving a plot as a picture, and copying it.
#pragma once

#include "engine/model/prefs.h"

#include <optional>

class QImage;

namespace kelo {

QString ImageMask(ImageFormat kind);

/// The kind that a file's extension stands for; a metafile when it stands for none.
ImageFormat ImageKindOf(const QString& path);

/// A metafile, or an XML document that holds one: drawn, where the other kinds are a copy of the pixels.
bool IsVectorKind(ImageFormat kind);

enum class ImageChoice { VectorOnly, WithBitmaps };

/// The path to write to: the pattern's companion of the kind used last, or else the user's choice. After a choice,
/// Prefs.ImageKind is the kind picked in the dialog, which decides what is written whatever the name's extension.
std::optional<QString> AskImageFile(ImageChoice choice);

/// Writes a JPEG file or a Windows bitmap, as the extension says. A failure goes to ErrorHandler.
bool SavePlotImage(const QImage& image, const QString& path);

void CopyPlotImage(const QImage& image);

} // namespace kelo

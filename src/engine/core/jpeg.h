#pragma once

#include <QImage>
#include <QString>

namespace kelo {

/// Writes a JPEG file of a quality from 0 to 100. Returns false for an image that makes no picture; throws Error with
/// the system's reason where the file cannot be written. Either way an older file stays as it was.
[[nodiscard]] bool SaveJPEG(const QImage& image, const QString& path, int quality);

} // namespace kelo

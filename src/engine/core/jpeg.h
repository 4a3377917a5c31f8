#pragma once

#include <QImage>
#include <QString>

namespace kelo {

/// Writes a JPEG file of a quality from 0 to 100. Returns whether it succeeded; if not, an older file stays as it was.
[[nodiscard]] bool SaveJPEG(const QImage& image, const QString& path, int quality);

} // namespace kelo

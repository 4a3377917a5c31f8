#pragma once

// Draws the metafiles that the program stores in its documents, such as the graphs of its reports.

#include <QByteArray>
#include <QImage>

namespace kelo {

/// The picture of a metafile, `width` pixels wide, or narrower where it would have more than 16.7 million pixels; a
/// null image for bytes that are not a metafile. Records that it does not know are passed over.
QImage PlayMetafile(const QByteArray& bytes, int width = 1200);

} // namespace kelo

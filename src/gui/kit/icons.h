#pragma once

#include <QIcon>

namespace kelo {

/// The icon data/icons/NAME.svg, drawn sharp at any size and in the text colour of the desktop's theme.
QIcon Icon(const QString& name);

/// Of a place at which browsing begins: the home folder, or a volume by its kind.
QIcon DriveIcon(const QString& root);

/// A square patch of one colour.
QIcon SwatchIcon(const QColor& color);

} // namespace kelo

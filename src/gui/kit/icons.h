#pragma once

#include <QIcon>

namespace kelo {

/// The icon data/icons/NAME.svg, drawn sharp at any size and in the text colour of the desktop's theme.
QIcon Icon(const QString& name);

/// A square patch of one colour.
QIcon SwatchIcon(const QColor& color);

} // namespace kelo

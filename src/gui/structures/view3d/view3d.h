#pragma once

#include "engine/model/structure.h"

namespace kelo {

/// A window of its own with the structure in 3D as it is now, or with `inBrowser` its page in the web browser; the
/// page is titled `title`.
void ShowFrozenIn3D(const Structure& structure, const QString& title, bool inBrowser);

} // namespace kelo

#pragma once

#include "engine/graphics/page/hardcopy.h"

namespace kelo {

/// Opens the print set-up dialog, whose Print button prints the page with `extras`.
void ShowPrintSettings(const PageExtras& extras);

} // namespace kelo

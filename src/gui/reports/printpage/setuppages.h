#pragma once

// The four pages of the print set-up dialog.

#include "gui/kit/layout.h"

namespace kelo {

Item PrintGeneralPage();
Item PrintLayoutPage();
Item PrintAnnotationPage();
Item PrintMiscPage();

} // namespace kelo

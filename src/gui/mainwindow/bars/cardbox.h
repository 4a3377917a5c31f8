#pragma once

// The boxes in which the user names a reference to overlay: by its number, as a mineral, or as a list file.

#include "gui/kit/layout.h"

namespace kelo {

/// `pdfCard` with the entries made last, and the button that chooses whose mineral names are looked up.
Item MakeCardBox();

/// The plain box that stands in for it while the main toolbar is hidden.
Item MakeCardField();

} // namespace kelo

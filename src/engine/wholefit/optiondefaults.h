// The refinement options of the fitting window back at their built-in values, as its Initialize menu puts them.
#pragma once

#include "engine/wholefit/wpfsettings.h"

namespace kelo {

/// The options of the refinement and of the display, the four thresholds and the options for new data at their
/// built-in values. The colour, the locks, the sizes of the panes and the report's sections stay.
void ResetWPFOptions(WPFGlobalRec& global, WPFWindowOptions& options);

} // namespace kelo

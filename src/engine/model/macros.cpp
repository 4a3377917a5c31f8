/*
 * Groups the macro, its options and the editor's state as settings; MacroRunning stays out.
 */
#include "engine/model/macros.h"

#include "engine/model/globals.h"

namespace kelo {

const SettingsData resetMacros{MacroTask,     MacroOptions,    PeakCharOptions, MacroIndex,
                               SortCatalogue, MacroSplitWidth, MacroLargeFont};

} // namespace kelo

/*
 * Defines SavedRanges ahead of the SettingsData object that is constructed from it.
 */
#include "engine/model/savedranges.h"

#include "engine/model/globals.h"

namespace kelo {

List<SavedRange> SavedRanges;
const SettingsData resetSavedRanges{SavedRanges};

} // namespace kelo

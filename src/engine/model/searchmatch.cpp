/*
 * Puts the hits into WorkData, but the search parameters, view state and card colours into
 * SettingsData.
 */
#include "engine/model/searchmatch.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetHits{SMHits, SMHitIndex, HiddenHits};
const SettingsData resetSearchMatch{SMParams, SMState, SMView, CardClasses};

} // namespace kelo

/*
 * Splits the reference-database state: the list, CurrentUserDB and SearchContext go together into
 * WorkData, the options into SettingsData.
 */
#include "engine/model/refdatabases.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetDatabases{RefDB, CurrentUserDB, SearchContext};
const SettingsData resetRefDbOptions{RefDbOptions};

} // namespace kelo

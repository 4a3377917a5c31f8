/*
 * Defines the reading options, last search and definition file names as one settings group.
 */
#include "engine/model/openoptions.h"

#include "engine/model/globals.h"

namespace kelo {

OpenOptionsRec OpenOptions;
FindSpecRec FindSpec;
DefinitionFilesRec DefinitionFiles;
const SettingsData resetOpenOptions{OpenOptions, FindSpec, DefinitionFiles};

} // namespace kelo
